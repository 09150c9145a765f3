// SPDX-License-Identifier: MIT
// Keeps the whole site for play without a network. The site's build fills in its files with
// their SHA-256 digests, and a version drawn from them and from this worker, so that a new site
// is a new worker: it takes over at once, and the page that loads next is the new one.
'use strict';
const version = '@VERSION@';
const files = [
  @FILES@
];
// One cache a version and a copy of the site: two copies on one origin keep theirs apart.
const scope = self.registration.scope;
const cacheName = `lastcoin-${version} ${scope}`;
const ours = (name) => name.startsWith('lastcoin-') && name.endsWith(` ${scope}`);

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// The file as this version has it, or an error: a site caught half uploaded, or a download cut
// short, must never be kept in its place. What is kept is the answer's body and headers alone,
// never a redirect that led to it, which a navigation may not be answered with.
function fetchChecked(file, digest) {
  // Checked with the server rather than taken from the HTTP cache, which may still hold the
  // last version; a file the page has just fetched costs only the check.
  return fetch(new Request(file, { cache: 'no-cache' })).then((response) => {
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    return response.arrayBuffer().then((body) => crypto.subtle.digest('SHA-256', body).then((hash) => {
      if (hex(hash) !== digest) throw new Error(`${file} is not the file of version ${version}`);
      const { status, statusText, headers } = response;
      return new Response(body, { status, statusText, headers });
    }));
  });
}

// The file of this version that the address names, if any.
function fileAt(url) {
  const address = url.split('#')[0].split('?')[0];
  return files.find((entry) => new URL(entry[0], scope).href === address);
}

// The pages of this copy of the site learn that it could not be kept, and why (the error's name).
function tellNotKept(error) {
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
    pages.forEach((page) => page.postMessage({ lastcoinNotKept: error.name }));
  });
}

// Every file is fetched and checked before any is kept; an install that fails keeps nothing.
// A cache of this version that is there already (a worker changed in nothing that is kept) is
// the live one: it is kept as it is, and never deleted by an install that fails.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.has(cacheName).then((kept) => {
    if (kept) return undefined;
    return Promise.all(files.map((entry) => fetchChecked(entry[0], entry[1])))
      .then((responses) => caches.open(cacheName)
        .then((cache) => Promise.all(responses.map((response, i) => cache.put(files[i][0], response)))))
      .catch((error) => caches.delete(cacheName).then(() => tellNotKept(error)).then(() => { throw error; }));
  }).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => names.filter((name) => ours(name) && name !== cacheName))
    .then((others) => Promise.all(others.map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Every file of this version that the cache lacks, fetched, checked and kept again: a cache
// cleared while the worker runs is whole again, the files the page has not asked for yet too.
let refilling = null;
function refill(cache) {
  const refilled = (entry) => cache.match(entry[0])
    .then((kept) => kept || fetchChecked(entry[0], entry[1]).then((response) => cache.put(entry[0], response)));
  refilling = refilling || Promise.all(files.map(refilled)).catch(() => {}).then(() => { refilling = null; });
  return refilling;
}

// Answered from the cache whatever the host's Vary says; a file missing from it is fetched and
// checked, and the cache refilled. Whatever fails on the way (a check, or a cache that will not
// keep it) leaves the request to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const kept = (cache) => cache.match(event.request, { ignoreSearch: true, ignoreVary: true });
  const answered = (cache) => kept(cache).then((found) => {
    if (found) return found;
    const entry = fileAt(event.request.url);
    if (!entry) return fetch(event.request);
    event.waitUntil(refill(cache));
    return fetchChecked(entry[0], entry[1]).then((response) => {
      const answer = () => response;
      return cache.put(entry[0], response.clone()).then(answer, answer);
    });
  });
  event.respondWith(caches.open(cacheName).then(answered).catch(() => fetch(event.request)));
});
