// SPDX-License-Identifier: MIT
// The site in WebKit, the engine of every browser on iOS: whole games typed on the keyboard and
// tapped on the keypad, held to the native program's terminal, and the transcript. Runs under
// xvfb-run; WEBKIT_DRIVER names WebKitWebDriver when it is not on PATH. LASTCOIN_SITE is the built
// site (see dialogue.mjs for the rest).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { serve } from './browsers.mjs';
import { keys, onLinuxTerminal, play, shownTranscript, transcriptOf, waitForScreen } from './dialogue.mjs';
import { newSession, startDriver } from './webdriver.mjs';

const site = process.env.LASTCOIN_SITE;
assert.ok(site, 'LASTCOIN_SITE must name the site');
const driverProgram = process.env.WEBKIT_DRIVER || execFileSync('sh', ['-c', 'command -v WebKitWebDriver'], { encoding: 'utf8' }).trim();

// The keys as WebDriver sends them: Enter, Backspace, and Control chords released at once.
const webdriverKeys = { '\r': '\ue007', '\x7f': '\ue003', '\x04': '\ue009d\ue000', '\x03': '\ue009c\ue000' };
const typeKeys = (page, text) => page.sendKeys('.xterm-helper-textarea', [...text].map((key) => webdriverKeys[key] || key).join(''));

const buttonNames = { '\r': 'Enter', '\x7f': 'Backspace', '\x04': 'Ctrl-D', '\x03': 'Ctrl-C' };
async function clickKeypad(page, text) {
  for (const key of text) {
    await page.clickOn((name) => [...document.querySelectorAll('#keypad button')].find((each) => each.textContent === name),
      buttonNames[key] || key);
  }
}

describe('webkit', () => {
  let driver;
  let server;
  let page;
  before(async () => {
    server = await serve(site);
    driver = await startDriver(driverProgram);
    page = await newSession(driver);
  });
  after(async () => {
    await page?.close();
    driver?.stop();
    server?.close();
  });

  async function open() {
    await page.goto(server.origin + '/');
    await waitForScreen(page, onLinuxTerminal(keys('q\r')).snapshots[0]);
  }

  const scenarios = {
    'a game won': keys('n\r', '3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r'),
    'rejected answers, then Ctrl-D at a move prompt': keys('n\r', '0\r', 'abc\r', '4\r', 'p\r', '0\r', '9\r', 'x\r', '\x04'),
    // WebKitGTK's driver turns Control-u into Control-\, so Ctrl-U is left to the other engines.
    'Backspace editing': keys('n\r', '12\x7f\x7f7\r', 'm\r', '9\x7f4\r', 'm\x7fq\r'),
    'Ctrl-C at a move prompt': keys('p\r', '\x03'),
  };
  for (const [scenario, steps] of Object.entries(scenarios)) {
    test(`${scenario}, typed`, async () => {
      await open();
      await play(page, steps, typeKeys);
    });
  }

  test('a whole game on the keypad, the transcript exact', async () => {
    await open();
    const steps = keys('n\r', '12\x7f\x7f3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r');
    await page.clickOn(() => document.getElementById('keypad-switch'));
    await play(page, steps, clickKeypad);
    assert.deepEqual(await shownTranscript(page), transcriptOf(steps));
  });
});
