// SPDX-License-Identifier: MIT
// Keeps the whole site for play without a network. The site's build fills in its files with
// their SHA-256 digests, and a version drawn from them, so that a new site is a new worker: it
// takes over at once, and the page that loads next is the new one.
'use strict';
var version = '@VERSION@';
var files = [
  @FILES@
];
var cacheName = 'lastcoin-' + version;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (byte) { return byte.toString(16).padStart(2, '0'); }).join('');
}

// The file as this version has it, or an error: a site caught half uploaded, or a download cut
// short, must never be kept in its place.
function fetchChecked(file, digest) {
  // Checked with the server rather than taken from the HTTP cache, which may still hold the
  // last version; a file the page has just fetched costs only the check.
  return fetch(new Request(file, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return response.clone().arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body);
    }).then(function (hash) {
      if (hex(hash) !== digest) throw new Error(file + ' is not the file of version ' + version);
      return response;
    });
  });
}

// Every file is fetched and checked before any is kept; an install that fails keeps nothing.
self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all(files.map(function (entry) {
    return fetchChecked(entry[0], entry[1]);
  })).then(function (responses) {
    return caches.open(cacheName).then(function (cache) {
      return Promise.all(responses.map(function (response, i) { return cache.put(files[i][0], response); }));
    });
  }).then(function () {
    return self.skipWaiting();
  }).catch(function (error) {
    return caches.delete(cacheName).then(function () { throw error; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('lastcoin-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (kept) {
      return kept || fetch(event.request);
    });
  }));
});
