// A toddler's keyboard mash of every toy's page: single keys anywhere on a
// full keyboard, palms of up to six neighbouring keys together, held keys,
// repeats, and each toy's own end key among them, 300 steps a page and on
// after the toy ends. The page never leaves the toys: no navigation, no new
// page, always full screen on the toy or the toys' list, and the focus never
// on a link; the toys end and start again from the list as the keys fall.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { fixedClockContext } from './browser.mjs';
import { TOYS, waitForState } from './pages.mjs';
import { servedSite } from './suite.mjs';
import { seeded } from './touches.mjs';

const STEPS = 300;
// The keyboard as rows of neighbouring keys, in playwright's names.
const ROWS = [
  ['Escape', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'Insert', 'Delete'],
  ['Backquote', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8', 'Digit9', 'Digit0',
   'Minus', 'Equal', 'Backspace', 'Home'],
  ['Tab', 'KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP', 'BracketLeft',
   'BracketRight', 'Backslash', 'PageUp'],
  ['CapsLock', 'KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon', 'Quote',
   'Enter', 'Enter', 'PageDown'],
  ['Shift', 'KeyZ', 'KeyX', 'KeyC', 'KeyV', 'KeyB', 'KeyN', 'KeyM', 'Comma', 'Period', 'Slash', 'Shift',
   'ArrowUp', 'End', 'NumpadEnter'],
  ['Control', 'Meta', 'Alt', 'Space', 'Space', 'Space', 'Space', 'Space', 'Alt', 'ContextMenu', 'Control',
   'ArrowLeft', 'ArrowDown', 'ArrowRight', 'Numpad0'],
];
// How each toy ends by its own key (hoorayla only at its prompt).
const END_KEYS = { popnote: ['Shift', 'Tab'], popbeep: ['Shift', 'Tab'], hoorayla: ['Escape'], draw: ['KeyQ'], scribbo: ['KeyQ'] };

// The steps of one mash: each a list of keys pressed together, how long they
// stay down and the pause after.
function mash(random, toy) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const steps = [];
  while (steps.length < STEPS) {
    const kind = random();
    const row = Math.floor(random() * ROWS.length);
    const column = Math.floor(random() * ROWS[row].length);
    let keys;
    if (kind < 0.5) {
      keys = [ROWS[row][column]];
    } else if (kind < 0.7) {
      // A palm: the keys within a key or two of a spot, up to six of them.
      const reach = 1 + Math.floor(random() * 2);
      const near = [];
      for (let r = Math.max(0, row - 1); r <= Math.min(ROWS.length - 1, row + 1); ++r)
        for (let c = Math.max(0, column - reach); c <= Math.min(ROWS[r].length - 1, column + reach); ++c) near.push(ROWS[r][c]);
      keys = [...new Set(near.sort(() => random() - 0.5).slice(0, 2 + Math.floor(random() * 5)))];
    } else if (kind < 0.8) {
      const key = ROWS[row][column];
      for (let again = 0; again < 3; ++again) steps.push({ keys: [key], downMs: 10, pauseMs: 30 });
      continue;
    } else if (kind < 0.9) {
      keys = END_KEYS[toy];
    } else {
      keys = [pick(['Enter', 'Space', 'Tab', 'Escape', 'KeyE', 'KeyX', 'KeyI', 'KeyT'])];
    }
    steps.push({ keys, downMs: kind > 0.45 && kind < 0.5 ? 400 : 10 + random() * 30, pauseMs: 20 + random() * 60 });
  }
  return steps.slice(0, STEPS);
}

describe('a keyboard mash of every toy\'s page', { timeout: 300000 }, () => {
  const suite = servedSite();

  test('300 steps of each toy\'s page, its end key included, never leave the toys', async () => {
    const results = await Promise.all(TOYS.map(async (toy, index) => {
      const context = await fixedClockContext(suite.browser, { viewport: { width: 800, height: 600 } });
      const left = [];
      const { page, errors } = await suite.openToyIn(context, toy);
      context.on('page', (other) => left.push(`a new page ${other.url()}`));
      await page.click('#start');
      await waitForState(page, 'running');
      const address = page.url();
      page.on('framenavigated', (frame) => {
        if (frame === page.mainFrame() && frame.url() !== address) left.push(`navigated to ${frame.url()}`);
      });
      const random = seeded(37 + index);
      let ends = 0, starts = 0, last = 'running';
      for (const [at, { keys, downMs, pauseMs }] of mash(random, toy).entries()) {
        for (const key of keys) await page.keyboard.down(key);
        await page.waitForTimeout(downMs);
        for (const key of [...keys].reverse()) await page.keyboard.up(key);
        await page.waitForTimeout(pauseMs);
        const now = await page.evaluate(() => ({
          state: document.getElementById('stage').dataset.state,
          full: document.fullscreenElement?.id ?? null,
          focus: document.activeElement?.tagName ?? null,
        }));
        if (now.state === 'list' && last === 'running') ++ends;
        if (now.state === 'running' && last === 'list') ++starts;
        last = now.state;
        const where = `${toy}, step ${at + 1} (${keys.join('+')})`;
        assert.ok(['running', 'list'].includes(now.state), `${where}: the page is ${now.state}`);
        assert.equal(now.full, 'stage', `${where}: out of full screen`);
        assert.notEqual(now.focus, 'A', `${where}: the focus on a link`);
        assert.deepEqual(left, [], where);
      }
      assert.equal(page.url(), address);
      assert.deepEqual(errors, [], toy);
      await context.close();
      return `${toy}: ended ${ends} times, started from the list ${starts} times`;
    }));
    console.log(`the mash: ${results.join('; ')}`);
    // The doodle pads end on Q, which the mash presses often: each ended and went on.
    for (const line of results.filter((result) => /^(draw|scribbo|popnote)/.test(result)))
      assert.doesNotMatch(line, /ended 0 times/, line);
  });
});
