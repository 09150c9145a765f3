// SPDX-License-Identifier: MIT
// The coach, in Chromium and Firefox: its Hint at every take of whole games, held to the tests' solver
// that tries every take (game.mjs); the review of a game with a mistake; the score across
// games and a fresh run; its status region as axe and the accessibility tree read it.
// LASTCOIN_SITE is the built site (see dialogue.mjs for the rest).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';
import { browserOptions, freshPage, screenRows, serve } from './browsers.mjs';
import {
  holdFlights, openAtMenu, patience, shownTranscript, typeKeys,
} from './dialogue.mjs';
import { winningTake } from './game.mjs';
import { readLink } from '../page/link.js';

const site = process.env.LASTCOIN_SITE;
assert.ok(site, 'LASTCOIN_SITE must name the site');
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const grouped = (n) => n.toLocaleString('en-US');

// Games whose every take is hinted: the settings typed at the menu, and whether the player
// follows the hint (else takes 1).
const games = {
  'ten coins, at most 3, the last coin winning': { keys: 'n\r10\rm\r3\rw\r', follows: true },
  'ten coins, at most 3, the last coin losing': { keys: 'n\r10\rm\r3\rl\r', follows: true },
  'twelve coins, at most 3, taking 1 each time': { keys: 'n\r12\rm\r3\rw\r', follows: false },
  'fifteen coins, the last losing, taking 1 each time': { keys: 'n\r15\rm\r4\rl\r', follows: false },
  'five coins, at most 7, the last coin winning': { keys: 'n\r5\rm\r7\rw\r', follows: false },
  'five coins, at most 7, the last coin losing': { keys: 'n\r5\rm\r7\rl\r', follows: false },
  'six coins, at most 1, the last coin losing': { keys: 'n\r6\rm\r1\rl\r', follows: true },
  'a pile of 2,147,483,647 at most 2,147,483,647': { keys: 'n\r2147483647\rm\r2147483647\rw\r', follows: true },
};

const shown = (page, selector) => page.$eval(selector, (element) => element.textContent);

// What a settings link names, value by value: the largest pile and maximum the program reads, both
// rules and both movers are taken; anything else is left out.
test('a settings link takes each value the program takes, and leaves out the rest', () => {
  const cases = [
    ['n=2147483647&m=2147483647', { coins: 2147483647, most: 2147483647 }, []],
    ['n=1&m=1', { coins: 1, most: 1 }, []],
    ['last=wins&first=you', { lastWins: true, userFirst: true }, []],
    ['last=loses&first=computer', { lastWins: false, userFirst: false }, []],
    ['n=2147483648&m=0&n=05&m=-3', {}, ['n=2147483648', 'm=0', 'n=05', 'm=-3']],
    ['last=lose&first=me&p=1', {}, ['last=lose', 'first=me', 'p=1']],
  ];
  for (const [link, wanted, refused] of cases) {
    assert.deepEqual(readLink('#' + link), { wanted, refused }, link);
  }
});

