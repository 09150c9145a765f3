// SPDX-License-Identifier: MIT
// Offline play: served over HTTP(S), the site keeps itself for play without a network, through
// its worker; the single-file page, which has no manifest, has no worker either. Whatever keeps
// the worker from keeping the site is told, and the game plays online.
import { tellOff } from './loading.js';

/* The worker comes once the page and the program are in (program: the download's promise), so
   that its copies of them never compete with them; it is asked at once whether there is a new
   version, which the browser would otherwise look for only seconds later, too late for the next
   load to have it. */
export function keepSite(program) {
  const installable = /^https?:$/.test(location.protocol) && document.querySelector('link[rel="manifest"]');
  if (!navigator.serviceWorker || !installable) return;
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data && event.data.lastcoinNotKept) tellNotKept(event.data.lastcoinNotKept);
  });
  window.addEventListener('load', () => {
    Promise.resolve(program).catch(() => {}).then(() => navigator.serviceWorker.register(workerAddress()))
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
