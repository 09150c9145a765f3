// SPDX-License-Identifier: MIT
// The site on phones, as Chromium emulates them (touch, a mobile viewport): the terminal fits and
// re-fits, a whole game plays by taps on the keypad, by taps on Take buttons that fit above it,
// and by text that comes without key events (as soft keyboards and dictation send it), and axe
// finds nothing wrong, on a phone and on a desktop; and in Firefox at the phones' sizes, the Take
// buttons, the picture and the hints. LASTCOIN_SITE is the built site (see dialogue.mjs for the
// rest).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';
import { browserOptions, serve } from './browsers.mjs';
import {
  keypad, keypadGame, openAtMenu, patience, play, pressing, shownTranscript, takeGames, takes, transcriptOf,
} from './dialogue.mjs';

const site = process.env.LASTCOIN_SITE;
assert.ok(site, 'LASTCOIN_SITE must name the site');
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const phones = {
  'portrait 360×740': { width: 360, height: 740 },
  'portrait 390×844': { width: 390, height: 844 },
  'landscape 844×390': { width: 844, height: 390 },
  'landscape 740×360': { width: 740, height: 360 },
};
// Small phones, their browsers' bars shown, and one held sideways.
const shortViews = [{ width: 375, height: 553 }, { width: 360, height: 540 }, { width: 320, height: 540 },
  { width: 540, height: 320 }];
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0.0.0 Mobile Safari/537.36';
const keypadNames = [...'0123456789-nmwlcupq', 'Backspace', 'Enter', 'Ctrl-D', 'Ctrl-C'];
const game = keypadGame;

const asPhone = ({ width, height }) => ({
  viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: width > height },
  userAgent,
});

// Where the terminal, its cursor's row and the keypad are, in CSS pixels of the view.
function layout(page) {
  return page.evaluate(() => {
    const term = window.term;
    const box = (element) => {
      const { left, right, top, bottom } = element.getBoundingClientRect();
      return { left, right, top, bottom };
    };
    const named = (key) => ({ name: key.textContent, ...box(key) });
    const buffer = term.buffer.active;
    const wrapped = [];
    for (let i = 0; i < buffer.length; i++) if (buffer.getLine(i).isWrapped) wrapped.push(i);
    return {
      cols: term.cols,
      rows: term.rows,
      fontSize: term.options.fontSize,
      screen: box(document.querySelector('.xterm-screen')),
      cursorRow: box(document.querySelectorAll('.xterm-rows > div')[buffer.cursorY]),
      keypad: document.getElementById('keypad').hidden ? null : box(document.getElementById('keypad')),
      keys: [...document.querySelectorAll('#keypad button')].map(named),
      takes: [...document.querySelectorAll('#takes button')].map(named),
      wrapped,
      view: { width: window.visualViewport.width, height: window.visualViewport.height },
    };
  });
}

// A key's shorter side, which a finger must be able to hit.
const shortSide = (key) => Math.min(key.right - key.left, key.bottom - key.top);

function assertFits(facts, { width, height }) {
  assert.ok(facts.screen.left >= 0 && facts.screen.right <= width, `terminal ${JSON.stringify(facts.screen)}`);
  assert.ok(facts.cols >= 60 && facts.cols <= 80, `${facts.cols} columns`);
  if (width >= 800) assert.equal(facts.cols, 80, 'a wide view has 80 columns');
  assert.ok(facts.keypad, 'the keypad shows for touch');
  const { cursorRow } = facts;
  assert.ok(cursorRow.top >= 0 && cursorRow.bottom <= facts.keypad.top, `cursor row ${JSON.stringify(cursorRow)}`);
  assert.ok(facts.keypad.bottom <= height, `keypad ${JSON.stringify(facts.keypad)}`);
}

