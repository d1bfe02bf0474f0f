// Takes the README's screenshot of popnote in the system's chromium: the
// title key and a few more, then the page as it looks. Run by hand after
// scripts/build-web.sh:
//   node web/test/screenshot.mjs [OUT_PNG]      (default docs/web-popnote.png)
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../serve.mjs';
import { fixedClockContext, launchChromium } from './browser.mjs';

const REPOSITORY = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const out = process.argv[2] ?? join(REPOSITORY, 'docs', 'web-popnote.png');
const KEYS = 'asdfghjklqwertyuio'.split('');

const { server, url } = await serve(process.env.PLAYKIT_WEB_SITE ?? join(REPOSITORY, 'build-web', 'site'));
const browser = await launchChromium();
try {
  const context = await fixedClockContext(browser, { viewport: { width: 960, height: 600 } });
  const page = await context.newPage();
  await page.goto(`${url}popnote.html`);
  await page.waitForSelector('#stage[data-state="ready"]');
  await page.click('#start');
  await page.waitForSelector('#stage[data-state="running"]');
  for (const key of KEYS) {
    await page.keyboard.press(key);
    await page.waitForTimeout(600);  // time for the toy's cycle; only the picture is wanted
  }
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  server.close();
}
