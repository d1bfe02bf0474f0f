// The press that a grown-up makes on purpose and a small child's hands do not
// make by chance: one fingertip that lands on a control while nothing else
// touches the screen, and rests there, without sliding off, for a set time.
// Any other contact anywhere (a second finger, the other hand, a palm, a thumb
// holding the edge) or sliding off the control ends the hold, and only a new
// landing starts it again: a hand that rests with many fingers, drags across
// the screen or slaps about never gets through it.
//
// Every contact on the page is followed, since what touches the screen
// elsewhere matters as much as what touches the control.

// A contact this wide or tall (CSS pixels) is a palm, a cheek or a flat thumb,
// not a fingertip; the control is 48 pixels across.
export const PALM_SIZE_PX = 100;

const contacts = new Map();  // pointer id -> {x, y, palm}
const listeners = new Set();

function isPalm(event) {
  return event.width > PALM_SIZE_PX || event.height > PALM_SIZE_PX;
}

function follow(event) {
  if (event.type === 'pointerdown') {
    contacts.set(event.pointerId, { x: event.clientX, y: event.clientY, palm: isPalm(event) });
  } else if (event.type === 'pointermove') {
    const contact = contacts.get(event.pointerId);
    if (!contact) return;  // a mouse moving with no button down
    contact.x = event.clientX;
    contact.y = event.clientY;
    contact.palm ||= isPalm(event);
  } else {
    contacts.delete(event.pointerId);
  }
  for (const listener of [...listeners]) listener(event);
}

for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
  window.addEventListener(type, follow, { capture: true });

// How many contacts touch the page now.
export function contactCount() {
  return contacts.size;
}

// Calls `listener(event)` after every change of the contacts; gives the
// function that stops it.
export function onContacts(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Whether (x, y) falls on `element` as shown (a hidden one has no box).
export function inside(element, x, y) {
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// A lone fingertip landing on `element`: the event of the landing, when it is one.
export function loneLanding(event, element) {
  const contact = contacts.get(event.pointerId);
  return event.type === 'pointerdown' && contacts.size === 1 && contact && !contact.palm &&
         inside(element, contact.x, contact.y);
}

// Follows holds of `element`. Once one has lasted `holdMs`, `onReady()` is
// called (the hold may go on); when the finger lifts, `onRelease(ready)`.
// `onProgress(heldMs)` is called as the hold goes on and with 0 when it ends
// or is broken off.
export class SteadyHold {
  constructor(element, { holdMs, onProgress = () => {}, onReady = () => {}, onRelease = () => {} }) {
    this.element = element;
    this.holdMs = holdMs;
    this.callbacks = { onProgress, onReady, onRelease };
    this.hold = null;  // {pointer, started, ready, timer}
    this.enabled = true;
    onContacts((event) => this.contactsChanged(event));
  }

  // A disabled control takes no holds (and breaks off the one under way).
  setEnabled(enabled) {
    this.enabled = enabled;
    if (!enabled) this.breakOff();
  }

  get holding() {
    return this.hold !== null;
  }

  contactsChanged(event) {
    if (!this.hold) {
      if (this.enabled && loneLanding(event, this.element)) this.begin(event.pointerId);
      return;
    }
    const held = contacts.get(this.hold.pointer);
    if (!held) {
      const { ready } = this.hold;
      this.breakOff();
      // A lift counts only as the lone contact's own: not a touch cancelled
      // by the browser, which is no grown-up letting go.
      this.callbacks.onRelease(ready && event.type === 'pointerup' && contacts.size === 0);
      return;
    }
    if (contacts.size !== 1 || held.palm || !inside(this.element, held.x, held.y)) this.breakOff();
  }

  begin(pointer) {
    this.hold = { pointer, started: performance.now(), ready: false, timer: 0 };
    this.hold.timer = setInterval(() => this.tick(), 50);
    this.callbacks.onProgress(0);
  }

  tick() {
    const held = performance.now() - this.hold.started;
    this.callbacks.onProgress(Math.min(held, this.holdMs));
    if (held >= this.holdMs && !this.hold.ready) {
      this.hold.ready = true;
      this.callbacks.onReady();
    }
  }

  breakOff() {
    if (!this.hold) return;
    clearInterval(this.hold.timer);
    this.hold = null;
    this.callbacks.onProgress(0);
  }
}
