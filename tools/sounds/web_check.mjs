// Does the browser build make sound? node tools/sounds/web_check.mjs REPO
// (after scripts/web build; NODE_PATH=/usr/share/nodejs as scripts/web sets
// it). Headless Chromium opens the page with its audio context watched: its
// state before and after the first tap, and the peak of every buffer the
// page hands to the speakers. A tap on the main menu's play button must
// reach them as a click. Prints one line per figure; exits non-zero when
// the context never runs or the click is not heard.
import path from 'node:path';
import { serve } from '../../web/serve.mjs';
import { launch, open } from '../../web/test/browser.mjs';

const root = path.resolve(process.argv[2] || '.');
const server = await serve(path.join(root, 'build-web'), 0, root);
const base = `http://127.0.0.1:${server.address().port}/`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const { browser } = await launch();
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true });
  // Before the page's scripts: every context it makes is kept, and every
  // buffer a script processor fills is measured once its handler has run.
  await page.evaluateOnNewDocument(() => {
    window.__sound = { contexts: [], peak: 0, buffers: 0 };
    const Real = window.AudioContext || window.webkitAudioContext;
    class Watched extends Real {
      constructor(...a) {
        super(...a);
        window.__sound.contexts.push(this);
      }
      createScriptProcessor(...a) {
        const node = super.createScriptProcessor(...a);
        let handler = null;
        Object.defineProperty(node, 'onaudioprocess', {
          get: () => handler,
          set: (fn) => {
            if (handler) node.removeEventListener('audioprocess', handler);
            handler = fn;
            // The page's own handler fills the buffer; ours reads it after.
            node.addEventListener('audioprocess', fn);
            node.addEventListener('audioprocess', (e) => {
              const b = e.outputBuffer;
              for (let c = 0; c < b.numberOfChannels; c++) {
                const d = b.getChannelData(c);
                for (let i = 0; i < d.length; i++) window.__sound.peak = Math.max(window.__sound.peak, Math.abs(d[i]));
              }
              window.__sound.buffers++;
            });
          },
        });
        return node;
      }
    }
    window.AudioContext = Watched;
    window.webkitAudioContext = Watched;
  });
  await page.goto(`${base}index.html?data=sound`, { waitUntil: 'load' });
  const query = (q) => page.evaluate((t) => (typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('tractor_query', 'string', ['string'], [t]) : ''), q);
  const state = () => page.evaluate(() => window.__sound.contexts.map((c) => c.state).join(',') || 'none');
  const sound = () => page.evaluate(() => ({ peak: window.__sound.peak, buffers: window.__sound.buffers }));
  const reset = () => page.evaluate(() => { window.__sound.peak = 0; });
  for (let i = 0; i < 300 && (await query('scene')) !== '1'; i++) {
    for (const name of ['ad close', 'ad skip']) {
      const r = (await query(name)).split(' ').map(Number);
      if (r.length === 4 && r[2] > 0) await page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
    }
    await sleep(100);
  }
  await sleep(1500);
  console.log(`sound: audio context before a tap: ${await state()}`);
  await reset();
  await sleep(1000);
  const quiet = await sound();
  console.log(`sound: menu at rest: peak ${quiet.peak.toFixed(4)} over ${quiet.buffers} buffers so far`);
  const r = (await query('rect PlayButton')).split(' ').map(Number);
  if (r.length !== 4 || !(r[2] > 0)) throw new Error('no play button on the main menu');
  await reset();
  await page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
  await sleep(1500);
  const after = await sound();
  const st = await state();
  console.log(`sound: audio context after the first tap: ${st}`);
  console.log(`sound: after tapping play: peak ${after.peak.toFixed(3)} (${(20 * Math.log10(Math.max(after.peak, 1e-9))).toFixed(1)} dBFS), ${after.buffers} buffers`);
  if (!st.split(',').includes('running')) failed = true;
  if (!(after.peak > 0.05 && after.peak <= 1)) failed = true;
} finally {
  await browser.close();
  server.close();
}
console.log(failed ? 'sound: FAIL' : 'sound: ok');
process.exit(failed ? 1 : 0);
