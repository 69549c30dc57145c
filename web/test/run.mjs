// The browser tests (scripts/web test): node web/test/run.mjs REPO [WHAT...]
//   scenarios  every tests/scenarios script played in the page
//   touch      a phone (915 x 412, DPR 2) taps from the splash into a level,
//              holds the pedal, and goes back to the main menu
//   reload     coins earned by a rewarded video survive the browser closing
//              at once and a new one opening the page
//   portrait   a phone held upright sees the "turn your phone" notice
//   pictures   phone-size pictures for README (docs/pictures/web_*.png)
// With no WHAT, all but the pictures. Exits non-zero when any fails.
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { launch, open, phone } from './browser.mjs';

const root = path.resolve(process.argv[2] || '.');
const only = process.argv.slice(3);
const wanted = (name) => (only.length === 0 && name !== 'pictures') || only.includes(name);
const server = await serve(path.join(root, 'build-web'), 0, root);
const base = `http://127.0.0.1:${server.address().port}/`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
// One line per check: "web: ok WHAT" or "web: FAIL WHAT" (scripts/test counts them).
const pass = (what) => console.log(`web: ok ${what}`);
const fail = (what) => {
  failures++;
  console.log(`web: FAIL ${what}`);
};

// Scripts that cannot mean the same in a page, each for a stated reason.
function nativeOnly() {
  const file = path.join(root, 'web/test/native_only.txt');
  const out = new Map();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^([^#\s]\S*)\s+(.+)$/.exec(line.trim());
    if (m) out.set(m[1], m[2]);
  }
  return out;
}

function scenarioFiles() {
  const dir = path.join(root, 'tests/scenarios');
  const out = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.scn')) out.push(path.relative(dir, p));
    }
  };
  walk(dir);
  return out.sort();
}

/// Plays one script in a page; resolves to { code, lines }.
export async function playScript(browser, rel, { data = null, timeout = 300000 } = {}) {
  const lines = [];
  let url = `${base}index.html?script=/tests/scenarios/${rel}`;
  if (data) url += `&data=${data}`;
  const page = await open(browser, url, { viewport: { width: 640, height: 360 }, lines });
  try {
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.tractorExitCode !== undefined,
      { timeout, polling: 100 });
    const code = await page.evaluate(() => Module.tractorExitCode);
    return { code, lines };
  } catch (e) {
    return { code: -1, lines: lines.concat(['web: ' + e.message]) };
  } finally {
    await page.close();
  }
}

async function scenarios(browser) {
  const skip = nativeOnly();
  const files = scenarioFiles();
  // TRACTOR_WEB_SCENARIOS=a.scn,b.scn plays only those.
  const picked = (process.env.TRACTOR_WEB_SCENARIOS || '').split(',').filter(Boolean);
  const queue = files.filter((f) => !skip.has(f) && (picked.length === 0 || picked.includes(f)));
  for (const [f, why] of skip) console.log(`web: scenario ${f} native only: ${why}`);
  let passed = 0;
  const queueSize = queue.length;
  const worker = async () => {
    while (queue.length) {
      const rel = queue.shift();
      const { code, lines } = await playScript(browser, rel);
      const last = lines.filter((l) => !l.startsWith('Failed to load resource')).slice(-1)[0] || '';
      if (code === 0 && /^\d+ passed, 0 failed$/.test(last)) {
        passed++;
        pass(`scenario ${rel} (${last})`);
      } else {
        fail(`scenario ${rel} (exit ${code})\n  ` + lines.slice(-15).join('\n  '));
      }
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  console.log(`web: ${passed} of ${queueSize} scenarios passed in the browser`);
}

// ------------------------------------------------------------ the phone
async function query(page, q) {
  return page.evaluate((text) => {
    if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) return '';
    return Module.ccall('tractor_query', 'string', ['string'], [text]);
  }, q);
}

async function waitScene(page, n, ms = 20000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if ((await query(page, 'scene')) === String(n)) return true;
    await sleep(100);
  }
  return false;
}

