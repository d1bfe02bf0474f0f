// What each browser test file sets up: the site served on 127.0.0.1, the
// system's chromium, and a toy's page opened (and started by a tap) in a
// context of its own.
import { accessSync, constants } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';

import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';
import { removeScratch, SITE, TOYRUN, waitForState } from './pages.mjs';

// Call inside a describe(); the fields are there once its tests run.
export function servedSite() {
  const suite = { server: null, site: '', browser: null };

  before(async () => {
    accessSync(join(SITE, 'playkit.wasm'));
    accessSync(TOYRUN, constants.X_OK);
    ({ server: suite.server, url: suite.site } = await serve(SITE));
    suite.browser = await launchChromium();
  });

  after(async () => {
    await suite.browser?.close();
    suite.server?.close();
    removeScratch();
  });

  // The toy's page in `context`, ready to start; page errors are collected.
  suite.openToyIn = async (context, toy) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${suite.site}${toy}.html`);
    await waitForState(page, 'ready');
    return { context, page, errors };
  };

  // The same in a new context for `device`.
  suite.openToy = async (device, toy) => suite.openToyIn(await fixedClockContext(suite.browser, device), toy);

  suite.startByTap = async (device, toy) => {
    const opened = await suite.openToy(device, toy);
    await opened.page.tap('#start');
    await waitForState(opened.page, 'running');
    return opened;
  };

  return suite;
}
