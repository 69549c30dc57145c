// A static server for the page on 127.0.0.1 only: node web/serve.mjs DIR [PORT] [ROOT]
// DIR is the web build; with ROOT (the repository), /tests/... and
// /bench-scripts/... serve the scenario and benchmark scripts so that
// index.html?script=/tests/scenarios/x.scn finds them on the page's origin. Plain files, no special headers: the page
// needs none (no cross-origin isolation), as on any static host. With
// `isolated` (the benchmarks only) it sends COOP/COEP, which gives the page
// the browser's fine clock (5 µs steps, not 100 µs) to time frames with.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.scn': 'text/plain; charset=utf-8', '.txt': 'text/plain',
};

export function serve(dir, port = 0, root = null, { isolated = false } = {}) {
  const bases = [['/', path.resolve(dir)]];
  if (root) bases.unshift(['/tests/', path.resolve(root, 'tests')], ['/bench-scripts/', path.resolve(root, 'bench')]);
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = new URL(req.url, 'http://127.0.0.1');
    } catch {
      res.writeHead(400).end();
      return;
    }
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    for (const [prefix, base] of bases) {
      if (!name.startsWith(prefix)) continue;
      const file = path.resolve(base, '.' + name.slice(prefix.length - 1));
      // Nothing outside the folders it serves.
      if (file !== base && !file.startsWith(base + path.sep)) break;
      fs.stat(file, (err, st) => {
        if (err || !st.isFile()) {
          res.writeHead(404).end('not found');
          return;
        }
        res.writeHead(200, {
          'Content-Type': types[path.extname(file)] || 'application/octet-stream',
          'Content-Length': st.size,
          'Cache-Control': 'no-cache',
          ...(isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {}),
        });
        fs.createReadStream(file).pipe(res);
      });
      return;
    }
    res.writeHead(404).end('not found');
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = 'build-web', port = '8080', root = null] = process.argv.slice(2);
  const server = await serve(dir, Number(port), root);
  console.log(`web: the game is at http://127.0.0.1:${server.address().port}/`);
}
