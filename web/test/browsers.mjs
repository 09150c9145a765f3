// SPDX-License-Identifier: MIT
// What the site's tests and its benchmark share: the browsers, a static server for the
// site on 127.0.0.1, and the terminal's text as rows.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

export function onPath(name) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    return undefined;
  }
}

// Chromium is kept off the network it would otherwise try to reach; as root it needs
// --no-sandbox, which a user's browser never gets from here.
export function browserOptions() {
  const root = process.getuid?.() === 0;
  const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])];
  return {
    chromium: {
      browser: 'chrome', executablePath: process.env.CHROMIUM || onPath('chromium'), headless: true,
      args: chromiumArgs,
    },
    firefox: { browser: 'firefox', executablePath: process.env.FIREFOX || onPath('firefox-esr'), headless: true },
  };
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.txt': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// Serves the folder as any static host would, with no special headers, or as the common
// static hosts do, gzipped, cached for ten minutes and revalidated by content ({ asHosts: true }),
// each answer given after the latency in milliseconds, with vary added to its Vary header, and
// index.html redirected to its folder where redirectIndex asks, the file named cut cut short, the
// one named trickle sent 1 KB at a time, 100 ms apart (server.trickled: when each piece went, with
// the bytes sent by then), the one named mislabelled said to be
// gzipped though it is not, and the headers given added to every file's answer; resolves with the
// server, its origin set.
export function serve(folder, { asHosts = false, latency = 0, vary = '', redirectIndex = false, cut = '',
  trickle = '', mislabelled = '', headers = {} } = {}) {
  const root = path.resolve(folder);
  let cutting = Boolean(cut);
  const answer = (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    // As over a connection lost for a moment: cut short, the browser's own tries too, until the
    // page asks for a file past every cache (as it does to tell why one failed).
    cutting &&= request.headers.pragma !== 'no-cache';
    if (name === cut && cutting) {
      const body = fs.readFileSync(path.join(root, name));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Content-Length': body.length });
      response.write(body.subarray(0, body.length >> 1), () => response.destroy());
      return;
    }
    if (name === mislabelled) {
      response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Content-Encoding': 'gzip' });
      response.end(fs.readFileSync(path.join(root, name)));
      return;
    }
    if (name === trickle) {
      const body = fs.readFileSync(path.join(root, name));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Content-Length': body.length });
      const piece = 1024;
      const send = (at) => {
        if (at >= body.length) return response.end();
        server.trickled.push([Date.now(), Math.min(at + piece, body.length)]);
        return response.write(body.subarray(at, at + piece), () => setTimeout(send, 100, at + piece));
      };
      send(0);
      return;
    }
    // As some hosts do: an index.html is sent to its folder's address.
    if (redirectIndex && name.endsWith('/index.html')) {
      response.writeHead(301, { Location: './' }).end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    if (!asHosts) {
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
      fs.createReadStream(file).pipe(response);
      return;
    }
    const tag = `"${crypto.createHash('sha256').update(fs.readFileSync(file)).digest('base64url').slice(0, 22)}"`;
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, { 'Cache-Control': 'max-age=600', ETag: tag }).end();
      return;
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && !type.startsWith('image/png');
    const varies = [...(gzip ? ['Accept-Encoding'] : []), ...(vary ? [vary] : [])].join(', ');
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'max-age=600', ETag: tag,
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}), ...(varies ? { Vary: varies } : {}), ...headers });
    const stream = fs.createReadStream(file);
    (gzip ? stream.pipe(zlib.createGzip({ level: 9 })) : stream).pipe(response);
  };
  const server = http.createServer((request, response) => {
    if (latency > 0) setTimeout(() => answer(request, response), latency);
    else answer(request, response);
  });
  server.trickled = [];
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.origin = `http://127.0.0.1:${server.address().port}`;
      resolve(server);
    });
  });
}

// The page's own line once a run has ended: what ended it, in words (a signal's key is known by its
// status), and the status.
export function ended(status, how = { 130: 'stopped by Ctrl-C', 131: 'stopped by Ctrl-\\' }[status]) {
  return `[lastcoin ${how ? how + ', status' : 'ended with status'} ${status}; press Enter to play again]`;
}

const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');
const integrity = (data) => `sha256-${crypto.createHash('sha256').update(data).digest('base64')}`;

