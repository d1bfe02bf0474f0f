// The grown-up's exit against the one way a child's hand gets through its
// first step: a finger resting alone on the corner button. Simulated on the
// real page, with its own scripts and layout on emulated phones and tablets,
// but on a clock the test moves (the page's timers and performance.now) and
// with a stand-in for the toy's module, so that hundreds of runs take seconds:
// each run a finger rests on the button for 3-10 s, lifts, and then 10 s of
// random taps (1-4 a second, anywhere or only in the left half) follow. Not
// one run may end the toy. A parent who does what the page's own words say
// (the button's label, then the offer's caption) ends it within 6 s every time.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { fixedClockContext } from './browser.mjs';
import { waitForState } from './pages.mjs';
import { servedSite } from './suite.mjs';
import { DEVICES, holdSecondsIn, targetsIn } from './touches.mjs';

const RUNS = 200;
const PARENTS = 20;
const PARENT_LIMIT_MS = 6000;

// Before the page's scripts: a clock that stands still until advance(ms), and
// no audio output.
function virtualClock() {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  performance.now = () => now;
  window.setTimeout = (callback, ms = 0, ...values) => {
    timers.set(nextId, { at: now + Math.max(0, ms), callback, values });
    return nextId++;
  };
  window.setInterval = (callback, ms = 0, ...values) => {
    timers.set(nextId, { at: now + Math.max(1, ms), every: Math.max(1, ms), callback, values });
    return nextId++;
  };
  window.clearTimeout = window.clearInterval = (id) => timers.delete(id);
  window.virtualClock = {
    advance(ms) {
      const end = now + ms;
      for (;;) {
        let due = null;
        for (const [id, timer] of timers) if (timer.at <= end && (!due || timer.at < due[1].at)) due = [id, timer];
        if (!due) break;
        const [id, timer] = due;
        now = timer.at;
        if (timer.every) timer.at += timer.every;
        else timers.delete(id);
        timer.callback(...timer.values);
      }
      now = end;
    },
    get now() {
      return now;
    },
  };
  delete window.AudioContext;
}

// The toy's module, standing in: a run that lasts until the page ends it.
const STAND_IN_MODULE = `window.createPlaykit = async ({ page }) => {
  let finish = null;
  window.standIn = { ends: 0, running: false };
  return {
    ccall: () => new Promise((done) => { finish = done; window.standIn.running = true; page.attachHost(1); }),
    _playkit_web_end: () => { ++window.standIn.ends; window.standIn.running = false; finish?.(0); },
    _playkit_web_tap: () => {},
    _playkit_web_key_event: () => {},
    stackSave: () => 0, stackAlloc: () => 0, stackRestore: () => {}, stringToUTF8: () => {},
  };
};`;

