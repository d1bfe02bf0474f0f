// The toy player of a toy's page: loads the module, and on one click ("tap
// to start", which the browser's audio policy needs anyway) keeps the device on
// the toys (full screen, the Keyboard Lock, a wake lock, the history guarded:
// keep-on-toy.js), starts the audio and runs the toy. When the toy ends, by its
// own key or otherwise, the toys' list takes its place at once, still holding
// all of that (toy-list.js): there a child's keys and taps can at most start a
// toy. Only a grown-up leaves the toys, by the leave word typed on the list or
// by the grown-up's exit; then the page lets everything go and shows its start.
//
// A touch or a click on the running toy is a key press too (the host turns it
// into the key the toy expects), so the toys can be played on a touch screen.
// There the leave word is out of reach, so the page offers its own exit: the
// corner button, held steadily, then a few confirming taps (grown-up-exit.js).
//
// The page is the web host's JavaScript side: it draws the frames the host
// hands it on the canvas, sends every key to the host (with the default action
// prevented, so the page never scrolls, navigates or opens anything), gives the
// host its rests between polls (which a key cuts short), and lets the audio
// callback pull samples from the host. The host object lives in the module;
// the page only holds the pointer the module handed it for the run.
import { grownUpExit } from './grown-up-exit.js';
import { fullScreenMissing, keepOnToy, letGoOfToy } from './keep-on-toy.js';
import { registerOffline } from './offline.js';
import { toyList } from './toy-list.js';

const AUDIO_BUFFER_FRAMES = 2048;  // about 43 ms at 48000 Hz
const SAMPLE_RATE = 48000;

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const startButton = document.getElementById('start');
const exitButton = document.getElementById('grown-up-exit');
const announcer = document.getElementById('announce');
const drawing = canvas.getContext('2d', { alpha: false });
// The toy this page is for; one started from the toys' list runs in its place.
let toyName = stage.dataset.toy;

let module = null;
let host = 0;  // the running toy's host object in the module, 0 between runs
let rest = null;  // {done, timer} while the host rests
let frame = null;  // the ImageData of what the canvas shows
let leaving = false;  // a grown-up leaves while a toy runs: it ends, then the toys are let go

// The audio graph, kept for the page's life; exposed for tests and debugging.
const audio = { context: null, node: null };
const debug = { audio, toy: toyName, framesShown: 0 };
window.playkitPage = debug;

function setState(state) {
  stage.dataset.state = state;
}

// Tells a screen reader (the live region) what has changed.
function announce(text) {
  announcer.textContent = text;
}

function fail(message) {
  document.getElementById('failure').textContent = message;
  setState('failed');
  announce(message);
}

// While a toy runs or the toys' list shows, the page keeps every key and touch.
const holding = () => stage.dataset.state === 'running' || stage.dataset.state === 'list';

// --- what the module calls ---------------------------------------------------

const page = {
  // The picture is `width` × `height` RGBA pixels at `at` in the module's
  // memory `buffer`, redrawn there in place; only the box of what changed is
  // copied into the page's one ImageData and put on the canvas. (An ImageData
  // over the module's memory itself would save the copy, but chromium's
  // renderer has been seen to crash now and then reading the canvas back.)
  showFrame(buffer, at, width, height, x, y, boxWidth, boxHeight) {
    if (canvas.width !== width || canvas.height !== height || frame?.width !== width || frame?.height !== height) {
      canvas.width = width;
      canvas.height = height;
      frame = new ImageData(width, height);
      x = 0;
      y = 0;
      boxWidth = width;
      boxHeight = height;
    }
    const picture = new Uint8Array(buffer, at, width * height * 4);
    for (let row = y; row < y + boxHeight; ++row) {
      const start = (row * width + x) * 4;
      frame.data.set(picture.subarray(start, start + boxWidth * 4), start);
    }
    drawing.putImageData(frame, 0, 0, x, y, boxWidth, boxHeight);
    ++debug.framesShown;
  },
  reportFatal(text) {
    console.error(`${toyName}: ${text}`);
  },
  attachHost(pointer) {
    host = pointer;
  },
  // The host's rest between polls: a timer, or less when wake() comes first.
  rest(milliseconds) {
    return new Promise((done) => {
      const timer = setTimeout(() => page.wake(), milliseconds);
      rest = { done, timer };
    });
  },
  wake() {
    if (!rest) return;
    const { done, timer } = rest;
    rest = null;
    clearTimeout(timer);
    done();
  },
};

