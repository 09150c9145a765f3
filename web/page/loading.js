// SPDX-License-Identifier: MIT
// The loading line, over the terminal until it has started: what kept the page from starting,
// and why, as the server tells it. Enter or the button loads the page again, which recovers once
// the host serves every file; a load caught by an update (a file of another version, or one that
// failed and comes whole when asked again) loads the page again by itself, once.

let shown = false;
// The terminal removes the line once it has started.
export const startedAlready = () => !document.getElementById('loading');

// The loader, which runs before every other script, marks the page as watched for their failures,
// then as failed once one has: 'watching' or 'failed'; nothing if it did not run.
export function markLoader(state) {
  document.documentElement.dataset.loader = state;
}
export const loaderState = () => document.documentElement.dataset.loader;

export function tellFailure(text) {
  if (shown || startedAlready()) return;
  shown = true;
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
// short), or 'unknown' (no digests outside a secure context). The named file itself is not
// validated here: compiling it validates it, and this runs on every load.
export function compared(body, integrity, kind) {
  const digests = integrity && window.crypto && crypto.subtle;
  const digested = digests ? crypto.subtle.digest('SHA-256', body) : Promise.resolve(null);
  return digested.then((hash) => {
    if (hash && sameDigest(hash, integrity)) return 'same';
    if (kind === 'program' && !WebAssembly.validate(body)) return 'damaged';
    return hash ? 'other' : 'unknown';
  });
}

function sameDigest(hash, integrity) {
  const named = atob(integrity.replace(/^sha256-/, ''));
  const bytes = new Uint8Array(hash);
  return bytes.length === named.length && bytes.every((byte, i) => byte === named.charCodeAt(i));
}

const foundText = {
  other: 'it is the file of another version of lastcoin',
  damaged: 'it came cut short or damaged',
  same: 'the download failed',
  unknown: 'the download failed',
};

// What was found of the file, as { text, again }.
export const whyFound = (name, found) =>
  ({ text: `${name}: ${foundText[found]}`, again: found === 'other' || found === 'same' });

// Why a script or the program did not load, as { text, again }: the server's answer, a type the
// browser will not run, another version's file, a damaged one, or no answer; again when loading
// the page again may mend it (a file of another version, or one that comes whole when asked again).
export function whyNotLoaded(name, integrity, kind) {
  return fetch(name, { cache: 'no-store' }).then((response) => {
    const type = response.headers.get('Content-Type') || 'no type';
    if (!response.ok) {
      return { text: `${name}: the server answered ${response.status} ${response.statusText}`.trim() };
    }
    if (kind === 'script' && !/javascript|ecmascript/i.test(type)) {
      return { text: `${name}: it came as ${type}, not as JavaScript` };
    }
    return response.arrayBuffer().then((body) => compared(body, integrity, kind), () => 'unknown')
      .then((found) => whyFound(name, found));
  }, () => ({ text: `${name}: no answer from the server` }));
}

// Tells why the script did not load, or loads the page again where that may mend it.
export function tellScriptFailure(name, integrity) {
  return whyNotLoaded(name, integrity, 'script').then((why) => {
    if (!why.again || !reloadOnce()) tellFailure(`lastcoin could not load ${why.text}.`);
  });
}

// Loads the page again, unless it did so a moment ago: a host caught half way through an update,
// or a file that keeps failing, is then told as any other failure.
export function reloadOnce() {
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

// Offline play is off, and why; the game plays on, online only.
export function tellOff(why) {
  const notice = document.getElementById('offline');
  notice.textContent = `Offline play is off: ${why}.`;
  notice.hidden = false;
}
