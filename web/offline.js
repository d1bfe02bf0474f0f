// Registers the site's service worker (sw.js, written by pack-site.mjs at the
// build), which keeps every file of the site so that the toys open and run
// without a network after the first visit, as an app installed on the home
// screen does.
export function registerOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`no offline copy: ${error}`));
}
