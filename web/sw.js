// Keeps every file of the site, so that after one visit the page starts with no network.
// Every request goes to the network first (a new build is taken as soon as it is served)
// and its answer is kept; with no network the kept answer is given.
'use strict';
var kCache = 'fractais';
var kSite = ['./', 'index.html', 'page.css', 'catalogue.js', 'words.js', 'page.js',
             'fractais.js', 'fractais.wasm', 'fractais.data', 'manifest.webmanifest',
             'fractais-32.png', 'fractais-180.png', 'fractais-192.png', 'fractais-480.png'];

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(kCache).then(function(cache) { return cache.addAll(kSite); })
    .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) { e.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function(e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kCache).then(function(cache) { cache.put(request, copy); });
    }
    return response;
  }, function() {
    return caches.match(request, { ignoreSearch: true }).then(function(kept) {
      return kept || Response.error();
    });
  }));
});