// --- keys ---------------------------------------------------------------------

// The modifier bits the module's key table reads (hosts/web/dom_keys.hpp).
function keyModifiers(event) {
  const altGraph = typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
         (altGraph ? 16 : 0) | (event.isComposing ? 32 : 0);
}

// The module turns the event into the PC key with the desktop host's own table.
function keyToToy(event) {
  if (!host) return;
  // Not through ccall: while the toy is suspended, ccall would wait for the
  // run to settle. The strings go on the module's stack below the toy's frames.
  const top = module.stackSave();
  const text = (value) => {
    const bytes = 4 * Math.min(String(value ?? '').length, 32) + 1;
    const at = module.stackAlloc(bytes);
    module.stringToUTF8(String(value ?? '').slice(0, 32), at, bytes);
    return at;
  };
  module._playkit_web_key_event(host, text(event.code), text(event.key), keyModifiers(event));
  module.stackRestore(top);
}

function onKeyDown(event) {
  if (!holding()) return;
  event.preventDefault();
  event.stopPropagation();
  if (stage.dataset.state === 'running') keyToToy(event);
  else list.keyDown(event);
}

function onKeyUp(event) {
  if (!holding()) return;
  event.preventDefault();
  event.stopPropagation();
  if (stage.dataset.state === 'list') list.keyUp(event);
}

function preventWhileHolding(event) {
  if (holding()) {
    event.preventDefault();
    event.stopPropagation();
  }
}

window.addEventListener('keydown', onKeyDown, { capture: true });
window.addEventListener('keyup', onKeyUp, { capture: true });
window.addEventListener('keypress', preventWhileHolding, { capture: true });
window.addEventListener('contextmenu', preventWhileHolding, { capture: true });

// --- touches and clicks -------------------------------------------------------------

// A touch screen without a mouse gets the corner exit from the start; any
// other device once it is touched.
if (!window.matchMedia('(any-pointer: fine)').matches) stage.classList.add('touch');

// Where a pointer event falls in the pixels of the picture, off it included.
function picturePoint(event) {
  const box = canvas.getBoundingClientRect();
  const limit = (value) => Math.max(-100000, Math.min(100000, Math.floor(value)));
  return {
    x: limit(((event.clientX - box.left) / box.width) * canvas.width),
    y: limit(((event.clientY - box.top) / box.height) * canvas.height),
  };
}

// One key per touch start or button press, anywhere on the stage but the
// grown-up's controls; fingers that land together reach the toy in one poll.
// On the toys' list the toy a touch falls on starts.
function onPointerDown(event) {
  if (!holding()) return;
  if (event.pointerType === 'touch') stage.classList.add('touch');
  if (event.target.closest?.('.grown-up')) return;
  event.preventDefault();
  if (stage.dataset.state === 'list') {
    list.pointerDown(event.target);
    return;
  }
  const { x, y } = picturePoint(event);
  if (host) module._playkit_web_tap(host, x, y);
}

stage.addEventListener('pointerdown', onPointerDown);
// No scrolling, zooming, text selection or mouse events made up from touches.
for (const type of ['touchstart', 'touchmove', 'touchend', 'dblclick'])
  stage.addEventListener(type, preventWhileHolding, { passive: false });

// --- leaving: the grown-up's exit on a touch screen, the leave word on the list ---------

function leave() {
  if (stage.dataset.state === 'running') {
    leaving = true;
    if (host) module._playkit_web_end(host);
  } else if (stage.dataset.state === 'list') {
    letGo();
  }
}

const exit = grownUpExit({
  stage,
  button: exitButton,
  active: holding,
  announce,
  onEnd: leave,
});

const list = toyList({
  list: document.getElementById('toy-list'),
  typed: document.getElementById('leave-typed'),
  onStart: (name) => run(name),
  onLeave: leave,
});

// --- sound --------------------------------------------------------------------

