// Keeps the app and all its resources, so that after one visit it starts with the network off.
// Installing fetches them all, in the background of the first visit (the page itself fetches
// only what the scene on screen needs).
// Each build writes its own version here, so a new build installs anew, into a cache of its
// own, and the old caches go.
const kCache = "plinkaroo-@VERSION@";
const kShell = ["./", "index.html", "plinkaroo.js", "plinkaroo.wasm", "resources.json",
                "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    const list = await (await fetch("resources.json", {cache: "reload"})).json();
    const resources = Object.values(list.folders).flat()
      .map((file) => "resources/" + file.split("/").map(encodeURIComponent).join("/"));
    await cache.addAll(kShell.concat(resources).map((url) => new Request(url, {cache: "reload"})));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The cache first: the files of one build never change. Looked up in this build's cache by the
// exact address: a lookup that ignored the query, over every cache, made a warm start a third
// slower. Only the page itself comes with a query.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const cached = await cache.match(request, {ignoreSearch: request.mode === "navigate"});
    if (cached) return cached;
    return fetch(request);
  })());
});
