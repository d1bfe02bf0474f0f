// The grown-up's controls on emulated phones and tablets, portrait and
// landscape, against the ways a small child's hands touch a screen: many
// fingers resting over the corner, a drag that starts on the exit button, a
// palm, a thumb holding the edge, random taps. None of them ends a toy or
// leaves the toys' list; a parent's deliberate hold and taps still do. And
// the exit button is plain to see for the parent and dull for the child.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { decodeRgbPng } from './png.mjs';
import { WAIT_MS, waitFor, waitForState } from './pages.mjs';
import { servedSite } from './suite.mjs';
import {
  centreOf, CONFIRM_MS, DEVICES, EXIT_HOLD_MS, Hands, pagePoint, parentEnds, PHONE, seeded, tapAt, turned,
} from './touches.mjs';

const state = (page) => page.evaluate(() => document.getElementById('stage').dataset.state);
const offered = (page) => page.evaluate(() => document.getElementById('grown-up-offer')?.hidden === false);
const target = (page, label) => centreOf(page, `.grown-up-target:not([hidden]):text-is("${label}")`);

// --- what a child's hands do ---------------------------------------------------------
// Each gets the hands on the page, the exit button's box and the page; what
// it leaves down is lifted after it.

const CHILD = {
  // The first finger just beside the button, then eleven more over the corner,
  // one after another; the hand rests there for 4 s.
  async 'twelve fingers resting over the corner'(hands, button) {
    await hands.land({ x: button.x - 6, y: button.y + button.height / 2 });
    for (let row = 0; row < 3; ++row) {
      for (let column = 0; column < 4; ++column) {
        if (row === 0 && column === 0) continue;
        await hands.land({ x: button.x + button.width - 2 - column * 22, y: button.y + 4 + row * 22 });
      }
    }
    await hands.rest(4000);
  },
  // One finger lands on the button and drags across the picture for 3.5 s.
  async 'a drag from the button across the picture'(hands, button, page) {
    const start = { x: button.x + button.width / 2, y: button.y + button.height / 2 };
    const [finger] = await hands.land(start);
    const middle = await pagePoint(page, 320, 100);
    for (let step = 1; step <= 70; ++step) {
      const along = step / 70;
      await hands.move(finger, { x: start.x + (middle.x - start.x) * along, y: start.y + (middle.y - start.y) * along });
      await page.waitForTimeout(50);
    }
  },
  // A palm flat on the corner: one broad contact over the button, resting 4 s.
  async 'a palm on the corner'(hands, button) {
    await hands.land({ x: button.x + button.width / 2, y: button.y + button.height / 2, radiusX: 70, radiusY: 90 });
    await hands.rest(4000);
  },
  // A thumb holding the device's edge rests on the button for 4 s, which is a
  // hold; then the other hand taps the picture, and the thumb lets go.
  async 'a thumb on the edge, then the other hand taps'(hands, button, page) {
    await hands.land({ x: button.x + button.width - 6, y: button.y + button.height / 2, radiusX: 12, radiusY: 20 });
    await hands.rest(EXIT_HOLD_MS + 1000);
    for (const [x, y] of [[100, 100], [500, 60], [320, 180]]) await hands.land(await pagePoint(page, x, y));
    await hands.liftAll();
  },
};

