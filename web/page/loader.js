// SPDX-License-Identifier: MIT
// Until the terminal has started, says what kept it from starting: a script that did not load,
// or one that failed as it ran. It runs first, and marks the page as watched, so that the page
// can tell when it did not run, and as failed, so that the page does not start then. The build
// puts it inside index.html, so that it is always the page's own version, and runs before the
// body is there. The site's worker is registered here, before anything that can fail, and the
// program's download is started.
import { loaderState, markLoader, startedAlready, tellFailure, tellScriptFailure } from './loading.js';
import { programNamed, startFirst } from './download.js';
import { showProgress } from './progress.js';
import { keepSite } from './worker.js';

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

// The program comes as the page is parsed, and the loading line says how much has come.
const named = programNamed();
const first = named.wasm && startFirst(named, showProgress().heard);
keepSite(first && first.module);
markLoader('watching');
