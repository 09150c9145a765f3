import puppeteer from 'puppeteer-core';
import { browserOptions, serve } from './browsers.mjs';
const server = await serve(process.env.LASTCOIN_SITE, { asHosts: true, trickle: '/lastcoin.wasm' });
const browser = await puppeteer.launch(browserOptions().chromium);
const page = await browser.newPage();
page.on('console', (m) => console.log('console', m.text()));
await page.evaluateOnNewDocument(() => {
  const t0 = performance.now();
  window.said = [];
  new MutationObserver(() => {
    const s = document.getElementById('loading')?.textContent;
    if (s && s !== window.said.at(-1)?.[1]) window.said.push([Math.round(performance.now() - t0), s]);
  }).observe(document, { childList: true, subtree: true, characterData: true });
});
await page.goto(server.origin + '/');
await new Promise((r) => setTimeout(r, 6000));
console.log(await page.evaluate(() => JSON.stringify([window.said, typeof window.lastcoinDownload, performance.getEntriesByType('resource').map((e) => [e.name, Math.round(e.responseEnd), e.decodedBodySize])])));
await browser.close(); server.close();
