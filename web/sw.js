// SPDX-License-Identifier: MIT
// Keeps the whole site for play without a network. The site's build fills in its files and a
// version drawn from their contents, so that a new site is a new worker: it takes over at once,
// and the page that loads next is the new one.
'use strict';
var version = '@VERSION@';
var files = [@FILES@];
var cacheName = 'lastcoin-' + version;

// Each file is checked with the server rather than taken from the HTTP cache, which may still
// hold the last version; a file the page has just fetched costs only the check.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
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