/// From the splash to the main menu as a player gets there: the launch ad
/// holds the splash until it is closed, so close it once it shows.
async function toMenu(page, ms = 30000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if (await waitScene(page, 1, 300)) {
      await closeAds(page, 1500);
      return true;
    }
    await closeAds(page, 300);
  }
  return false;
}

/// The centre of the active object `name` in CSS pixels, once it shows.
async function centre(page, name, ms = 10000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const r = (await query(page, 'rect ' + name)).split(' ').map(Number);
    if (r.length === 4 && r[2] > 0) return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
    await sleep(100);
  }
  throw new Error(`no ${name} on screen`);
}

async function tap(page, name) {
  // A full-screen ad in front takes every touch, as on a phone: a player
  // closes it before reaching the button behind it.
  await closeAds(page, 0);
  // An interstitial may come between two screens: close it as a player would.
  const c = await centre(page, name, 3000).catch(async () => {
    await closeAds(page, 6000);
    return centre(page, name);
  });
  // A finger's tap: down for a few frames, then up.
  await page.touchscreen.touchStart(c.x, c.y);
  await sleep(120);
  await page.touchscreen.touchEnd();
  await sleep(300);
}

/// Closes whatever full-screen ad shows (its skip or close control, as a
/// player taps it), waiting up to `ms` for one to appear.
async function closeAds(page, ms = 8000) {
  const until = Date.now() + ms;
  let closed = 0;
  // Looks at least once, and again straight after each close (one ad may
  // stand behind another).
  for (let hit = true; hit || Date.now() < until;) {
    hit = false;
    for (const name of ['close', 'skip']) {
      const r = (await query(page, 'ad ' + name)).split(' ').map(Number);
      if (r.length === 4 && r[2] > 0) {
        await page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
        await sleep(400);
        hit = true;
        closed++;
        break;
      }
    }
    if (!hit && closed) return closed;
    if (!hit && Date.now() < until) await sleep(200);
  }
  return closed;
}

async function intoLevel(page) {
  if (!(await toMenu(page))) throw new Error('the main menu never opened');
  for (const b of ['PlayButton', 'GaragePlay', 'Mode0', 'Level0', 'Time1', 'Weather1']) await tap(page, b);
  // The loading cover's and the launch's ads hold the way in until closed.
  let loaded = false;
  for (let i = 0; i < 20 && !loaded; i++) {
    await closeAds(page, 1000);
    loaded = await waitScene(page, 2, 1000);
  }
  if (!loaded) throw new Error('the level never loaded');
  // The level opens behind an interstitial.
  await closeAds(page, 5000);
  await sleep(500);
}

async function touch(browser) {
  const lines = [];
  const page = await open(browser, `${base}index.html?data=touch`, { lines });
  try {
    await page.bringToFront();
    await intoLevel(page);
    // The steering wheel and the pedal at once: two fingers down together.
    const gas = await centre(page, 'GasButton');
    const wheel = await centre(page, 'SteeringWheel').catch(() => null);
    const cdp = await page.createCDPSession();
    const points = [{ x: gas.x, y: gas.y, id: 1 }];
    if (wheel) points.push({ x: wheel.x, y: wheel.y, id: 2 });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    let best = 0;
    for (let i = 0; i < 30; i++) {
      await sleep(200);
      if (wheel) {
        const moved = [points[0], { x: wheel.x + 30, y: wheel.y + 10, id: 2 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: moved });
      }
      const kmh = parseInt(await query(page, 'text SpeedReadout'), 10) || 0;
      best = Math.max(best, kmh);
    }
    if (process.env.TRACTOR_WEB_SHOTS) await page.screenshot({ path: '/tmp/tractor-touch.png' });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    if (best > 0) pass(`touch: the pedal held drove at up to ${best} km/h`);
    else fail('touch: holding the pedal did not move the tractor');
    // And back: pause, then home, one tap each. The pause brings an
    // interstitial up in front of its panel when one is loaded; tap()
    // closes it first, as a player does.
    await tap(page, 'PauseButton');
    await centre(page, 'PauseHome');
    await tap(page, 'PauseHome');
    const home = await waitScene(page, 1, 5000);
    if (!home && process.env.TRACTOR_WEB_SHOTS) await page.screenshot({ path: '/tmp/tractor-home.png' });
    if (home) pass('touch: back in the main menu');
    else fail('touch: the pause panel did not lead back to the main menu');
  } catch (e) {
    fail('touch: ' + e.message + '\n  ' + lines.slice(-10).join('\n  '));
  } finally {
    await page.close();
  }
}

