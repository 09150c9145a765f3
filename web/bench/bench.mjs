// SPDX-License-Identifier: MIT
// The site's weight and start-up time against two floors: the same terminal, alone, writing the
// menu's text from JavaScript; and the same terminal and the same program, its glue given the
// least JavaScript that runs it. Also how many loads a new version takes to show, and how long
// the pile takes to draw. Goals: a first visit at most 110 KB gzipped, the menu visible at most
// 1.3 times as late as the first floor's in Chromium and 1.15 times in Firefox, a new version
// shown by the second load, and a pile of any size drawn as quickly as a small one.
// Usage: node web/bench/bench.mjs SITE_DIR NATIVE_LASTCOIN [LOADS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {
  browserOptions, ended, freshPage, newSiteVersion, pasteCosts, serve, workerReady,
} from '../test/browsers.mjs';

const [site, native, loadsArg] = process.argv.slice(2);
const loads = Number(loadsArg || 9);
const menuEnd = '************************************************************';

// The floor: the site's terminal, as its package has it, and a page that writes the menu at once.
function floorSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lastcoin-floor-'));
  const xterm = new URL('../node_modules/@xterm/xterm/', import.meta.url);
  fs.copyFileSync(new URL('lib/xterm.js', xterm), path.join(folder, 'xterm.js'));
  fs.copyFileSync(new URL('css/xterm.css', xterm), path.join(folder, 'xterm.css'));
  const menu = execFileSync(native, { input: 'q' }).toString().replace(/\n/g, '\r\n');
  fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html><html lang="en"><head><meta charset="utf-8">
<link rel="icon" href="data:,"><link rel="stylesheet" href="xterm.css"></head><body><main id="terminal"></main>
<script src="xterm.js"></script><script>
window.term = new Terminal({ cols: 80, rows: 32, scrollback: 10000 });
term.open(document.getElementById('terminal'));
term.focus();
term.write(${JSON.stringify(menu)});
</script></body></html>`);
  return folder;
}

// The second floor: the terminal as above, and the site's own program and glue, its compile begun
// in the page's head, its output written straight to the terminal.
function secondFloorSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lastcoin-floor-program-'));
  const xterm = new URL('../node_modules/@xterm/xterm/', import.meta.url);
  fs.copyFileSync(new URL('lib/xterm.js', xterm), path.join(folder, 'xterm.js'));
  fs.copyFileSync(new URL('css/xterm.css', xterm), path.join(folder, 'xterm.css'));
  for (const file of ['lastcoin.js', 'lastcoin.wasm']) {
    fs.copyFileSync(path.join(site, file), path.join(folder, file));
  }
  fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html><html lang="en"><head><meta charset="utf-8">
<link rel="icon" href="data:,"><link rel="stylesheet" href="xterm.css">
<script>window.compiled = WebAssembly.compileStreaming(fetch('lastcoin.wasm'));</script></head>
<body><main id="terminal"></main><script src="xterm.js"></script><script src="lastcoin.js"></script><script>
window.term = new Terminal({ cols: 80, rows: 32, scrollback: 10000, convertEol: true });
term.open(document.getElementById('terminal'));
term.focus();
compiled.then((module) => createLastcoin({
  instantiateWasm(imports, receive) { receive(new WebAssembly.Instance(module, imports), module); return {}; },
  readInput: () => new Promise(() => {}),
  writeOutput(bytes) { term.write(bytes.slice()); },
})).then((program) => program.ccall('main', 'number', [], [], { async: true }));
</script></body></html>`);
  return folder;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kilobytes = (bytes) => (bytes / 1000).toFixed(1) + ' KB';

// Milliseconds from navigation to the frame that first shows the menu's last line on the
// terminal, as the page itself sees it: each page is watched from its start, on every load, as
// a wait begun from here only after the load would start too late to see it come.
async function watchedPage(browser) {
  const opened = await freshPage(browser);
  await opened.page.evaluateOnNewDocument((end) => {
    function look() {
      const buffer = window.term && window.term.buffer.active;
      for (let row = 0; buffer && row < buffer.length; row++) {
        if (buffer.getLine(row).translateToString(true) === end) {
          window.benchMenuShown = performance.now();
          return;
        }
      }
      requestAnimationFrame(look);
    }
    requestAnimationFrame(look);
  }, menuEnd);
  return opened;
}

