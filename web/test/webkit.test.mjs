// SPDX-License-Identifier: MIT
// The site in WebKit, the engine of every browser on iOS: whole games typed on the keyboard,
// tapped on the keypad and on Take buttons, held to the native program's terminal, the pile and
// the transcript; and the coach. Runs under
// xvfb-run; WEBKIT_DRIVER names WebKitWebDriver when it is not on PATH. LASTCOIN_SITE is the built
// site (see dialogue.mjs for the rest).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { onPath, serve } from './browsers.mjs';
import {
  keypadButton, keypadGame, keys, menuScreen, pastedOnLinuxTerminal, pasteKeys, pastes, patience, play, scenarios,
  shownTranscript, takeGames, takes, transcriptOf, waitForScreen,
} from './dialogue.mjs';
import { newSession, startDriver } from './webdriver.mjs';

const site = process.env.LASTCOIN_SITE;
assert.ok(site, 'LASTCOIN_SITE must name the site');
const driverProgram = process.env.WEBKIT_DRIVER || onPath('WebKitWebDriver');

// The keys as WebDriver sends them: Enter, Backspace, and Control chords released at once.
const webdriverKeys = { '\r': '\ue007', '\x7f': '\ue003', '\x04': '\ue009d\ue000', '\x03': '\ue009c\ue000' };
const typeKeys = (page, text) => page.sendKeys('.xterm-helper-textarea',
  [...text].map((key) => webdriverKeys[key] || key).join(''));

async function clickKeypad(page, text) {
  for (const key of text) {
    await page.clickOn(keypadButton, key);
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
    await waitForScreen(page, menuScreen());
  }

  // WebKitGTK's driver turns Control-u into Control-\, so Ctrl-U is left to the other engines.
  const typable = [...Object.entries(scenarios).filter(([name]) => !name.includes('Ctrl-U')),
    ['Backspace editing', keys('n\r', '12\x7f\x7f7\r', 'm\r', '9\x7f4\r', 'm\x7fq\r')]];
  for (const [scenario, steps] of typable) {
    test(`${scenario}, typed`, async () => {
      await open();
      await play(page, steps, typeKeys);
    });
  }

  for (const [paste, steps] of Object.entries(pastes)) {
    test(`pasted: ${paste}`, async () => {
      await open();
      await play(page, steps, pasteKeys, pastedOnLinuxTerminal(steps));
    });
  }

  const clickOn = (page, selector) => page.clickOn((found) => document.querySelector(found), selector);
  for (const [game, { steps, taken }] of Object.entries(takeGames)) {
    test(`${game}, every take by its Take button, screen by screen as typed`, async () => {
      await open();
      const byButtons = takes(typeKeys, clickOn);
      await play(page, steps, byButtons);
      assert.equal(byButtons.taken, taken);
    });
  }

  // Polls the page until the function returns something, as WebDriver has no wait of its own.
  async function waitUntil(fn) {
    for (const deadline = Date.now() + patience; Date.now() < deadline;) {
      const value = await page.evaluate(fn);
      if (value) return value;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error(`never: ${fn}`);
  }

  test('the coach: a Hint at a take, the review of a mistake, and the score', async () => {
    // The score of the games the session played before is kept by the browser: cleared here.
    await open();
    await page.evaluate(() => localStorage.clear());
    await open();
    await typeKeys(page, 'n\r5\rp\r');
    await waitUntil(() => !document.getElementById('hint').disabled);
    await clickOn(page, '#hint');
    const advice = await waitUntil(() => /^Take/.test(document.getElementById('advice').textContent)
      && document.getElementById('advice').textContent);
    assert.match(advice, /^Take 1: it leaves 4, a multiple of 4, from which every take loses\./);
    await typeKeys(page, '2\r');
    assert.deepEqual(await waitUntil(() => !document.getElementById('review').hidden
      && [...document.querySelectorAll('#your-takes li span')].map((item) => item.textContent)),
    ['5 coins, you took 2: lost the win (take 1 would have kept it)']);
    assert.equal(await page.evaluate(() => document.getElementById('score').textContent), 'You 0 · Computer 1');
  });

  // Every coin, both players and the words inside the picture's box, and the box inside the view.
  for (const [shape, width, height] of [['portrait', 600, 900], ['landscape', 900, 600]]) {
    test(`the whole picture shows in ${shape}`, async () => {
      const usual = await page.size();
      await page.resize(width, height);
      await open();
      const outside = await waitUntil(() => {
        const pile = document.getElementById('pile');
        const parts = [...pile.querySelectorAll('.coin, text')];
        // The menu's twelve coins, the words on a line or more, and the two players.
        if (!pile.classList.contains('known') || parts.length < 12 + 1 + 2) return false;
        const box = pile.getBoundingClientRect();
        const within = (rect, room) => rect.left >= room.left - 1 && rect.right <= room.right + 1
          && rect.top >= room.top - 1 && rect.bottom <= room.bottom + 1;
        const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
        const outside = parts.filter((part) => !within(part.getBoundingClientRect(), box));
        return [within(box, view) ? [] : [`the picture ${JSON.stringify(box)}`],
          ...outside.map((part) => part.textContent || 'a coin')].flat();
      });
      await page.resize(usual.width, usual.height);
      assert.deepEqual(outside, []);
    });
  }

  // Held upright: How to win at the menu, and the longest hint (numbers in the billions) whole.
  test('in portrait, How to win opens at the menu and the longest hint shows whole', async () => {
    const usual = await page.size();
    await page.resize(400, 800);
    await open();
    await clickOn(page, '#how-switch');
    const strategy = await waitUntil(() => !document.getElementById('how').hidden
      && document.getElementById('strategy').textContent);
    assert.ok(strategy.startsWith('Leave the computer a multiple of 4 coins after each of your takes. With at' +
      ' most 3 a turn and the last coin winning, the player to move loses from the'), strategy);
    await clickOn(page, '#how-switch');
    await typeKeys(page, 'n\r2147483646\rm\r1000000000\rl\rp\r');
    await waitUntil(() => !document.getElementById('hint').disabled);
    await clickOn(page, '#hint');
    const shown = await waitUntil(() => {
      const box = document.getElementById('message');
      const advice = document.getElementById('advice').textContent;
      return /^Take/.test(advice) && { advice, room: box.clientHeight, needed: box.scrollHeight };
    });
    await page.resize(usual.width, usual.height);
    assert.ok(shown.needed <= shown.room + 1, JSON.stringify(shown));
  });

  test('a whole game on the keypad, the transcript exact', async () => {
    await open();
    await page.clickOn(() => document.getElementById('keypad-switch'));
    await play(page, keypadGame, clickKeypad);
    assert.deepEqual(await shownTranscript(page), transcriptOf(keypadGame));
  });
});
