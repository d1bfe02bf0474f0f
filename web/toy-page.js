// The toy player of a toy's page: loads the module, and on one click ("tap
// to start", which the browser's audio policy needs anyway) keeps the device on
// the toy (full screen, the Keyboard Lock, a wake lock, the history guarded:
// keep-on-toy.js), starts the audio and runs the toy. When the toy ends it
// lets all of that go and offers to start again, to a deliberate click or
// hold only: the child's next key or tap must not bring the toy back.
//
// A touch or a click on the running toy is a key press too (the host turns it
// into the key the toy expects), so the toys can be played on a touch screen.
// There the grown-up's exit key is out of reach, so the page offers its own
// exit: the corner button, held steadily, then a confirming tap (grown-up-exit.js).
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
import { SteadyHold } from './steady-hold.js';

const AUDIO_BUFFER_FRAMES = 2048;  // about 43 ms at 48000 Hz
const SAMPLE_RATE = 48000;

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const startButton = document.getElementById('start');
const restartButton = document.getElementById('restart');
const exitButton = document.getElementById('grown-up-exit');
const allToysLink = document.getElementById('all-toys');
const drawing = canvas.getContext('2d', { alpha: false });
const toyName = stage.dataset.toy;

let module = null;
let host = 0;  // the running toy's host object in the module, 0 between runs
let rest = null;  // {done, timer} while the host rests

// The audio graph, kept for the page's life; exposed for tests and debugging.
const audio = { context: null, node: null };
const debug = { audio, toy: toyName, framesShown: 0 };
window.playkitPage = debug;

function setState(state) {
  stage.dataset.state = state;
}

function fail(message) {
  document.getElementById('failure').textContent = message;
  setState('failed');
}

// --- what the module calls ---------------------------------------------------

const page = {
  showFrame(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const image = new ImageData(width, height);
    image.data.set(rgba);
    drawing.putImageData(image, 0, 0);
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
function onKeyDown(event) {
  if (stage.dataset.state !== 'running') return;
  event.preventDefault();
  event.stopPropagation();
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

function preventWhileRunning(event) {
  if (stage.dataset.state === 'running') {
    event.preventDefault();
    event.stopPropagation();
  }
}

window.addEventListener('keydown', onKeyDown, { capture: true });
window.addEventListener('keyup', preventWhileRunning, { capture: true });
window.addEventListener('keypress', preventWhileRunning, { capture: true });
window.addEventListener('contextmenu', preventWhileRunning, { capture: true });

// After the end only a click on "Start again" (or a hold, on a touch screen)
// restarts: Space never presses it, and Enter only once a Tab has moved there
// (the page never moves the focus to it).
function keepSpaceOffRestart(event) {
  if (event.target === restartButton && (event.key === ' ' || event.code === 'Space')) event.preventDefault();
}
restartButton.addEventListener('keydown', keepSpaceOffRestart);
restartButton.addEventListener('keyup', keepSpaceOffRestart);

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
function onPointerDown(event) {
  if (stage.dataset.state !== 'running') return;
  if (event.pointerType === 'touch') stage.classList.add('touch');
  if (event.target.closest?.('.grown-up')) return;
  event.preventDefault();
  const { x, y } = picturePoint(event);
  if (host) module._playkit_web_tap(host, x, y);
}

stage.addEventListener('pointerdown', onPointerDown);
// No scrolling, zooming, text selection or mouse events made up from touches.
for (const type of ['touchstart', 'touchmove', 'touchend', 'dblclick'])
  stage.addEventListener(type, preventWhileRunning, { passive: false });

// --- the grown-up's exit on a touch screen ------------------------------------------

const exit = grownUpExit({
  stage,
  button: exitButton,
  confirm: document.getElementById('grown-up-confirm'),
  onEnd: () => {
    if (host) module._playkit_web_end(host);
  },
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

// --- a run ----------------------------------------------------------------------

async function run() {
  if (stage.dataset.state === 'running' || !module) return;
  const sampleRate = startAudio();
  setState('running');
  if (!(await keepOnToy(stage))) stage.classList.add('no-full-screen');
  canvas.focus();
  let status;
  try {
    status = await module.ccall('playkit_web_run', 'number', ['string', 'number'], [toyName, sampleRate],
                                { async: true });
  } catch (error) {
    console.error(`${toyName}: stopped: ${error}`);
    status = 1;
  }
  host = 0;
  exit.reset();
  await letGoOfToy();
  if (status < 0) {
    fail(`There is no toy called "${toyName}". Choose one of the toys instead.`);
    return;
  }
  stage.dataset.exitStatus = String(status);
  setState('ended');
  document.activeElement?.blur();
}

// --- the start and the ended page -------------------------------------------------

// After the end a child's taps and keys go on, so on a touch screen "Start
// again" and "All toys" act only after a steady hold (steady-hold.js) and the
// finger's lift; a mouse click (and Enter once a Tab has moved there) still
// acts at once.
const ENDED_HOLD_MS = 2000;
let lastPointerType = '';
window.addEventListener('pointerdown', (event) => { lastPointerType = event.pointerType; }, { capture: true });

function byHoldOnTouch(control, act) {
  new SteadyHold(control, {
    holdMs: ENDED_HOLD_MS,
    onProgress: (heldMs) => {
      control.style.setProperty('--held', String(heldMs / ENDED_HOLD_MS));
      control.classList.toggle('ready', heldMs >= ENDED_HOLD_MS);
    },
    onRelease: (ready) => {
      if (ready && stage.dataset.state === 'ended') act();
    },
  });
  control.addEventListener('click', (event) => {
    const type = event.pointerType ?? lastPointerType;
    if (type === 'touch' || type === 'pen') event.preventDefault();
    else act();
    if (control.tagName === 'A') event.preventDefault();
  });
}

startButton.addEventListener('click', run);
byHoldOnTouch(restartButton, run);
byHoldOnTouch(allToysLink, () => location.assign(allToysLink.href));

if (fullScreenMissing()) stage.classList.add('no-full-screen');
registerOffline();

if (typeof createPlaykit !== 'function') fail('The toy could not be loaded (playkit.js is missing).');
else createPlaykit({ page }).then(
  (made) => {
    module = made;
    startButton.disabled = false;
    setState('ready');
    startButton.focus();
  },
  (error) => fail(`The toy could not be loaded: ${error}`),
);