describe('the grown-up\'s controls against a child\'s hands', { timeout: 300000 }, () => {
  const { startByTap } = servedSite();

  test('no child\'s hand ends a toy, on a phone and a tablet, portrait and landscape; the parent\'s hold and tap do', async () => {
    const toys = ['popnote', 'draw', 'hoorayla', 'scribbo'];
    const tally = await Promise.all(DEVICES.map(async ([name, device], index) => {
      const ended = [];
      for (const [what, touches] of Object.entries(CHILD)) {
        const { context, page, errors } = await startByTap(device, toys[index]);
        const hands = await Hands.on(page);
        await touches(hands, await page.locator('#grown-up-exit').boundingBox(), page);
        await hands.close();
        await page.waitForTimeout(300);
        if ((await state(page)) !== 'running') {
          ended.push(what);
        } else {
          assert.ok(!(await offered(page)), `${name}, ${what}: "End the toy" is still offered`);
          await parentEnds(page);
          await waitForState(page, 'ready');
          assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.exitStatus), '0');
        }
        assert.deepEqual(errors, [], name);
        await context.close();
      }
      return [name, ended];
    }));
    console.log(`the child's touches (${Object.keys(CHILD).join('; ')}) ended the toy in ` +
                tally.map(([name, ended]) => `${name}: ${ended.length} of ${Object.keys(CHILD).length}`).join(', '));
    for (const [name, ended] of tally) assert.deepEqual(ended, [], name);
  });

  test('the targets count only as lone taps after the lift, in turn, each on itself, and go by themselves', async () => {
    const { context, page, errors } = await startByTap(PHONE, 'popbeep');
    const exit = await centreOf(page, '#grown-up-exit');
    const away = async () => {
      // A point clear of every target and of the button.
      const boxes = await page.$$eval('.grown-up-target:not([hidden]), #grown-up-offer', (all) =>
        all.map((element) => element.getBoundingClientRect().toJSON()));
      for (let y = 100; y < 800; y += 20)
        for (let x = 20; x < 370; x += 20)
          if (boxes.every((box) => x < box.left - 10 || x > box.right + 10 || y < box.top - 10 || y > box.bottom + 10))
            return { x, y };
      throw new Error('no room clear of the targets');
    };
    const cases = [
      // [what, what happens once the hold has lasted]
      ['a tap elsewhere first', async (hands, at) => {
        await hands.liftAll();
        await hands.tap(await away());
        await hands.tap(at['1']);
      }],
      ['a tap elsewhere between the targets', async (hands, at) => {
        await hands.liftAll();
        await hands.tap(at['1']);
        await hands.tap(await away());
        await hands.tap(at['2']);
      }],
      ['the targets out of turn', async (hands, at) => {
        await hands.liftAll();
        await hands.tap(at['2']);
        await hands.tap(at['1']);
      }],
      ['the holding finger still down', async (hands, at) => {
        await hands.land(at['1']);
        await hands.liftAll();
      }],
      ['two fingers on a target', async (hands, at) => {
        await hands.liftAll();
        const one = at['1'];
        await hands.land(one, { x: one.x + 10, y: one.y + 5 });
        await hands.liftAll();
      }],
      ['a finger that slides off a target', async (hands, at) => {
        await hands.liftAll();
        const one = at['1'];
        const [finger] = await hands.land(one);
        await hands.move(finger, { x: one.x + 200, y: one.y + 200 });
        await hands.liftAll();
      }],
      ['nothing, for longer than the offer lasts', async (hands, at) => {
        await hands.liftAll();
        await page.waitForTimeout(CONFIRM_MS + 500);
      }],
    ];
    for (const [what, then] of cases) {
      const hands = await Hands.on(page);
      await hands.land(exit);
      await hands.rest(EXIT_HOLD_MS + 300);
      assert.ok(await offered(page), `${what}: no offer after the hold`);
      const at = Object.fromEntries(await Promise.all(['1', '2', '3'].map(async (label) => [label, await target(page, label)])));
      await then(hands, at);
      await hands.close();
      await page.waitForTimeout(200);
      assert.equal(await state(page), 'running', what);
      assert.ok(!(await offered(page)), `${what}: still offered`);
    }
    // A hold cut short by a second finger does not go on when it lifts.
    const hands = await Hands.on(page);
    const [, other] = await hands.land(exit, { x: 200, y: 400 });
    await page.waitForTimeout(300);
    await hands.lift(other);
    await hands.rest(EXIT_HOLD_MS + 300);
    assert.ok(!(await offered(page)), 'a hold that another finger broke went on');
    await hands.close();
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('once a toy has ended by its own key, a child\'s taps on the toys\' list only start toys, never leave', async () => {
    for (const device of [PHONE, turned(PHONE)]) {
      const what = `${device.viewport.width}x${device.viewport.height}`;
      const { context, page, errors } = await startByTap(device, 'popnote');
      const address = page.url();
      const random = seeded(26);
      const { width, height } = device.viewport;
      let started = 0;
      for (let round = 0; round < 3; ++round) {
        // Pressed until taken: a key before the toy's first poll is not its own.
        await waitFor(async () => {
          await page.keyboard.press('Shift+Tab');
          return (await state(page)) === 'list';
        }, () => 'popnote to take Shift-Tab');
        // Taps beside the toys, then one on a toy.
        for (let tap = 0; tap < 8; ++tap) {
          const point = { x: random() * width, y: random() * height };
          const onToy = await page.evaluate(([x, y]) => Boolean(document.elementFromPoint(x, y)?.closest('[data-toy]')), [point.x, point.y]);
          if (onToy) continue;
          await tapAt(page, point);
          await page.waitForTimeout(40);
        }
        assert.equal(await state(page), 'list', `${what}: a tap beside the toys did something`);
        await tapAt(page, await centreOf(page, '#toy-list [data-toy="popnote"]'));
        await waitForState(page, 'running');
        ++started;
        assert.equal(page.url(), address, `${what}: a tap left the page`);
        assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'stage', `${what}: out of full screen`);
      }
      assert.equal(started, 3);
      await parentEnds(page);
      await waitForState(page, 'ready');
      assert.deepEqual(errors, [], what);
      await context.close();
    }
  });

  // --- how the exit button looks -------------------------------------------------------

  test('the exit button shows a light symbol a parent sees at once, only greys, and a legible countdown', async () => {
    const { context, page } = await startByTap(PHONE, 'popnote');
    const button = page.locator('#grown-up-exit');
    const look = () => page.evaluate(() => {
      const button = document.getElementById('grown-up-exit');
      const of = (element) => getComputedStyle(element);
      // The opaque colours named in a computed value.
      const colours = (text) => [...text.matchAll(/rgba?\(([^)]*)\)/g)].map((m) => m[1].split(',').map(Number))
        .filter((channels) => channels.length === 3 || channels[3] > 0).map((channels) => channels.slice(0, 3));
      const count = button.querySelector('.count');
      const symbol = button.querySelector('svg');
      return {
        backgrounds: [...colours(of(button).backgroundImage), ...colours(of(button).backgroundColor)],
        symbol: symbol ? colours(of(symbol).stroke) : [],
        count: colours(of(count).color),
        countPx: parseFloat(of(count).fontSize),
      };
    });
    const shot = async () => decodeRgbPng(await button.screenshot());

    const idle = await look();
    assert.ok(idle.symbol.length, 'no symbol on the exit button');
    const bare = await page.evaluate(() => {
      document.querySelector('#grown-up-exit svg').style.visibility = 'hidden';
    }).then(shot);
    await page.evaluate(() => { document.querySelector('#grown-up-exit svg').style.visibility = ''; });
    const drawn = await shot();
    let symbolPixels = 0;
    for (let i = 0; i < drawn.rgb.length; i += 3) if (drawn.rgb[i] !== bare.rgb[i]) ++symbolPixels;
    assert.ok(symbolPixels > drawn.width * drawn.height * 0.05, `the symbol covers ${symbolPixels} pixels`);
    const idleBackground = idle.backgrounds.at(-1);
    assert.ok(contrast(idle.symbol[0], idleBackground) >= 7, `symbol contrast ${contrast(idle.symbol[0], idleBackground)}`);

    // Held: the seconds left in white over both the fill and the dark.
    const hands = await Hands.on(page);
    await hands.land(await centreOf(page, '#grown-up-exit'));
    await page.waitForTimeout(1500);
    const held = await look();
    const picture = await shot();
    await hands.close();
    assert.ok(held.countPx >= 20, `countdown ${held.countPx} px`);
    assert.ok(held.backgrounds.length >= 2, 'the held button shows no fill');
    for (const background of held.backgrounds) {
      assert.ok(contrast(held.count[0], background) >= 4.5,
                `countdown ${held.count[0]} on ${background}: contrast ${contrast(held.count[0], background)}`);
    }
    for (const colour of [...idle.backgrounds, ...idle.symbol, ...held.backgrounds, ...held.count])
      assert.ok(Math.max(...colour) - Math.min(...colour) <= 8, `a colour ${colour} on the exit button`);
    let colourful = 0;
    for (let i = 0; i < picture.rgb.length; i += 3) {
      const [r, g, b] = picture.rgb.subarray(i, i + 3);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 24) ++colourful;
    }
    assert.equal(colourful, 0, 'coloured pixels on the held button');
    await context.close();
  });
});

// The WCAG contrast ratio of two sRGB colours.
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
