// What the browser tests share: the headless host's frames to compare the
// canvas with, reading the canvas, waiting for the page, and the pitch of
// recorded samples.
//
// Needs the native toyrun (scripts/test.sh); TOYRUN points elsewhere if wanted.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { readRgbPng } from './png.mjs';

export const REPOSITORY = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const SITE = process.env.PLAYKIT_WEB_SITE ?? join(REPOSITORY, 'build-web', 'site');
export const TOYRUN = process.env.TOYRUN ?? join(REPOSITORY, 'build', 'toyrun');
// The toys, as the web build lists them from toys/toys.txt.
export const TOYS = JSON.parse(readFileSync(join(SITE, 'toys.json'), 'utf8'));
export const WAIT_MS = 20000;

// --- the headless host's pictures --------------------------------------------

const scratch = mkdtempSync(join(tmpdir(), 'playkit-web-test-'));
export function removeScratch() {
  rmSync(scratch, { recursive: true, force: true });
}
let pictureCount = 0;

// The last frame the headless host shows for `keys` (a key script), stopped
// where the next key would arrive.
export function headlessFrame(toy, keys) {
  const png = join(scratch, `frame-${++pictureCount}.png`);
  try {
    execFileSync(TOYRUN, [toy, '--keys', `${keys} stop`, '--png', png], { stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: stopped by the script, as meant
  }
  return readRgbPng(png);
}

export function pixel(image, x, y) {
  const at = (y * image.width + x) * 3;
  return [image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]];
}

export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3)
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) ++count;
  return count;
}

// --- the page -------------------------------------------------------------------

export async function canvasImage(page) {
  const { width, height, rgb } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, rgb: btoa(text) };
  });
  return { width, height, rgb: new Uint8Array(Buffer.from(rgb, 'base64')) };
}

// Waits until `check` gives a true value; fails with `describe()` after WAIT_MS.
export async function waitFor(check, describe) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) assert.fail(`gave up waiting: ${await describe()}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

export async function waitForCanvas(page, expected, what) {
  let differing = 0;
  await waitFor(async () => (differing = differingPixels(await canvasImage(page), expected)) === 0,
                async () => `canvas to show ${what}: ${differing} pixels differ`);
}

export async function waitForState(page, state) {
  await page.waitForSelector(`#stage[data-state="${state}"]`, { timeout: WAIT_MS });
}

// The pitch of a stretch of samples, from the mean spacing of its rising
// zero crossings (each placed between two samples by linear interpolation).
// A crossing counts only after the wave has been well below zero, so that the
// faint ripple of the band-limited edges around silence is not taken for cycles.
export function pitch(samples, sampleRate) {
  const LOW = -0.05;
  const crossings = [];
  let armed = false;
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i] < LOW) armed = true;
    if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
      crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
      armed = false;
    }
  }
  assert.ok(crossings.length > 20, `too few cycles to measure (${crossings.length})`);
  return ((crossings.length - 1) * sampleRate) / (crossings.at(-1) - crossings[0]);
}

// Records what the toy's audio node puts out from now on.
export async function startRecording(page) {
  await page.evaluate(() => {
    const { context, node } = window.playkitPage.audio;
    const recorder = context.createScriptProcessor(2048, 1, 1);
    const recorded = [];
    recorder.onaudioprocess = (event) => recorded.push(...event.inputBuffer.getChannelData(0));
    node.connect(recorder);
    recorder.connect(context.destination);
    window.recorded = recorded;
  });
}

// The pitch of the first 0.2 s of the first sound recorded, once it is there,
// and the sample rate it was recorded at.
export async function firstNotePitch(page) {
  const noteLength = 9600;  // 0.2 s at 48000 Hz
  const note = await waitFor(
    () => page.evaluate((length) => {
      const onset = window.recorded.findIndex((sample) => sample !== 0);
      return onset >= 0 && window.recorded.length >= onset + length
        ? window.recorded.slice(onset, onset + length) : null;
    }, noteLength),
    () => 'the first note to be pulled');
  const sampleRate = await page.evaluate(() => window.playkitPage.audio.context.sampleRate);
  return { hz: pitch(note, sampleRate), sampleRate };
}

// The pitch the speaker sounds for a note of `hz`: its clock divided by a whole number.
export function speakerPitch(hz) {
  return 1193180 / Math.floor(1193180 / hz);
}
