// The floor's service worker, for the benchmark's repeat visits only: the cheapest one
// that keeps a page for offline play, its few files fetched once into a cache and
// answered from there first, so that the floor's repeat visit, like the game's, needs
// nothing from a host that forbids the browser's own cache.
"use strict";

const cacheName = "floor";
const files = ["./", "floor.css", "floor.js", "math.js", "motion.js", "scene.json"];

self.addEventListener("install", (event) =>
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files))));

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  url.search = "";
  event.respondWith(caches.match(url.href).then((cached) => cached || fetch(event.request)));
});
