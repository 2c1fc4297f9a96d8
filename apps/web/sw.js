// The service worker: keeps this deploy's files for play without a network. Its first line (the
// version and the file list) changes with every deploy, so the browser installs the new worker,
// which caches the new files and, once active, drops the old deploy's cache. Files with a hash in
// their name never change and come from the cache; the page itself is asked of the network first,
// so a new deploy shows at the next load, and comes from the cache when offline.
/* BR_DEPLOY */
var CACHE = 'balloon-race-' + BR_VERSION;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(BR_FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('balloon-race-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  var page = req.mode === 'navigate' || url.pathname.endsWith('/') ||
             url.pathname.endsWith('/index.html');
  if (page) {
    // The network first (a new deploy), the cached page when there is none. The address's
    // options (?autoplay...) do not make another page.
    e.respondWith(fetch(req).then(function (res) {
      if (res.ok) {
        var copy = res.clone();
        caches.open(CACHE).then(function (cache) { cache.put('./', copy); });
      }
      return res;
    }).catch(function () {
      return caches.match('./', { cacheName: CACHE });
    }));
    return;
  }
  e.respondWith(caches.match(req, { cacheName: CACHE, ignoreSearch: true }).then(function (hit) {
    return hit || fetch(req);
  }));
});
