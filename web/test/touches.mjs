// Touches for the browser tests, through chromium's own touch emulation
// (Input.dispatchTouchEvent): the emulated phones and tablets, fingers that
// land, rest, slide and lift, and the grown-up's deliberate ways out.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const TABLET = { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const EXIT_HOLD_MS = 3000;
export const CONFIRM_MS = 6000;

export const turned = (device) => ({
  ...device, viewport: { width: device.viewport.height, height: device.viewport.width },
});
export const DEVICES = [
  ['phone portrait', PHONE], ['phone landscape', turned(PHONE)],
  ['tablet portrait', TABLET], ['tablet landscape', turned(TABLET)],
];

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Where the picture's pixel (x, y) is on the page.
export async function pagePoint(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {
      x: box.left + ((px + 0.5) / canvas.width) * box.width,
      y: box.top + ((py + 0.5) / canvas.height) * box.height,
    };
  }, [x, y]);
}

export async function centreOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The contacts on the screen of one page, in page coordinates: each is
// {x, y} with an optional radiusX and radiusY (a fingertip by default).
// One CDP session per page serves all its hands: sessions made and dropped for
// every tap have been seen to leave chromium's touch emulation stuck under load.
const sessions = new WeakMap();

export class Hands {
  static async on(page) {
    if (!sessions.has(page)) sessions.set(page, page.context().newCDPSession(page));
    return new Hands(page, await sessions.get(page));
  }

  constructor(page, session) {
    this.page = page;
    this.session = session;
    this.down = new Map();  // id -> touch point
    this.nextId = 1;
  }

  send(type) {
    const touchPoints = type === 'touchEnd' ? [] : [...this.down.values()];
    return this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // Lands contacts (together); gives their ids.
  async land(...points) {
    const ids = points.map((point) => {
      const id = this.nextId++;
      this.down.set(id, { radiusX: 4, radiusY: 4, ...point, id });
      return id;
    });
    await this.send('touchStart');
    return ids;
  }

  // Moves contact `id` to `point`.
  async move(id, point) {
    this.down.set(id, { ...this.down.get(id), ...point });
    await this.send('touchMove');
  }

  // Lifts contact `id`, the others staying down (a touchEnd that names the
  // point lifts only that one).
  async lift(id) {
    const point = this.down.get(id);
    this.down.delete(id);
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] });
  }

  async liftAll() {
    this.down.clear();
    await this.send('touchEnd');
  }

  // Every contact wobbles by a pixel or so now and then for `ms`, as resting
  // skin does.
  async rest(ms) {
    for (let waited = 0, step = 0; waited < ms; waited += 200, ++step) {
      await pause(200);
      const wobble = step % 2 ? 1 : -1;
      for (const [id, point] of this.down) this.down.set(id, { ...point, x: point.x + wobble, y: point.y - wobble });
      if (this.down.size) await this.send('touchMove');
    }
  }

  async tap(point) {
    await this.land(point);
    await this.liftAll();
  }

  // Lifts what is still down; the page's session stays for the next hands.
  async close() {
    if (this.down.size) await this.liftAll();
  }
}

export async function tapAt(page, point) {
  const hands = await Hands.on(page);
  await hands.tap(point);
  await hands.close();
}

export async function tapPicture(page, x, y) {
  await tapAt(page, await pagePoint(page, x, y));
}

// Fingers landing together at the picture's pixels `points`; resolves to a
// function that lifts them.
export async function touchDown(page, points) {
  const hands = await Hands.on(page);
  await hands.land(...await Promise.all(points.map(([x, y]) => pagePoint(page, x, y))));
  return () => hands.close();
}

// One finger on the middle of `selector` for `ms`, then lifted; gives the
// seconds the exit button showed left just before the lift.
export async function holdSteadily(page, selector, ms) {
  const hands = await Hands.on(page);
  await hands.land(await centreOf(page, selector));
  await hands.rest(ms);
  const shown = await page.evaluate(() => document.getElementById('grown-up-exit').dataset.secondsLeft);
  await hands.close();
  return shown;
}

// What the page's words ask of a grown-up who leaves: how long to hold the
// corner button (from its label) and, once the offer shows, the targets to
// tap in turn (from the offer's caption).
export function holdSecondsIn(label) {
  const match = /hold for (\d+) seconds/.exec(label);
  if (!match) throw new Error(`no hold in "${label}"`);
  return Number(match[1]);
}

export function targetsIn(caption) {
  const match = /tap ([\d, ]+) and (\d+) in turn/.exec(caption);
  if (!match) throw new Error(`no targets in "${caption}"`);
  return [...match[1].split(',').map((label) => label.trim()), match[2]];
}

// The grown-up's way out, as a parent does it from the page's words: the
// steady hold of the corner button, the lift, then a tap on each target in
// turn where it has appeared. Gives the milliseconds it took.
export async function parentEnds(page) {
  const started = Date.now();
  const label = await page.getAttribute('#grown-up-exit', 'aria-label');
  await holdSteadily(page, '#grown-up-exit', holdSecondsIn(label) * 1000 + 300);
  const caption = await page.waitForSelector('#grown-up-offer:not([hidden])', { timeout: 1000 });
  for (const target of targetsIn(await caption.textContent()))
    await tapAt(page, await centreOf(page, `.grown-up-target:not([hidden]):text-is("${target}")`));
  return Date.now() - started;
}

// A seeded sequence of numbers in [0, 1), so that "random" taps are the same
// in every run.
export function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}
