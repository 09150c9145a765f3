// SPDX-License-Identifier: MIT
// The page's model of the game (page/model.js), held against the program itself: each line it
// knows is met in what the native program writes, each key and count does at the program's menu
// what the page takes it to do, and the native program's games read as the games they are.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { commands, largestCount, makeModel, patterns } from '../page/model.js';

const nativeProgram = process.env.LASTCOIN_NATIVE;
assert.ok(nativeProgram, 'LASTCOIN_NATIVE must name the native program');

// The program's lines for the input given, a line each, as the page reads them.
const linesFor = (...input) => execFileSync(nativeProgram, { input: input.map((line) => line + '\n').join('') })
  .toString().split('\n');

// Every line the page reads, in sessions that show each: the menu after each setting, a game
// the computer wins (it starts from 5 coins, takes 1, and takes the last 3 after the player's 1)
// and one the player wins (3 coins, the player first, all 3 taken).
const session = linesFor(commands.lastLoses, commands.lastWins, commands.coins, '5', commands.computerFirst,
  commands.play, '1', 'c', commands.userFirst, commands.coins, '3', commands.play, '3', 'c', commands.quit);
for (const [name, pattern] of Object.entries(patterns)) {
  test(`the program writes a line that ${name} (${pattern}) reads`, () => {
    assert.ok(session.some((line) => pattern.test(line)), `no line of the program's matches ${name}: ${pattern}`);
  });
}

// What a menu shows after the keys, read through the patterns.
function settingsAfter(...keys) {
  const lines = linesFor(...keys, commands.quit);
  const last = (pattern) => lines.filter((line) => pattern.test(line)).pop().match(pattern)[1];
  return {
    coins: last(patterns.coinsSetting), most: last(patterns.mostSetting),
    rule: last(patterns.ruleSetting), first: last(patterns.firstSetting),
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
  assert.ok(played.some((line) => patterns.turnStart.test(line)), `${commands.play} starts no game`);
});

test('the largest count the page offers is the largest the program takes', () => {
  const largest = String(largestCount);
  assert.equal(settingsAfter(commands.coins, largest).coins, largest);
  assert.equal(settingsAfter(commands.most, largest).most, largest);
  const beyond = String(largestCount + 1);
  assert.notEqual(settingsAfter(commands.coins, beyond).coins, beyond);
});

test('the model reads the native program\'s games as they were played', () => {
  const model = makeModel();
  const told = { started: [], took: [], result: [] };
  model.listen({
    started(settings) { told.started.push(settings); },
    took(take) { told.took.push(`${take.byUser ? 'you' : 'computer'} ${take.count} of ${take.before}`); },
    result(won) { told.result.push(won); },
  });
  session.forEach(model.line);
  const rules = { most: 3, lastWins: true };
  assert.deepEqual(told.started, [{ coins: 5, ...rules, userFirst: false },
    { coins: 3, ...rules, userFirst: true }]);
  assert.deepEqual(told.took, ['computer 1 of 5', 'you 1 of 4', 'computer 3 of 3', 'you 3 of 3']);
  assert.deepEqual(told.result, [false, true]);
  assert.deepEqual(model.settings(), { coins: 3, ...rules, userFirst: true });
});
