// The web toys in the system's chromium, driven by playwright-core: each page
// loads from 127.0.0.1, one click starts the toy, keys reach it, the canvas
// shows what the headless host shows for the same keys, the speaker's samples
// are at the note's pitch, and the toy's end brings the toys' list.
//
// Needs the web bundle (scripts/build-web.sh) and the native toyrun
// (scripts/test.sh); PLAYKIT_WEB_SITE and TOYRUN point elsewhere if wanted.
import assert from 'node:assert/strict';
import { accessSync, constants } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';
import {
  canvasImage, differingPixels, firstNotePitch, headlessFrame, pixel, removeScratch, SITE, speakerPitch, startRecording, TOYRUN, TOYS, WAIT_MS,
  waitFor, waitForCanvas, waitForState,
} from './pages.mjs';

const YELLOW = [0xff, 0xff, 0x55];
const WHITE = [0xff, 0xff, 0xff];

// --- the tests --------------------------------------------------------------------

describe('the web toys in chromium', { timeout: 120000 }, () => {
  let server, site, browser, context;

  before(async () => {
    accessSync(join(SITE, 'playkit.wasm'));
    accessSync(TOYRUN, constants.X_OK);
    ({ server, url: site } = await serve(SITE));
    browser = await launchChromium();
    context = await fixedClockContext(browser, { viewport: { width: 800, height: 600 } });
  });

  after(async () => {
    await browser?.close();
    server?.close();
    removeScratch();
  });

  async function startToy(toy) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${site}${toy}.html`);
    await waitForState(page, 'ready');
    await page.click('#start');
    await waitForState(page, 'running');
    return { page, errors };
  }

  test('the index offers every toy, and every page starts its toy in full screen', async () => {
    const page = await context.newPage();
    await page.goto(site);
    const links = await page.$$eval('main li a', (anchors) => anchors.map((a) => a.getAttribute('href')));
    assert.deepEqual(links, TOYS.map((toy) => `${toy}.html`));
    await page.close();
    for (const toy of TOYS) {
      const { page, errors } = await startToy(toy);
      await page.waitForFunction(() => window.playkitPage.framesShown > 0, null, { timeout: WAIT_MS });
      assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'stage', toy);
      assert.deepEqual(errors, [], toy);
      await page.close();
    }
  });

  test('popbeep: the canvas shows the headless frames key by key, ending on the yellow backdrop', async () => {
    const { page, errors } = await startToy('popbeep');
    await waitForCanvas(page, headlessFrame('popbeep', ''), 'the title');
    await page.keyboard.press('a');
    await waitForCanvas(page, headlessFrame('popbeep', 'a'), 'the cleared picture after the title');
    await page.keyboard.press('b');
    const filled = headlessFrame('popbeep', 'a b');
    await waitForCanvas(page, filled, 'the picture after the first key');
    for (let y = 0; y < filled.height; ++y)
      for (let x = 0; x < filled.width; ++x) assert.deepEqual(pixel(filled, x, y), YELLOW, `pixel ${x},${y}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('draw: one Right draws the 8 pixels of its step, as the headless host does', async () => {
    const { page, errors } = await startToy('draw');
    const before = headlessFrame('draw', '');
    await waitForCanvas(page, before, 'the empty pad');
    await page.keyboard.press('ArrowRight');
    const moved = headlessFrame('draw', 'right');
    await waitForCanvas(page, moved, 'the pad after Right');
    // The pen starts at the centre (320, 200) under its 3x3 marker; the line
    // reaches 8 pixels to the right, where the marker now sits.
    for (let x = 321; x <= 328; ++x) assert.deepEqual(pixel(moved, x, 200), WHITE, `line pixel ${x}`);
    assert.deepEqual(pixel(before, 325, 200), [0, 0, 0]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('without audio output the wall clock steps the player and popnote goes on answering keys', async () => {
    const silent = await fixedClockContext(browser, { viewport: { width: 800, height: 600 } });
    await silent.addInitScript(() => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
    const page = await silent.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${site}popnote.html`);
    await waitForState(page, 'ready');
    await page.click('#start');
    await waitForState(page, 'running');
    assert.equal(await page.evaluate(() => window.playkitPage.audio.context), null);
    await page.keyboard.press('a');
    await waitForCanvas(page, headlessFrame('popnote', 'a'), 'the cleared picture after the title');
    await page.keyboard.press('b');
    await waitForCanvas(page, headlessFrame('popnote', 'a b'), 'the first shape');
    // From the fourth key on, a cycle waits until the note before its own is
    // under way: with the player standing still it would wait for ever, and
    // Shift-Tab would never be read. (A key pressed while a cycle waits is
    // drained, so Shift-Tab is pressed until it is taken.)
    for (const key of ['c', 'd', 'e', 'f']) await page.keyboard.press(key);
    await waitFor(async () => {
      await page.keyboard.press('Shift+Tab');
      return page.evaluate(() => document.getElementById('stage').dataset.state === 'list');
    }, () => 'popnote to take Shift-Tab');
    assert.deepEqual(errors, []);
    await silent.close();
  });

  test('popnote under a flood of keys faster than it polls keeps drawing, and Shift-Tab ends it after', async () => {
    const { page, errors } = await startToy('popnote');
    await waitForCanvas(page, headlessFrame('popnote', ''), 'the title');
    await page.keyboard.press('a');
    await waitForCanvas(page, headlessFrame('popnote', 'a'), 'the cleared picture after the title');
    // Twenty keys every millisecond the page gets, for five seconds.
    await page.evaluate(() => {
      const letters = 'asdfjkl';
      let sent = 0;
      window.flood = setInterval(() => {
        for (let i = 0; i < 20; ++i) {
          const key = letters[sent++ % letters.length];
          window.dispatchEvent(new KeyboardEvent('keydown', { key, code: `Key${key.toUpperCase()}` }));
        }
        window.floodSent = sent;
      }, 1);
    });
    let previous = await canvasImage(page);
    let changes = 0;
    for (let second = 0; second < 5; ++second) {
      await new Promise((done) => setTimeout(done, 1000));
      const now = await canvasImage(page);
      if (differingPixels(now, previous) > 0) ++changes;
      previous = now;
    }
    const sent = await page.evaluate(() => { clearInterval(window.flood); return window.floodSent; });
    console.log(`flood: ${sent} keys in 5 s, a new picture in ${changes} of 5 seconds`);
    assert.ok(changes >= 4, `the picture changed in ${changes} of 5 seconds of the flood`);
    // A Shift-Tab that comes while a cycle waits on its note is thrown away
    // with the other keys, so it is pressed until it is taken.
    const ended = Date.now();
    await waitFor(async () => {
      await page.keyboard.press('Shift+Tab');
      return page.evaluate(() => document.getElementById('stage').dataset.state === 'list');
    }, () => 'popnote to take Shift-Tab after the flood');
    assert.ok(Date.now() - ended < 2000, `Shift-Tab took ${Date.now() - ended} ms after the flood`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('popnote: the first note is pulled at 740 Hz; Shift-Tab ends it, the toys\' list comes up, the leave word leaves', async () => {
    const { page, errors } = await startToy('popnote');
    const title = headlessFrame('popnote', '');
    await waitForCanvas(page, title, 'the title');
    assert.equal(await page.evaluate(() => window.playkitPage.audio.context.state), 'running');

    // Record what the toy's audio node puts out, from before the first note.
    await startRecording(page);
    await page.keyboard.press('a');
    await waitForCanvas(page, headlessFrame('popnote', 'a'), 'the cleared picture after the title');
    await page.keyboard.press('b');
    const { hz, sampleRate } = await firstNotePitch(page);
    console.log(`first popnote note: ${hz.toFixed(3)} Hz at ${sampleRate} samples per second`);
    // 740 Hz as the speaker sounds it: 1193180 Hz divided by 1612.
    const speakerHz = speakerPitch(740);
    assert.ok(Math.abs(hz - speakerHz) < 0.05, `first note at ${hz} Hz, not ${speakerHz} Hz`);

    // The end gives way to the toys' list at once, still in full screen;
    // Enter there starts the toy chosen, popnote itself.
    await page.keyboard.press('Shift+Tab');
    await waitForState(page, 'list');
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'stage');
    assert.equal(await page.evaluate(() => document.querySelector('#toy-list .selected')?.dataset.toy), 'popnote');
    await page.keyboard.press('Enter');
    await waitForState(page, 'running');
    await waitForCanvas(page, title, 'the title again');
    await page.keyboard.press('Shift+Tab');
    await waitForState(page, 'list');
    assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.exitStatus), '0');
    // The leave word, typed key by key, lets the toys go.
    for (const key of ['e', 'x', 'i', 't', 'Enter']) await page.keyboard.press(key);
    await waitForState(page, 'ready');
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
