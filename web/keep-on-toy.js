// What keeps the device on a running toy, and lets it go at the end: full
// screen with the Keyboard Lock, a screen wake lock so that the screen does not
// dim and lock while the child plays, and a guard on the history so that the
// back gesture or button does not leave the toy.
//
// Where a page cannot have full screen (Safari on an iPhone has no Fullscreen
// API for pages) the browser's own controls stay within the child's reach;
// fullScreenMissing() tells the page so, and the page asks the parent to
// lock the device to the browser instead.

const toyName = document.getElementById('stage')?.dataset.toy ?? 'toys';

function warn(what, error) {
  console.warn(`${toyName}: ${what}: ${error}`);
}

// --- full screen and the keyboard lock -----------------------------------------

const request = (element) => (element.requestFullscreen ?? element.webkitRequestFullscreen)?.call(element, { navigationUI: 'hide' });
const fullScreenElement = () => document.fullscreenElement ?? document.webkitFullscreenElement ?? null;

export function fullScreenMissing() {
  const element = document.documentElement;
  return typeof element.requestFullscreen !== 'function' && typeof element.webkitRequestFullscreen !== 'function';
}

// Gives whether the element is in full screen.
async function enterFullScreen(element) {
  if (fullScreenMissing()) return false;
  try {
    if (!fullScreenElement()) await request(element);
  } catch (error) {
    warn('no full screen', error);
    return false;
  }
  // With the lock, system shortcuts and a short Escape reach the toy; holding
  // Escape is still the browser's way out of full screen.
  try {
    await navigator.keyboard?.lock();
  } catch (error) {
    warn('no keyboard lock', error);
  }
  return true;
}

async function leaveFullScreen() {
  navigator.keyboard?.unlock();
  if (!fullScreenElement()) return;
  try {
    await (document.exitFullscreen ?? document.webkitExitFullscreen).call(document);
  } catch (error) {
    warn('cannot leave full screen', error);
  }
}

// --- the wake lock -----------------------------------------------------------------

// The browser lets a wake lock go whenever the page is hidden; it is asked
// for again when the page comes back while the toy still runs.
const wake = { wanted: false, sentinel: null, asking: false };

async function lockWake() {
  if (!wake.wanted || wake.sentinel || wake.asking || !navigator.wakeLock) return;
  wake.asking = true;
  try {
    const sentinel = await navigator.wakeLock.request('screen');
    if (!wake.wanted) {
      sentinel.release();
      return;
    }
    wake.sentinel = sentinel;
    sentinel.addEventListener?.('release', () => {
      if (wake.sentinel === sentinel) wake.sentinel = null;
    });
  } catch (error) {
    warn('no wake lock', error);
  } finally {
    wake.asking = false;
  }
}

function unlockWake() {
  wake.wanted = false;
  const { sentinel } = wake;
  wake.sentinel = null;
  sentinel?.release().catch((error) => warn('cannot release the wake lock', error));
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') lockWake();
});

// --- the history guard -------------------------------------------------------------

// While the toy runs, the page's history ends in an entry of its own: going
// back lands on the page itself, which puts the entry back, and leaving the
// page asks first.
const GUARD = { playkitGuard: true };
let guarding = false;
// The page's own step back off its entry is under way: history.back() is
// carried out later, so a run started at once must not push an entry of its
// own meanwhile (the step back would then land on it, and the next leave one
// entry further back, off the page).
let steppingBack = false;

window.addEventListener('popstate', () => {
  steppingBack = false;
  if (guarding && !history.state?.playkitGuard) history.pushState(GUARD, '');
});

function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = '';
}

function guardHistory() {
  guarding = true;
  if (!steppingBack && !history.state?.playkitGuard) history.pushState(GUARD, '');
  window.addEventListener('beforeunload', askBeforeLeaving);
}

function dropHistoryGuard() {
  guarding = false;
  window.removeEventListener('beforeunload', askBeforeLeaving);
  if (history.state?.playkitGuard && !steppingBack) {
    steppingBack = true;
    history.back();
  }
}

// --- together --------------------------------------------------------------------

// At a run's start, inside the click or tap that starts it; gives whether
// the stage is in full screen. The wake lock is not waited for: a browser
// that is slow to grant it does not hold up the toy.
export async function keepOnToy(stage) {
  guardHistory();
  wake.wanted = true;
  lockWake();
  return enterFullScreen(stage);
}

export async function letGoOfToy() {
  unlockWake();
  dropHistoryGuard();
  await leaveFullScreen();
}
