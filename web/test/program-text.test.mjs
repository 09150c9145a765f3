// SPDX-License-Identifier: MIT
// What the page reads of the program's output and types to it (page/program-text.js), held
// against the program itself: each line the page knows is met in what the native program
// writes, and each key and count does at the program's menu what the page takes it to do.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import * as programText from '../page/program-text.js';

const nativeProgram = process.env.LASTCOIN_NATIVE;
assert.ok(nativeProgram, 'LASTCOIN_NATIVE must name the native program');

// The program's lines for the input given, a line each, as the page reads them.
const linesFor = (...input) => execFileSync(nativeProgram, { input: input.map((line) => line + '\n').join('') })
  .toString().split('\n');
const { commands } = programText;

// Every line the page reads, in sessions that show each: the menu after each setting, a game
// the computer wins (it starts from 5 coins, takes 1, and takes the last 3 after the player's 1)
// and one the player wins (3 coins, the player first, all 3 taken).
const session = linesFor(commands.lastLoses, commands.lastWins, commands.coins, '5', commands.computerFirst,
  commands.play, '1', 'c', commands.userFirst, commands.coins, '3', commands.play, '3', 'c', commands.quit);
const patterns = Object.entries(programText).filter(([, value]) => value instanceof RegExp);

for (const [name, pattern] of patterns) {
  test(`the program writes a line that ${name} (${pattern}) reads`, () => {
    assert.ok(session.some((line) => pattern.test(line)), `no line of the program's matches ${name}: ${pattern}`);
  });
}

// What a menu shows after the keys, read through the patterns.
function settingsAfter(...keys) {
  const lines = linesFor(...keys, commands.quit);
  const last = (pattern) => lines.filter((line) => pattern.test(line)).pop().match(pattern)[1];
  return {
    coins: last(programText.coinsSetting), most: last(programText.mostSetting),
    rule: last(programText.ruleSetting), first: last(programText.firstSetting),
  };
}

test('each of the menu\'s commands makes the setting the page takes it to', () => {
  const counts = settingsAfter(commands.coins, '7', commands.most, '5');
  assert.equal(counts.coins, '7');
  assert.equal(counts.most, '5');
  assert.equal(settingsAfter(commands.lastLoses).rule, 'LOSER');
  assert.equal(settingsAfter(commands.lastLoses, commands.lastWins).rule, 'WINNER');
  assert.equal(settingsAfter(commands.computerFirst).first, 'COMPUTER');
  assert.equal(settingsAfter(commands.computerFirst, commands.userFirst).first, 'USER');
  const played = linesFor(commands.play, commands.quit);
  assert.ok(played.some((line) => programText.turnStart.test(line)), `${commands.play} starts no game`);
});

test('the largest count the page offers is the largest the program takes', () => {
  const largest = String(programText.largestCount);
  assert.equal(settingsAfter(commands.coins, largest).coins, largest);
  assert.equal(settingsAfter(commands.most, largest).most, largest);
  const beyond = String(programText.largestCount + 1);
  assert.notEqual(settingsAfter(commands.coins, beyond).coins, beyond);
});
