// Registers the site's service worker (sw.js, written by pack-site.mjs at the
// build), which keeps every file of the site so that the toys open and run
// without a network after the first visit, as an app installed on the home
// screen does.
export function registerOffline() {
  if (!('serviceWorker' in navigator)) return;
  // The worker's own script is checked past the HTTP cache too, so that a
  // new build is seen at the next visit whatever the server lets be cached.
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => console.warn(`no offline copy: ${error}`));
}
