// SPDX-License-Identifier: MIT
// Until the terminal has started, says what kept it from starting: a script that did not load
// (and why, as the server tells it), or one that failed as it ran. Enter or the button loads the
// page again, which recovers once the host serves every file. A load caught by an update (a file
// of another version, or one that failed and comes whole when asked again) loads the page again
// by itself, once. The site's worker is registered here, before anything that can fail. The build
// puts this script inside index.html, so that it is always the page's own version, and runs
// before the body is there.
(() => {
  'use strict';

  let failed = false;
  // The terminal removes the line once it has started.
  const startedAlready = () => !document.getElementById('loading');

  function show(text) {
    if (failed || startedAlready()) return;
    failed = true;
    const loading = document.getElementById('loading');
    loading.textContent = text + ' ';
    const retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Try again';
    retry.addEventListener('click', () => location.reload());
    loading.appendChild(retry);
    loading.setAttribute('role', 'alert');
    // Before the terminal, which keeps the keys it reads to itself, has Enter.
    window.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') location.reload();
    }, true);
  }

  // What the server sends now, against the digest the page names: 'same', 'other' (another
  // version's file), 'damaged' (a program that is no WebAssembly module at all, such as one cut
  // short), or 'unknown' (no digests outside a secure context).
  function compared(body, integrity, kind) {
    if (kind === 'program' && !WebAssembly.validate(body)) return Promise.resolve('damaged');
    if (!integrity || !window.crypto || !crypto.subtle) return Promise.resolve('unknown');
    return crypto.subtle.digest('SHA-256', body).then((hash) => {
      const named = atob(integrity.replace(/^sha256-/, ''));
      const bytes = new Uint8Array(hash);
      const same = bytes.length === named.length && bytes.every((byte, i) => byte === named.charCodeAt(i));
      return same ? 'same' : 'other';
    });
  }

  const told = {
    other: 'it is the file of another version of lastcoin',
    damaged: 'it came cut short or damaged',
    same: 'the download failed',
    unknown: 'the download failed',
  };

  // Why a script or the program did not load, as { text, again }: the server's answer, a type the
  // browser will not run, another version's file, a damaged one, or no answer; again when loading
  // the page again may mend it (a file of another version, or one that comes whole when asked again).
  function whyNotLoaded(name, integrity, kind) {
    return fetch(name, { cache: 'no-store' }).then((response) => {
      const type = response.headers.get('Content-Type') || 'no type';
      if (!response.ok) {
        return { text: `${name}: the server answered ${response.status} ${response.statusText}`.trim() };
      }
      if (kind === 'script' && !/javascript|ecmascript/i.test(type)) {
        return { text: `${name}: it came as ${type}, not as JavaScript` };
      }
      return response.arrayBuffer().then((body) => compared(body, integrity, kind), () => 'unknown')
        .then((found) => ({ text: `${name}: ${told[found]}`, again: found === 'other' || found === 'same' }));
    }, () => ({ text: `${name}: no answer from the server` }));
  }

  // Loads the page again, unless it did so a moment ago: a host caught half way through an update,
  // or a file that keeps failing, is then told as any other failure.
  function reloadOnce() {
    try {
      const last = Number(sessionStorage.getItem('lastcoin-reloaded'));
      if (Date.now() - last < 60000) return false;
      sessionStorage.setItem('lastcoin-reloaded', String(Date.now()));
    } catch {
      return false; // no storage, so no way to know it has not just done so
    }
    location.reload();
    return true;
  }

  window.addEventListener('error', (event) => {
    if (failed || startedAlready()) return;
    const target = event.target;
    if (target && target.tagName === 'SCRIPT') {
      failed = true; // the first failure is the one to tell
      const name = target.getAttribute('src');
      whyNotLoaded(name, target.integrity, 'script').then((why) => {
        if (why.again && reloadOnce()) return;
        failed = false;
        show(`lastcoin could not load ${why.text}.`);
      });
    } else if (event.message) {
      show(`lastcoin could not start: ${event.message}.`);
    }
  }, true);

  /* Offline: served over HTTP(S), the site keeps itself for play without a network; the
     single-file page, which has no manifest, has no worker either. The worker comes once the page
     and the program it preloads are in, so that its copies of them never compete with them; it is
     asked at once whether there is a new version, which the browser would otherwise look for only
     seconds later, too late for the next load to have it. */
  const installable = /^https?:$/.test(location.protocol) && document.querySelector('link[rel="manifest"]');
  if (navigator.serviceWorker && installable) {
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (event.data && event.data.lastcoinNotKept) tellNotKept(event.data.lastcoinNotKept);
    });
    window.addEventListener('load', () => {
      Promise.resolve().then(() => navigator.serviceWorker.register(workerAddress()))
        .then((registration) => registration.update(), (error) => {
          console.warn(error);
          tellOff(error.why || (error.name === 'SecurityError'
            ? 'this host or the browser does not allow the site\'s worker, which keeps it'
            : 'the site\'s worker (sw.js) could not start: it came damaged, or not at all'));
        }).catch((error) => console.warn(error));
    });
  }

  // The worker's address; where the host's policy requires Trusted Types, as one made by a policy
  // of the page's own, which makes that one address and no other.
  function workerAddress() {
    if (!window.trustedTypes) return 'sw.js';
    try {
      return trustedTypes.createPolicy('lastcoin-worker', {
        createScriptURL(address) {
          if (address !== 'sw.js') throw new TypeError(address + ' is not the site\'s worker');
          return address;
        },
      }).createScriptURL('sw.js');
    } catch (error) {
      error.why = 'this host\'s Content-Security-Policy allows no Trusted Types policy named lastcoin-worker,' +
        ' which the site\'s worker needs: add it to trusted-types';
      throw error;
    }
  }

  // A worker that could not be registered, or could not keep the site with none before it,
  // leaves it without offline play: the page says so, and why. A new version that could not be
  // kept is the worker's own to report, as the one before still plays.
  function tellNotKept(why) {
    navigator.serviceWorker.getRegistration().then((registration) => {
      if (registration && registration.active) return;
      tellOff(why === 'QuotaExceededError' ? 'the browser has too little storage left to keep this site'
        : 'the browser could not keep this site');
    });
  }

  // The game plays on, online only.
  function tellOff(why) {
    const notice = document.getElementById('offline');
    notice.textContent = `Offline play is off: ${why}.`;
    notice.hidden = false;
  }

  // What a policy of the host's refused, in the words a host's keeper needs: its WebAssembly is
  // told by the violation, or by the error, which browsers word each in their own way.
  let wasmRefused = false;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval') wasmRefused = true;
  });
  function policyBlocked(error) {
    const saysPolicy = /Content Security Policy|CSP/i.test(String(error && error.message));
    if (!wasmRefused && !saysPolicy) return '';
    return 'this host\'s Content-Security-Policy blocks WebAssembly: allow \'wasm-unsafe-eval\' in script-src';
  }

  // For the program's download and start, which terminal.js makes.
  window.lastcoinLoader = { whyNotLoaded, reloadOnce, policyBlocked };
})();
