// The game's offline copy: every file of one build, kept under that build's name. A new
// build is a new worker (this file changes with it) that fetches its own files, takes over,
// and drops the older copies, so an old cache never mixes with new files. The files are
// taken through the browser's cache: those the page just loaded are not fetched again.
"use strict";
const BUILD = "@TARVOSH_BUILD@";
const CACHE = "tarvosh-" + BUILD;
const FILES = [@TARVOSH_PRECACHE@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tarvosh-") && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page from the network when there is one (a new build shows at once; the server
    // answers 304 when nothing changed), else this build's copy.
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match("./")).then((hit) => hit || Response.error())));
    return;
  }
  // The files carry their content's hash in their names: a copy is as good as the network.
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
