// Measures how long a key takes to reach the canvas in the web toys, for one
// or more built sites in the same run (to compare two builds, say before and
// after a change): draw's pen moved by Right and Left (or, with --taps, by
// taps on an emulated phone to the right and the left of the pen), at uneven
// spacing so that they fall anywhere in the host's rests. For each, from the
// page's keydown (or pointerdown) to the frame drawn (putImageData done) and to the
// browser's next animation frame after it. Blocks of keys alternate between
// the sites, so that the machine's load falls on all of them alike. A bare
// canvas page (a start button, and a key that puts a few pixels on a canvas)
// runs beside them as the floor. Then, for each, the time from the start of
// loading the page to its first frame, the start button pressed as soon as
// it can be. By hand:
//   node web/test/key-latency.mjs NAME=SITE_DIR [NAME=SITE_DIR...] [--keys N] [--taps] [--loads N]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';
import { pagePoint, PHONE, seeded, tapAt } from './touches.mjs';

const args = process.argv.slice(2);
const tapsAt = args.indexOf('--taps');
const TAPS = tapsAt >= 0 && args.splice(tapsAt, 1).length > 0;
const keysAt = args.indexOf('--keys');
const KEYS = keysAt >= 0 ? Number(args.splice(keysAt, 2)[1]) : 200;
const loadsAt = args.indexOf('--loads');
const LOADS = loadsAt >= 0 ? Number(args.splice(loadsAt, 2)[1]) : 10;
const sites = args.map((arg) => arg.split('='));
if (!sites.length || sites.some((site) => site.length !== 2) || !(KEYS > 0)) {
  console.error('usage: node key-latency.mjs NAME=SITE_DIR [NAME=SITE_DIR...] [--keys N] [--taps]');
  process.exit(2);
}
const BLOCK = 25;

// The floor: a page with the toy page's start button and canvas that draws
// its first frame on the start and moves a line's end on each key or tap.
const BARE_PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><main id="stage" data-state="ready">
<canvas id="screen" width="640" height="200" style="width:100%"></canvas>
<button id="start" style="position:fixed;top:0;left:0">start</button></main>
<script>
const canvas = document.getElementById('screen');
const drawing = canvas.getContext('2d', { alpha: false });
const stage = document.getElementById('stage');
const line = new ImageData(8, 1);
line.data.fill(255);
let x = 320;
window.playkitPage = { framesShown: 0 };
document.getElementById('start').addEventListener('click', () => {
  drawing.putImageData(new ImageData(640, 200), 0, 0);
  window.playkitPage.framesShown++;
  stage.dataset.state = 'running';
});
function step(right) {
  if (stage.dataset.state !== 'running') return;
  x = Math.max(0, Math.min(632, x + (right ? 8 : -8)));
  drawing.putImageData(line, x, 100);
}
addEventListener('keydown', (event) => step(event.key === 'ArrowRight'));
addEventListener('pointerdown', (event) => step(event.clientX > innerWidth / 2));
</script></body></html>`;
const bareFolder = mkdtempSync(join(tmpdir(), 'playkit-bare-canvas-'));
writeFileSync(join(bareFolder, 'draw.html'), BARE_PAGE);
sites.unshift(['bare canvas', bareFolder]);

// Notes every keydown, every frame drawn and the animation frame after it.
function instrument() {
  const times = { keys: [], drawn: [], shown: [] };
  window.latency = times;
  for (const type of ['keydown', 'pointerdown'])
    window.addEventListener(type, () => times.keys.push(performance.now()), { capture: true });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  // Noted once the canvas has changed, the put done.
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    times.drawn.push(performance.now());
    requestAnimationFrame(() => times.shown.push(performance.now()));
    return result;
  };
}

// For each key, the time to the first of `after` that follows it.
function delays(keys, after) {
  return keys.map((at) => after.find((time) => time >= at) - at).filter((delay) => Number.isFinite(delay));
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const fixed = (value) => value.toFixed(2);
  const at = (q) => fixed(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]);
  return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${fixed(sorted.at(-1))} ms (${sorted.length} keys)`;
}

const browser = await launchChromium();
const random = seeded(7);
try {
  const runs = [];
  for (const [name, folder] of sites) {
    const { server, url } = await serve(folder);
    const context = await fixedClockContext(browser, TAPS ? PHONE : { viewport: { width: 800, height: 600 } });
    await context.addInitScript(instrument);
    const page = await context.newPage();
    await page.goto(`${url}draw.html`);
    await page.waitForSelector('#stage[data-state="ready"]');
    await (TAPS ? page.tap('#start') : page.click('#start'));
    await page.waitForFunction(() => window.playkitPage.framesShown > 0);
    // The pen starts at (320, 200): a tap well to its right moves it right, then one to its left.
    const sides = TAPS ? [await pagePoint(page, 600, 200), await pagePoint(page, 40, 200)] : [];
    await page.evaluate(() => { window.latency.keys.length = 0; });
    runs.push({ name, server, url, context, page, sides });
  }
  for (let sent = 0; sent < KEYS; sent += BLOCK) {
    for (const { page, sides } of runs) {
      for (let key = 0; key < BLOCK; ++key) {
        if (TAPS) await tapAt(page, sides[key % 2]);
        else await page.keyboard.press(key % 2 ? 'ArrowLeft' : 'ArrowRight');
        await page.waitForTimeout(40 + random() * 80);
      }
    }
  }
  for (const { name, page } of runs) {
    const { keys, drawn, shown } = await page.evaluate(() => window.latency);
    const what = TAPS ? 'tap' : 'key';
    console.log(`${name}: ${what} to frame drawn: ${summary(delays(keys, drawn))}`);
    console.log(`${name}: ${what} to next animation frame: ${summary(delays(keys, shown))}`);
  }
  // Load to first frame, the pages loaded in turn.
  const loads = new Map(runs.map(({ name }) => [name, []]));
  for (let load = 0; load < LOADS; ++load) {
    for (const { name, url, context } of runs) {
      const page = await context.newPage();
      await page.goto(`${url}draw.html`, { waitUntil: 'commit' });
      await page.waitForSelector('#stage[data-state="ready"] #start:enabled');
      await (TAPS ? page.tap('#start') : page.click('#start'));
      await page.waitForFunction(() => window.playkitPage.framesShown > 0);
      loads.get(name).push(await page.evaluate(() => window.latency.drawn[0]));
      await page.close();
    }
  }
  for (const [name, times] of loads) console.log(`${name}: load to first frame: ${summary(times).replace(/keys/, 'loads')}`);
  for (const { server } of runs) server.close();
} finally {
  await browser.close();
  rmSync(bareFolder, { recursive: true, force: true });
}
