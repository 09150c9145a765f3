// SPDX-License-Identifier: MIT
// Plays the site in real browsers, with typed keys, and holds what the terminal shows to
// what a Linux terminal shows for the native program given the same keys at the same
// moments: the dialogue the C++ tests check byte for byte, echo and line editing included.
// LASTCOIN_SITE is the built site, LASTCOIN_NATIVE the native program, LASTCOIN_TRANSCRIPT the
// recorder of its terminal (tests/transcript.cpp), and LASTCOIN_SINGLE_FILE the single-file page
// when there is one; CHROMIUM and FIREFOX name the browsers when they are
// not chromium and firefox-esr on PATH.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { browserOptions, serve, screenRows } from './browsers.mjs';

const site = process.env.LASTCOIN_SITE;
const nativeProgram = process.env.LASTCOIN_NATIVE;
const singleFile = process.env.LASTCOIN_SINGLE_FILE;
const recorder = process.env.LASTCOIN_TRANSCRIPT;
assert.ok(site && nativeProgram && recorder,
  'LASTCOIN_SITE, LASTCOIN_NATIVE and LASTCOIN_TRANSCRIPT must name the site, the native program and its recorder');

const patience = 10000;
const ended = (status) => `[lastcoin ended with status ${status}; press Enter to play again]`;

// The native program on a pseudo-terminal, given the same steps.
function onLinuxTerminal(steps) {
  const args = [nativeProgram, ...steps.flatMap((step) => (step.ahead ? ['--ahead', step.keys] : [step.keys]))];
  return JSON.parse(execFileSync(recorder, args, { encoding: 'utf8' }));
}

// What the page shows once the run has ended: the run's screen, then the page's own line.
function endedScreen(native) {
  const [row, col] = native.cursor;
  return [...native.final.slice(0, col > 0 ? row + 1 : row), ended(native.status)];
}

