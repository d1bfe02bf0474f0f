// A new build of the site behind a server that lets browsers keep every file
// for an hour (Cache-Control: max-age): once a browser has the old build, the
// new build's service worker must still fill its cache with the new build's
// files, not with the copies the browser's HTTP cache holds.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';
import { REPOSITORY, SITE, WAIT_MS } from './pages.mjs';

const CHANGED = ['style.css', 'toy-page.js', 'popnote.html'];

describe('an update behind a caching server', { timeout: 120000 }, () => {
  let folder, server, site, browser;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'playkit-web-update-'));
    cpSync(SITE, folder, { recursive: true });
    ({ server, url: site } = await serve(folder, 0, { cacheControl: 'public, max-age=3600' }));
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    server?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test('every file of the new build reaches the new cache, past the HTTP cache', async () => {
    const context = await fixedClockContext(browser, { viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(`${site}popnote.html`);
    const oldVersion = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      // Loaded once more under the worker, so that every file is in the HTTP cache too.
      await Promise.all(['style.css', 'toy-page.js', 'popnote.html'].map((name) => fetch(name)));
      return (await caches.keys()).join();
    });
    assert.match(oldVersion, /^playkit-/);

    // The new build: three files changed, the worker written again.
    for (const name of CHANGED) appendFileSync(join(folder, name), name.endsWith('.html') ? '<!-- new build -->\n' : '/* new build */\n');
    execFileSync(process.execPath, [join(REPOSITORY, 'web', 'pack-site.mjs'), folder, join(REPOSITORY, 'web', 'sw.js.in')]);

    const kept = await page.evaluate(async ({ names, oldName, waitMs }) => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      if (!worker) return { error: 'no new worker' };
      if (worker.state !== 'installed' && worker.state !== 'activated') {
        await new Promise((done, failed) => {
          const timer = setTimeout(() => failed(new Error(`the new worker stays ${worker.state}`)), waitMs);
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed' || worker.state === 'activated') {
              clearTimeout(timer);
              done();
            }
          });
        });
      }
      const newName = (await caches.keys()).find((name) => name !== oldName);
      if (!newName) return { error: 'no new cache' };
      const cache = await caches.open(newName);
      const texts = {};
      for (const name of names) texts[name] = await (await cache.match(name)).text();
      return { texts };
    }, { names: CHANGED, oldName: oldVersion, waitMs: WAIT_MS });
    assert.equal(kept.error, undefined, kept.error);
    for (const name of CHANGED) assert.match(kept.texts[name], /new build/, `the new cache has the old ${name}`);
    await context.close();
  });
});
