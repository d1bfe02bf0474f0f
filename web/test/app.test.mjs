// The web toys as an app a parent installs and uses offline, in the system's
// chromium: the manifest and the service worker (installable, and the toys
// open and run offline after the first visit), the screen wake lock while a
// toy runs, what the page says and guards where full screen is missing, the
// files' types and precompressed copies, a key that ends the host's rest at
// once, and a page for a toy that does not exist.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { fixedClockContext, launchProfileChromium } from './browser.mjs';
import { headlessFrame, SITE, TOYS, WAIT_MS, waitForCanvas, waitForState } from './pages.mjs';
import { servedSite } from './suite.mjs';
import { centreOf, Hands, parentEnds, PHONE } from './touches.mjs';

const DESKTOP = { viewport: { width: 800, height: 600 } };
const stateOf = (page) => page.evaluate(() => document.getElementById('stage').dataset.state);

describe('the web toys as an app', { timeout: 300000 }, () => {
  const suite = servedSite();
  const { openToyIn } = suite;

  test('installable, and after the first visit every toy opens and runs offline', async () => {
    const profile = mkdtempSync(join(tmpdir(), 'playkit-web-profile-'));
    const context = await launchProfileChromium(profile, DESKTOP);
    try {
      const page = await context.newPage();
      await page.goto(suite.site);
      // The site is kept once its service worker is active.
      let timer;
      await Promise.race([
        page.evaluate(() => navigator.serviceWorker.ready.then(() => true)),
        new Promise((_, failed) => { timer = setTimeout(() => failed(new Error('no service worker')), WAIT_MS); }),
      ]).finally(() => clearTimeout(timer));
      const cdp = await context.newCDPSession(page);
      const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifestErrors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.display, 'standalone');
      assert.deepEqual(manifest.shortcuts.map((shortcut) => shortcut.url), TOYS.map((toy) => `${toy}.html`));
      assert.equal(manifest.id, './', 'the manifest\'s id');
      assert.ok(manifest.icons.some((icon) => icon.purpose?.includes('maskable')), 'no maskable icon');
      const sizes = manifest.icons.filter((icon) => icon.type === 'image/png').map((icon) => icon.sizes);
      assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `icons ${sizes}`);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);

      await context.setOffline(true);
      await page.reload();
      assert.equal(await page.locator('main li a').count(), TOYS.length, 'the index offline');
      for (const toy of TOYS) {
        const { page: toyPage, errors } = await openToyIn(context, toy);
        await toyPage.click('#start');
        await waitForState(toyPage, 'running');
        await toyPage.waitForFunction(() => window.playkitPage.framesShown > 0, null, { timeout: WAIT_MS });
        if (toy === 'popbeep') await waitForCanvas(toyPage, headlessFrame(toy, ''), `${toy}: the title offline`);
        assert.deepEqual(errors, [], toy);
        await toyPage.close();
      }
      // A page that was never kept: offline, the page that says there is no such toy.
      const missing = await page.goto(`${suite.site}deeper/still/nosuch.html`);
      assert.equal(missing.status(), 404, 'offline, a missing page is not a 404');
      assert.match(await page.textContent('main'), /no such toy/i);
      await page.waitForFunction(() => document.getElementById('all-toys').getAttribute('href') !== '/', null, { timeout: WAIT_MS });
      assert.equal(await page.evaluate(() => document.getElementById('all-toys').href), `${suite.site}index.html`);
      // A toy's name without ".html", offline too.
      await page.goto(`${suite.site}popnote`);
      await waitForState(page, 'ready');
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test('the screen is kept awake while a toy runs and on the toys\' list, again after the page comes back, and let go on leaving', async () => {
    const context = await fixedClockContext(suite.browser, DESKTOP);
    await context.addInitScript(() => {
      const log = [];
      window.wakeLog = log;
      Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: {
          async request(type) {
            log.push(`request ${type}`);
            const sentinel = new EventTarget();
            sentinel.release = async () => {
              log.push('release');
              sentinel.dispatchEvent(new Event('release'));
            };
            window.wakeSentinel = sentinel;
            return sentinel;
          },
        },
      });
    });
    const { page, errors } = await openToyIn(context, 'popnote');
    const log = () => page.evaluate(() => window.wakeLog.join(', '));
    assert.equal(await log(), '');
    await page.click('#start');
    await waitForState(page, 'running');
    await page.waitForFunction(() => window.wakeLog.length === 1, null, { timeout: WAIT_MS });
    assert.equal(await log(), 'request screen');
    // The browser lets the lock go while the page is hidden; it is taken again when it shows.
    await page.evaluate(() => {
      window.wakeSentinel.dispatchEvent(new Event('release'));
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => window.wakeLog.length === 2, null, { timeout: WAIT_MS });
    // The toy's end keeps the screen awake on the toys' list; leaving lets it go.
    await page.keyboard.press('Shift+Tab');
    await waitForState(page, 'list');
    await page.waitForTimeout(200);
    assert.equal(await log(), 'request screen, request screen');
    for (const key of ['e', 'x', 'i', 't', 'Enter']) await page.keyboard.press(key);
    await waitForState(page, 'ready');
    await page.waitForFunction(() => window.wakeLog.length === 3, null, { timeout: WAIT_MS });
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await page.waitForTimeout(200);
    assert.equal(await log(), 'request screen, request screen, release');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('without the Fullscreen API the page tells the parent how to lock the device; going back stays in the toy', async () => {
    const context = await fixedClockContext(suite.browser, PHONE);
    await context.addInitScript(() => {
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
    });
    const page = await context.newPage();
    await page.goto(suite.site);
    await page.goto(`${suite.site}draw.html`);
    await waitForState(page, 'ready');
    const notice = page.locator('#no-full-screen');
    assert.ok(await notice.isVisible(), 'no word to the parent');
    assert.match(await notice.textContent(), /Guided Access[^]*iPhone|iPhone[^]*Guided Access/);
    assert.match(await notice.textContent(), /Android[^]*screen pinning/i);
    await page.tap('#start');
    await waitForState(page, 'running');
    const toyAddress = page.url();
    for (let back = 0; back < 2; ++back) {
      await page.evaluate(() => history.back());
      await page.waitForTimeout(500);
      assert.equal(page.url(), toyAddress, 'going back left the toy');
      assert.equal(await stateOf(page), 'running');
    }
    await parentEnds(page);
    await waitForState(page, 'ready');
    // Left, the history is the page's own again: one step back is the index.
    await page.evaluate(() => history.back());
    await page.waitForURL(suite.site, { timeout: WAIT_MS });
    await context.close();

    // Where full screen works, the parent is not asked.
    const full = await fixedClockContext(suite.browser, PHONE);
    const { page: fullPage } = await openToyIn(full, 'draw');
    assert.ok(!(await fullPage.locator('#no-full-screen').isVisible()), 'the notice shows with full screen');
    await full.close();
  });

  test('files are served with their types, and their precompressed copies match them', async () => {
    const files = readdirSync(SITE, { recursive: true }).filter((name) => statSync(join(SITE, name)).isFile());
    let plain = 0, brotli = 0, gzip = 0;
    for (const name of files.filter((file) => ['.html', '.js', '.css', '.wasm', '.webmanifest'].includes(extname(file)))) {
      const body = readFileSync(join(SITE, name));
      const gz = gunzipSync(readFileSync(join(SITE, `${name}.gz`)));
      const br = brotliDecompressSync(readFileSync(join(SITE, `${name}.br`)));
      assert.ok(gz.equals(body) && br.equals(body), `${name}: a copy differs`);
      plain += body.length;
      gzip += statSync(join(SITE, `${name}.gz`)).size;
      brotli += statSync(join(SITE, `${name}.br`)).size;
    }
    console.log(`the site's text: ${plain} bytes, ${gzip} with gzip, ${brotli} with brotli`);

    const context = await fixedClockContext(suite.browser, DESKTOP);
    const page = await context.newPage();
    const responses = new Map();
    page.on('response', async (response) => {
      responses.set(new URL(response.url()).pathname, await response.allHeaders());
    });
    await page.goto(`${suite.site}popnote.html`);
    await waitForState(page, 'ready');
    await page.evaluate(() => Promise.all(['toys.json', 'toys.webmanifest'].map((name) => fetch(name).then((r) => r.text()))));
    await page.waitForTimeout(200);
    console.log(`chromium was sent: ${[...responses].map(([path, headers]) => `${path} ${headers['content-encoding'] ?? 'plain'}`).join(', ')}`);
    const expected = [
      ['/popnote.html', 'text/html'], ['/playkit.js', 'text/javascript'], ['/playkit.wasm', 'application/wasm'],
      ['/style.css', 'text/css'], ['/toys.json', 'application/json'], ['/toys.webmanifest', 'application/manifest+json'],
    ];
    for (const [path, type] of expected) {
      const headers = responses.get(path);
      assert.ok(headers, `${path} not loaded`);
      assert.ok(headers['content-type'].startsWith(type), `${path}: ${headers['content-type']}`);
      if (path !== '/toys.json')
        assert.match(headers['content-encoding'] ?? '', /^(br|gzip)$/, `${path} sent uncompressed`);
    }
    await context.close();
  });

  test('a key ends the host\'s rest: with the page\'s timers stretched to minutes, keys still draw at once', async () => {
    const context = await fixedClockContext(suite.browser, DESKTOP);
    const { page, errors } = await openToyIn(context, 'draw');
    await page.click('#start');
    await waitForState(page, 'running');
    await waitForCanvas(page, headlessFrame('draw', ''), 'the empty pad');
    // From now on every rest the host takes between polls lasts ten minutes
    // unless something ends it.
    await page.evaluate(() => {
      const realSetTimeout = window.setTimeout;
      window.setTimeout = (callback, ms, ...rest) => realSetTimeout(callback, ms >= 2 ? 600000 : ms, ...rest);
    });
    await page.waitForTimeout(100);
    await page.keyboard.press('ArrowRight');
    await waitForCanvas(page, headlessFrame('draw', 'right'), 'the pad after Right');
    await page.keyboard.press('ArrowDown');
    await waitForCanvas(page, headlessFrame('draw', 'right down'), 'the pad after Right, Down');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a page for a toy that does not exist says so, is a 404 at any depth and links back; a toy\'s name alone is the toy', async () => {
    const context = await fixedClockContext(suite.browser, DESKTOP);
    const page = await context.newPage();
    // A page made for a name that is no toy.
    const template = readFileSync(join(SITE, 'popnote.html'), 'utf8').replace('data-toy="popnote"', 'data-toy="nosuch"');
    await page.route(`${suite.site}nosuch.html`, (route) => route.fulfill({ contentType: 'text/html', body: template }));
    await page.goto(`${suite.site}nosuch.html`);
    await waitForState(page, 'ready');
    await page.click('#start');
    await waitForState(page, 'failed');
    assert.equal(await page.textContent('#failure'), 'There is no toy called "nosuch". Choose one of the toys instead.');
    assert.ok(await page.locator('#failed-overlay a[href="index.html"]').isVisible());
    // A page that is not there at all, at any depth: styled, a 404, and its
    // link goes back to the toys.
    for (const path of ['nosuch-either.html', 'a/b/c/nosuch', 'popnote.html/x']) {
      const response = await page.goto(`${suite.site}${path}`);
      assert.equal(response.status(), 404, path);
      assert.match(await page.textContent('#failure'), /no such toy/i, path);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)', path);
      await page.waitForFunction(() => document.getElementById('all-toys').getAttribute('href') !== '/', null, { timeout: WAIT_MS });
      await page.click('#failure a');
      await page.waitForURL(`${suite.site}index.html`, { timeout: WAIT_MS });
    }
    // A toy's name without ".html" is the toy.
    const toy = await page.goto(`${suite.site}popnote`);
    assert.equal(toy.status(), 200);
    await waitForState(page, 'ready');
    assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.toy), 'popnote');
    await context.close();
  });
  test('full screen lost: the page says so and offers the way back, the toys go on', async () => {
    const context = await fixedClockContext(suite.browser, DESKTOP);
    const { page, errors } = await openToyIn(context, 'draw');
    await page.click('#start');
    await waitForState(page, 'running');
    const banner = page.locator('#full-screen-lost');
    assert.ok(!(await banner.isVisible()));
    await page.evaluate(() => document.exitFullscreen());
    await banner.waitFor({ state: 'visible', timeout: WAIT_MS });
    assert.match(await banner.textContent(), /Full screen is off/);
    assert.match(await page.textContent('#announce'), /Full screen is off/);
    assert.equal(await stateOf(page), 'running');
    await page.click('#back-to-full-screen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage', null, { timeout: WAIT_MS });
    await banner.waitFor({ state: 'hidden', timeout: WAIT_MS });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('screen readers are told the state; the canvas has a name; targets are 48 px and words 4.5:1', async () => {
    const context = await fixedClockContext(suite.browser, PHONE);
    const { page, errors } = await openToyIn(context, 'popnote');
    assert.equal(await page.getAttribute('#announce', 'aria-live'), 'polite');
    assert.equal(await page.getAttribute('#screen', 'aria-label'), 'popnote');
    assert.equal(await page.getAttribute('#screen', 'role'), 'img');
    await page.tap('#start');
    await waitForState(page, 'running');
    assert.match(await page.textContent('#announce'), /popnote is running/);
    const sizes = async (selector) => page.$$eval(selector, (all) => all.filter((element) => element.getClientRects().length)
      .map((element) => [element.id || element.textContent.trim(), element.getBoundingClientRect().width, element.getBoundingClientRect().height]));
    const small = (found) => found.filter(([, width, height]) => width < 48 || height < 48);
    assert.deepEqual(small(await sizes('button, a')), [], 'running');
    // The exit's countdown and offer are spoken.
    const hands = await Hands.on(page);
    await hands.land(await centreOf(page, '#grown-up-exit'));
    await hands.rest(1200);
    assert.match(await page.textContent('#announce'), /Keep holding: 2 seconds/);
    await hands.rest(2200);
    await hands.liftAll();
    assert.match(await page.textContent('#announce'), /tap 1, 2 and 3 in turn/);
    assert.deepEqual(small(await sizes('.grown-up-target')), [], 'the targets');
    await hands.close();
    // The toys' list and the start page: every control 48 px, every text 4.5:1 on its ground.
    await page.keyboard.press('Shift+Tab');
    await waitForState(page, 'list');
    assert.match(await page.textContent('#announce'), /has ended/);
    assert.deepEqual(small(await sizes('#toy-list button')), [], 'the list');
    for (const state of ['list', 'ready']) {
      if (state === 'ready') {
        for (const key of ['e', 'x', 'i', 't', 'Enter']) await page.keyboard.press(key);
        await waitForState(page, 'ready');
        assert.deepEqual(small(await sizes('#start-overlay button, #start-overlay a')), [], 'the start');
      }
      const low = await page.evaluate(() => {
        const parse = (text) => text.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
        function lin(v) { const c = v / 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; }
        // The opaque ground under an element: its own or the nearest one's behind it.
        function ground(element) {
          for (let at = element; at; at = at.parentElement) {
            const colour = parse(getComputedStyle(at).backgroundColor);
            if (colour.length === 3 || colour[3] === 1) return colour.slice(0, 3);
          }
          return [0, 0, 0];
        }
        const found = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const element = node.parentElement;
          if (!node.textContent.trim() || !element.getClientRects().length || element.closest('.screen-reader')) continue;
          if (getComputedStyle(element).visibility === 'hidden') continue;
          const [a, b] = [luminance(parse(getComputedStyle(element).color)), luminance(ground(element))].sort((x, y) => y - x);
          const ratio = (a + 0.05) / (b + 0.05);
          if (ratio < 4.5) found.push(`${node.textContent.trim().slice(0, 30)}: ${ratio.toFixed(2)}`);
        }
        return found;
      });
      assert.deepEqual(low, [], `contrast on the ${state} page`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});