function menuShown(page) {
  const shown = () => window.benchMenuShown;
  return page.waitForFunction(shown, { timeout: 10000 }).then((handle) => handle.jsonValue());
}

// The menu's time on first visits, each in a fresh profile so that nothing is cached, and on the
// second visit in that profile, from the worker's cache where the site has one; and the files
// the page fetched. The folders take turns, load by load, so that a machine growing busier or
// quieter meanwhile weighs on each alike.
async function timeLoads(browser, folders) {
  const servers = await Promise.all(folders.map((folder) => serve(folder)));
  const timed = folders.map(() => ({ first: [], second: [], fetched: new Set() }));
  for (let i = 0; i < loads; i++) {
    for (const [k, server] of servers.entries()) {
      const { first, second, fetched } = timed[k];
      const { page, done } = await watchedPage(browser);
      page.on('request', (request) => {
        const url = new URL(request.url());
        if (url.origin === server.origin) fetched.add(url.pathname === '/' ? 'index.html' : url.pathname.slice(1));
      });
      await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
      first.push(await menuShown(page));
      await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.getRegistration()
        .then((registration) => registration && navigator.serviceWorker.ready));
      await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
      second.push(await menuShown(page));
      await done();
    }
  }
  servers.forEach((server) => server.close());
  return timed.map(({ first, second, fetched }) => ({ first, second, fetched: [...fetched] }));
}

// The load, counted from the first after the site changed, that shows the new version, with
// loads 1 s apart and 100 ms of latency on every request, as a player reloading on a slow line.
async function loadsToUpdate(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'lastcoin-update-'));
  fs.cpSync(site, copy, { recursive: true });
  const server = await serve(copy, { asHosts: true, latency: 100 });
  const { page, done } = await watchedPage(browser);
  await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
  await menuShown(page);
  await workerReady(page);
  newSiteVersion(copy, 'new', (text) => text.replace('<title>', '<title>New: '));
  let shown = 0;
  for (let load = 1; load <= 8 && !shown; load++) {
    const started = Date.now();
    await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
    await menuShown(page);
    if ((await page.title()).startsWith('New: ')) shown = load;
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, 1000 - (Date.now() - started))));
  }
  await done();
  server.close();
  fs.rmSync(copy, { recursive: true });
  return shown || Infinity;
}

// Milliseconds of script a draw of the pile takes, for a pile of the coins given, in Chromium: the
// picture is made to draw again and again at two sizes in turn, Chromium's profiler counting the
// time in main.js and what it calls (its names are minified, so the pile's draw is not told apart
// from the rest of the page's script, which has nothing else to do meanwhile). The goal: as quick
// for 2,147,483,647 coins as for 12.
async function pileDrawTime(browser, coins, draws = 100) {
  const server = await serve(site);
  const { page, done } = await watchedPage(browser);
  await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
  await menuShown(page);
  await page.evaluate((n) => window.term.input(`n\r${n}\r`), coins);
  await page.waitForFunction((n) => document.getElementById('pile').getAttribute('aria-label')?.startsWith(n), {},
    `${coins.toLocaleString('en-US')} coins;`);
  const client = await page.createCDPSession();
  await client.send('Profiler.enable');
  await client.send('Profiler.setSamplingInterval', { interval: 50 });
  await client.send('Profiler.start');
  await page.evaluate(async (count) => {
    const pile = document.getElementById('pile');
    for (let i = 0; i < count; i++) {
      const before = pile.getAttribute('viewBox');
      pile.style.width = i % 2 ? '' : '99%';
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      while (pile.getAttribute('viewBox') === before) await frame();
    }
  }, draws);
  const { profile } = await client.send('Profiler.stop');
  await done();
  server.close();
  const parents = new Map();
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  for (const node of profile.nodes) for (const child of node.children || []) parents.set(child, node.id);
  const inDraw = (id) => {
    for (let at = id; at !== undefined; at = parents.get(at)) {
      if (nodes.get(at).callFrame.url.endsWith('/main.js')) return true;
    }
    return false;
  };
  const microseconds = profile.samples.reduce((sum, id, i) => sum + (inDraw(id) ? profile.timeDeltas[i] : 0), 0);
  return microseconds / 1000 / draws;
}

