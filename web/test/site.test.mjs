// SPDX-License-Identifier: MIT
// Plays the site in real browsers, with typed keys, and holds what the terminal shows to
// what a Linux terminal shows for the native program given the same keys at the same
// moments: the dialogue the C++ tests check byte for byte, echo and line editing included; and
// the pile's picture and Take buttons, at every step and played by click and keyboard.
// LASTCOIN_SITE is the built site and LASTCOIN_SINGLE_FILE the single-file page when there is
// one (see dialogue.mjs for the rest); CHROMIUM and FIREFOX name the browsers when they are not
// chromium and firefox-esr on PATH.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { browserOptions, freshPage, screenRows, serve } from './browsers.mjs';
import {
  ended, endedScreen, expectedPile, holdFlights, keypad, keypadGame, keys, menuScreen, onLinuxTerminal,
  pastedOnLinuxTerminal, patience, pasteKeys, pastes, play, scenarios, shownTranscript, takeButton, takeGames,
  takes, takingCoin, transcriptOf, typeKeys, waitForPile, waitForScreen,
} from './dialogue.mjs';

const site = process.env.LASTCOIN_SITE;
const singleFile = process.env.LASTCOIN_SINGLE_FILE;
assert.ok(site, 'LASTCOIN_SITE must name the site');

// The pile at the player's take in a game of the default settings but for the number of coins.
const yourTake = (coins) => ({
  name: `${coins} coins; take 1 to 3 a turn; whoever takes the last coin wins; your turn`,
  takes: ['Take 1', 'Take 2', 'Take 3'],
});

// The terminal's row at its cursor, as text.
const cursorRow = (page) => page.evaluate(() => {
  const buffer = window.term.buffer.active;
  return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true);
});

const browsers = browserOptions();
let server;
before(async () => {
  server = await serve(site);
});
after(() => server.close());

