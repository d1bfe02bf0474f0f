// The web toys on emulated touch screens (a phone and a tablet, portrait and
// landscape): taps are key presses, fingers that land together are one chord,
// taps move the doodle pads' pen towards them, the grown-up's exit ends every
// toy, and the picture stays whole at 4:3 beside the page's own controls. And on a desktop, clicks are key presses too, and on
// the toys' list a click starts a toy.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { fixedClockContext } from './browser.mjs';
import {
  canvasImage, differingPixels, firstNotePitch, headlessFrame, speakerPitch, startRecording, TOYS, WAIT_MS, waitFor,
  waitForCanvas, waitForState,
} from './pages.mjs';
import { servedSite } from './suite.mjs';
import { holdSteadily, parentEnds, PHONE, TABLET, tapPicture, touchDown, turned } from './touches.mjs';

// --- the layout --------------------------------------------------------------------

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The picture at 4:3, whole, centred in the viewport, the exit button beside it.
async function checkLayout(page, what) {
  const viewport = page.viewportSize();
  const picture = await page.locator('#screen').boundingBox();
  const exit = await page.locator('#grown-up-exit').boundingBox();
  assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, `${what}: picture ${picture.width}x${picture.height}`);
  assert.ok(picture.x >= 0 && picture.y >= 0 && picture.x + picture.width <= viewport.width + 0.5 &&
            picture.y + picture.height <= viewport.height + 0.5, `${what}: picture off the screen`);
  assert.ok(Math.abs(picture.x * 2 + picture.width - viewport.width) <= 1 &&
            Math.abs(picture.y * 2 + picture.height - viewport.height) <= 1, `${what}: picture not centred`);
  // It uses the room there is: the whole width or the whole height but the strips.
  assert.ok(picture.width >= viewport.width - 130 || picture.height >= viewport.height - 130, `${what}: picture small`);
  assert.ok(exit, `${what}: no exit button`);
  assert.ok(!overlaps(picture, exit), `${what}: the exit button covers the picture`);
}

// --- the tests --------------------------------------------------------------------

