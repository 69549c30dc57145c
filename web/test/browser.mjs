// Debian's chromium, headless, driven by puppeteer-core: software WebGL 2,
// no network beyond the page's own server, a profile folder of its own.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// From the cache scripts/web installs it in (NODE_PATH), not the work tree.
const puppeteer = createRequire(import.meta.url)('puppeteer-core');

export async function launch({ profile = null } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'tractor-chromium-'));
  const args = [
    '--headless=new',
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    // Nothing but the page's own server: every other host name fails.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--disable-extensions', '--no-first-run', '--no-default-browser-check',
    '--metrics-recording-only', '--disable-domain-reliability', '--disable-breakpad',
    '--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication',
    '--autoplay-policy=no-user-gesture-required',
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows',
  ];
  // Chromium's sandbox cannot start as root (CI containers); elsewhere keep it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir, protocolTimeout: 600000,
  });
  return { browser, userDataDir };
}

/// A phone held sideways: 915 x 412 CSS pixels at a device pixel ratio of 2.
export const phone = { width: 915, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

/// Opens url in a new page; every console line goes to `lines`.
export async function open(browser, url, { viewport = phone, lines = [], echo = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => {
    const t = m.text();
    lines.push(t);
    if (echo) echo(t);
  });
  page.on('pageerror', (e) => {
    lines.push('pageerror: ' + e.message);
    if (echo) echo('pageerror: ' + e.message);
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}
