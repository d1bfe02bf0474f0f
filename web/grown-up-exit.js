// The grown-up's exit on a touch screen, where the toys' own exit keys are out
// of reach. Two steps, neither of which a small child makes by chance:
//
// 1. A steady hold of the corner button for EXIT_HOLD_MS: one fingertip alone
//    on the screen, resting on the button (steady-hold.js). A hand resting
//    over the corner, a palm, a drag that starts on the button, a thumb on the
//    edge while the other hand plays: none of them counts.
// 2. Then, with every finger lifted, one tap on "End the toy", which appears
//    at a place chosen at random in the left half of the screen, away from
//    the corner, for CONFIRM_MS. Any other touch first (the finger still down
//    while another lands, a tap anywhere else, a second finger) takes the
//    offer back and the toy goes on. A child's hand that has somehow held the
//    button still rests there or lifts at random; to end the toy it would then
//    have to land, alone, on a small grey patch it has never seen, within a
//    few seconds, before touching anything else.
import { contactCount, inside, loneLanding, onContacts, SteadyHold } from './steady-hold.js';

export const EXIT_HOLD_MS = 3000;
export const CONFIRM_MS = 6000;
const MARGIN_PX = 8;

// Runs the exit of `button` with the confirmation `confirm` inside `stage`;
// `onEnd()` ends the toy. Gives {reset()}, which takes back whatever is under
// way (at a run's end).
export function grownUpExit({ stage, button, confirm, onEnd }) {
  const count = button.querySelector('.count');
  let offer = null;  // {armed, pressing, timer} while "End the toy" is offered

  function showCountdown(heldMs) {
    const left = EXIT_HOLD_MS - heldMs;
    const counting = hold.holding && heldMs < EXIT_HOLD_MS;
    button.style.setProperty('--held', String(counting ? heldMs / EXIT_HOLD_MS : 0));
    button.classList.toggle('held', counting);
    button.dataset.secondsLeft = String(Math.ceil(left / 1000));
    count.textContent = counting ? String(Math.ceil(left / 1000)) : '';
  }

  const hold = new SteadyHold(button, {
    holdMs: EXIT_HOLD_MS,
    onProgress: showCountdown,
    onReady: () => {
      showCountdown(EXIT_HOLD_MS);
      if (stage.dataset.state === 'running') makeOffer();
    },
  });

  function makeOffer() {
    hold.setEnabled(false);
    confirm.hidden = false;
    const room = stage.getBoundingClientRect();
    const box = confirm.getBoundingClientRect();
    const spanX = Math.max(0, room.width / 2 - box.width - MARGIN_PX);
    const spanY = Math.max(0, room.height - box.height - 2 * MARGIN_PX);
    confirm.style.left = `${MARGIN_PX + Math.random() * spanX}px`;
    confirm.style.top = `${MARGIN_PX + Math.random() * spanY}px`;
    offer = { armed: contactCount() === 0, pressing: null, timer: setTimeout(withdraw, CONFIRM_MS) };
    stage.dataset.exitOffered = 'yes';
  }

  function withdraw() {
    if (!offer) return;
    clearTimeout(offer.timer);
    offer = null;
    confirm.hidden = true;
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
    if (offer.pressing === null) {
      if (event.type !== 'pointerdown') return;
      if (loneLanding(event, confirm)) offer.pressing = event.pointerId;
      else withdraw();
      return;
    }
    const own = event.pointerId === offer.pressing;
    if (!own || event.type === 'pointercancel' || !inside(confirm, event.clientX, event.clientY)) {
      withdraw();
    } else if (event.type === 'pointerup') {
      withdraw();
      onEnd();
    }
  });

  return {
    reset() {
      withdraw();
      hold.breakOff();
    },
  };
}