// The engines side by side, each with its own tests one after another.
describe('the site', { concurrency: true }, () => {
  for (const [name, options] of Object.entries(browsers)) {
    describe(name, { concurrency: 1 }, () => {
      let browser;
      let problems;
      before(async () => {
        browser = await puppeteer.launch(options);
      });
      after(async () => {
        await browser.close();
      });

      // A fresh page in a fresh profile, so that no earlier page's worker serves it, with every
      // console error and every request for anything off the site noted.
      async function open(prepare, address = server.origin + '/', inBrowser = browser) {
        const origin = new URL(address).origin === 'null' ? address : new URL(address).origin;
        let page;
        ({ page, problems } = await freshPage(inBrowser));
        page.on('request', (request) => {
          const url = request.url();
          if (!url.startsWith(origin) && !url.startsWith('data:')) problems.push(`request: ${url}`);
        });
        if (prepare) await prepare(page);
        await page.goto(address, { waitUntil: 'domcontentloaded' });
        return page;
      }

      // A page at the first take of a game of the default settings.
      async function openAtFirstTake() {
        const page = await open();
        await typeKeys(page, 'p\r');
        await waitForPile(page, yourTake('12'));
        return page;
      }

      async function close(page) {
        await page.browserContext().close();
        assert.deepEqual(problems, []);
      }

      for (const [scenario, steps] of Object.entries(scenarios)) {
        test(scenario, async () => {
          const page = await open();
          await play(page, steps);
          await close(page);
        });
      }

      // Every write waits for the terminal, as any write may when the screen is behind: a function
      // on a write path that cannot unwind stops the program at once.
      for (const [scenario, steps] of Object.entries(scenarios)) {
        test(`${scenario}, every write waiting for the terminal`, async () => {
          const page = await open((p) => p.evaluateOnNewDocument(() => { window.lastcoinOutputWindow = 0; }));
          await play(page, steps);
          await close(page);
        });
      }

      for (const [paste, steps] of Object.entries(pastes)) {
        test(`pasted: ${paste}`, async () => {
          const page = await open();
          await play(page, steps, pasteKeys, pastedOnLinuxTerminal(steps));
          await close(page);
        });
      }

      for (const [game, { steps, taken }] of Object.entries(takeGames)) {
        test(`${game}, every take by its Take button, screen by screen as typed`, async () => {
          const page = await open();
          const byButtons = takes(typeKeys);
          await play(page, steps, byButtons);
          assert.equal(byButtons.taken, taken);
          await close(page);
        });
      }

      test('a click on a coin takes the coins down to it', async () => {
        const page = await open();
        const byCoins = takes(typeKeys, undefined, takingCoin);
        await play(page, takeGames['twelve coins, a take of each size'].steps, byCoins);
        assert.equal(byCoins.taken, 3);
        await close(page);
      });

      // Seen as a click lost on a loaded machine: the coins of the last take were still flying over it.
      test('a coin in flight never takes a press meant for a coin it passes over', async () => {
        const page = await openAtFirstTake();
        await typeKeys(page, '1\r');
        await waitForPile(page, yourTake('8'));
        await holdFlights(page);
        await typeKeys(page, '2\r');
        await waitForPile(page, yourTake('4'));
        const covered = await page.evaluate(() => {
          const flights = document.getAnimations().filter((flight) => flight.effect.target.dataset.to);
          const found = [];
          for (let time = 0; time <= 800; time += 25) {
            flights.forEach((flight) => { flight.currentTime = time; });
            for (const coin of document.querySelectorAll('#pile [data-take]')) {
              const { x, y, width, height } = coin.getBoundingClientRect();
              const pressed = document.elementFromPoint(x + width / 2, y + height / 2);
              if (pressed !== coin) found.push(`${time} ms: ${coin.dataset.take}`);
            }
          }
          return { flying: flights.length > 0, found };
        });
        assert.deepEqual(covered, { flying: true, found: [] });
        await close(page);
      });

      test('a Take button pressed from the keyboard takes, and gives the focus back to the terminal', async () => {
        const page = await openAtFirstTake();
        await page.focus('#takes button[data-take="2"]');
        await page.keyboard.press('Enter');
        await waitForPile(page, yourTake('8'));
        assert.ok(await page.evaluate(() => document.activeElement === window.term.textarea));
        await close(page);
      });

      test('a Take button replaces what is half typed, so the program reads the take pressed', async () => {
        const page = await openAtFirstTake();
        await typeKeys(page, '1');
        await page.click(takeButton(2));
        // 2 from 12, then the computer's 2: 8 left, and the line shows the 2 alone.
        await waitForPile(page, yourTake('8'));
        assert.ok((await screenRows(page)).includes("1: User's turn: How many coins do you want to take?2"));
        await close(page);
      });

      // A second press of a double click or tap is not a second take, however soon it comes. The
      // page's clock stands still but for the gap the test moves it on, so that a busy machine
      // cannot stretch the gap past the coins' flight (400 ms).
      for (const gap of [0, 30, 120]) {
        test(`a double click ${gap} ms apart takes once, and the focus stays in the terminal`, async () => {
          const page = await openAtFirstTake();
          await page.evaluate(() => {
            const now = performance.now.bind(performance);
            let stopped = now();
            performance.now = () => stopped;
            window.clockOn = (ms) => { stopped += ms; };
            window.clockGoes = () => { performance.now = now; };
          });
          // The mouse alone, at the button's place, as a player clicks.
          const box = await (await page.$(takeButton(1))).boundingBox();
          const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
          await page.mouse.click(x, y);
          await page.evaluate((ms) => window.clockOn(ms), gap);
          await page.mouse.click(x, y);
          await page.evaluate(() => window.clockGoes());
          // 1 from 12, then the computer's 3: 8 left. Had the second click taken 1 too, the take
          // typed next would answer a later turn: 2 from these 8 and the computer's 2 leave 4.
          await waitForPile(page, yourTake('8'));
          assert.ok(await page.evaluate(() => document.activeElement === window.term.textarea));
          await typeKeys(page, '2\r');
          await waitForPile(page, yourTake('4'));
          assert.ok((await screenRows(page)).includes("3: User's turn: How many coins do you want to take?2"));
          await close(page);
        });
      }

      // The coins' flight (400 ms) ends at one instant for the Take buttons and for the timer that
      // wakes them. The page's clock stands at 1000.1 ms for the press, then at 1000.1 + 400 ms,
      // from which 1000.1 taken away is a hair under 400 (as WebKit's whole milliseconds, made from
      // seconds, often are): the buttons must wake there all the same.
      test('a Take button is pressable again at the very instant the last take\'s coins have flown', async () => {
        const page = await openAtFirstTake();
        await page.evaluate(() => {
          const now = performance.now.bind(performance);
          window.clockAt = (ms) => { performance.now = () => ms; };
          window.clockGoes = () => { performance.now = now; };
          window.clockAt(1000.1);
        });
        await page.click(takeButton(1));
        await page.evaluate(() => window.clockAt(1000.1 + 400));
        await waitForPile(page, yourTake('8'));
        await page.evaluate(() => window.clockGoes());
        await close(page);
      });

      test('the pile is one image to assistive technology, its parts hidden', async () => {
        const page = await openAtFirstTake();
        const hidden = (pile) => [...pile.children].every((part) => part.getAttribute('aria-hidden') === 'true');
        assert.ok(await page.$eval('#pile', hidden));
        if (name === 'chromium') {
          const image = await page.accessibility.snapshot({ root: await page.$('#pile'), interestingOnly: false });
          assert.equal(image.name, yourTake('12').name);
          assert.deepEqual(image.children ?? [], []);
        }
        await close(page);
      });

      test('a pile of 2,147,483,647 is drawn in a few dozen shapes', async () => {
        const page = await open();
        await typeKeys(page, 'n\r2147483647\rp\r');
        await waitForPile(page, yourTake('2,147,483,647'));
        const shapes = await page.evaluate(() => ({
          page: document.querySelectorAll('*').length, pile: document.querySelectorAll('#pile *').length,
        }));
        assert.ok(shapes.page < 5000 && shapes.pile <= 100, JSON.stringify(shapes));
        await close(page);
      });

      // The coins' flight, watched for a second after a take: none for a player who asks for less
      // motion. Chromium emulates the wish; Firefox is started with it.
      for (const motion of ['no-preference', 'reduce']) {
        test(`a take with prefers-reduced-motion: ${motion}`, async (t) => {
          const firefoxWish = { 'ui.prefersReducedMotion': motion === 'reduce' ? 1 : 0 };
          const wishing = name === 'firefox'
            ? await puppeteer.launch({ ...options, extraPrefsFirefox: firefoxWish }) : browser;
          if (wishing !== browser) t.after(() => wishing.close());
          const chromiumWish = [{ name: 'prefers-reduced-motion', value: motion }];
          const wish = (p) => name === 'chromium' && p.emulateMediaFeatures(chromiumWish);
          const page = await open(wish, undefined, wishing);
          await typeKeys(page, 'p\r');
          await waitForPile(page, yourTake('12'));
          // Each coin that flies, counted by whom it flies to.
          const flights = page.evaluate(() => new Promise((resolve) => {
            const flown = new Set();
            const start = performance.now();
            (function watch() {
              const running = document.getElementById('pile').getAnimations({ subtree: true });
              running.forEach((each) => flown.add(each.effect.target));
              if (performance.now() - start < 1500) requestAnimationFrame(watch);
              else {
                const to = (coin) => coin.dataset.to;
                resolve([...flown].reduce((count, coin) => ({ ...count, [to(coin)]: (count[to(coin)] ?? 0) + 1 }),
                  {}));
              }
            })();
          }));
          // A take of 1 from 12, which the computer answers with 3.
          await page.click('#takes button[data-take="1"]');
          assert.deepEqual(await flights, motion === 'reduce' ? {} : { you: 1, computer: 3 });
          await waitForPile(page, yourTake('8'));
          await close(page);
        });
      }

      test('Ctrl-\\ ends the run as SIGQUIT does, with status 131', async () => {
        const page = await open();
        await play(page, keys('p\r', '\x1c'));
        await close(page);
      });

      test('a page zoomed in fits its terminal again, the row being typed on in view', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        await page.evaluate(() => { document.documentElement.style.zoom = 2; });
        const inView = () => document.querySelector('.xterm-screen').getBoundingClientRect().bottom <= innerHeight;
        await page.waitForFunction(inView, { timeout: patience });
        await play(page, keys('n\r', '3\r', 'q\r'));
        await close(page);
      });

      // The page types the commands of the player's settings into the fresh run, each at its prompt.
      test('Enter after the end plays again with the settings the player had', async () => {
        const page = await open();
        const native = await play(page, keys('n\r', '5\r', 'q\r'));
        await typeKeys(page, '\r');
        const fresh = onLinuxTerminal(keys('n\r', '5\r', 'q\r'));
        await waitForScreen(page, [...endedScreen(native), '', ...fresh.snapshots[2]]);
        await close(page);
      });

      // Once the run has ended, Ctrl-C only echoes and Ctrl-D does nothing: neither ends a run again
      // nor starts one; Enter then plays.
      for (const [key, echo] of [['\x03', ['^C']], ['\x04', []]]) {
        const keyName = key === '\x03' ? 'Ctrl-C' : 'Ctrl-D';
        test(`${keyName} after the end changes nothing, and Enter then plays`, async () => {
          const page = await open();
          const native = await play(page, keys('q\r'));
          await typeKeys(page, key);
          const after = [...endedScreen(native), ...echo];
          await waitForScreen(page, after);
          await new Promise((resolve) => setTimeout(resolve, 300));
          await waitForScreen(page, after);
          await typeKeys(page, '\r');
          await waitForScreen(page, [...after, ...(echo.length > 0 ? [] : ['']), ...native.snapshots[0]]);
          await close(page);
        });
      }

      test('a click on a coin at the menu types nothing; at a take, exactly the coins that may be taken are' +
        ' marked', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        await waitForPile(page, expectedPile([]));
        await page.click(takingCoin(1));
        await new Promise((resolve) => setTimeout(resolve, 300));
        await waitForScreen(page, menuScreen());
        await typeKeys(page, 'p\r');
        await waitForPile(page, yourTake('12'));
        const takable = await page.$$eval('#pile .takable', (coins) => coins.map((coin) => +coin.dataset.take));
        assert.deepEqual(takable.sort(), [1, 2, 3]);
        await close(page);
      });

      test('the menu\'s commands are buttons, pressable only while the menu waits', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        const native = onLinuxTerminal(keys('l\r', 'c\r', 'q\r'));
        await page.click('#commands button[data-command="l"]');
        await waitForScreen(page, native.snapshots[1]);
        const commandsDisabled = (disabled) => document.querySelector('#commands button').disabled === disabled;
        await page.waitForFunction(commandsDisabled, { timeout: patience }, false);
        await page.click('#commands button[data-command="c"]');
        await waitForScreen(page, native.snapshots[2]);
        await typeKeys(page, 'n\r');
        await page.waitForFunction(commandsDisabled, { timeout: patience }, true);
        await typeKeys(page, '5\rp\r');
        const takesInstead = () => {
          const hidden = (id) => document.getElementById(id).hidden;
          return hidden('commands') && !hidden('takes');
        };
        await page.waitForFunction(takesInstead, { timeout: patience });
        await close(page);
      });

      test('a pile that begins above 60 coins keeps each coin in its place once it is drawn coin by coin',
        async () => {
        const page = await open();
        await typeKeys(page, 'n\r70\rm\r10\rp\r');
        // The bottom coin, drawn first, at two takes of the player's.
        const bottomCoin = async (from) => (await page.waitForFunction((before) => {
          const label = document.getElementById('pile').getAttribute('aria-label') || '';
          const left = Number(/^(\d+) coins;.*your turn$/.exec(label)?.[1]);
          const coin = document.querySelector('#pile .coin[data-take]');
          const at = coin && ['cx', 'cy', 'rx'].map((key) => coin.getAttribute(key));
          return left && left < before && left <= 60 && coin && { left, at };
        }, { timeout: patience }, from)).jsonValue();
        await typeKeys(page, '10\r');
        const first = await bottomCoin(70);
        await typeKeys(page, '1\r');
        const second = await bottomCoin(first.left);
        assert.deepEqual(second.at, first.at, `at ${first.left} and ${second.left} coins`);
        await close(page);
      });

      test('the terminal\'s scrollbar lies beside its columns, not over them', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        const edges = await page.evaluate(() => {
          const viewport = document.querySelector('.xterm-viewport');
          return { screen: document.querySelector('.xterm-screen').getBoundingClientRect().right,
            scrollbar: viewport.getBoundingClientRect().left + viewport.clientWidth };
        });
        assert.ok(edges.screen <= edges.scrollbar + 0.5, JSON.stringify(edges));
        await close(page);
      });

      // Forced colours with a light palette and a dark one: every word of the picture, and the
      // rings of the coins that may be taken, at 4.5:1 at least against the page.
      for (const scheme of ['light', 'dark']) {
        const onlyChromium = { skip: name !== 'chromium' && 'Chromium emulates forced colours' };
        test(`under forced colours, ${scheme}, the picture keeps its words and rings`, onlyChromium, async () => {
          // Through the debugging protocol, as Puppeteer's own call knows no forced colours.
          const features = [
            { name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: scheme },
          ];
          const emulate = async (p) => {
            const session = await p.createCDPSession();
            await session.send('Emulation.setEmulatedMedia', { features });
          };
          const page = await open(emulate);
          await typeKeys(page, 'p\r');
          await waitForPile(page, yourTake('12'));
          const low = await page.evaluate(() => {
            const rgb = (colour) => colour.match(/[\d.]+/g).slice(0, 3).map(Number);
            const linear = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
            const luminance = (colour) => rgb(colour).map((c) => linear(c / 255))
              .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
            const contrast = (a, b) => {
              const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
              return (x + 0.05) / (y + 0.05);
            };
            const page = getComputedStyle(document.body).backgroundColor;
            const words = [...document.querySelectorAll('#pile text')];
            const rings = [...document.querySelectorAll('#pile .coin.takable')];
            const parts = [
              ...words.map((text) => [text.textContent, getComputedStyle(text).fill]),
              ...rings.map((coin) => ['a ring', getComputedStyle(coin).stroke]),
            ];
            return parts.map(([what, colour]) => [what, contrast(colour, page).toFixed(1)])
              .filter(([, ratio]) => ratio < 4.5);
          });
          assert.deepEqual(low, []);
          await close(page);
        });
      }

      // Watched every frame of a pasted game, on a fast screen and on a slow one (every write
      // waiting): the Take buttons pressable only while the take prompt is on the cursor's row, and
      // the picture never ahead of the terminal nor behind it for more than a frame.
      for (const [screen, coins, outputWindow] of [['a fast', 3000, undefined], ['a slow', 300, 0]]) {
        test(`in a pasted game on ${screen} screen the picture keeps pace with the terminal, frame by frame`,
          async () => {
          const held = (p) => p.evaluateOnNewDocument((bytes) => { window.lastcoinOutputWindow = bytes; },
            outputWindow);
          const page = await open(outputWindow !== undefined && held);
          await waitForScreen(page, menuScreen());
          const watching = page.evaluate(() => new Promise((resolve) => {
            const faults = [];
            let lastShown = null;
            let frames = 0;
            // The coins the last report on the terminal leaves, its rows wrapped joined; the line
            // being written, at the cursor, is not yet read by anyone.
            const coinsOnScreen = () => {
              const buffer = window.term.buffer.active;
              let begun = buffer.baseY + buffer.cursorY;
              while (begun > 0 && buffer.getLine(begun).isWrapped) begun--;
              let text = '';
              for (let i = begun - 1; i >= 0; i--) {
                const line = buffer.getLine(i);
                text = line.translateToString(true) + text;
                if (line.isWrapped) continue;
                const found = /now (\d+) coins are left|(took the last coin)|Number of conins/.exec(text);
                if (found) return found[1] ? +found[1] : found[2] ? 0 : null;
                text = '';
              }
              return null;
            };
            (function watch() {
              frames++;
              const buffer = window.term.buffer.active;
              const cursorRow = buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true);
              const pressable = document.querySelector('#takes button:enabled') !== null;
              const asking = cursorRow.includes('How many coins do you want to take?');
              if (pressable && !asking) faults.push(`pressable at "${cursorRow}"`);
              const label = document.getElementById('pile').getAttribute('aria-label') || '';
              const shown = coinsOnScreen();
              const drawn = /^([\d,]+) coins?;/.exec(label);
              const atTheMenu = label.endsWith('you move first') || label.endsWith('moves first');
              if (shown !== null && drawn && label.includes(' a turn') && !atTheMenu) {
                const coins = +drawn[1].replace(/,/g, '');
                const says = `the picture shows ${coins} coins, the terminal`;
                if (coins < shown) faults.push(`${says} ${shown}`);
                else if (lastShown !== null && coins > lastShown) {
                  faults.push(`${says} ${lastShown} then ${shown}`);
                }
              }
              lastShown = shown;
              if (label.endsWith('lastcoin has ended')) resolve({ faults, frames });
              else requestAnimationFrame(watch);
            })();
          }));
          await pasteKeys(page, `n\r${coins}\rm\r1\rp\r` + '1\r'.repeat(coins / 2) + 'c\rq\r');
          const { faults, frames } = await watching;
          assert.ok(frames > 10, `${frames} frames`);
          assert.deepEqual(faults, []);
          await close(page);
        });
      }

      test('Ctrl-S stops the output, with the page saying so and no take pressable, and Ctrl-Q resumes it',
        async () => {
        const page = await openAtFirstTake();
        const input = (text) => page.evaluate((keys) => window.term.input(keys), text);
        await input('\x13');
        await page.waitForFunction(() => !document.getElementById('stopped').hidden, { timeout: patience });
        const notice = await page.$eval('#stopped', (stopped) => stopped.textContent);
        assert.equal(notice, 'output stopped (Ctrl-Q resumes)');
        assert.equal(await page.$$eval('#takes button:enabled', (buttons) => buttons.length), 0);
        // The program reads the take and answers, but neither the terminal nor the pile shows it yet.
        await input('1\r');
        await new Promise((resolve) => setTimeout(resolve, 500));
        await waitForPile(page, { ...yourTake('12'), takes: [] });
        await input('\x11');
        await waitForPile(page, yourTake('8'));
        assert.ok(await page.$eval('#stopped', (notice) => notice.hidden));
        await close(page);
      });

      // No cell of the terminal is hidden (as SGR 8 would hide it).
      const hiddenCells = (page) => page.evaluate(() => {
        const buffer = window.term.buffer.active;
        let hidden = 0;
        for (let y = 0; y < buffer.length; y++) {
          for (let x = 0; x < window.term.cols; x++) if (buffer.getLine(y).getCell(x)?.isInvisible()) hidden++;
        }
        return hidden;
      });

      test('C1 controls typed or pasted are echoed as cat -v shows them, and the terminal never acts on them',
        async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        // CSI 6 n would make the terminal type a cursor report into the game; CSI 8 m would hide what follows.
        await pasteKeys(page, '\u009b6n\u009b8m');
        // A cursor report would be typed as the echo is shown, so before the key typed after it.
        await typeKeys(page, 'Z');
        await page.waitForFunction(() => {
          const buffer = window.term.buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).endsWith('Z');
        }, { timeout: patience });
        assert.equal(await cursorRow(page), 'M-^[6nM-^[8mZ', 'no cursor report was typed');
        const reports = (await screenRows(page)).filter((row) => /\d;\d+R/.test(row));
        assert.deepEqual(reports, [], 'no cursor report was typed');
        assert.equal(await hiddenCells(page), 0);
        await close(page);
      });

      // The echo is the terminal's UTF-8: a character led by the byte C2, as C1 controls are, is
      // still itself; so is one of two UTF-16 units where a paste is cut into pieces of 4,096.
      test('a pound and a degree sign typed, and an emoji pasted at the cut of a piece, are echoed whole',
        async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        await typeKeys(page, '£°');
        await page.waitForFunction(() => {
          const buffer = window.term.buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).length === 2;
        }, { timeout: patience });
        assert.equal(await cursorRow(page), '£°');
        // Blanks, which the menu skips: 4,095 of them, and the emoji's two units at 4,095 and 4,096.
        await typeKeys(page, '\x15');
        await pasteKeys(page, ' '.repeat(4095) + '\u{1f600}');
        await page.waitForFunction(() => {
          const buffer = window.term.buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trim().length > 0;
        }, { timeout: patience });
        assert.equal((await cursorRow(page)).trim(), '\u{1f600}');
        await close(page);
      });

      test('a fresh run starts on a terminal in its first state', async () => {
        const page = await open();
        const native = await play(page, keys('q\r'));
        // A state an earlier run might have left: text hidden, and the alternate screen.
        await page.evaluate(() => window.term.write('\x1b[8m'));
        await typeKeys(page, '\r');
        await waitForScreen(page, [...endedScreen(native), '', ...native.snapshots[0]]);
        assert.equal(await hiddenCells(page), 0);
        await close(page);
      });

      test('Ctrl-C in a game, then Enter: the pile shows the fresh run\'s menu, at the player\'s settings',
        async () => {
        const page = await open();
        const native = await play(page, keys('n\r', '7\r', 'p\r', '\x03'));
        const shownTakes = (buttons) => buttons.filter((each) => each.getClientRects().length > 0).length;
        const shown = await page.$$eval('#takes button', shownTakes);
        assert.deepEqual(shown, 0, 'no Take button shows once the run has ended');
        await typeKeys(page, '\r');
        const fresh = onLinuxTerminal(keys('n\r', '7\r', 'q\r'));
        await waitForScreen(page, [...endedScreen(native), '', ...fresh.snapshots[2]]);
        await waitForPile(page, expectedPile(keys('n\r', '7\r')));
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
        // The ended run's download is given up, and the next run's fetches the program afresh.
        release();
        await typeKeys(page, '\r');
        await waitForScreen(page, ['^C', ended(130), '', ...menuScreen()]);
        await close(page);
      });

      test('the single-file page plays from file://', { skip: !singleFile }, async () => {
        const page = await open(undefined, pathToFileURL(path.resolve(singleFile)).href);
        await play(page, keys('n\r', '3\r', 'p\r', '3\r', 'c\r', 'q\r'));
        // Its policy lets run its own scripts alone, each named by its digest; nothing it blocked.
        const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
        assert.match(policy, /script-src( 'sha256-[A-Za-z0-9+/]{43}='){3} 'wasm-unsafe-eval';/);
        await close(page);
      });

      test('the terminal has the focus, draws every glyph as wide as the next, and one live region says the' +
        ' menu, beside the statuses of offline play, the coach and stopped output', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        const looks = await page.evaluate(() => {
          const context = document.createElement('canvas').getContext('2d');
          const style = getComputedStyle(document.querySelector('.xterm-rows'));
          context.font = `${style.fontSize} ${style.fontFamily}`;
          const widths = new Set(['i', 'W', '*', ' ', '0'].map((glyph) => context.measureText(glyph).width));
          const live = [...document.querySelectorAll('[aria-live], [role=log], [role=status], [role=alert]')];
          const landmark = (each) => ['main', 'header'].find((name) => each.closest(name)) || 'no landmark';
          return {
            focused: document.activeElement === window.term.textarea,
            widths: widths.size,
            live: live.map((each) => `${each.getAttribute('role')} in ${landmark(each)}`),
          };
        });
        assert.ok(looks.focused);
        assert.equal(looks.widths, 1);
        // The log; the notices of offline play off and of stopped output (Ctrl-S), and the coach's
        // statuses: the score, what a Hint is asked for, and whether a shared link was copied.
        assert.deepEqual(looks.live,
          ['status in header', ...Array(4).fill('status in main'), 'log in main']);
        assert.deepEqual((await shownTranscript(page)).slice(0, 3), [
          'Smart version:   Key commands : n,m, w,l, c,u, p, q:', 'About coins',
          'n: set the NUMBER of coins in the BEGIINING of the game',
        ]);
        await close(page);
      });

      test('after a command the transcript speaks it, its confirmation, the menu\'s first line and the setting' +
        ' it changed; the rest of the menu shown again is kept in the log, not spoken', async () => {
        const page = await open();
        await waitForScreen(page, menuScreen());
        const lines = () => page.evaluate(() => [...document.querySelectorAll('#transcript p')].map((line) => ({
          text: line.textContent, spoken: line.closest('[aria-live]') === null,
        })));
        const before = (await lines()).length;
        await typeKeys(page, 'm\r4\r');
        await page.waitForFunction(() => document.getElementById('pile').getAttribute('aria-label')
          .includes('take 1 to 4'), { timeout: patience });
        const after = (await lines()).slice(before);
        assert.deepEqual(after.filter((line) => line.spoken).map((line) => line.text), [
          'm', 'What is the maximum number of coins allowed to take on each turn? 4',
          'Smart version:   Key commands : n,m, w,l, c,u, p, q:',
          'm=4: Maximum number of coins allowed each time:',
        ]);
        // Every line of the menu is still there to read, in order.
        assert.deepEqual(after.map((line) => line.text).slice(2), (await lines()).slice(0, before)
          .map((line) => line.text).map((text) => text.replace('m=3:', 'm=4:')));
        await close(page);
      });

      test('the keypad, once shown, plays a whole game, and the transcript holds all the program said',
        async () => {
        const page = await open();
        const steps = keypadGame;
        await page.waitForSelector('#keypad-switch');
        assert.ok(await page.$eval('#keypad', (pad) => pad.hidden), 'the keypad shows only for touch at first');
        await page.click('#keypad-switch');
        await play(page, steps, keypad('click'));
        assert.deepEqual(await shownTranscript(page), transcriptOf(steps));
        // The keys type into the terminal, which keeps the focus.
        assert.ok(await page.evaluate(() => document.activeElement === window.term.textarea));
        await close(page);
      });
    });
  }
});
