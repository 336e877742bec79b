// Keeps the game playable offline after its first visit: the page's service worker.
// It keeps the files of the site that play needs in a cache named by the build's
// version, answers the site's requests from that cache first, and drops the caches of
// other builds once it takes over. The licence texts and the source archive, which a
// player reads only by following the page's licence line, are fetched only when opened,
// and kept then, so that they open offline too. A new build takes over on the next visit
// after the old one's pages are closed, never in the middle of a game: it neither skips
// waiting nor claims open pages. The install writes the version, the file lists and
// the files' digests in (StampServiceWorker.cmake).
//
// Its cache can vanish under it, or lose files: the player's tools delete a site's
// storage, and browsers do it themselves when the disk runs short. The worker then
// mends it: what the page asks for that the cache lacks comes from the network and is
// kept where its bytes are this build's, and once the page has its program it asks the
// worker to fetch whatever else is missing, so that the next visit plays offline again.
// Storage refused (a full disk, a quota, a browser that keeps nothing for the site)
// only means nothing is kept: every answer then comes from the network, as without a
// worker.
"use strict";

const version = "unstamped";
const files = [];
const prefix = "mojisagashi-";
const cacheName = prefix + version;
const scope = new URL(self.registration.scope);

// The SHA-256 of each of `files`, in the same order: what makes a file this build's.
const digests = [];

// Of `files`, those kept only once a player opens them.
const onRequest = [];

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// A file's bytes as this build has them. The browser's own cache is tried first: the page
// has just downloaded the program, and a host that lets the browser keep it need not
// send its megabytes a second time. What comes from there is kept only where its bytes
// are this build's; otherwise the file is fetched afresh (revalidated where the host
// allows), and a host that answers with another build's file fails the install, so that
// the page plays online and a later visit tries again, rather than keep under this
// build's name what is not this build's.
async function thisBuilds(name, digest) {
  try {
    const held = await fetch(new Request(name, { cache: "force-cache" }));
    if (held.ok) {
      const bytes = await held.arrayBuffer();
      if ((await sha256(bytes)) === digest) return { response: held, bytes };
    }
  } catch {
    // Not to be had from there: the network says below.
  }
  const response = await fetch(new Request(name, { cache: "no-cache" }));
  if (!response.ok) throw new Error(name + " answered " + response.status);
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) !== digest) throw new Error(name + " is not this build's");
  return { response, bytes };
}

// A file as the cache keeps it: its bytes as they arrived, decoded, so the encoding the
// host sent it in is no longer said.
function keepable(response, bytes) {
  const headers = new Headers(response.headers);
  headers.delete("Content-Encoding");
  headers.set("Content-Length", String(bytes.byteLength));
  return new Response(bytes, { status: response.status, headers });
}

// The files play needs under this build's name, every one in hand before the cache is
// made, so that a failed install leaves no cache of a part of the build behind.
async function precache() {
  const kept = await Promise.all(
    files
      .filter((name) => !onRequest.includes(name))
      .map(async (name) => {
        const { response, bytes } = await thisBuilds(name, digests[files.indexOf(name)]);
        return [name, keepable(response, bytes)];
      }),
  );
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(kept.map(([name, response]) => cache.put(name, response)));
  } catch (error) {
    // Storage refused part way (a quota, a full disk): nothing of it is left behind.
    await caches.delete(cacheName);
    throw error;
  }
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

// Whether this worker is still the one that answers the site's pages: once a new
// build's worker has taken over, this one must not bring its own cache back.
const inCharge = () => !self.serviceWorker || self.serviceWorker.state === "activated";

// Keeps a file under this build's name where its bytes are this build's. Storage
// refused is no failure of the answer: the file just stays unkept.
async function keepIfThisBuilds(name, response) {
  try {
    const bytes = await response.arrayBuffer();
    if ((await sha256(bytes)) !== digests[files.indexOf(name)] || !inCharge()) return;
    await (await caches.open(cacheName)).put(name, keepable(response, bytes));
  } catch {
    // Not kept: a cut download, or storage refused. A later visit tries again.
  }
}

// A file from the cache; where the cache lacks it (a licence opened for the first time,
// or a file lost with the cache), from the network, as without a worker, and kept where
// its bytes are this build's before the page has it, so that what the player saw opens
// again offline at once. Whatever else the host sends goes to the player as it came,
// kept by no one.
async function answer(name, request) {
  try {
    const cached = await (await caches.open(cacheName)).match(name);
    if (cached) return cached;
  } catch {
    // Storage refused: the network answers.
  }
  const response = await fetch(request);
  if (response.ok) await keepIfThisBuilds(name, response.clone());
  return response;
}

// The site's own files from the cache; anything else from the network as without a
// worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" || name.endsWith("/")) name += "index.html";
  if (!files.includes(name)) return;
  event.respondWith(answer(name, request));
});

// The files play needs that the cache has lost, fetched again (from the browser's own
// cache where the page has just downloaded them) and kept each as it comes where it is
// this build's. One mending at a time; the page asks for it each visit, once its
// program has arrived, so that the worker's downloads wait for the player's.
let mending = null;
async function mend() {
  if (!inCharge()) return;
  const cache = await caches.open(cacheName);
  const held = new Set((await cache.keys()).map((request) => new URL(request.url).pathname.slice(scope.pathname.length)));
  const missing = files.filter((name) => !onRequest.includes(name) && !held.has(name));
  await Promise.all(
    missing.map(async (name) => {
      try {
        const { response, bytes } = await thisBuilds(name, digests[files.indexOf(name)]);
        if (inCharge()) await cache.put(name, keepable(response, bytes));
      } catch {
        // Not to be had now (offline, another build on the host, storage refused): the
        // next visit tries again.
      }
    }),
  );
  // Taken over meanwhile by a new build, whose activation dropped this cache: not left
  // standing beside the new one's.
  if (!inCharge()) await caches.delete(cacheName);
}

self.addEventListener("message", (event) => {
  if (event.data !== "mend") return;
  mending ??= mend()
    .catch(() => {})
    .finally(() => (mending = null));
  event.waitUntil(mending);
});