function fillAudio(event) {
  const out = event.outputBuffer.getChannelData(0);
  if (!host) {
    out.fill(0);
    return;
  }
  const at = module._playkit_web_audio(host, out.length) >> 2;
  out.set(module.HEAPF32.subarray(at, at + out.length));
}

// Makes (or wakes) the audio output inside the click; gives its sample rate,
// or 0 when the browser has none to give.
function startAudio() {
  try {
    if (!audio.context) {
      audio.context = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
      audio.node = audio.context.createScriptProcessor(AUDIO_BUFFER_FRAMES, 0, 1);
      audio.node.onaudioprocess = fillAudio;
      audio.node.connect(audio.context.destination);
    }
    audio.context.resume().catch(() => {});
    return audio.context.sampleRate;
  } catch (error) {
    console.warn(`${toyName}: no sound: ${error}`);
    return 0;
  }
}

// --- full screen lost ----------------------------------------------------------------

// Holding Escape or the browser's own full-screen key leaves full screen while
// the toys go on: the page says so to the parent and offers the way back,
// which needs a click or a tap of its own.
const fullScreenLost = document.getElementById('full-screen-lost');
document.addEventListener('fullscreenchange', () => {
  const lost = holding() && !document.fullscreenElement && !fullScreenMissing();
  fullScreenLost.hidden = !lost;
  if (lost) announce('Full screen is off. Tap "Back to full screen" to keep the toys full screen.');
});
async function backToFullScreen() {
  if (holding() && (await keepOnToy(stage))) fullScreenLost.hidden = true;
}
const backButton = document.getElementById('back-to-full-screen');
backButton.addEventListener('click', backToFullScreen);
// A touch makes no click here (the stage takes touches' default actions).
backButton.addEventListener('pointerup', (event) => {
  if (event.pointerType !== 'mouse') backToFullScreen();
});

// --- a run ----------------------------------------------------------------------

async function run(name = toyName) {
  if (stage.dataset.state === 'running' || !module) return;
  toyName = name;
  debug.toy = name;
  document.title = name;
  canvas.setAttribute('aria-label', name);
  const sampleRate = startAudio();
  setState('running');
  announce(`${name} is running`);
  // Asked for inside the click, but not waited for: the toy's first frame
  // does not wait out the browser's change to full screen.
  keepOnToy(stage).then((full) => {
    if (!full) stage.classList.add('no-full-screen');
  });
  let status;
  try {
    // The toy runs up to its first frame inside this call; the focus (which
    // lays out the page) comes after that frame.
    const running = module.ccall('playkit_web_run', 'number', ['string', 'number'], [name, sampleRate],
                                 { async: true });
    canvas.focus({ preventScroll: true });
    status = await running;
  } catch (error) {
    console.error(`${name}: stopped: ${error}`);
    status = 1;
  }
  host = 0;
  exit.reset();
  stage.dataset.exitStatus = String(status);
  if (status < 0) {
    await letGoOfToy();
    fail(`There is no toy called "${name}". Choose one of the toys instead.`);
    return;
  }
  if (leaving) {
    await letGo();
    return;
  }
  // However the toy ended, the toys' list takes its place, still holding.
  list.show(name);
  setState('list');
  announce(status === 0 ? `${name} has ended. Choose a toy.` : `${name} stopped. Choose a toy.`);
  document.activeElement?.blur();
  canvas.focus({ preventScroll: true });
}

// A grown-up leaves the toys: everything the page held is let go, and the
// page shows its start again.
async function letGo() {
  leaving = false;
  exit.reset();
  fullScreenLost.hidden = true;
  await letGoOfToy();
  setState('ready');
  announce('You have left the toys.');
  document.activeElement?.blur();
}

startButton.addEventListener('click', () => run());

if (fullScreenMissing()) stage.classList.add('no-full-screen');
registerOffline();

// The module was asked for by the page's head already (window.playkitEarly).
const early = window.playkitEarly;
if (early) Object.assign(early.page, page);
const made = early?.made ?? (typeof createPlaykit === 'function' ? createPlaykit({ page }) : null);
if (!made) fail('The toy could not be loaded (playkit.js is missing).');
else made.then(
  (made) => {
    module = made;
    startButton.disabled = false;
    setState('ready');
    startButton.focus();
  },
  (error) => fail(`The toy could not be loaded: ${error}`),
);
