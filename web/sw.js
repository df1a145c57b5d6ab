// The pages' service worker: keeps every file of this folder that a page
// fetches, so that a page visited once plays again without a network. The
// build writes the version (a hash of all the pages' files) into this file:
// a new build is a new worker, which starts a fresh store and drops the old
// one. Nothing from another origin passes through here.
'use strict';
const kVersion = '@TARVO_WEB_VERSION@';
const kStore = `tarvo-${kVersion}`;
// The small files, stored when the worker is installed: every page and its
// manifest, and the index (a page's first load comes before the worker).
// The programs' own files (script, WebAssembly, data) are stored as a page
// fetches them through the worker.
const kAtInstall = ['./', @TARVO_WEB_SMALL_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kStore).then((store) => store.addAll(kAtInstall)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('tarvo-') && name !== kStore)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kStore).then(async (store) => {
    const kept = await store.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) event.waitUntil(store.put(request, response.clone()));
    return response;
  }));
});
