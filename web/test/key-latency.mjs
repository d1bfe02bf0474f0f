// Measures how long a key takes to reach the canvas in the web toys, for one
// or more built sites in the same run (to compare two builds, say before and
// after a change): draw's pen moved by Right and Left (or, with --taps, by
// taps on an emulated phone to the right and the left of the pen), at uneven
// spacing so that they fall anywhere in the host's rests. For each, from the
// page's keydown (or pointerdown) to the frame drawn (putImageData) and to the
// browser's next animation frame after it. Blocks of keys alternate between
// the sites, so that the machine's load falls on all of them alike. By hand:
//   node web/test/key-latency.mjs NAME=SITE_DIR [NAME=SITE_DIR...] [--keys N] [--taps]
import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';
import { pagePoint, PHONE, seeded, tapAt } from './touches.mjs';

const args = process.argv.slice(2);
const tapsAt = args.indexOf('--taps');
const TAPS = tapsAt >= 0 && args.splice(tapsAt, 1).length > 0;
const keysAt = args.indexOf('--keys');
const KEYS = keysAt >= 0 ? Number(args.splice(keysAt, 2)[1]) : 200;
const sites = args.map((arg) => arg.split('='));
if (!sites.length || sites.some((site) => site.length !== 2) || !(KEYS > 0)) {
  console.error('usage: node key-latency.mjs NAME=SITE_DIR [NAME=SITE_DIR...] [--keys N] [--taps]');
  process.exit(2);
}
const BLOCK = 25;

// Notes every keydown, every frame drawn and the animation frame after it.
function instrument() {
  const times = { keys: [], drawn: [], shown: [] };
  window.latency = times;
  for (const type of ['keydown', 'pointerdown'])
    window.addEventListener(type, () => times.keys.push(performance.now()), { capture: true });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    times.drawn.push(performance.now());
    requestAnimationFrame(() => times.shown.push(performance.now()));
    return put.apply(this, args);
  };
}

// For each key, the time to the first of `after` that follows it.
function delays(keys, after) {
  return keys.map((at) => after.find((time) => time >= at) - at).filter((delay) => Number.isFinite(delay));
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
  return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${sorted.at(-1).toFixed(1)} ms (${sorted.length} keys)`;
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
    runs.push({ name, server, page, sides });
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
  for (const { name, server, page } of runs) {
    const { keys, drawn, shown } = await page.evaluate(() => window.latency);
    const what = TAPS ? 'tap' : 'key';
    console.log(`${name}: ${what} to frame drawn: ${summary(delays(keys, drawn))}`);
    console.log(`${name}: ${what} to next animation frame: ${summary(delays(keys, shown))}`);
    server.close();
  }
} finally {
  await browser.close();
}
