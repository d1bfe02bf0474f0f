// The toy player of a toy's page: loads the module, and on one click ("tap
// to start", which the browser's audio policy needs anyway) enters full
// screen, takes the Keyboard Lock where the browser offers it, starts the
// audio and runs the toy. When the toy ends it leaves full screen, releases the
// lock and offers to start again.
//
// The page is the web host's JavaScript side: it draws the frames the host
// hands it on the canvas, sends every key to the host (with the default action
// prevented, so the page never scrolls, navigates or opens anything), and lets
// the audio callback pull samples from the host. The host object lives in the
// module; the page only holds the pointer the module handed it for the run.
import { pcKeyFor } from './keymap.js';

const AUDIO_BUFFER_FRAMES = 2048;  // about 43 ms at 48000 Hz
const SAMPLE_RATE = 48000;

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const startButton = document.getElementById('start');
const restartButton = document.getElementById('restart');
const drawing = canvas.getContext('2d', { alpha: false });
const toyName = stage.dataset.toy;

let module = null;
let host = 0;  // the running toy's host object in the module, 0 between runs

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
};

// --- keys ---------------------------------------------------------------------

function onKeyDown(event) {
  if (stage.dataset.state !== 'running') return;
  event.preventDefault();
  event.stopPropagation();
  const key = pcKeyFor(event);
  if (key && host) module._playkit_web_key(host, key.character ?? 0, key.scan ?? 0);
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

// --- full screen and the keyboard lock -----------------------------------------

async function enterFullScreen() {
  try {
    if (!document.fullscreenElement) await stage.requestFullscreen({ navigationUI: 'hide' });
  } catch (error) {
    console.warn(`${toyName}: no full screen: ${error}`);
    return;
  }
  // With the lock, system shortcuts and a short Escape reach the toy; holding
  // Escape is still the browser's way out of full screen.
  try {
    await navigator.keyboard?.lock();
  } catch (error) {
    console.warn(`${toyName}: no keyboard lock: ${error}`);
  }
}

async function leaveFullScreen() {
  navigator.keyboard?.unlock();
  if (document.fullscreenElement) {
    try {
      await document.exitFullscreen();
    } catch (error) {
      console.warn(`${toyName}: cannot leave full screen: ${error}`);
    }
  }
}

// --- a run ----------------------------------------------------------------------

async function run() {
  if (stage.dataset.state === 'running' || !module) return;
  const sampleRate = startAudio();
  setState('running');
  await enterFullScreen();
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
  await leaveFullScreen();
  if (status < 0) {
    fail(`The toy "${toyName}" is not ready yet.`);
    return;
  }
  stage.dataset.exitStatus = String(status);
  setState('ended');
  restartButton.focus();
}

startButton.addEventListener('click', run);
restartButton.addEventListener('click', run);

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