// The terminal re-fits on the resize event, which comes a frame or so after the change.
async function fitsSoon(page, device) {
  for (const deadline = Date.now() + patience; ;) {
    try {
      return assertFits(await layout(page), device);
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

// What a view shows of the terminal: its rows whole on the screen and on top (no part of the page
// over them), whether the row typed on is one of them, and every control (button, link, summary)
// that reaches past the view's edges.
function shownOfTerminal(page) {
  return page.evaluate(() => {
    const onTop = (row) => {
      const box = row.getBoundingClientRect();
      const inView = box.top >= 0 && box.bottom <= innerHeight && box.height > 0;
      const middle = document.elementFromPoint(box.left + 4, (box.top + box.bottom) / 2);
      return inView && middle !== null && document.getElementById('terminal').contains(middle);
    };
    const rows = [...document.querySelectorAll('.xterm-rows > div')];
    // A closed review's controls are laid out in Firefox, though not shown.
    const past = [...document.querySelectorAll('button, a, summary')].filter((control) => {
      const box = control.getBoundingClientRect();
      const edges = box.left < 0 || box.right > innerWidth || box.top < 0 || box.bottom > innerHeight;
      return control.checkVisibility() && box.width > 0 && edges;
    }).map((control) => control.id || control.textContent);
    return { rows: rows.filter(onTop).length, typedOn: onTop(rows[window.term.buffer.active.cursorY]), past };
  });
}

// At the menu, at a take and at the pause after a game (2 coins taken at once): at least the rows
// given, the typed row among them.
async function rowsAtEachPrompt(page, least) {
  const prompts = [['', '#commands button:enabled'], ['n\r2\rp\r', '#takes button:enabled'],
    ['2\r', '#continue:enabled']];
  for (const [keys, control] of prompts) {
    await page.evaluate((text) => window.term.input(text), keys);
    await page.waitForSelector(control, { timeout: patience });
    const shown = await shownOfTerminal(page);
    assert.ok(shown.rows >= least && shown.typedOn, `${JSON.stringify(keys)}: ${JSON.stringify(shown)}`);
    assert.deepEqual(shown.past, [], `${JSON.stringify(keys)}: controls past the view's edge`);
  }
}

// Text goes in as a soft keyboard sends it, without key events; Enter and the other controls,
// which such input cannot carry, by the keypad.
async function insertText(page, keys) {
  const client = await page.createCDPSession();
  await page.evaluate(() => window.term.focus());
  for (const run of keys.match(/[ -~]+|[^ -~]/g)) {
    if (/^[ -~]/.test(run)) await client.send('Input.insertText', { text: run });
    else await keypad('tap')(page, run);
  }
  await client.detach();
}

// What every phone's size must show, in either engine: ten Take buttons each in one tap's reach,
// a legible picture or none, and every hint whole. open(device) opens a page at the menu; press
// presses a control as the engine's pointer does.
function layoutTests(name, device, open, press) {
  test(`${name}: ten Take buttons all in view, and the terminal keeps its rows from the menu to them and back`,
    async () => {
    const { page, done } = await open(device);
    const rows = [await page.evaluate(() => window.term.rows)];
    const rowsOnceShown = async (keys, shown) => {
      await page.evaluate((text) => window.term.input(text), keys);
      await page.waitForFunction(shown, { timeout: patience });
      rows.push(await page.evaluate(() => window.term.rows));
    };
    await rowsOnceShown('m\r10\rp\r', () => document.querySelectorAll('#takes button:enabled').length === 10);
    // Each reachable with one tap: on the screen, none scrolled out of the row, at least 44 px high
    // and 24 px wide.
    for (const key of (await layout(page)).takes) {
      const fits = key.left >= 0 && key.right <= device.width && key.bottom <= device.height;
      const big = key.bottom - key.top >= 44 && key.right - key.left >= 24;
      assert.ok(fits && big, `${key.name} ${JSON.stringify(key)}`);
    }
    await rowsOnceShown('\x03\r', () => !document.getElementById('commands').hidden);
    assert.deepEqual(rows, [rows[0], rows[0], rows[0]]);
    await done();
  });

  test(`${name}: the picture is legible or left out, at the menu and at piles of 60 and 2,147,483,647`,
    async () => {
    for (const keys of ['', 'n\r60\rp\r', 'n\r2147483647\rp\r']) {
      const { page, done } = await open(device);
      await page.evaluate((text) => window.term.input(text), keys);
      await page.waitForFunction((atMenu) => (atMenu ? !document.getElementById('commands').hidden
        : document.querySelector('#takes button:enabled')), { timeout: patience }, !keys);
      const picture = await page.evaluate(() => {
        if (document.getElementById('pile-box').getClientRects().length === 0) return null;
        const boxes = (selector) => [...document.querySelectorAll(selector)]
          .map((part) => part.getBoundingClientRect());
        const widths = boxes('#pile .coin').map((coin) => coin.width);
        const [one, other] = boxes('#pile .player');
        const apart = one.right < other.left || other.right < one.left || one.bottom < other.top
          || other.bottom < one.top;
        return { narrowest: Math.min(...widths), apart };
      });
      // Coins at least 6 px wide, and the players' names apart.
      if (picture) assert.ok(picture.narrowest >= 6 && picture.apart, JSON.stringify(picture));
      await done();
    }
  });

  // The longest hints: under each rule, with numbers in the billions, and at a forced take.
  const hinted = ['m\r3\rp\r', 'n\r13\rl\rm\r3\rp\r', 'n\r2147483646\rm\r1000000000\rl\rp\r', 'm\r1\rp\r'];
  test(`${name}: a hint shows whole, under either rule, with numbers in the billions`, async () => {
    for (const keys of hinted) {
      const { page, done } = await open(device);
      await page.evaluate((text) => window.term.input(text), keys);
      await page.waitForFunction(() => document.querySelector('#takes button:enabled'), { timeout: patience });
      await press(page, '#hint');
      const shown = await page.$eval('#message', (box) => ({
        room: box.clientHeight, needed: box.scrollHeight, advice: document.getElementById('advice').textContent,
      }));
      const whole = shown.advice && shown.needed <= shown.room + 1;
      assert.ok(whole, `${JSON.stringify(keys)}: ${JSON.stringify(shown)}`);
      await done();
    }
  });
}

// Every control within the view's width at 320, 360 and 390 px: in an open review, its How to win
// whole in the box that scrolls; then How to win's own; and the Hint's rings inside the picture.
function reachTests(open, press) {
  for (const width of [320, 360, 390]) {
    test(`${width} px: the review's and How to win's controls in reach, the Hint's rings in the picture`,
      async () => {
      const { page, done } = await open({ width, height: 740 });
      await page.evaluate(() => window.term.input('n\r3\rp\r'));
      await page.waitForSelector('#takes button:enabled', { timeout: patience });
      await press(page, '#hint');
      const rings = await page.$$eval('#pile .coin.hinted', (coins) => coins.map((coin) => {
        const [, , right, bottom] = coin.ownerSVGElement.getAttribute('viewBox').split(' ').map(Number);
        const [x, y, rx, ry] = ['cx', 'cy', 'rx', 'ry'].map((name) => +coin.getAttribute(name));
        return { left: x - rx, top: y - ry, right: right - x - rx, bottom: bottom - y - ry };
      }));
      // A ring is 2 px of outline round a stroke of 3.
      const inside = rings.every((ring) => Object.values(ring).every((room) => room >= 3.5));
      assert.ok(rings.length > 0 && inside, JSON.stringify(rings));
      await page.evaluate(() => window.term.input('2\r'));
      await page.waitForSelector('#review:not([hidden])', { timeout: patience });
      await press(page, '#review-summary');
      const whole = await page.evaluate(() => {
        const box = document.getElementById('message').getBoundingClientRect();
        const how = document.getElementById('review-how').getBoundingClientRect();
        return how.top >= box.top && how.bottom <= box.bottom && how.left >= box.left && how.right <= box.right;
      });
      assert.ok(whole, 'How to win, with these settings, whole in the box');
      await press(page, '#review-how');
      const past = await page.$$eval('#coach button, #coach a, #coach summary', (controls) => controls
        .filter((control) => control.checkVisibility() && control.getClientRects().length > 0)
        .filter((control) => [...control.getClientRects()].some((box) => box.left < 0 || box.right > innerWidth))
        .map((control) => control.id || control.textContent));
      assert.deepEqual(past, []);
      await done();
    });
  }
}

describe('chromium as a phone', () => {
  let browser;
  let server;
  before(async () => {
    browser = await puppeteer.launch(browserOptions().chromium);
    server = await serve(site);
  });
  after(async () => {
    await browser.close();
    server.close();
  });

  const open = (device) => openAtMenu(browser, server.origin + '/',
    device && ((page) => page.emulate(asPhone(device))));

  for (const [name, device] of Object.entries(phones)) {
    test(`${name}: the terminal fits across with no menu row wrapped, the typed row above the keypad`,
      async () => {
      const { page, done } = await open(device);
      const facts = await layout(page);
      console.log(`${name}: ${facts.cols} columns and ${facts.rows} rows at ${facts.fontSize} px`);
      assertFits(facts, device);
      assert.deepEqual(facts.wrapped, []);
      assert.deepEqual(facts.keys.map((key) => key.name), keypadNames);
      for (const key of facts.keys) {
        const big = key.bottom - key.top >= 40 && key.right - key.left >= 24;
        assert.ok(big, `key ${key.name} ${JSON.stringify(key)}`);
        const onScreen = key.left >= 0 && key.right <= device.width && key.bottom <= device.height;
        assert.ok(onScreen, `key ${key.name} is off the screen`);
      }
      await done();
    });

    test(`${name}: a whole game by taps on the keypad, the transcript exact`, async () => {
      const { page, done } = await open(device);
      await play(page, game, keypad('tap'));
      assert.deepEqual(await shownTranscript(page), transcriptOf(game));
      await done();
    });

    test(`${name}: a whole game by taps on Take buttons, each in view and at least 44 px, clear of the typed` +
      ' row', async () => {
      const { page, done } = await open(device);
      const { steps, taken } = takeGames['twelve coins, a take of each size'];
      const tap = pressing('tap');
      const byButtons = takes(keypad('tap'), async (p, selector) => {
        const facts = await layout(p);
        assertFits(facts, device);
        assert.ok(facts.takes.length > 0, 'Take buttons show at a take');
        for (const key of facts.takes) {
          assert.ok(shortSide(key) >= 44, `${key.name} ${JSON.stringify(key)}`);
          const fits = key.left >= 0 && key.right <= device.width;
          // Under the typed row, or beside the terminal (a small phone held sideways), and above the keypad.
          const clear = key.top >= facts.cursorRow.bottom || key.left >= facts.screen.right;
          assert.ok(fits && clear && key.bottom <= facts.keypad.top, `${key.name} ${JSON.stringify(key)}`);
        }
        await tap(p, selector);
      });
      await play(page, steps, byButtons);
      assert.equal(byButtons.taken, taken);
      await done();
    });

    layoutTests(name, device, open, (page, selector) => page.tap(selector));

    test(`${name}: a whole game by text inserted without key events`, async () => {
      const { page, done } = await open(device);
      await play(page, game.map((step) => ({ keys: step.keys.replace('12\x7f\x7f', '') })), insertText);
      await done();
    });
  }

  reachTests(open, (page, selector) => page.tap(selector));

  for (const device of shortViews) {
    test(`${device.width}×${device.height}: eight rows or more, the typed row among them, at the menu, a take` +
      ' and the pause, and every control in the view', async () => {
      const { page, done } = await open(device);
      await rowsAtEachPrompt(page, 8);
      await done();
    });
  }

  test('the phone\'s own keyboard: the terminal asks for none while the keypad shows; when one opens the' +
    ' keypad steps aside, six rows or more stay with the typed row, and when it closes all is as it was',
  async () => {
    const device = { width: 360, height: 740 };
    const { page, done } = await open(device);
    const inputMode = () => page.$eval('.xterm-helper-textarea', (input) => input.getAttribute('inputmode'));
    assert.equal(await inputMode(), 'none');
    const keypadShown = () => page.$eval('#keypad', (pad) => pad.getClientRects().length > 0);
    const rows = await page.evaluate(() => window.term.rows);
    await page.evaluate(() => window.term.focus());
    await page.emulate(asPhone({ width: 360, height: 400 }));
    await page.waitForFunction(() => document.getElementById('keypad').getClientRects().length === 0,
      { timeout: patience });
    await page.keyboard.type('p\r');
    await page.waitForSelector('#takes button:enabled', { timeout: patience });
    await page.keyboard.type('1');
    const shown = await shownOfTerminal(page);
    assert.ok(shown.rows >= 6 && shown.typedOn, JSON.stringify(shown));
    assert.match(await page.evaluate(() => {
      const buffer = window.term.buffer.active;
      return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true);
    }), /take\?1$/);
    await page.keyboard.type('\r');
    await page.emulate(asPhone(device));
    await page.waitForFunction((wanted) => window.term.rows === wanted, { timeout: patience }, rows);
    assert.ok(await keypadShown(), 'the keypad is back');
    // Hidden by its switch, the keypad leaves the terminal to the phone's keyboard.
    await page.tap('#keypad-switch');
    assert.equal(await inputMode(), null);
    await done();
  });

  test('turning the phone and a soft keyboard opening re-fit the terminal', async () => {
    const { page, done } = await open(phones['portrait 390×844']);
    await page.emulate(asPhone(phones['landscape 844×390']));
    await fitsSoon(page, phones['landscape 844×390']);
    // A landscape phone's rows go to the terminal: the picture is left out. Turned back, the pile
    // is drawn anew for its new box, though nothing else has changed.
    assert.equal(await page.$eval('#pile-box', (box) => box.getClientRects().length), 0);
    await page.emulate(asPhone(phones['portrait 360×740']));
    await fitsSoon(page, phones['portrait 360×740']);
    await page.waitForFunction(() => {
      const pile = document.getElementById('pile');
      const box = pile.getBoundingClientRect();
      return pile.getAttribute('viewBox') === `0 0 ${Math.round(box.width)} ${Math.round(box.height)}`;
    }, { timeout: patience });
    // A soft keyboard leaves the lower part of the view to itself.
    const keyboardUp = { width: 390, height: 450 };
    await page.emulate(asPhone(keyboardUp));
    await fitsSoon(page, keyboardUp);
    await done();
  });

  for (const [where, device] of [['a desktop', null], ['a phone', phones['portrait 360×740']]]) {
    test(`axe finds no violation on ${where}, best practices included`, async () => {
      const { page, done } = await open(device);
      // Evaluated through the debugging protocol, which the page's CSP does not govern.
      await page.evaluate(axeSource);
      // At the menu, and at a take with its Take buttons.
      for (const typed of ['', 'p\r']) {
        if (typed) await page.evaluate((text) => window.term.input(text), typed);
        const takesShown = (want) => !document.getElementById('takes').hidden === want;
        await page.waitForFunction(takesShown, { timeout: patience }, typed !== '');
        const { violations } = await page.evaluate(() => window.axe.run());
        const said = (each) => `${each.id}: ${each.nodes.map((node) => node.target).join(', ')}`;
        assert.deepEqual(violations.map(said), []);
      }
      await done();
    });
  }
});

// Firefox has no phone to emulate: its view at the phones' sizes, without touch, and so without the
// keypad until it is asked for.
describe('firefox at the sizes of phones', () => {
  let browser;
  let server;
  before(async () => {
    browser = await puppeteer.launch(browserOptions().firefox);
    server = await serve(site);
  });
  after(async () => {
    await browser.close();
    server.close();
  });

  const open = (device) => openAtMenu(browser, server.origin + '/', (page) => page.setViewport(device));
  for (const [name, device] of Object.entries(phones)) {
    layoutTests(name, device, open, (page, selector) => page.click(selector));
  }
  reachTests(open, (page, selector) => page.click(selector));
  for (const device of shortViews) {
    test(`${device.width}×${device.height}, with the keypad and without: eight rows or more, the typed row` +
      ' among them, at the menu, a take and the pause, and every control in the view', async () => {
      for (const withKeypad of [false, true]) {
        const { page, done } = await open(device);
        if (withKeypad) await page.click('#keypad-switch');
        await rowsAtEachPrompt(page, 8);
        await done();
      }
    });
  }
});