// Makes the site in the folder a new version: its page changed by the function, and any other
// file by its own in scripts (a name to a function); the digests in the page and the worker made
// anew, and the worker given the version's name.
export function newSiteVersion(folder, version, change, scripts = {}) {
  const digests = [];
  const renamed = [];
  for (const [name, changeScript] of Object.entries(scripts)) {
    const file = path.join(folder, name);
    const old = fs.readFileSync(file, 'utf8');
    const text = changeScript(old);
    fs.writeFileSync(file, text);
    digests.push([sha256(old), sha256(text)]);
    renamed.push([integrity(old), integrity(text)]);
  }
  const index = path.join(folder, 'index.html');
  const old = fs.readFileSync(index, 'utf8');
  const page = renamed.reduce((text, [from, to]) => text.replaceAll(from, to), change(old));
  fs.writeFileSync(index, page);
  digests.push([sha256(old), sha256(page)]);
  const worker = path.join(folder, 'sw.js');
  const template = fs.readFileSync(worker, 'utf8');
  const code = template.replace(/const version = '[^']*'/, `const version = '${version}'`);
  assert.notEqual(code, template, 'the worker names its version');
  fs.writeFileSync(worker, digests.reduce((text, [from, to]) => text.replaceAll(from, to), code));
}

// What a paste of the lines of answers costs the page at the menu: the event loop's longest stall
// from the paste on and the times it came round meanwhile (a timer that should tick every 20 ms),
// the heap's growth after 5 s, the rows scrolled off by then, and the milliseconds from
// interrupt(page) (Ctrl-C) to the end line; the lines typed, or pasted through the clipboard.
// Pastes the text, repeated the times given, as a clipboard's paste into the terminal (run in the page).
export function clipboardPaste(text, times = 1) {
  const clipboardData = new DataTransfer();
  clipboardData.setData('text/plain', text.repeat(times));
  const event = new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true });
  document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
}

export async function pasteCosts(page, lines, interrupt, endLine, patience, clipboard = false) {
  const client = await page.createCDPSession();
  await client.send('HeapProfiler.collectGarbage');
  const before = (await client.send('Runtime.getHeapUsage')).usedSize;
  await page.evaluate((count, clipboard) => {
    window.stall = 0;
    window.ticks = 0;
    let last = performance.now();
    setInterval(() => {
      const now = performance.now();
      window.stall = Math.max(window.stall, now - last - 20);
      window.ticks++;
      last = now;
    }, 20);
    if (!clipboard) setTimeout(() => window.term.input('w\r'.repeat(count)), 100);
  }, lines, clipboard);
  if (clipboard) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    await page.evaluate(clipboardPaste, 'w\n', lines);
  }
  await new Promise((resolve) => setTimeout(resolve, 5000));
  await client.send('HeapProfiler.collectGarbage');
  const growth = (await client.send('Runtime.getHeapUsage')).usedSize - before;
  const { stall, ticks } = await page.evaluate(() => ({ stall: window.stall, ticks: window.ticks }));
  const scrolled = await page.evaluate(() => window.term.buffer.active.baseY);
  const pressed = Date.now();
  await interrupt(page);
  await page.waitForFunction((line) => {
    const buffer = window.term.buffer.active;
    for (let row = buffer.length - 1; row >= Math.max(0, buffer.length - 5); row--)
      if (buffer.getLine(row).translateToString(true) === line) return true;
    return false;
  }, { polling: 'raf', timeout: patience }, endLine);
  await client.detach();
  return { stall, ticks, growth, scrolled, answered: Date.now() - pressed };
}

// Resolves once the site's worker controls the page and has kept every file, with this site's caches.
export function workerReady(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      });
    }
    return (await caches.keys()).filter((name) => name.startsWith('lastcoin-'));
  });
}

// A page in a fresh profile of the browser, so that no earlier page's worker serves it, with its
// problems noted as they come; done() closes the profile.
export async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  return { page, problems: noteProblems(page), done: () => context.close() };
}

// Every console error and uncaught error of the page, as they come.
export function noteProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  return problems;
}

// The terminal's lines as text, each line's wrapped rows joined: cells never written are left
// out, and so are empty lines at the end.
export function screenRows(page) {
  return page.evaluate(() => {
    const buffer = window.term ? window.term.buffer.active : { length: 0 };
    const rows = [];
    for (let i = 0; i < buffer.length; i++) {
      const line = buffer.getLine(i);
      const wraps = i + 1 < buffer.length && buffer.getLine(i + 1).isWrapped;
      const text = line.translateToString(!wraps);
      if (line.isWrapped && rows.length > 0) rows[rows.length - 1] += text;
      else rows.push(text);
    }
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    return rows;
  });
}
