// SPDX-License-Identifier: MIT
// Plays a page as a user types and holds what its terminal shows to what a Linux terminal
// shows for the native program given the same keys at the same moments. LASTCOIN_NATIVE is
// the native program and LASTCOIN_TRANSCRIPT the recorder of its terminal (tests/transcript.cpp).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { screenRows } from './browsers.mjs';

const nativeProgram = process.env.LASTCOIN_NATIVE;
const recorder = process.env.LASTCOIN_TRANSCRIPT;
assert.ok(nativeProgram && recorder, 'LASTCOIN_NATIVE and LASTCOIN_TRANSCRIPT must name the native program and its recorder');

export const patience = 10000;
export const ended = (status) => `[lastcoin ended with status ${status}; press Enter to play again]`;

// The native program on a pseudo-terminal, given the same steps.
export function onLinuxTerminal(steps, options = []) {
  const args = [...options, nativeProgram, ...steps.flatMap((step) => (step.ahead ? ['--ahead', step.keys] : [step.keys]))];
  return JSON.parse(execFileSync(recorder, args, { encoding: 'utf8' }));
}

// What the page's transcript holds after the steps, each typed at a prompt: every line the
// program writes and every prompt it waits at, without runs of asterisks, then the page's end line.
export function transcriptOf(steps) {
  const native = onLinuxTerminal(steps, ['--no-echo']);
  const lines = native.written.flatMap((piece) => piece.replace(/\r/g, '').split('\n'));
  return [...lines.map((line) => line.replace(/\*{2,}/g, '').trim()).filter((line) => line !== ''), ended(native.status)];
}

export function shownTranscript(page) {
  return page.evaluate(() => [...document.querySelectorAll('#transcript p')].map((line) => line.textContent));
}

// What the page shows once the run has ended: the run's screen, then the page's own line.
export function endedScreen(native) {
  const [row, col] = native.cursor;
  return [...native.final.slice(0, col > 0 ? row + 1 : row), ended(native.status)];
}

export async function waitForScreen(page, expected) {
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

// The name of the keypad's button for each key.
const buttonNames = { '\r': 'Enter', '\x7f': 'Backspace', '\x04': 'Ctrl-D', '\x03': 'Ctrl-C' };
export const keypadButton = (key) => buttonNames[key] || key;

// The keypad's button for each key, pressed as a finger (tap) or a mouse (click) does.
export function keypad(press = 'click') {
  return async (page, keys) => {
    for (const key of keys) {
      const name = keypadButton(key);
      const button = await page.evaluateHandle((text) =>
        [...document.querySelectorAll('#keypad button')].find((each) => each.textContent === text), name);
      assert.ok(await button.evaluate((each) => each instanceof HTMLButtonElement), `no key ${name}`);
      await button[press]();
      await button.dispose();
    }
  };
}

// Types each step once the screen shows what the Linux terminal showed at that moment.
export async function play(page, steps, type = typeKeys) {
  const native = onLinuxTerminal(steps);
  const typed = steps.filter((step) => !step.ahead);
  for (let i = 0; i < typed.length; i++) {
    await waitForScreen(page, native.snapshots[i]);
    await type(page, typed[i].keys);
  }
  await waitForScreen(page, endedScreen(native));
  return native;
}

export const keys = (...lines) => lines.map((line) => ({ keys: line }));

// The screen once the menu shows at the start of a run.
export const menuScreen = () => onLinuxTerminal(keys('q\r')).snapshots[0];

// Dialogues every engine plays, each a step a prompt.
export const scenarios = {
  'every command, then q': keys('n\r', '5\r', 'm\r', '2\r', 'l\r', 'w\r', 'c\r', 'u\r', 'N\r', 'q\r'),
  'a game won': keys('n\r', '3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r'),
  'a game lost, with the computer moving first': keys('n\r', '3\r', 'm\r', '1\r', 'c\r', 'p\r', '1\r', 'c\r', 'q\r'),
  'rejected answers, then Ctrl-D at a move prompt': keys('n\r', '0\r', 'abc\r', '4\r', 'p\r', '0\r', '9\r', 'x\r', '\x04'),
  'Backspace and Ctrl-U editing': keys('n\r', '12\x7f\x7f7\r', 'm\r', '99\x154\r', 'm\x7fq\r'),
  'Ctrl-D at the menu': keys('\x04'),
  'Ctrl-C at a move prompt': keys('p\r', '\x03'),
};

// A whole game that edits an answer too, for the keypad and the transcript.
export const keypadGame = keys('n\r', '12\x7f\x7f3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r');
