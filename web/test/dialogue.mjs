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

// The keypad's button for each key, pressed as a finger (tap) or a mouse (click) does.
const buttonNames = { '\r': 'Enter', '\x7f': 'Backspace', '\x04': 'Ctrl-D', '\x03': 'Ctrl-C' };
export function keypad(press = 'click') {
  return async (page, keys) => {
    for (const key of keys) {
      const name = buttonNames[key] || key;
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
