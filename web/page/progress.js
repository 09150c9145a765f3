// SPDX-License-Identifier: MIT
// The loading line says how much of the page has come, as it comes, of the total the build names
// on it: the program piece by piece, the page's scripts each once it is in (the browser
// tells a file's size only then). It stops once the terminal has taken its place or it tells why
// the page did not start (a failure's line has a button, or a link).
const kilobytes = (bytes) => Math.round(bytes / 1024);

export function showProgress() {
  let program = 0;
  const timer = setInterval(tell, 250);
  function tell() {
    const loading = document.getElementById('loading');
    if (!loading || loading.firstElementChild) {
      if (loading || document.readyState !== 'loading') clearInterval(timer);
      return;
    }
    const total = Number(loading.dataset.bytes);
    const files = new Set([...document.querySelectorAll('script[src]')].map((script) => script.src));
    const come = performance.getEntriesByType('resource').filter((entry) => files.has(entry.name))
      .reduce((sum, entry) => sum + entry.decodedBodySize, program);
    loading.textContent = `Loading lastcoin: ${kilobytes(Math.min(come, total))} of ${kilobytes(total)} KB`;
  }
  return { heard(bytes) { program += bytes; } };
}
