// chess3d's service worker: keeps one build of the site (page, script, wasm, data, manifest,
// icons) in a cache named by the build's content hash, and answers the site's requests from it,
// so the game starts with no network, at the page's address and from the home screen.
//
// A new build arrives as a new copy of this file (the browser compares it with the one it has on
// every visit). Its worker fetches every file of its list and checks each against its SHA-256
// before it counts as installed, so a server caught half-way through publishing leaves the old
// build serving; the old worker goes on answering from its own cache until then. The new worker
// then waits: the page offers a reload at a break in play and asks it to take over ("activate"),
// or it takes over once no page of the old build is left. A page is always served by one worker,
// from one cache, so it never mixes the files of two builds. Old builds' caches go when the new
// worker takes over.
//
// The build writes the two lines below (make-worker.py); nothing else here changes per build.
'use strict';
const BUILD = '@BUILD@';
const FILES = '@FILES@'; // { "name": "sha-256 in hex", ... } for every file but this one

const CACHE_PREFIX = 'chess3d-';
const CACHE = CACHE_PREFIX + BUILD;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file `name` of this build: first as the browser's HTTP cache has it (revalidated, so
// usually a 304 for a file the page has just loaded), then from the server itself.
// The page is fetched at the folder's address, where the page itself was loaded from.
async function fetchOfThisBuild(name) {
  for (const mode of ['no-cache', 'reload']) {
    const response = await fetch(new Request(name === 'index.html' ? './' : name, { cache: mode }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if ((await sha256(body)) === FILES[name]) {
      const type = response.headers.get('Content-Type');
      return new Response(body, { headers: type ? { 'Content-Type': type } : {} });
    }
  }
  throw new Error(`the server's ${name} is not the one of build ${BUILD}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file kept by an attempt that failed later was checked then: it stays.
    await Promise.all(Object.keys(FILES).map(async (name) => {
      if (!(await cache.match(name))) await cache.put(name, await fetchOfThisBuild(name));
    }));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

// The page's "Reload" on a new version: this worker takes over now.
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

// The site's own files come from this build's cache; the address of the folder is the page.
// Anything else (the analytics collector, a file of no build) goes to the network as it is.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.hasOwn(FILES, name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) ?? fetch(request);
  })());
});