async function reload() {
  const profile = fs.mkdtempSync('/tmp/tractor-chromium-reload-');
  // The player opening the game in a new browser on the same profile.
  const visit = async (lines = []) => {
    const { browser } = await launch({ profile });
    return { browser, page: await open(browser, `${base}index.html?data=reload`, { lines }) };
  };
  const totalCoins = async (page) => Number(await query(page, 'prefs TotalCoins'));
  let coins = 0;
  {
    const lines = [];
    const { browser, page } = await visit(lines);
    try {
      if (!(await toMenu(page))) throw new Error('the main menu never opened');
      const before = await totalCoins(page);
      await tap(page, 'MainFreeCoins');
      // The rewarded video pays once its countdown has run.
      const until = Date.now() + 15000;
      while (Date.now() < until && (await totalCoins(page)) === before) await sleep(100);
      coins = await totalCoins(page);
      if (coins !== before + 150) throw new Error(`the video paid ${coins - before}, not 150`);
    } catch (e) {
      fail('reload: ' + e.message + '\n  ' + lines.slice(-10).join('\n  '));
    }
    // Closed at once, as a player closing the tab right after the reward.
    await browser.close();
  }
  const { browser, page } = await visit();
  try {
    if (!(await toMenu(page))) throw new Error('the main menu never opened again');
    const after = await totalCoins(page);
    const shown = await query(page, 'text CoinText');
    if (after === coins && coins > 0 && shown === String(coins))
      pass(`reload: ${coins} coins kept across closing the browser at once`);
    else fail(`reload: ${coins} coins before, ${after} after (shown "${shown}")`);
  } catch (e) {
    fail('reload: ' + e.message);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function portrait(browser) {
  const page = await open(browser, `${base}index.html?data=portrait`, {
    viewport: { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  });
  try {
    const seen = await page.evaluate(() => {
      const t = document.getElementById('turn');
      return getComputedStyle(t).display !== 'none' && t.textContent.includes('Turn your phone');
    });
    if (seen) pass('portrait: the "turn your phone" notice shows');
    else fail('portrait: no notice on a phone held upright');
    await page.setViewport(phone);
    const gone = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    if (!gone) fail('portrait: the notice stays in landscape');
    else pass('portrait: the notice goes in landscape');
  } finally {
    await page.close();
  }
}

async function pictures(browser) {
  const dir = path.join(root, 'docs/pictures');
  const page = await open(browser, `${base}index.html?data=pictures`);
  try {
    if (!(await toMenu(page))) throw new Error('the main menu never opened');
    await sleep(1500);
    await page.screenshot({ path: path.join(dir, 'web_main_menu.png') });
    await intoLevel(page);
    const gas = await centre(page, 'GasButton');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: gas.x, y: gas.y, id: 1 }] });
    await sleep(3000);
    await page.screenshot({ path: path.join(dir, 'web_level.png') });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const upright = await open(browser, `${base}index.html?data=pictures`, {
      viewport: { width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
    });
    await sleep(1000);
    await upright.screenshot({ path: path.join(dir, 'web_portrait.png') });
    await upright.close();
    console.log('web: pictures: docs/pictures/web_main_menu.png, web_level.png, web_portrait.png');
  } catch (e) {
    fail('pictures: ' + e.message);
  } finally {
    await page.close();
  }
}

const { browser } = await launch();
try {
  if (wanted('portrait')) await portrait(browser);
  if (wanted('touch')) await touch(browser);
  if (wanted('reload')) await reload();
  if (wanted('pictures')) await pictures(browser);
  if (wanted('scenarios')) await scenarios(browser);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `web: ${failures} failed` : 'web: every browser test passed');
process.exit(failures ? 1 : 0);