describe('the web toys on touch screens', { timeout: 300000 }, () => {
  const suite = servedSite();
  const { startByTap } = suite;

  test('popnote: taps start it and draw the shapes the same keys draw, with the tune', async () => {
    const { context, page, errors } = await startByTap(PHONE, 'popnote');
    await waitForCanvas(page, headlessFrame('popnote', ''), 'the title');
    await startRecording(page);
    await tapPicture(page, 100, 100);
    await waitForCanvas(page, headlessFrame('popnote', 'space'), 'the cleared picture after the title');
    await tapPicture(page, 300, 20);
    await waitForCanvas(page, headlessFrame('popnote', 'space space'), 'the first shape');
    const { hz } = await firstNotePitch(page);
    const speakerHz = speakerPitch(740);
    assert.ok(Math.abs(hz - speakerHz) < 0.05, `first note at ${hz} Hz, not ${speakerHz} Hz`);
    await tapPicture(page, 10, 190);
    await waitForCanvas(page, headlessFrame('popnote', 'space space space'), 'the second shape');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('popbeep: three fingers at once are one cycle, the other two keys drained', async () => {
    const { context, page, errors } = await startByTap(PHONE, 'popbeep');
    const taps = (count) => Array(count).fill('space').join(' ');
    // Five taps spaced as a child taps; the fifth picture is one of its own.
    await tapPicture(page, 160, 100);
    await waitForCanvas(page, headlessFrame('popbeep', taps(1)), 'the cleared picture after the title');
    for (let tap = 2; tap <= 5; ++tap) {
      await page.waitForTimeout(700);
      await tapPicture(page, 40 * tap, 100);
    }
    await waitForCanvas(page, headlessFrame('popbeep', taps(5)), 'the picture after five taps');
    const lift = await touchDown(page, [[40, 40], [160, 100], [280, 160]]);
    await lift();
    const chord = headlessFrame('popbeep', `${taps(5)} space+space+space`);
    await waitForCanvas(page, chord, 'the picture after the chord');
    await page.waitForTimeout(700);
    await tapPicture(page, 160, 100);
    const chordThenTap = headlessFrame('popbeep', `${taps(5)} space+space+space space`);
    // Had the two other fingers run cycles of their own, the picture would differ.
    assert.notEqual(differingPixels(chordThenTap, headlessFrame('popbeep', taps(9))), 0);
    await waitForCanvas(page, chordThenTap, 'the picture after the chord and one more tap');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('draw and scribbo: a tap moves the pen towards it, by the keypad\'s eight directions', async () => {
    for (const [toy, pen] of [['draw', [320, 200]], ['scribbo', [320, 100]]]) {
      const { context, page, errors } = await startByTap(TABLET, toy);
      await waitForCanvas(page, headlessFrame(toy, ''), `${toy}: the empty pad`);
      await tapPicture(page, pen[0] + 200, pen[1] + 2);  // right
      await waitForCanvas(page, headlessFrame(toy, 'right'), `${toy}: the pad after a tap on the right`);
      await tapPicture(page, pen[0] + 7 + 60, pen[1] - 50);  // up and right
      await waitForCanvas(page, headlessFrame(toy, 'right pgup'), `${toy}: then up and right`);
      await tapPicture(page, 3, pen[1] - 7);  // far left, off the pen's row by a little
      await waitForCanvas(page, headlessFrame(toy, 'right pgup left'), `${toy}: then left`);
      assert.deepEqual(errors, [], toy);
      await context.close();
    }
  });

  test('every toy is played by touch on a phone and a tablet, and the grown-up\'s exit leaves it', async () => {
    for (const device of [PHONE, TABLET]) {
      for (const toy of TOYS) {
        const what = `${toy} on ${device.viewport.width}x${device.viewport.height}`;
        const { context, page, errors } = await startByTap(device, toy);
        assert.ok(await page.isVisible('#grown-up-exit'), `${what}: no exit button`);
        await page.waitForFunction(() => window.playkitPage.framesShown > 0, null, { timeout: WAIT_MS });
        const before = await canvasImage(page);
        await tapPicture(page, 300, 150);
        await tapPicture(page, 100, 50);
        await waitFor(async () => differingPixels(await canvasImage(page), before) !== 0,
                      () => `${what}: the taps to change the picture`);
        // A short touch on the corner is not the exit; the button counts down while held.
        assert.equal(await holdSteadily(page, '#grown-up-exit', 1200), '2', `${what}: the countdown`);
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.state), 'running', what);
        // The grown-up's exit leaves the toys altogether.
        await parentEnds(page);
        await waitForState(page, 'ready');
        assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.exitStatus), '0', what);
        assert.equal(await page.evaluate(() => document.fullscreenElement), null, what);
        assert.deepEqual(errors, [], what);
        if (toy === 'popnote') {
          await page.tap('#start');
          await waitForState(page, 'running');
          await waitForCanvas(page, headlessFrame('popnote', ''), `${what}: the title again`);
        }
        await context.close();
      }
    }
  });

  test('the picture stays whole at 4:3 and centred, portrait and landscape, as the device turns', async () => {
    for (const device of [PHONE, TABLET]) {
      const { context, page } = await startByTap(device, 'scribbo');
      for (const viewport of [device.viewport, turned(device).viewport, device.viewport]) {
        await page.setViewportSize(viewport);
        await checkLayout(page, `${viewport.width}x${viewport.height}`);
      }
      await context.close();
    }
  });

  test('on a desktop, clicks are key presses; on the toys\' list a click starts the toy it falls on', async () => {
    const context = await fixedClockContext(suite.browser, { viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(`${suite.site}popnote.html`);
    await waitForState(page, 'ready');
    await page.click('#start');
    await waitForState(page, 'running');
    assert.ok(!(await page.isVisible('#grown-up-exit')), 'the exit button is for touch screens');
    await waitForCanvas(page, headlessFrame('popnote', ''), 'the title');
    await page.mouse.click(400, 300);
    await waitForCanvas(page, headlessFrame('popnote', 'space'), 'the cleared picture after a click');
    await page.mouse.click(100, 100, { button: 'right' });
    await waitForCanvas(page, headlessFrame('popnote', 'space space'), 'the first shape after a right click');
    await page.keyboard.press('Shift+Tab');
    await waitForState(page, 'list');
    await page.click('#toy-list [data-toy="draw"]');
    await waitForState(page, 'running');
    await waitForCanvas(page, headlessFrame('draw', ''), 'draw started from the list');
    await context.close();
  });
});
