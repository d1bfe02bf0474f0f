// The system's chromium under playwright-core, as the browser test and the
// README's screenshot use it: found on PATH (never a browser download), with
// the page's clock of day held at the headless host's default start so that
// toys that read the time draw what the headless host draws.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

import { chromium } from 'playwright-core';

export const START_TIME = '2000-01-01T09:00:00.000Z';

export function chromiumOnPath() {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

function launchOptions() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return {
    executablePath: chromiumOnPath(),
    headless: true,
    chromiumSandbox: !root,  // playwright passes --no-sandbox only without it
    args: ['--headless', '--disable-gpu', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  };
}

export function launchChromium() {
  return chromium.launch(launchOptions());
}

// A browser with a profile of its own in `folder` (not the private kind a
// plain context is), where a site can be installed as an app.
export function launchProfileChromium(folder, options = {}) {
  return chromium.launchPersistentContext(folder, { ...launchOptions(), ...options });
}

// A browser context in UTC whose Date stands still at START_TIME.
export async function fixedClockContext(browser, options = {}) {
  const context = await browser.newContext({ timezoneId: 'UTC', ...options });
  await context.addInitScript((start) => {
    const fixed = Date.parse(start);
    const RealDate = Date;
    window.Date = class extends RealDate {
      constructor(...values) {
        super(...(values.length ? values : [fixed]));
      }
      static now() {
        return fixed;
      }
    };
  }, START_TIME);
  return context;
}
