// SPDX-License-Identifier: MIT
// All the page reads or leaves on window: what its tests may set before it runs, and the
// terminal, for the browser's console.

// Seconds without a byte of the program's download before it is given up.
export const stallSeconds = typeof window.lastcoinStallSeconds === 'number' ? window.lastcoinStallSeconds : 20;
// Bytes the program may write ahead of the screen before it waits.
export const outputWindow = typeof window.lastcoinOutputWindow === 'number' ? window.lastcoinOutputWindow : 65536;

// The program's first download, which the loader starts and the page takes over.
export function handOver(first) {
  window.lastcoinDownload = first;
}
export const handedOver = () => window.lastcoinDownload;

// As docs/web.md says: keep the name.
export function showTerminal(term) {
  window.term = term;
}
