// SPDX-License-Identifier: MIT
// Plays a page as a user types and holds what its terminal shows to what a Linux terminal
// shows for the native program given the same keys at the same moments, and its pile to the
// game those keys make (game.mjs). LASTCOIN_NATIVE is the native program and
// LASTCOIN_TRANSCRIPT the recorder of its terminal (tests/tools/transcript.cpp).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { ended, freshPage, screenRows } from './browsers.mjs';
import { gameAfter, terminalInput } from './game.mjs';

const nativeProgram = process.env.LASTCOIN_NATIVE;
const recorder = process.env.LASTCOIN_TRANSCRIPT;
assert.ok(nativeProgram && recorder,
  'LASTCOIN_NATIVE and LASTCOIN_TRANSCRIPT must name the native program and its recorder');

// How long a check waits for the page to show what it should: only a failing check waits it out, so
// it leaves room for a machine busy with every other build.
export const patience = 60000;
export { ended };

// The native program on a pseudo-terminal, given the same steps; and how the page says its run
// ended: at status 0, by Ctrl-D where the last step ends the input (the program waits before every
// step, so it reads that end), else by q.
export function onLinuxTerminal(steps, options = []) {
  const stepArgs = steps.flatMap((step) => (step.ahead ? ['--ahead', step.keys] : [step.keys]));
  const args = [...options, nativeProgram, ...stepArgs];
  const native = JSON.parse(execFileSync(recorder, args, { encoding: 'utf8', maxBuffer: 2 ** 26 }));
  const byEnd = steps.length > 0 && terminalInput(steps[steps.length - 1].keys).end === 'input';
  return { ...native, endedBy: native.status === 0 ? (byEnd ? 'ended by Ctrl-D' : 'quit') : undefined };
}

// What the page's transcript holds after the steps, each a line typed at a prompt: every line the
// program writes and every prompt it waits at, without runs of asterisks, each line the program
// reads on its prompt's (or on its own after none), then the page's end line.
export function transcriptOf(steps) {
  const native = onLinuxTerminal(steps, ['--no-echo']);
  const spoken = (line) => line.replace(/\*{2,}/g, '').trim();
  // The line as the program reads it: Backspace erases, Enter ends it.
  const read = (keys) => [...keys.replace(/\r$/, '')]
    .reduce((line, key) => (key === '\x7f' ? line.slice(0, -1) : line + key), '');
  const said = native.written.flatMap((piece, i) => {
    const lines = piece.replace(/\r/g, '').split('\n').map(spoken);
    const answer = i < steps.length ? read(steps[i].keys) : '';
    if (answer.trim() && lines[lines.length - 1]) lines[lines.length - 1] += ' ' + answer;
    else if (answer.trim()) lines.push(spoken(answer));
    return lines;
  });
  return [...said.filter((line) => line !== ''), ended(native.status, native.endedBy)];
}

export function shownTranscript(page) {
  return page.evaluate(() => [...document.querySelectorAll('#transcript p')].map((line) => line.textContent));
}

// What the page shows once the run has ended: the run's screen, then the page's own line.
export function endedScreen(native) {
  const [row, col] = native.cursor;
  return [...native.final.slice(0, col > 0 ? row + 1 : row), ended(native.status, native.endedBy)];
}