for (const [name, options] of Object.entries(browserOptions())) {
  describe(name, () => {
    let browser;
    let server;
    before(async () => {
      server = await serve(site);
      browser = await puppeteer.launch(options);
    });
    after(async () => {
      await browser.close();
      server.close();
    });

    // A phone's view is set before the page opens: setting it after makes the page load again.
    const open = (viewport) => openAtMenu(browser, server.origin + '/',
      viewport && ((page) => page.setViewport(viewport)));

    // Waits until the program asks for the player's take with the pile drawn for it, or the game
    // has ended (its review shows); returns the coins left then, or 0.
    async function nextTake(page, after) {
      const handle = await page.waitForFunction((before) => {
        if (!document.getElementById('review').hidden) return { left: 0 };
        const label = document.getElementById('pile').getAttribute('aria-label') || '';
        const left = /^([\d,]+) coins?;.*your turn$/.exec(label);
        const coins = left && Number(left[1].replace(/,/g, ''));
        return !document.getElementById('hint').disabled && coins && coins !== before ? { left: coins } : false;
      }, { timeout: patience }, after);
      return (await handle.jsonValue()).left;
    }

    // Plays the game, pressing Hint at every take; returns each take's coins and advice.
    async function playHinted(page, { keys, follows }) {
      const most = Number(/m\r(\d+)\r/.exec(keys)[1]);
      const lastWins = keys.endsWith('w\r');
      await typeKeys(page, keys + 'p\r');
      const hints = [];
      for (let left = await nextTake(page, -1); left > 0; left = await nextTake(page, left)) {
        await page.click('#hint');
        const advice = await shown(page, '#advice');
        const take = winningTake(left, most, lastWins);
        hints.push({ left, take, advice });
        const typed = follows && take > 0 ? take : 1;
        await typeKeys(page, `${typed}\r`);
      }
      return hints;
    }

    for (const [game, settings] of Object.entries(games)) {
      test(`the Hint at every take of a game: ${game}`, async () => {
        const { page, done } = await open();
        const hints = await playHinted(page, settings);
        assert.ok(hints.length > 0);
        const most = Number(/m\r(\d+)\r/.exec(settings.keys)[1]);
        for (const { left, take, advice } of hints) {
          const forced = Math.min(most, left) === 1;
          const expected = forced ? 'Take 1, the only take' : take > 0 ? `Take ${grouped(take)}: `
            : `No take wins here: ${grouped(left)} is `;
          assert.ok(advice.startsWith(expected), `${left} coins: "${advice}", not "${expected}..."`);
          // This computer never slips: a lost position is said to be lost, with what to do at the menu.
          assert.doesNotMatch(advice, /slip|back to one[^ ]/);
          if (take === 0 && !forced) assert.match(advice, /at the menu/);
        }
        await done();
      });
    }

    test('the Hint marks the coins and the Take button of its take, and types nothing', async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r7\rp\r');
      await nextTake(page, -1);
      // The keyboard reaches it: Tab leaves the terminal for the Take buttons, then the Hint.
      const focused = () => page.evaluate(() => (document.activeElement === window.term.textarea ? 'terminal'
        : document.activeElement.textContent));
      const tabs = [];
      for (let i = 0; i < 4; i++) {
        await page.keyboard.press('Tab');
        tabs.push(await focused());
      }
      assert.deepEqual(tabs, ['Take 1', 'Take 2', 'Take 3', 'Hint']);
      await page.keyboard.down('Shift');
      for (let i = 0; i < 4; i++) await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(), 'terminal');
      assert.equal(await shown(page, '#advice'), 'Tip: tap or click a ringed coin to take it and the coins' +
        ' above it, or press the number of coins to take under the picture.',
      'the first take of the visit tells of the coins, and of the Take buttons as they read');
      await page.click('#hint');
      assert.equal(await shown(page, '#advice'),
        'Take 3: it leaves 4, a multiple of 4, from which every take loses. Then answer each take of the' +
        " computer's with 4 minus it, back to a multiple of 4, until you take the last coin.");
      const coins = await page.$$eval('#pile .coin.hinted', (hinted) => hinted.map((coin) => +coin.dataset.take));
      assert.deepEqual(coins.sort(), [1, 2, 3]);
      const takes = await page.$$eval('#takes button.hinted', (hinted) => hinted.map((each) => each.textContent));
      assert.deepEqual(takes, ['Take 3']);
      const rows = await page.evaluate(() => window.term.buffer.active.getLine(window.term.buffer.active.cursorY
        + window.term.buffer.active.baseY).translateToString(true));
      assert.match(rows, /How many coins do you want to take\?$/);
      // Read as a status, politely, and never in the transcript; Chromium shows its accessibility tree.
      if (name === 'chromium') {
        const tree = await page.accessibility.snapshot();
        const find = (node) => (node.role === 'status' ? node : (node.children || []).map(find).find(Boolean));
        assert.ok(find(tree), 'the advice is a status region');
      }
      assert.ok(!(await shownTranscript(page)).some((line) => line.startsWith('Take 3')));
      assert.ok(await page.$eval('#advice',
        (advice) => advice.getAttribute('role') === 'status' && !advice.closest('[aria-live="assertive"]')));
      await page.evaluate(axeSource);
      const { violations } = await page.evaluate(() => window.axe.run('#coach'));
      assert.deepEqual(violations.map((each) => each.id), []);
      // Once the take is made, the hint and its marks are gone: they described the pile before it.
      await typeKeys(page, '3\r');
      await nextTake(page, 7);
      assert.equal(await shown(page, '#advice'), '');
      assert.deepEqual(await page.$$eval('.hinted', (hinted) => hinted.length), 0);
      await done();
    });

    test('under the last coin losing, the Hint counts from one more than a multiple, and tells of the last' +
      ' coin left to the computer as such; so does the strategy', async () => {
      const { page, done } = await open();
      const hints = await playHinted(page, games['ten coins, at most 3, the last coin losing']);
      const told = hints.map(({ left, take }) => (left - take === 1
        ? `Take ${take}: it leaves the computer the last coin.`
        : `Take ${take}: it leaves ${left - take}, one more than a multiple of 4, from which every take loses.` +
          " Then answer each take of the computer's with 4 minus it, back to one more than a multiple of 4," +
          ' until the computer must take the last coin.'));
      assert.deepEqual(hints.map(({ advice }) => advice), told);
      assert.ok(hints.some(({ left, take }) => left - take === 1), 'the last hint leaves the computer one coin');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      assert.ok((await shown(page, '#strategy')).startsWith('Leave the computer one more than a multiple of' +
        ' 4 coins after each of your takes. With at most 3 a turn and the last coin losing, the player to move' +
        ' loses from one more than the multiples of 4: '));
      await done();
    });

    test('at a forced take the Hint says so and what follows: at most 1 a turn, and the last coin under the' +
      ' last coin losing', async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r4\rm\r1\rp\r');
      await nextTake(page, -1);
      await page.click('#hint');
      assert.equal(await shown(page, '#advice'), 'Take 1, the only take at most 1 a turn: every take is forced,' +
        ' and from 4, a multiple of 2, the computer takes the last coin.');
      await typeKeys(page, '1\r');
      assert.equal(await nextTake(page, 4), 2);
      await typeKeys(page, '1\r');
      // One coin, the last losing.
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      await typeKeys(page, 'c\rn\r1\rm\r3\rl\rp\r');
      await page.waitForFunction(() => document.getElementById('review').hidden, { timeout: patience });
      assert.equal(await nextTake(page, -1), 1);
      await page.click('#hint');
      assert.equal(await shown(page, '#advice'),
        'Take 1, the only take: it is the last coin, so the computer wins this game.');
      await done();
    });

    test('How to win, at a first visit\'s menu, tells the strategy of the settings shown and follows them',
      async () => {
      const { page, done } = await open();
      const how = () => page.evaluate(() => !document.getElementById('how').hidden
        && ['strategy', 'start'].map((id) => document.getElementById(id).textContent));
      const howSays = (strategy, start) => page.waitForFunction((expected) => {
        const said = ['strategy', 'start'].map((id) => document.getElementById(id).textContent);
        return !document.getElementById('how').hidden && said[0].startsWith(expected[0])
          && said[1] === expected[1];
      }, { timeout: patience }, [strategy, start]);
      await page.click('#how-switch');
      assert.deepEqual(await how(), ['Leave the computer a multiple of 4 coins after each of your takes. With' +
        ' at most 3 a turn and the last coin winning, the player to move loses from the multiples of 4: take' +
        ' what leaves one of them, every turn. Whatever one player takes, the other takes 4 minus it, back to' +
        ' one of them. To start from a winning position, choose at the menu a pile (n) that is not a multiple of' +
        ' 4 and u to move first, or one that is and c to let the computer move first.',
      'Now: 12 coins, you first, from a multiple of 4: against this computer this game is lost. Press c, or' +
        ' choose another pile with n.']);
      assert.equal(await page.$eval('#how-switch', (button) => button.getAttribute('aria-expanded')), 'true');
      await typeKeys(page, 'm\r4\r');
      await howSays('Leave the computer a multiple of 5 coins after each of your takes. With at most 4 a turn' +
        ' and the last coin winning, the player to move loses from the multiples of 5:',
      'Now: 12 coins, you first: take 2 first, and you win.');
      await typeKeys(page, 'l\rc\r');
      await howSays('Leave the computer one more than a multiple of 5 coins after each of your takes. With at' +
        ' most 4 a turn and the last coin losing, the player to move loses from one more than the multiples of 5:',
      'Now: 12 coins, the computer first, from a pile that is not one more than a multiple of 5: against this' +
        ' computer this game is lost. Press u, or choose another pile with n.');
      await page.click('#how-switch');
      assert.equal(await how(), false);
      await done();
    });

    // One coin, the player first: taking it wins, or under the last coin losing, loses. The address
    // follows the settings made, so that a reload keeps them too.
    for (const [rule, keys, score] of [['won', 'n\r1\rp\r', 'You 1 · Computer 0'],
      ['lost', 'n\r1\rl\rp\r', 'You 0 · Computer 1']]) {
      test(`the score is a status, kept across a reload, and cleared by its control: a game ${rule}; the` +
        ' settings kept by the address', async () => {
        const { page, done } = await open();
        assert.equal(await page.$eval('#score', (each) => each.getAttribute('role')), 'status');
        assert.ok(await page.$eval('#clear-score', (button) => button.disabled));
        await typeKeys(page, keys);
        await nextTake(page, -1);
        await typeKeys(page, '1\r');
        await page.waitForFunction((said) => document.getElementById('score').textContent === said,
          { timeout: patience }, score);
        assert.ok(await page.$eval('#clear-score', (button) => !button.disabled), 'Clear can be pressed');
        const last = rule === 'won' ? 'wins' : 'loses';
        assert.equal(await page.evaluate(() => location.hash), `#n=1&m=3&last=${last}&first=you`);
        const historyLength = await page.evaluate(() => history.length);
        await page.reload();
        const name = `1 coin; take 1 to 3 a turn; whoever takes the last coin ${last}; you move first`;
        await page.waitForFunction((said) => document.getElementById('pile').getAttribute('aria-label') === said
          && document.querySelector('#commands button:enabled'), { timeout: patience }, name);
        assert.equal(await page.evaluate(() => history.length), historyLength, 'no entry added to the history');
        assert.equal(await shown(page, '#score'), score);
        await page.click('#clear-score');
        assert.equal(await shown(page, '#score'), 'You 0 · Computer 0');
        assert.equal(await page.evaluate(() => localStorage.length), 0);
        await done();
      });
    }

    // How to win's first words for the settings at the menu: a pile of one, and both movers from a
    // pile that wins for the player and from one that loses.
    const starts = [
      ['n\r1\r', 'Now: 1 coin, you first: take 1 first, and you win.'],
      ['n\r13\r', 'Now: 13 coins, you first: take 1 first, and you win.'],
      ['c\r', 'Now: 12 coins, the computer first, from a multiple of 4: you can win.'],
      ['n\r13\rc\r', 'Now: 13 coins, the computer first, from a pile that is not a multiple of 4: against this' +
        ' computer this game is lost. Press u, or choose another pile with n.'],
    ];
    test('How to win says who starts from a winning position, for each pile and mover', async () => {
      const { page, done } = await open();
      await page.click('#how-switch');
      for (const [keys, start] of starts) {
        await typeKeys(page, keys);
        await page.waitForFunction((expected) => document.getElementById('start').textContent === expected,
          { timeout: patience }, start).catch(async () => assert.equal(await shown(page, '#start'), start, keys));
        await typeKeys(page, 'n\r12\ru\r');
      }
      await done();
    });

    test('the Hint pressed while How to win is open shows the hint in its place', async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r5\rp\r');
      await nextTake(page, -1);
      await page.click('#how-switch');
      await page.click('#hint');
      assert.ok(await page.$eval('#how', (how) => how.hidden), 'How to win closed');
      assert.match(await shown(page, '#advice'), /^Take 1: it leaves 4/);
      await done();
    });

    test('the review of a game in which the computer took every coin says that the player took none',
      async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r3\rc\rp\r');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      assert.equal(await shown(page, '#review-summary'), 'Your takes: none this game');
      await done();
    });

    test('on a desktop, a Hint, a game\'s end and the menu after it move neither the picture nor the terminal',
      async () => {
      const { page, done } = await open();
      await page.setViewport({ width: 1280, height: 800 });
      const places = () => page.evaluate(() => ['terminal', 'pile-box', 'coach'].map((id) => {
        const { left, top, width, height } = document.getElementById(id).getBoundingClientRect();
        return `${id} ${left},${top} ${width}x${height}`;
      }));
      // Drawn for its new size.
      await page.waitForFunction(() => {
        const pile = document.getElementById('pile');
        const box = pile.getBoundingClientRect();
        return pile.getAttribute('viewBox') === `0 0 ${Math.round(box.width)} ${Math.round(box.height)}`;
      }, { timeout: patience });
      const atMenu = await places();
      await typeKeys(page, 'n\r3\rp\r');
      await nextTake(page, -1);
      assert.deepEqual(await places(), atMenu, 'at a take');
      await page.click('#hint');
      assert.deepEqual(await places(), atMenu, 'with a hint');
      await typeKeys(page, '3\r');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      assert.deepEqual(await places(), atMenu, 'at the end');
      await typeKeys(page, 'c\r');
      await page.waitForFunction(() => !document.getElementById('commands').hidden, { timeout: patience });
      assert.deepEqual(await places(), atMenu, 'back at the menu');
      await done();
    });

    // What the picture is named at the menu: its settings.
    const pileSays = (page, start) => page.waitForFunction((first) => {
      const label = document.getElementById('pile').getAttribute('aria-label') || '';
      return label.startsWith(first) && document.querySelector('#commands button:enabled') !== null;
    }, { timeout: patience }, start);

    test('an address with settings opens at a menu with them, How to win shares them, and a fresh run after' +
      ' Ctrl-C keeps them', async () => {
      const { page, problems, done } = await freshPage(browser);
      await page.goto(server.origin + '/#first=computer&m=4&n=20&last=loses');
      const linked = '20 coins; take 1 to 4 a turn; whoever takes the last coin loses; the computer moves first';
      await pileSays(page, linked);
      await page.click('#how-switch');
      assert.equal(await page.$eval('#share', (share) => share.href),
        server.origin + '/#n=20&m=4&last=loses&first=computer');
      assert.match(await shown(page, '#start'), /^Now: 20 coins, the computer first/);
      // The player's own change is what the next run keeps.
      await typeKeys(page, 'w\r');
      const changed = '20 coins; take 1 to 4 a turn; whoever takes the last coin wins; the computer moves first';
      await pileSays(page, changed);
      await typeKeys(page, '\x03');
      await page.waitForFunction(() => document.getElementById('pile').getAttribute('aria-label')
        .endsWith('lastcoin has ended'), { timeout: patience });
      await typeKeys(page, '\r');
      await pileSays(page, changed);
      await done();
      assert.deepEqual(problems, []);
    });

    // Typed and pressed as soon as the page's scripts have run, before the page has made the pile
    // and the coach (or just after: either way nothing is lost).
    test('a first visitor\'s first keys and press of How to win are never lost while the page builds itself',
      async () => {
      const { page, problems, done } = await freshPage(browser);
      await page.goto(server.origin + '/', { waitUntil: 'domcontentloaded' });
      await page.evaluate(() => {
        window.term.input('n\r5\r');
        document.getElementById('how-switch').click();
      });
      await pileSays(page, '5 coins; take 1 to 3 a turn');
      await page.waitForFunction(() => !document.getElementById('how').hidden
        && document.getElementById('start').textContent.startsWith('Now: 5 coins'), { timeout: patience });
      assert.ok((await shownTranscript(page)).includes('How many coins in the beginning do you want? 5'));
      await done();
      assert.deepEqual(problems, []);
    });

    // A link pasted into the address of the page already open: at the menu its settings are typed at
    // once; during a game, at the menu after it.
    test('an address changed on the open page sets the menu, at once or at the menu after the game',
      async () => {
      const { page, done } = await open();
      await page.evaluate(() => { location.hash = '#n=20&m=4&last=loses&first=computer'; });
      await pileSays(page, '20 coins; take 1 to 4 a turn; whoever takes the last coin loses; the computer moves' +
        ' first');
      await typeKeys(page, 'n\r1\rw\ru\rp\r');
      await nextTake(page, -1);
      await page.evaluate(() => { location.hash = '#n=9'; });
      await typeKeys(page, '1\r');
      await page.waitForSelector('#continue:enabled', { timeout: patience });
      assert.ok(await page.$eval('#commands', (row) => row.hidden), 'the game\'s end is left as it is');
      await page.click('#continue');
      await pileSays(page, '9 coins; take 1 to 4 a turn; whoever takes the last coin wins; you move first');
      assert.equal(await page.evaluate(() => location.hash), '#n=9&m=4&last=wins&first=you');
      await done();
    });

    // One coin for the player at the last: the computer, from 2 under the last coin losing, leaves it.
    test('the Take row keeps its buttons in place as takes become illegal, and Continue ends the pause',
      async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r3\rl\rp\r');
      await nextTake(page, -1);
      const row = () => page.$$eval('#takes button', (buttons) => buttons.map((button) => [button.dataset.take,
        button.disabled]));
      assert.deepEqual(await row(), [['1', false], ['2', false], ['3', false]]);
      await typeKeys(page, '1\r');
      assert.equal(await nextTake(page, 3), 1);
      assert.deepEqual(await row(), [['1', false], ['2', true], ['3', true]]);
      await page.click('#takes button[data-take="1"]');
      await page.waitForSelector('#continue:enabled', { timeout: patience });
      assert.ok(await page.$eval('#takes', (takes) => takes.hidden), 'Continue in the Take row\'s place');
      await page.click('#continue');
      await page.waitForSelector('#commands button:enabled', { timeout: patience });
      const transcript = await shownTranscript(page);
      assert.ok(transcript.includes('Press c to continue. c'), transcript.slice(-30).join('\n'));
      await done();
    });

    // Copy says "Copied." once the link is on the clipboard (read back here, where the browser lets
    // the page read it), and of that link only.
    test('Copy puts the link shown on the clipboard and says so', async () => {
      const { page, done } = await open();
      await page.browserContext().overridePermissions(server.origin, ['clipboard-read', 'clipboard-write',
        'clipboard-sanitized-write']).catch(() => {});
      await page.click('#how-switch');
      await page.click('#copy-link');
      await page.waitForFunction(() => document.getElementById('copied').textContent, { timeout: patience });
      const link = await page.$eval('#share', (share) => share.href);
      const held = await page.evaluate(() => navigator.clipboard.readText().catch(() => null));
      if (held !== null) assert.equal(held, link);
      assert.equal(await shown(page, '#copied'), 'Copied.');
      // Said of that link only: another setting makes another link, not copied.
      await typeKeys(page, 'c\r');
      await page.waitForFunction((copied) => document.getElementById('share').href !== copied
        && document.getElementById('copied').textContent === '', { timeout: patience }, link);
      await done();
    });

    // From a lost position the Hint names what would change it at the menu, never the setting in
    // force: the computer first from a pile that wins for the first mover, and the player first
    // from one that loses for the first mover.
    const waysOut = [
      ['#n=20&m=4&last=loses&first=computer', '20 coins; take 1 to 4 a turn; whoever takes the last coin loses',
        /press u at the menu to move first/],
      ['#n=12', '12 coins; take 1 to 3 a turn; whoever takes the last coin wins',
        /press c at the menu to let the computer start/],
    ];
    for (const [link, settings, way] of waysOut) {
      test(`the Hint at a lost position names the way out: ${link}`, async () => {
        const { page, problems, done } = await freshPage(browser);
        await page.goto(server.origin + '/' + link);
        await pileSays(page, settings);
        await typeKeys(page, 'p\r');
        await nextTake(page, -1);
        await page.click('#hint');
        const said = await shown(page, '#advice');
        assert.match(said, /^No take wins here/);
        assert.match(said, way);
        await done();
        assert.deepEqual(problems, []);
      });
    }

    // By keys alone, what is typed after a control of the coach reaches the game.
    test('Tab to Hint and Enter, then a take typed, takes; Tab to Clear and Enter, then p, plays', async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r7\rp\r');
      await nextTake(page, -1);
      await page.focus('#hint');
      await page.keyboard.press('Enter');
      await typeKeys(page, '1\r');
      // 1 from 7, then the computer's 2: 4 left.
      assert.equal(await nextTake(page, 7), 4);
      // 1 from 4, and the computer takes the last 3: a score, which Clear can clear.
      await typeKeys(page, '1\r');
      await page.waitForFunction(() => !document.getElementById('clear-score').disabled, { timeout: patience });
      await typeKeys(page, 'c\r');
      await page.waitForFunction(() => document.querySelector('#commands button:enabled'), { timeout: patience });
      await page.focus('#clear-score');
      await page.keyboard.press('Enter');
      await typeKeys(page, 'p\r');
      await page.waitForFunction(() => document.getElementById('review').hidden, { timeout: patience });
      assert.equal(await nextTake(page, -1), 7);
      await done();
    });

    test('an address\'s settings the program would not take are left out, and said so', async () => {
      const { page, problems, done } = await freshPage(browser);
      await page.goto(server.origin + '/#n=0&m=5&first=nobody&n=2147483648');
      await pileSays(page, '12 coins; take 1 to 5 a turn; whoever takes the last coin wins; you move first');
      const said = '[the address\'s n=0, first=nobody, n=2147483648 left out: n and m take a whole number from 1' +
        ' to 2147483647, last wins or loses, first you or computer]';
      assert.equal((await shownTranscript(page))[0], said);
      await done();
      assert.deepEqual(problems, []);
    });

    test('a take of the whole pile is reviewed and flown with all its coins', async () => {
      const { page, done } = await open();
      await typeKeys(page, 'n\r3\rp\r');
      await nextTake(page, -1);
      await holdFlights(page);
      await typeKeys(page, '3\r');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      assert.deepEqual(await page.$$eval('#your-takes li span', (items) => items.map((item) => item.textContent)),
        ['3 coins, you took 3: kept the win']);
      assert.equal(await page.$$eval('#pile [data-to="you"]', (flying) => flying.length), 3);
      await done();
    });

    // Playing again to learn: from the review, the pile before the take that lost the win; from How
    // to win, a pile the player wins. Each is typed as the player would type the program's commands,
    // and the game begins; pressed with the mouse, from the keyboard, and with a finger on a phone.
    const pile = (page) => page.$eval('#pile', (each) => each.getAttribute('aria-label'));
    const yourFirstTurn = (page, settings) => page.waitForFunction((wanted) => {
      const name = document.getElementById('pile').getAttribute('aria-label') || '';
      return name.startsWith(wanted) && name.endsWith('your turn') && !document.getElementById('hint').disabled;
    }, { timeout: patience }, settings);
    const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };
    const presses = [
      ['clicked', (page, selector) => page.click(selector)],
      ['pressed from the keyboard', async (page, selector) => {
        await page.focus(selector);
        await page.keyboard.press('Enter');
      }],
      ['tapped on a 390x844 phone', (page, selector) => page.tap(selector), phone,
        name === 'chromium' ? {} : { skip: 'only Chromium emulates a touch screen' }],
    ];
    for (const [way, press, viewport, options = {}] of presses) {
      test(`Play from here, ${way}, plays again from the pile before the take that lost the win`, options,
        async () => {
        const { page, done } = await open(viewport);
        // Thirteen coins at most 3: taking 3 loses the win (1 keeps it); the rest of the game is lost.
        await typeKeys(page, 'n\r13\rp\r');
        await nextTake(page, -1);
        await typeKeys(page, '3\r');
        for (let left = await nextTake(page, 13); left > 0; left = await nextTake(page, left)) {
          await typeKeys(page, '1\r');
        }
        if (!(await page.$eval('#review', (review) => review.open))) await page.click('#review-summary');
        const replay = '#your-takes li.lost button';
        assert.equal(await page.$eval(replay, (button) => button.getAttribute('aria-label')),
          'Play from 13 coins, you first');
        await press(page, replay);
        await yourFirstTurn(page, '13 coins; take 1 to 3 a turn; whoever takes the last coin wins;');
        const rows = await screenRows(page);
        assert.ok(rows.includes('n=13: Number of conins in the beginning'), rows.join('\n'));
        assert.ok(rows.includes('USER to make the first move '), rows.join('\n'));
        assert.equal(rows.at(-1), "1: User's turn: How many coins do you want to take?");
        // Heard as typed commands are, and the keyboard back in the terminal.
        assert.ok((await shownTranscript(page)).includes('Enter c to continue. c'));
        assert.ok(await page.evaluate(() => document.activeElement === window.term.textarea));
        await done();
      });
    }

    // At the default settings (12 coins lose for the player first) and at most 4 with the last coin
    // losing, each with the computer first: the pile offered wins for the player, by the tests' solver.
    const offers = [['the default settings', '', 3, true],
      ['at most 4, the last coin losing, the computer first', 'm\r4\rl\rc\r', 4, false]];
    for (const [[settings, keys, most, lastWins], [way, press, viewport, options = {}]] of
      offers.flatMap((offer) => presses.map((each) => [offer, each]))) {
      test(`How to win offers a game the player can win, ${way}, and plays it: ${settings}`, options, async () => {
        const { page, done } = await open(viewport);
        await typeKeys(page, keys);
        await page.click('#how-switch');
        await page.waitForFunction(() => {
          const offer = document.getElementById('try-win');
          return !offer.hidden && /^Try \d+ coins?, you first: a game you can win$/.test(offer.textContent);
        }, { timeout: patience });
        await press(page, '#try-win');
        await yourFirstTurn(page, '');
        assert.ok(await page.evaluate(() => document.activeElement === window.term.textarea));
        const [, coins] = /^(\d+) coins?;/.exec(await pile(page));
        assert.ok(winningTake(Number(coins), most, lastWins) > 0, `${coins} coins win for the player`);
        const rule = `whoever takes the last coin ${lastWins ? 'wins' : 'loses'}`;
        const named = new RegExp(`^${coins} coins?; take 1 to ${most} a turn; ${rule}; your turn`);
        assert.match(await pile(page), named);
        assert.ok((await screenRows(page)).includes('USER to make the first move '));
        await done();
      });
    }

    test('the review marks a mistake with the take that kept the win, and the score counts games across a' +
      ' fresh run', async () => {
      const { page, done } = await open();
      // Five coins at most 3: taking 1 leaves 4 and wins; 2 loses the win.
      await typeKeys(page, 'n\r5\rp\r');
      await nextTake(page, -1);
      await typeKeys(page, '2\r');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      const review = () => page.$$eval('#your-takes li', (items) => items.map((item) => [item.className,
        item.querySelector('span').textContent]));
      assert.deepEqual(await review(),
        [['lost', '5 coins, you took 2: lost the win (take 1 would have kept it)']]);
      assert.equal(await shown(page, '#review-summary'), 'Your takes: 1 lost it');
      assert.equal(await shown(page, '#score'), 'You 0 · Computer 1');
      // Open at once beside a wide terminal; here, opened by its summary.
      if (!(await page.$eval('#review', (review) => review.open))) await page.click('#review-summary');
      await page.click('#review-how');
      assert.ok(await page.$eval('#how', (how) => !how.hidden));
      assert.match(await shown(page, '#strategy'), /the player to move loses from the multiples of 4/);
      // Three coins at most 1: every take is forced, and the player takes the last.
      await typeKeys(page, 'c\rn\r3\rm\r1\rp\r');
      await page.waitForFunction(() => document.getElementById('review').hidden, { timeout: patience });
      await nextTake(page, -1);
      await typeKeys(page, '1\r');
      await nextTake(page, 3);
      await typeKeys(page, '1\r');
      await page.waitForFunction(() => !document.getElementById('review').hidden, { timeout: patience });
      assert.deepEqual(await review(),
        [['kept', '3 coins, you took 1: kept the win'], ['kept', '1 coin, you took 1: kept the win']]);
      assert.equal(await shown(page, '#review-summary'), 'Your takes: 2 kept the win');
      assert.equal(await shown(page, '#score'), 'You 1 · Computer 1');
      await page.evaluate(axeSource);
      const { violations } = await page.evaluate(() => window.axe.run('#coach'));
      assert.deepEqual(violations.map((each) => each.id), []);
      // A fresh run keeps the visit's score.
      await typeKeys(page, 'c\r\x03');
      const pileSays = (start, end) => page.waitForFunction((first, last) => {
        const name = document.getElementById('pile').getAttribute('aria-label');
        return name.startsWith(first) && name.endsWith(last);
      }, { timeout: patience }, start, end);
      await pileSays('', 'lastcoin has ended');
      await typeKeys(page, '\r');
      await pileSays('3 coins; take 1 a turn;', '');
      assert.equal(await shown(page, '#score'), 'You 1 · Computer 1');
      await done();
    });
  });
}