// A paste of 2 MB (a million answers) at the menu, typed, or 10 MB through the clipboard, in
// Chromium: its longest stall, the heap's growth and how soon Ctrl-C's end line shows. The goals:
// under 200 ms, under 64 MB, under a second.
async function bigPasteCosts(browser, clipboard) {
  const server = await serve(site);
  const { page, done } = await watchedPage(browser);
  await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
  await menuShown(page);
  const interrupt = (p) => p.evaluate(() => window.term.input('\x03'));
  const costs = await pasteCosts(page, (clipboard ? 5 : 1) * 2 ** 20, interrupt, ended(130), 30000, clipboard);
  await done();
  server.close();
  return costs;
}

function weight(folder, files) {
  let raw = 0;
  let gzipped = 0;
  for (const file of files) {
    const data = fs.readFileSync(path.join(folder, file));
    raw += data.length;
    gzipped += zlib.gzipSync(data, { level: 9 }).length;
  }
  return { raw, gzipped };
}

const floors = [floorSite(), secondFloorSite()];
const goals = { chromium: 1.3, firefox: 1.15 };
for (const [name, options] of Object.entries(browserOptions())) {
  const browser = await puppeteer.launch(options);
  const [page, bare, programmed] = await timeLoads(browser, [site, ...floors]);
  const updates = [];
  for (let i = 0; i < 5; i++) updates.push(await loadsToUpdate(browser));
  await browser.close();
  const sent = weight(site, page.fetched);
  const isFile = (file) => fs.statSync(path.join(site, file)).isFile();
  const files = fs.readdirSync(site, { recursive: true }).filter(isFile);
  const all = weight(site, files);
  console.log(`${name}: the page fetches ${page.fetched.join(', ')}`);
  // The worker then keeps every file of the site, so a first visit brings the whole folder.
  console.log(`  the page: ${kilobytes(sent.raw)} raw, ${kilobytes(sent.gzipped)} gzipped (goal <= 110 KB);` +
    ` with what the worker keeps, the whole folder: ${kilobytes(all.raw)} raw, ${kilobytes(all.gzipped)} gzipped`);
  // A ratio is the median of each load's against the other's load beside it.
  const ratio = (over, under) => median(over.first.map((time, i) => time / under.first[i])).toFixed(2);
  const ms = (times) => median(times).toFixed(0) + ' ms';
  console.log(`  menu visible after ${ms(page.first)}; floor ${ms(bare.first)}; ratio ${ratio(page, bare)}` +
    ` (goal <= ${goals[name]}), medians of ${loads} cold loads each`);
  console.log(`  second floor (the terminal and the program alone): ${ms(programmed.first)}; the page against` +
    ` it ${ratio(page, programmed)}, it against the first floor ${ratio(programmed, bare)}`);
  console.log(`  second visit: menu after ${ms(page.second)}; floor ${ms(bare.second)}` +
    ` (the site from its worker; the floor fetched again, as the bench's server forbids caching)`);
  console.log(`  a new version showed on load ${updates.join(', ')} after the change, in 5 tries` +
    ' (goal: 2nd at most; loads 1 s apart, 100 ms latency)');
}
floors.forEach((floor) => { fs.rmSync(floor, { recursive: true }); });

const chromium = await puppeteer.launch(browserOptions().chromium);
const drawn = [];
for (const coins of [12, 60, 2147483647]) {
  const time = await pileDrawTime(chromium, coins);
  drawn.push(`${coins.toLocaleString('en-US')} coins ${time.toFixed(2)} ms`);
}
await chromium.close();
console.log(`chromium: the pile drawn in ${drawn.join(', ')} of script a draw` +
  ' (goal: no more for the largest pile than for the most coins drawn one by one)');
const pasting = await puppeteer.launch(browserOptions().chromium);
for (const [what, clipboard] of [['a paste of 2 MB', false], ['a clipboard paste of 10 MB', true]]) {
  const paste = await bigPasteCosts(pasting, clipboard);
  console.log(`chromium: ${what}: longest stall ${paste.stall.toFixed(0)} ms (goal < 200),` +
    ` heap +${(paste.growth / 2 ** 20).toFixed(1)} MB (goal < 64 MB),` +
    ` Ctrl-C's end line after ${paste.answered.toFixed(0)} ms (goal < 1,000)`);
}
await pasting.close();
