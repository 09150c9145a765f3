// SPDX-License-Identifier: MIT
// The program's download, which the loader starts as the page loads and the page takes over.
import { handOver, stallSeconds } from './hooks.js';
import { compared, reloadOnce, whyFound, whyNotLoaded } from './loading.js';

// The program and its digest, as the page names them on its loader; none in the single-file page,
// whose program is inside its script.
export function programNamed() {
  const loader = document.querySelector('script[data-program]');
  return loader ? { wasm: loader.dataset.program, integrity: loader.dataset.integrity } : {};
}

// Starts the program's first download, for the page to take over: its failure is the page's to tell.
export function startFirst(named, heard) {
  const first = download(named, heard);
  first.module.catch(() => {});
  handOver(first);
  return first;
}

// A failure the page mends by loading again, whole, which it then does, once.
function failed(why) {
  const failure = new Error(why.text);
  failure.loadAgain = why.again && !reloadOnce();
  return failure;
}

// The pieces in one buffer, at once: a Blob's would come only once the page's scripts have run.
function joined(parts, length) {
  const whole = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole.buffer;
}

/* The program, compiled as soon as its file has come (while the page's scripts load), each piece
   told to heard as it comes, given up once nothing has come for stallSeconds; cancel gives it up
   while it is under way, and says whether it was. Its digest is the page's to name: a file of
   another version fails, and the page then loads again, whole. The digest is checked here where
   the page can (a fetch that checks it gives no byte before the last), else by the fetch. */
export function download({ wasm, integrity }, heard = () => {}) {
  const checkedHere = Boolean(integrity && window.crypto && crypto.subtle);
  const controller = new AbortController();
  let underWay = true;
  let timer = 0;
  let stalled = false;
  function watch() {
    clearTimeout(timer);
    timer = setTimeout(() => {
      stalled = true;
      controller.abort();
    }, stallSeconds * 1000);
  }
  watch();
  const fetchChecks = checkedHere ? '' : integrity || '';
  const module = fetch(wasm, { signal: controller.signal, integrity: fetchChecks }).then((response) => {
    const answer = `${response.status} ${response.statusText}`.trim();
    if (!response.ok) throw new Error(`${wasm}: the server answered ${answer}`);
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    return (function next() {
      return reader.read().then((chunk) => {
        if (chunk.done) return joined(parts, length);
        watch();
        parts.push(chunk.value);
        length += chunk.value.length;
        heard(chunk.value.length);
        return next();
      });
    })();
  }).then((body) => {
    if (!checkedHere) return body;
    return compared(body, integrity, 'program').then((found) => {
      if (found !== 'same') throw failed(whyFound(wasm, found));
      return body;
    });
  }).then((body) => WebAssembly.compile(body)).catch((error) => {
    if (stalled) throw new Error(wasm + ': nothing came for ' + stallSeconds + ' s');
    // A file whose digest is not the one named fails as a download cut short: it is fetched
    // again to tell the two apart.
    if (!(error instanceof TypeError) || !integrity) throw error;
    return whyNotLoaded(wasm, integrity, 'program').then((why) => {
      throw failed(why);
    });
  }).finally(() => {
    clearTimeout(timer);
    underWay = false;
  });
  function cancel() {
    if (underWay) controller.abort();
    return underWay;
  }
  return { module, cancel };
}
