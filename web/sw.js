// The pages' service worker: keeps the files of one build of the pages, so
// that a page visited once plays again without a network.
//
// The build (tools/web-site.sh) writes in its version (a hash of every file
// it serves: a new build is a new worker), the store's name (a hash of the
// program's files, whose names carry their own content's hash) and the
// lists below. A page names the program's files it runs, so whatever the
// store holds, a page and its files are always of one build.
//
// Installed, the worker stores the pages, their manifests and the index,
// fetched past the browser's HTTP cache (a plain static server lets the
// browser keep old copies there for a while); it then takes over at once
// and drops the stores of other builds. The program's files are stored by
// the page that downloads them on a first visit, or here as a page fetches
// them. It answers from its store first and fetches only what it lacks,
// from the page's own server (past the HTTP cache too, but for the
// program's files, whose names change with their content); nothing from
// another origin passes through.
'use strict';
// Never read: it makes every build's worker a new one.
const kVersion = '%TARVO_SITE_VERSION%';
const kStore = 'tarvo-%TARVO_SITE_STORE%';
const kAtInstall = [%TARVO_SITE_SMALL%];
const kOwnFiles = new Set([...kAtInstall, %TARVO_SITE_PROGRAM%].map((name) => new URL(name, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kStore).then((store) => Promise.all(kAtInstall.map(async (name) => {
    const response = await fetch(new Request(name, { cache: 'reload' }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    await store.put(name, response);
  }))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('tarvo-') && name !== kStore)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  if (request.method !== 'GET' || !kOwnFiles.has(url.href)) return;
  event.respondWith(caches.open(kStore).then(async (store) => {
    const kept = await store.match(request, { ignoreSearch: true });
    if (kept) return kept;
    // A program file's name is its content's hash: any copy is the right
    // one. Anything else is asked of the server again.
    const hashed = /^tarvo\.[0-9a-f]{12}\./.test(url.pathname.slice(url.pathname.lastIndexOf('/') + 1));
    const response = await fetch(hashed ? request : new Request(url.href, { cache: 'no-cache' }));
    if (response.ok) event.waitUntil(store.put(request, response.clone()));
    return response;
  }));
});

