// Keeps every file of the site, so that after one visit the page starts with no network.
// Every request goes to the network first, revalidated (a new build is taken as soon as
// it is served), and its answer is kept under its path, whatever the query; with no
// network the kept answer is given. Only the site's own files are kept, and a file the
// site no longer has is dropped when a new worker takes over.
'use strict';
var kCache = 'fractais';
var kSite = ['./', 'index.html', 'page.css', 'catalogue.js', 'words.js', 'page.js',
             'fractais.js', 'fractais.wasm', 'fractais.data', 'manifest.webmanifest',
             'fractais-32.png', 'fractais-180.png', 'fractais-192.png', 'fractais-480.png'];
var kPaths = kSite.map(function(f) { return new URL(f, self.location).pathname; });

// The key a request is kept under: its path, or null for what is not the site's.
function keyOf(url) {
  var u = new URL(url);
  if (u.origin !== self.location.origin || kPaths.indexOf(u.pathname) < 0) return null;
  return u.origin + u.pathname;
}

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(kCache).then(function(cache) {
    return Promise.all(kSite.map(function(f) {
      var url = new URL(f, self.location).href;
      return fetch(url, { cache: 'no-cache' }).then(function(response) {
        if (!response.ok) throw new Error(f + ': ' + response.status);
        return cache.put(keyOf(url), response);
      });
    }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(names) {
    // Caches of another name are no longer used.
    return Promise.all(names.filter(function(n) { return n !== kCache; })
      .map(function(n) { return caches.delete(n); }));
  }).then(function() { return caches.open(kCache); }).then(function(cache) {
    return cache.keys().then(function(requests) {
      return Promise.all(requests.filter(function(r) { return keyOf(r.url) !== r.url; })
        .map(function(r) { return cache.delete(r); }));
    });
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(e) {
  var request = e.request;
  var key = request.method === 'GET' ? keyOf(request.url) : null;
  if (!key) return;
  // (A navigation's request cannot be given again with options: its address can.)
  var fresh = request.mode === 'navigate' ? fetch(request.url, { cache: 'no-cache' })
                                          : fetch(request, { cache: 'no-cache' });
  e.respondWith(fresh.then(function(response) {
    if (response.ok && response.type === 'basic') {
      var copy = response.clone();
      e.waitUntil(caches.open(kCache).then(function(cache) { return cache.put(key, copy); }));
    }
    return response;
  }, function() {
    return caches.open(kCache).then(function(cache) { return cache.match(key); })
      .then(function(kept) { return kept || Response.error(); });
  }));
});
