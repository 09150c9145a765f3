// SPDX-License-Identifier: MIT
// Until the terminal has started, says what kept it from starting: a script that did not load,
// or one that failed as it ran. It runs first, and marks the page as watched, so that the page
// can tell when it did not run, and as failed, so that the page does not start then. The build
// puts it inside index.html, so that it is always the page's own version, and runs before the
// body is there. The site's worker is registered here, before anything that can fail.
import { loaderState, markLoader, startedAlready, tellFailure, tellOff, tellScriptFailure } from './loading.js';

// The first failure is the one to tell.
window.addEventListener('error', (event) => {
  if (loaderState() === 'failed' || startedAlready()) return;
  const target = event.target;
  if (target && target.tagName === 'SCRIPT') {
    markLoader('failed');
    tellScriptFailure(target.getAttribute('src'), target.integrity);
  } else if (event.message) {
    markLoader('failed');
    tellFailure(`lastcoin could not start: ${event.message}.`);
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


markLoader('watching');
