// SPDX-License-Identifier: MIT
// Keeps the whole site for play without a network. The site's build fills in its files with
// their SHA-256 digests, and a version drawn from them and from this worker, so that a new site
// is a new worker: it takes over at once, and the page that loads next is the new one.
'use strict';
var version = '@VERSION@';
var files = [
  @FILES@
];
// One cache a version and a copy of the site: two copies on one origin keep theirs apart.
var scope = self.registration.scope;
var cacheName = 'lastcoin-' + version + ' ' + scope;
var ours = function (name) { return name.indexOf('lastcoin-') === 0 && name.slice(-scope.length - 1) === ' ' + scope; };

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (byte) { return byte.toString(16).padStart(2, '0'); }).join('');
}

// The file as this version has it, or an error: a site caught half uploaded, or a download cut
// short, must never be kept in its place. What is kept is the answer's body and headers alone,
// never a redirect that led to it, which a navigation may not be answered with.
function fetchChecked(file, digest) {
  // Checked with the server rather than taken from the HTTP cache, which may still hold the
  // last version; a file the page has just fetched costs only the check.
  return fetch(new Request(file, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return response.arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body).then(function (hash) {
        if (hex(hash) !== digest) throw new Error(file + ' is not the file of version ' + version);
        return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
      });
    });
  });
}

// The file of this version that the address names, if any.
function fileAt(url) {
  var address = url.split('#')[0].split('?')[0];
  return files.find(function (entry) { return new URL(entry[0], scope).href === address; });
}

// The pages of this copy of the site learn that it could not be kept, and why (the error's name).
function tellNotKept(error) {
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (pages) {
    pages.forEach(function (page) { page.postMessage({ lastcoinNotKept: error.name }); });
  });
}

// Every file is fetched and checked before any is kept; an install that fails keeps nothing.
// A cache of this version that is there already (a worker changed in nothing that is kept) is
// the live one: it is kept as it is, and never deleted by an install that fails.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.has(cacheName).then(function (kept) {
    if (kept) return undefined;
    return Promise.all(files.map(function (entry) {
      return fetchChecked(entry[0], entry[1]);
    })).then(function (responses) {
      return caches.open(cacheName).then(function (cache) {
        return Promise.all(responses.map(function (response, i) { return cache.put(files[i][0], response); }));
      });
    }).catch(function (error) {
      return caches.delete(cacheName).then(function () { return tellNotKept(error); }).then(function () { throw error; });
    });
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return ours(name) && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Every file of this version that the cache lacks, fetched, checked and kept again: a cache
// cleared while the worker runs is whole again, the files the page has not asked for yet too.
var refilling = null;
function refill(cache) {
  refilling = refilling || Promise.all(files.map(function (entry) {
    return cache.match(entry[0]).then(function (kept) {
      return kept || fetchChecked(entry[0], entry[1]).then(function (response) { return cache.put(entry[0], response); });
    });
  })).catch(function () {}).then(function () { refilling = null; });
  return refilling;
}

// Answered from the cache whatever the host's Vary says; a file missing from it is fetched and
// checked, and the cache refilled. Whatever fails on the way (a check, or a cache that will not
// keep it) leaves the request to the network.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true, ignoreVary: true }).then(function (kept) {
      if (kept) return kept;
      var entry = fileAt(event.request.url);
      if (!entry) return fetch(event.request);
      event.waitUntil(refill(cache));
      return fetchChecked(entry[0], entry[1]).then(function (response) {
        var answer = function () { return response; };
        return cache.put(entry[0], response.clone()).then(answer, answer);
      });
    });
  }).catch(function () {
    return fetch(event.request);
  }));
});