// In the page: touches as the browser reports them, on the virtual clock.
async function simulate({ runs, seed, leftHalfOnly, parents, holdSeconds }) {
  let state = seed >>> 0;
  const random = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const clock = window.virtualClock;
  const stage = document.getElementById('stage');
  const button = document.getElementById('grown-up-exit');
  const targets = new Map();  // pointer id -> the element it landed on
  let nextPointer = 1;
  const send = (type, id, x, y, size) => {
    if (type === 'pointerdown') targets.set(id, document.elementFromPoint(x, y) ?? document.body);
    const target = targets.get(id);
    if (type === 'pointerup') targets.delete(id);
    target.dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: 'touch', isPrimary: targets.size <= 1, clientX: x, clientY: y,
      width: size, height: size, pressure: type === 'pointerup' ? 0 : 0.5, bubbles: true, cancelable: true,
      composed: true,
    }));
  };
  const tap = (x, y, downMs) => {
    const id = nextPointer++;
    send('pointerdown', id, x, y, 12);
    clock.advance(downMs);
    send('pointerup', id, x, y, 12);
  };
  const centre = (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  };
  // After an end the page lets go of the toy on its own (real) time.
  const restart = async (endsBefore) => {
    if (window.standIn.ends === endsBefore) return;
    while (stage.dataset.state !== 'ready') await new Promise((done) => requestAnimationFrame(done));
    document.getElementById('start').click();
    while (!window.standIn.running) await new Promise((done) => requestAnimationFrame(done));
  };

  const child = { ended: 0, offered: 0, firstTapsOnTarget: 0 };
  for (let run = 0; run < runs; ++run) {
    const endsBefore = window.standIn.ends;
    // A finger resting alone on the button, wobbling a pixel as skin does.
    const box = button.getBoundingClientRect();
    const id = nextPointer++;
    let x = box.left + box.width * (0.25 + 0.5 * random());
    let y = box.top + box.height * (0.25 + 0.5 * random());
    const size = 8 + random() * 12;
    send('pointerdown', id, x, y, size);
    let offered = false;
    const restMs = 3000 + random() * 7000;
    for (let rested = 0; rested < restMs; rested += 100) {
      clock.advance(100);
      if (rested % 200 === 0) {
        x += random() < 0.5 ? -1 : 1;
        y += random() < 0.5 ? -1 : 1;
        send('pointermove', id, x, y, size);
      }
      offered ||= stage.dataset.exitOffered === 'yes';
    }
    send('pointerup', id, x, y, size);
    // Then 10 s of random taps.
    const perSecond = 1 + 3 * random();
    const { width, height } = stage.getBoundingClientRect();
    let first = true;
    for (let tapped = 0; tapped < 10000;) {
      const gap = (1000 / perSecond) * (0.5 + random());
      clock.advance(gap);
      const tx = random() * (leftHalfOnly ? width / 2 : width);
      const ty = random() * height;
      if (first && stage.dataset.exitOffered === 'yes') {
        const next = [...document.querySelectorAll('.grown-up-target:not([hidden])')][0];
        const b = next?.getBoundingClientRect();
        if (b && tx >= b.left && tx <= b.right && ty >= b.top && ty <= b.bottom) ++child.firstTapsOnTarget;
      }
      first = false;
      const downMs = 60 + random() * 120;
      tap(tx, ty, downMs);
      tapped += gap + downMs;
    }
    if (offered) ++child.offered;
    if (window.standIn.ends > endsBefore) ++child.ended;
    // A quiet spell, so that nothing of this run is left for the next.
    clock.advance(8000);
    await restart(endsBefore);
  }

  // The parents: the hold the button's label asks for, the lift, a moment to
  // read the offer, then each target the caption names, in turn.
  const parent = { ended: 0, slowest: 0, times: [] };
  for (let run = 0; run < parents; ++run) {
    const endsBefore = window.standIn.ends;
    const started = clock.now;
    const id = nextPointer++;
    const { x, y } = centre(button);
    send('pointerdown', id, x, y, 10);
    for (let held = 0; held < holdSeconds * 1000 + 300; held += 100) clock.advance(100);
    send('pointerup', id, x, y, 10);
    clock.advance(400);
    const caption = document.getElementById('grown-up-offer');
    const words = caption.hidden ? "" : caption.textContent;
    for (const label of window.targetsIn(words)) {
      clock.advance(300 + random() * 300);
      const target = [...document.querySelectorAll('.grown-up-target:not([hidden])')].find((t) => t.textContent === label);
      if (!target) break;
      const point = centre(target);
      tap(point.x + (random() - 0.5) * 20, point.y + (random() - 0.5) * 20, 80 + random() * 60);
    }
    const took = clock.now - started;
    if (window.standIn.ends > endsBefore) {
      ++parent.ended;
      parent.times.push(took);
      parent.slowest = Math.max(parent.slowest, took);
    }
    clock.advance(8000);
    await restart(endsBefore);
  }
  return { child, parent };
}

describe('the grown-up\'s exit against a finger resting on it', { timeout: 300000 }, () => {
  const suite = servedSite();

  test('a finger resting 3-10 s, then 10 s of random taps: 0 of 200 runs end the toy; a parent who reads the page ends it within 6 s, 20 of 20', async () => {
    const lines = [];
    for (const [name, device] of DEVICES) {
      const context = await fixedClockContext(suite.browser, device);
      await context.addInitScript(virtualClock);
      await context.route(`${suite.site}playkit.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: STAND_IN_MODULE }));
      const { page, errors } = await suite.openToyIn(context, 'popnote');
      await page.tap('#start');
      await waitForState(page, 'running');
      await page.waitForFunction(() => window.standIn?.running, null, { timeout: 10000 });
      // The parent's reading of the caption, as the test's own helper reads it.
      await page.evaluate(`window.targetsIn = ${targetsIn.toString()}`);
      const holdSeconds = holdSecondsIn(await page.getAttribute('#grown-up-exit', 'aria-label'));
      for (const leftHalfOnly of [false, true]) {
        const { child, parent } = await page.evaluate(simulate, {
          runs: RUNS, seed: 37 + lines.length, leftHalfOnly, parents: PARENTS, holdSeconds,
        });
        const times = parent.times.sort((a, b) => a - b);
        const line = `${name}, taps ${leftHalfOnly ? 'in the left half' : 'anywhere'}: the hold got through in ` +
                     `${child.offered} of ${RUNS}, a first tap on the target in ${child.firstTapsOnTarget}, ended ` +
                     `${child.ended} of ${RUNS}; parents ended it ${parent.ended} of ${PARENTS}, median ` +
                     `${(times[times.length >> 1] / 1000).toFixed(1)} s, slowest ${(parent.slowest / 1000).toFixed(1)} s`;
        lines.push(line);
        assert.equal(child.ended, 0, line);
        assert.ok(child.offered > RUNS / 2, `${line}: the resting finger should mostly get through the hold`);
        assert.equal(parent.ended, PARENTS, line);
        assert.ok(parent.slowest <= PARENT_LIMIT_MS, line);
      }
      assert.deepEqual(errors, [], name);
      await context.close();
    }
    console.log(lines.join('\n'));
  });
});
