// Keeps the game playable offline after its first visit: the page's service worker.
// It keeps every file of the site in a cache named by the build's version, answers the
// site's requests from that cache first, and drops the caches of other builds once it
// takes over. A new build takes over on the next visit after the old one's pages are
// closed, never in the middle of a game: it neither skips waiting nor claims open pages.
// The install writes the version and the file list in (StampServiceWorker.cmake).
"use strict";

const version = "unstamped";
const files = [];
const prefix = "mojisagashi-";
const cacheName = prefix + version;
const scope = new URL(self.registration.scope);

// The site's files, fetched afresh (revalidated where the host allows) so that a new
// cache never holds an older build's file. The program keeps application/wasm, by which
// browsers compile it while it streams, whatever type the host gave it.
async function precache() {
  const cache = await caches.open(cacheName);
  await Promise.all(
    files.map(async (name) => {
      const response = await fetch(new Request(name, { cache: "no-cache" }));
      if (!response.ok) throw new Error(name + " answered " + response.status);
      let kept = response;
      if (name.endsWith(".wasm") && response.headers.get("Content-Type") !== "application/wasm") {
        const headers = new Headers(response.headers);
        headers.set("Content-Type", "application/wasm");
        kept = new Response(await response.blob(), { status: response.status, headers });
      }
      await cache.put(name, kept);
    }),
  );
}

self.addEventListener("install", (event) => event.waitUntil(precache()));

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name.startsWith(prefix) && name !== cacheName).map((name) => caches.delete(name))),
      ),
  );
});

// The site's own files from the cache; anything else, or a file the cache lost, from the
// network as without a worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" || name.endsWith("/")) name += "index.html";
  if (!files.includes(name)) return;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(name))
      .then((cached) => cached || fetch(request)),
  );
});