// Reads until what is read is what is expected, or the patience runs out.
async function waitToRead(read, expected) {
  const deadline = Date.now() + patience;
  let shown;
  while (Date.now() < deadline) {
    shown = await read();
    if (JSON.stringify(shown) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.deepEqual(shown, expected);
}

export const waitForScreen = (page, expected) => waitToRead(() => screenRows(page), expected);

const namedKeys = {
  '\r': ['Enter'], '\x7f': ['Backspace'], '\x04': ['Control', 'KeyD'], '\x03': ['Control', 'KeyC'],
  '\x15': ['Control', 'KeyU'], '\x1c': ['Control', 'Backslash'],
};

export async function typeKeys(page, keys) {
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

// The page's keypad button that types the key.
export const keypadButton = (key) => [...document.querySelectorAll('#keypad button')]
  .find((each) => each.dataset.key === key);

// The keypad's button for each key, pressed as a finger (tap) or a mouse (click) does.
export function keypad(press = 'click') {
  return async (page, keys) => {
    for (const key of keys) {
      const button = await page.evaluateHandle(keypadButton, key);
      const found = await button.evaluate((each) => each instanceof HTMLButtonElement);
      assert.ok(found, `no key ${JSON.stringify(key)}`);
      await button[press]();
      await button.dispose();
    }
  };
}

// Types each step once the screen shows what the Linux terminal showed at that moment, and
// holds the pile's picture and its Take buttons to the game the keys typed by then make.
export async function play(page, steps, type = typeKeys, native = onLinuxTerminal(steps)) {
  const typed = steps.filter((step) => !step.ahead);
  const checked = typed.length === steps.length;
  for (let i = 0; i < typed.length; i++) {
    await waitForScreen(page, native.snapshots[i]);
    if (checked) await waitForPile(page, expectedPile(steps.slice(0, i)));
    await type(page, typed[i].keys);
  }
  await waitForScreen(page, endedScreen(native));
  if (checked) await waitForPile(page, expectedPile(steps));
  return native;
}

// The pile's name and the Take buttons that can be pressed, as the page shows them.
export function shownPile(page) {
  return page.evaluate(() => ({
    name: document.getElementById('pile').getAttribute('aria-label'),
    takes: document.getElementById('takes').hidden ? []
      : [...document.querySelectorAll('#takes button')].filter((button) => !button.disabled)
        .map((button) => button.textContent),
  }));
}

// What the pile should say once the program has read the keys of the steps: the coins on the pile
// (the setting at the menu), the most a turn may take, the end rule, and whose turn it is; Take
// buttons only while the program asks for a take.
export function expectedPile(steps) {
  const game = gameAfter(steps);
  const left = game.phase === 'menu' ? game.coins : game.left;
  const mover = (user) => (user ? 'you' : 'the computer');
  const won = game.userTookLast === game.lastWins;
  const status = {
    menu: game.userFirst ? 'you move first' : 'the computer moves first',
    game: 'your turn',
    over: `${mover(game.userTookLast)} took the last coin: ${won ? 'you won' : 'you lost'}`,
  }[game.phase];
  const number = (n) => n.toLocaleString('en-US');
  const range = game.most === 1 ? 'take 1 a turn' : `take 1 to ${number(game.most)} a turn`;
  const rule = `whoever takes the last coin ${game.lastWins ? 'wins' : 'loses'}`;
  const coins = `${number(left)} ${left === 1 ? 'coin' : 'coins'}`;
  const offered = game.asked && !game.ended ? Math.min(game.most, left, 10) : 0;
  return {
    name: `${coins}; ${range}; ${rule}; ${game.ended ? 'lastcoin has ended' : status}`,
    takes: Array.from({ length: offered }, (_, i) => `Take ${i + 1}`),
  };
}

export const waitForPile = (page, expected) => waitToRead(() => shownPile(page), expected);

// The page's Take button and the pile's coin that take the count.
export const takeButton = (count) => `#takes button[data-take="${count}"]`;
export const takingCoin = (count) => `#pile [data-take="${count}"]`;

// Holds every animation the page starts (the pile's flights) where it begins, however busy the
// machine, so that it can be looked at as it is.
export function holdFlights(page) {
  return page.evaluate(() => {
    const animate = Element.prototype.animate;
    Element.prototype.animate = function held(...options) {
      const animation = animate.apply(this, options);
      animation.pause();
      return animation;
    };
  });
}

// Presses the page's element, as a finger (tap) or a mouse (click) does.
export const pressing = (press = 'click') => async (page, selector) => {
  const element = await page.$(selector);
  assert.ok(element, `no ${selector}`);
  await element[press]();
  await element.dispose();
};

// Whether the page offers the Take button or the coin: at once when it is not there, else once it
// can be pressed (the coins of the last take have flown), within the patience.
async function pressableSoon(page, selector) {
  for (const deadline = Date.now() + patience; ;) {
    const now = await page.evaluate((found) => {
      const element = document.querySelector(found);
      if (!element) return 'absent';
      const isButton = element instanceof HTMLButtonElement;
      const pressable = isButton ? !element.disabled : element.classList.contains('takable');
      return pressable ? 'pressable' : 'not yet';
    }, selector);
    if (now !== 'not yet' || Date.now() > deadline) return now === 'pressable';
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Takes each take (a number, then Enter) by the element given for it, a Take button or a
// coin, and types every other step; counts the takes so taken.
export function takes(typeOthers, press = pressing('click'), element = takeButton) {
  const typer = async (page, keys) => {
    const take = /^([1-9]\d*)\r$/.exec(keys)?.[1];
    const offered = take !== undefined && (await pressableSoon(page, element(take)));
    if (!offered) return typeOthers(page, keys);
    typer.taken++;
    return press(page, element(take));
  };
  typer.taken = 0;
  return typer;
}

export const keys = (...lines) => lines.map((line) => ({ keys: line }));

// Pastes the keys in one piece, as a clipboard or a dictation does.
export const pasteKeys = (page, text) => page.evaluate((pasted) => window.term.input(pasted), text);

// A terminal's rows for the text, a line to a row, and where its cursor ends, as the recorder
// lays them out.
function render(text) {
  const rows = [''];
  let row = 0;
  let col = 0;
  for (const ch of text) {
    if (ch === '\r') col = 0;
    else if (ch === '\n') rows[++row] ??= '';
    else if (ch === '\b') col = Math.max(0, col - 1);
    else if (ch >= ' ') {
      const line = rows[row];
      rows[row] = col === line.length ? line + ch : line.padEnd(col).slice(0, col) + ch + line.slice(col + 1);
      col++;
    }
  }
  return { rows, cursor: [row, col] };
}

function trimmed(rows) {
  const kept = [...rows];
  while (kept.length > 0 && kept[kept.length - 1] === '') kept.pop();
  return kept;
}

// A Linux terminal given each step at once, as a paste arrives: its echo is whole before the
// program answers any of it. Linux echoes a long paste in pieces, between the program's answers
// as they come, so the screen is built from the native program's own output (without echo)
// with each step's echo in its place; that output also holds the pile to what it says.
export function pastedOnLinuxTerminal(steps) {
  const native = onLinuxTerminal(steps, ['--no-echo']);
  let text = native.written[0];
  const snapshots = steps.map((step, i) => {
    const before = trimmed(render(text).rows);
    text += step.keys.replaceAll('\x04', '').replaceAll('\r', '\r\n') + native.written[i + 1];
    return before;
  });
  const { rows, cursor } = render(text);
  const { status, endedBy, written } = native;
  return { snapshots, final: rows, cursor, status, endedBy, written };
}

// 250 answers drawn from a fixed seed, valid and not, each ended by Enter or a space.
function mixedAnswers() {
  const tokens = ['n', 'm', 'w', 'l', 'c', 'u', 'p', 'N', '?', '1', '2', '3', '7', '0', '-4', '+2', 'x', '4x',
    '12abc', '2147483647', '2147483648', '-2147483648', '99999999999999999999', ' '];
  let seed = 20261224;
  let text = '';
  for (let i = 0; i < 250; i++) {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    text += tokens[seed % tokens.length] + (seed % 3 === 0 ? ' ' : '\r');
  }
  return text;
}

// What players paste: each step is one paste, at a prompt.
export const pastes = {
  'answers: n and 5, 300 times': keys('n\r5\r'.repeat(300) + 'q\r'),
  'whole games: 90 games of three takes': keys('n\r3\rm\r1\rp\r1\r1\rc\r'.repeat(90) + 'q\r'),
  'a long game at m = 1': keys('n\r300\rm\r1\rp\r', '1\r'.repeat(150) + 'c\rq\r'),
  'a line of 130,000 digits': keys('n\r', '1'.repeat(130000) + '\r', '7\r', 'q\r'),
  // A line keeps 4,095 characters, as on Linux: the 7 is dropped and the 0 before it rejected.
  'a line of 4,095 zeros and a 7': keys('n\r', '0'.repeat(4095) + '7\r', '3\r', 'q\r'),
  'valid and invalid answers mixed': keys(mixedAnswers() + '\r\x04'),
};

// The screen once the menu shows at the start of a run.
export const menuScreen = () => onLinuxTerminal(keys('q\r')).snapshots[0];

// A fresh page in a fresh profile, made ready by prepare, once it shows the menu; done() closes
// it and holds it to no console error on the way.
export async function openAtMenu(browser, address, prepare) {
  const { page, problems, done } = await freshPage(browser);
  if (prepare) await prepare(page);
  await page.goto(address);
  await waitForScreen(page, menuScreen());
  return {
    page,
    done: async () => {
      await done();
      assert.deepEqual(problems, []);
    },
  };
}

// Dialogues every engine plays, each a step a prompt.
export const scenarios = {
  'every command, then q': keys('n\r', '5\r', 'm\r', '2\r', 'l\r', 'w\r', 'c\r', 'u\r', 'N\r', 'q\r'),
  'a game won': keys('n\r', '3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r'),
  'a game lost, with the computer moving first':
    keys('n\r', '3\r', 'm\r', '1\r', 'c\r', 'p\r', '1\r', 'c\r', 'q\r'),
  'rejected answers, then Ctrl-D at a move prompt':
    keys('n\r', '0\r', 'abc\r', '4\r', 'p\r', '0\r', '9\r', 'x\r', '\x04'),
  'Backspace and Ctrl-U editing': keys('n\r', '12\x7f\x7f7\r', 'm\r', '99\x154\r', 'm\x7fq\r'),
  'Ctrl-D at the menu': keys('\x04'),
  'Ctrl-C at a move prompt': keys('p\r', '\x03'),
  'a pile of 2,147,483,647 taken whole':
    keys('n\r', '2147483647\r', 'm\r', '2147483647\r', 'p\r', '2147483647\r', 'c\r', 'q\r'),
};

// Whole games, the computer's moves forced, and how many of their takes a Take button makes.
export const takeGames = {
  'a game won': { steps: scenarios['a game won'], taken: 2 },
  'twelve coins, a take of each size': { steps: keys('p\r', '1\r', '2\r', '3\r', 'c\r', 'q\r'), taken: 3 },
  'a rejected take typed, the rest by button': {
    steps: keys('n\r', '4\r', 'm\r', '2\r', 'l\r', 'p\r', '3\r', '1\r', '1\r', 'c\r', 'q\r'), taken: 2,
  },
};

// A whole game that edits an answer too, for the keypad and the transcript.
export const keypadGame = keys('n\r', '12\x7f\x7f3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r');
