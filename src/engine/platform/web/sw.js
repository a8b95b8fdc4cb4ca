// The offline copy of the game: every file of one version of the site in a
// cache named after the version (a digest of the files, written in at
// build time). Installed, it waits until no page runs the version before;
// the page hands it over on its next start (page.js takeUpdate), and the
// old version's cache goes. Files are served from the cache first, so a
// second visit plays without a network; anything else goes to the network.
'use strict';

const VERSION = '@RS_SITE_VERSION@';
const FILES = [@RS_SITE_FILES@];
const CACHE = 'rotorstorm-' + VERSION;

self.addEventListener('install', (event) => {
  // Revalidated, never taken stale from the browser's HTTP cache: a
  // version's cache holds that version's files.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('rotorstorm-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The page's query holds the game's options: any query is the same page.
// (A lookup by name never makes the cache again, as opening it would once
// a newer version has removed it.)
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: request.mode === 'navigate' })
    .then((hit) => hit || fetch(request)));
});
