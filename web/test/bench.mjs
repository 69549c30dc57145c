// The browser build's figures (scripts/web bench): node web/test/bench.mjs REPO
// Prints a table in README's form: download sizes, the first frame and the
// main menu after navigation, the engine frame in the page beside the same
// script's frame natively (build/tractor), and how soon a saved value is in
// IndexedDB.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { serve } from '../serve.mjs';
import { launch, open } from './browser.mjs';

const root = path.resolve(process.argv[2] || '.');
const web = path.join(root, 'build-web');
const server = await serve(web, 0, root);
const base = `http://127.0.0.1:${server.address().port}/`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const rows = [];
const row = (figure, value, budget, ratio) => rows.push(`| ${figure} | ${value} | ${budget} | ${ratio} |`);
const mark = (r) => `${r.toFixed(2)} ${r <= 1 ? '✓' : '✗'}`;

// Download.
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(web, f)), { level: 9 }).length;
const code = gz('tractor.wasm') + gz('tractor.js');
const data = fs.statSync(path.join(web, 'tractor.data')).size;
row('Web download: .wasm + .js, gzipped', `${(code / 1e6).toFixed(2)} MB`, '≤ 4 MB', mark(code / 4e6));
row('Web download: data package (assets, fonts)', `${(data / 1e6).toFixed(2)} MB (${(gz('tractor.data') / 1e6).toFixed(2)} MB gzipped)`, '≤ 15 MB', mark(data / 15e6));

// First frame and the main menu, fresh profile each time (nothing cached).
const first = [], menu = [], copies = [], pageFrames = [];
for (let i = 0; i < 5; i++) {
  const { browser } = await launch();
  const page = await open(browser, `${base}index.html?data=bench`);
  // The launch ad holds the splash: the player closes it as soon as it shows.
  let held = 0;
  const until = Date.now() + 60000;
  while (Date.now() < until) {
    const state = await page.evaluate(() => {
      if (typeof Module === 'undefined' || !Module.calledRun) return { menu: false, ad: '' };
      const q = (t) => Module.ccall('tractor_query', 'string', ['string'], [t]);
      return { menu: !!Module.tractorFigures.sceneShown[1], ad: q('ad skip') || q('ad close') };
    });
    if (state.menu) break;
    if (state.ad) {
      const t0 = Date.now();
      const r = state.ad.split(' ').map(Number);
      await page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
      held += Date.now() - t0;
    }
    await sleep(20);
  }
  await sleep(2000);
  const f = await page.evaluate(() => ({
    first: Module.tractorFigures.firstFrame, menu: Module.tractorFigures.sceneShown[1],
    copies: Module.tractorStore.copies, frames: Module.tractorFigures.frameMs.slice(-100),
  }));
  first.push(f.first);
  menu.push(f.menu - held);
  copies.push(...f.copies);
  pageFrames.push(...f.frames);
  await browser.close();
}
// The splash's own waits: the main menu opens 3 s after start (README).
const splashWaits = 3010;
row('Web: navigation to the first frame shown (median of 5, fresh profile)', `${Math.round(median(first))} ms`, '≤ 1,500 ms', mark(median(first) / 1500));
row('Web: navigation to the main menu shown, less the splash\'s 3.01 s of waits and the launch ad on screen', `${Math.round(median(menu) - splashWaits)} ms`, '≤ 1,500 ms', mark((median(menu) - splashWaits) / 1500));
row('Web: whole frame in the main menu at 915 × 412, DPR 2 (software WebGL): p50 / p99', `${pct(pageFrames, 0.5).toFixed(1)} / ${pct(pageFrames, 0.99).toFixed(1)} ms`, '—', '—');
if (copies.length)
  row('Web: a saved value written → its copy in IndexedDB: p50 / max', `${pct(copies, 0.5).toFixed(1)} / ${Math.max(...copies).toFixed(1)} ms`, '— (localStorage holds it meanwhile)', '—');

// The engine's frame: the same script natively and in the page, three
// times each, taken in turn so the machine's load falls on both alike; the
// median run counts. The page is served cross-origin isolated for this:
// without it the browser's clock moves in 100 µs steps (a frame of 40 µs
// reads 0 or 100), with it in 5 µs steps.
const script = 'bench/web/frame_level12.scn';
const parse = (text) => {
  const m = /runner: time (\d+) frames p50 (\d+) us p99 (\d+) us/.exec(text);
  return m ? { p50: Number(m[2]), p99: Number(m[3]) } : null;
};
const nativeBin = path.join(root, 'build/tractor');
const isolated = await serve(web, 0, root, { isolated: true });
const isolatedBase = `http://127.0.0.1:${isolated.address().port}/`;
const nativeRuns = [], pageRuns = [];
for (let i = 0; i < 3; i++) {
  if (fs.existsSync(nativeBin)) {
    const r = parse(execFileSync(nativeBin, ['script', path.join(root, script)]).toString());
    if (r) nativeRuns.push(r);
  }
  const { browser } = await launch();
  const lines = [];
  const page = await open(browser, `${isolatedBase}index.html?script=/${script.replace('bench/', 'bench-scripts/')}`, { lines });
  await page.waitForFunction(() => Module.tractorExitCode !== undefined, { timeout: 300000, polling: 200 });
  const r = parse(lines.join('\n'));
  if (r) pageRuns.push(r);
  await browser.close();
}
isolated.close();
const middle = (runs) => (runs.length ? [...runs].sort((a, b) => a.p50 - b.p50)[Math.floor(runs.length / 2)] : null);
const native = middle(nativeRuns), inPage = middle(pageRuns);
if (native && inPage)
  row('Web: engine frame in the page vs native headless, level 12 standing, same script (median of 3 runs each): p50 / p99',
    `${inPage.p50} / ${inPage.p99} µs vs ${native.p50} / ${native.p99} µs (${(inPage.p50 / native.p50).toFixed(2)}×)`,
    'page ≤ 2 × native (p50)', mark(inPage.p50 / native.p50 / 2));
else row('Web: engine frame in the page vs native', `page ${JSON.stringify(pageRuns)}, native ${JSON.stringify(nativeRuns)}`, '—', '—');
console.log(`web: engine frame p50 runs, page ${pageRuns.map((r) => r.p50).join(' ')} µs, native ${nativeRuns.map((r) => r.p50).join(' ')} µs`);

server.close();
console.log('| figure | value | budget or peer | ratio |\n|---|---|---|---|\n' + rows.join('\n'));
