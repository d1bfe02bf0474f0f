// The grown-up's exit on a touch screen, where the leave word is out of
// reach. Two steps, neither of which a small child makes by chance:
//
// 1. A steady hold of the corner button for EXIT_HOLD_MS: one fingertip alone
//    on the screen, resting on the button (steady-hold.js). A hand resting
//    over the corner, a palm, a drag that starts on the button, a thumb on the
//    edge while the other hand plays: none of them counts.
// 2. Then, with every finger lifted, the numbered targets 1, 2 and 3, which
//    appear at places chosen at random over the screen, away from the corner
//    and from each other, tapped in turn within CONFIRM_MS, each by one finger
//    alone that lifts on it. Any other touch first (the finger still down
//    while another lands, a tap anywhere else, a target out of turn, a second
//    finger) takes the offer back and the toy goes on.
//
// A finger resting alone on the button gets through the first step, so the
// second is what stops it: a random tap falls on the next target with the
// chance of that target's share of the screen (about 1 in 80 on a phone), and
// three such taps must come in a row with no other touch between them, about
// 1 in 500 000. A parent reads the numbers and taps them in two seconds.
import { contactCount, inside, loneLanding, onContacts, SteadyHold } from './steady-hold.js';

export const EXIT_HOLD_MS = 3000;
export const CONFIRM_MS = 6000;
export const TARGETS = ['1', '2', '3'];
const TARGET_PX = 64;
const MARGIN_PX = 8;
// The targets keep this far (centre to centre, CSS pixels) from the corner
// button, where the finger that held it rests, and from each other.
const CLEAR_OF_BUTTON_PX = 140;
const CLEAR_OF_EACH_OTHER_PX = 96;

function makeTargets(stage) {
  const caption = document.createElement('p');
  caption.className = 'grown-up grown-up-caption';
  caption.id = 'grown-up-offer';
  caption.hidden = true;
  caption.textContent = `To leave the toys, tap ${TARGETS.slice(0, -1).join(', ')} and ${TARGETS.at(-1)} in turn`;
  stage.append(caption);
  const targets = TARGETS.map((label) => {
    const target = document.createElement('button');
    target.type = 'button';
    target.tabIndex = -1;
    target.className = 'grown-up grown-up-target';
    target.textContent = label;
    target.hidden = true;
    stage.append(target);
    return target;
  });
  return { caption, targets };
}

// Places for the targets' centres in `room` (the stage's box), clear of the
// button's centre and of each other, by drawing at random until they fit.
function placeTargets(room, buttonCentre, count) {
  const half = TARGET_PX / 2 + MARGIN_PX;
  const places = [];
  const far = (a, b, distance) => Math.hypot(a.x - b.x, a.y - b.y) >= distance;
  for (let tries = 0; places.length < count; ++tries) {
    const place = {
      x: room.left + half + Math.random() * Math.max(0, room.width - 2 * half),
      y: room.top + half + Math.random() * Math.max(0, room.height - 2 * half),
    };
    // On a screen too small for the rules the last draw is taken as it is.
    const fits = far(place, buttonCentre, CLEAR_OF_BUTTON_PX) &&
                 places.every((other) => far(place, other, CLEAR_OF_EACH_OTHER_PX));
    if (fits || tries > 1000) places.push(place);
  }
  return places;
}

// Runs the exit of `button` inside `stage` while `active()` holds; `onEnd()`
// is the grown-up's way out, `announce(text)` tells a screen reader what the
// exit asks for. Gives {reset()}, which takes back whatever is under way.
export function grownUpExit({ stage, button, active, announce = () => {}, onEnd }) {
  const count = button.querySelector('.count');
  const { caption, targets } = makeTargets(stage);
  let offer = null;  // {armed, next, pressing, timer} while the targets are offered
  let secondsShown = 0;

  function showCountdown(heldMs) {
    const left = Math.ceil((EXIT_HOLD_MS - heldMs) / 1000);
    const counting = hold.holding && heldMs < EXIT_HOLD_MS;
    button.style.setProperty('--held', String(counting ? heldMs / EXIT_HOLD_MS : 0));
    button.classList.toggle('held', counting);
    button.dataset.secondsLeft = String(left);
    count.textContent = counting ? String(left) : '';
    const shown = counting ? left : 0;
    if (shown && shown !== secondsShown) announce(`Keep holding: ${left} ${left === 1 ? 'second' : 'seconds'}`);
    secondsShown = shown;
  }

  const hold = new SteadyHold(button, {
    holdMs: EXIT_HOLD_MS,
    onProgress: showCountdown,
    onReady: () => {
      showCountdown(EXIT_HOLD_MS);
      if (active()) makeOffer();
    },
  });

  function makeOffer() {
    hold.setEnabled(false);
    const room = stage.getBoundingClientRect();
    const box = button.getBoundingClientRect();
    const places = placeTargets(room, { x: box.left + box.width / 2, y: box.top + box.height / 2 }, targets.length);
    targets.forEach((target, at) => {
      target.style.left = `${places[at].x - room.left - TARGET_PX / 2}px`;
      target.style.top = `${places[at].y - room.top - TARGET_PX / 2}px`;
      target.hidden = false;
    });
    caption.hidden = false;
    offer = { armed: contactCount() === 0, next: 0, pressing: null, timer: setTimeout(withdraw, CONFIRM_MS) };
    stage.dataset.exitOffered = 'yes';
    announce(`Let go, then ${caption.textContent.replace('To leave the toys, tap', 'tap')} to leave the toys`);
  }

  function withdraw() {
    if (!offer) return;
    clearTimeout(offer.timer);
    offer = null;
    for (const target of targets) target.hidden = true;
    caption.hidden = true;
    delete stage.dataset.exitOffered;
    hold.setEnabled(true);
  }

  onContacts((event) => {
    if (!offer) return;
    if (!offer.armed) {
      // The holding finger must lift before anything else lands.
      if (event.type === 'pointerdown') withdraw();
      else if (contactCount() === 0) offer.armed = true;
      return;
    }
    const target = targets[offer.next];
    if (offer.pressing === null) {
      if (event.type !== 'pointerdown') return;
      if (loneLanding(event, target)) offer.pressing = event.pointerId;
      else withdraw();
      return;
    }
    const own = event.pointerId === offer.pressing;
    if (!own || event.type === 'pointercancel' || !inside(target, event.clientX, event.clientY)) {
      withdraw();
    } else if (event.type === 'pointerup') {
      offer.pressing = null;
      target.hidden = true;
      if (++offer.next === targets.length) {
        withdraw();
        onEnd();
      }
    }
  });

  return {
    reset() {
      withdraw();
      hold.breakOff();
    },
  };
}