async function waitForScreen(page, expected) {
  const deadline = Date.now() + patience;
  let rows;
  while (Date.now() < deadline) {
    rows = await screenRows(page);
    if (JSON.stringify(rows) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.deepEqual(rows, expected);
}

const namedKeys = {
  '\r': ['Enter'], '\x7f': ['Backspace'], '\x04': ['Control', 'KeyD'], '\x03': ['Control', 'KeyC'], '\x15': ['Control', 'KeyU'],
};

async function typeKeys(page, keys) {
  for (const key of keys) {
    const chord = namedKeys[key];
    if (!chord) await page.keyboard.type(key);
    else if (chord.length === 1) await page.keyboard.press(chord[0]);
    else {
      await page.keyboard.down(chord[0]);
      await page.keyboard.press(chord[1]);
      await page.keyboard.up(chord[0]);
    }
  }
}

// Types each step once the screen shows what the Linux terminal showed at that moment.
async function play(page, steps) {
  const native = onLinuxTerminal(steps);
  const typed = steps.filter((step) => !step.ahead);
  for (let i = 0; i < typed.length; i++) {
    await waitForScreen(page, native.snapshots[i]);
    await typeKeys(page, typed[i].keys);
  }
  await waitForScreen(page, endedScreen(native));
  return native;
}

const keys = (...lines) => lines.map((line) => ({ keys: line }));

const scenarios = {
  'every command, then q': keys('n\r', '5\r', 'm\r', '2\r', 'l\r', 'w\r', 'c\r', 'u\r', 'N\r', 'q\r'),
  'a game won': keys('n\r', '3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r'),
  'a game lost, with the computer moving first': keys('n\r', '3\r', 'm\r', '1\r', 'c\r', 'p\r', '1\r', 'c\r', 'q\r'),
  'rejected answers, then Ctrl-D at a move prompt': keys('n\r', '0\r', 'abc\r', '4\r', 'p\r', '0\r', '9\r', 'x\r', '\x04'),
  'Backspace and Ctrl-U editing': keys('n\r', '12\x7f\x7f7\r', 'm\r', '99\x154\r', 'm\x7fq\r'),
  'Ctrl-D at the menu': keys('\x04'),
  'Ctrl-C at a move prompt': keys('p\r', '\x03'),
};

const browsers = browserOptions();
let server;
before(async () => {
  server = await serve(site);
});
after(() => server.close());

for (const [name, options] of Object.entries(browsers)) {
  describe(name, () => {
    let browser;
    let problems;
    before(async () => {
      browser = await puppeteer.launch(options);
    });
    after(async () => {
      await browser.close();
    });

    // A fresh page, with every console error and every request for anything off the site noted.
    async function open(prepare, address = server.origin + '/') {
      const origin = new URL(address).origin === 'null' ? address : new URL(address).origin;
      problems = [];
      const page = await browser.newPage();
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console: ${message.text()}`);
      });
      page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
      page.on('request', (request) => {
        const url = request.url();
        if (!url.startsWith(origin) && !url.startsWith('data:')) problems.push(`request: ${url}`);
      });
      if (prepare) await prepare(page);
      await page.goto(address, { waitUntil: 'domcontentloaded' });
      return page;
    }

    async function close(page) {
      await page.close();
      assert.deepEqual(problems, []);
    }

    for (const [scenario, steps] of Object.entries(scenarios)) {
      test(scenario, async () => {
        const page = await open();
        await play(page, steps);
        await close(page);
      });
    }

    test('Enter after the end plays again from the default settings', async () => {
      const page = await open();
      const native = await play(page, keys('n\r', '5\r', 'q\r'));
      await typeKeys(page, '\r');
      await waitForScreen(page, [...endedScreen(native), '', ...native.snapshots[0]]);
      await close(page);
    });

    // A page whose program arrives only once release() is called.
    async function openHeld() {
      let release;
      const loaded = new Promise((resolve) => (release = resolve));
      const page = await open(async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (request) => {
          if (request.url().endsWith('.wasm')) loaded.then(() => request.continue());
          else request.continue();
        });
      });
      await page.waitForFunction(() => window.term !== undefined);
      return { page, release };
    }

    test('keys typed before the program has loaded are kept', async () => {
      const { page, release } = await openHeld();
      const ahead = [{ keys: 'n\r7\rw\r', ahead: true }, { keys: 'q\r' }];
      const native = onLinuxTerminal(ahead);
      await typeKeys(page, ahead[0].keys);
      release();
      await waitForScreen(page, native.snapshots[0]);
      await typeKeys(page, ahead[1].keys);
      await waitForScreen(page, endedScreen(native));
      await close(page);
    });

    test('Ctrl-C while the program loads ends that run, and Enter plays a fresh one', async () => {
      const { page, release } = await openHeld();
      await typeKeys(page, '\x03');
      await waitForScreen(page, ['^C', ended(130)]);
      // The ended run's program arrives and starts first, its start queued on the program's
      // arrival ahead of any later run's: it must neither show nor take anything.
      const arrived = page.waitForResponse((response) => response.url().endsWith('.wasm'));
      release();
      await arrived;
      await typeKeys(page, '\r');
      await waitForScreen(page, ['^C', ended(130), '', ...onLinuxTerminal(keys('q\r')).snapshots[0]]);
      await close(page);
    });

    test('the single-file page plays from file://', { skip: !singleFile }, async () => {
      const page = await open(undefined, pathToFileURL(path.resolve(singleFile)).href);
      await play(page, keys('n\r', '3\r', 'p\r', '3\r', 'c\r', 'q\r'));
      await close(page);
    });

    test('the terminal has the focus, draws every glyph as wide as the next, and a screen reader reads the menu', async () => {
      const page = await open();
      await waitForScreen(page, onLinuxTerminal(keys('q\r')).snapshots[0]);
      const looks = await page.evaluate(() => {
        const context = document.createElement('canvas').getContext('2d');
        const style = getComputedStyle(document.querySelector('.xterm-rows'));
        context.font = `${style.fontSize} ${style.fontFamily}`;
        const widths = new Set(['i', 'W', '*', ' ', '0'].map((glyph) => context.measureText(glyph).width));
        return {
          focused: document.activeElement === window.term.textarea,
          widths: widths.size,
        };
      });
      assert.ok(looks.focused);
      assert.equal(looks.widths, 1);
      // The screen reader's view of the terminal is refreshed at most once a second.
      await page.waitForFunction(
        () => document.querySelector('.xterm-accessibility-tree')?.textContent.includes('Smart version:'),
        { timeout: patience });
      await close(page);
    });
  });
}
