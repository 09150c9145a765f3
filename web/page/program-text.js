// SPDX-License-Identifier: MIT
// What the page reads of the program's output, and what it types to it: each line it knows and
// each key, here and nowhere else, so that a test can hold them against the program's own lines.

// Lines of the menu: its first, its settings (the program's own spelling), and its last, a row of
// 60 asterisks, after which it waits for a command.
export const menuStart = /^Smart version:/;
export const coinsSetting = /n=(\d+): Number of conins/;
export const mostSetting = /m=(\d+): Maximum number of coins/;
export const ruleSetting = /(WINNER|LOSER): the player who takes the last coin/;
export const firstSetting = /(USER|COMPUTER) to make the first move/;
export const menuEnd = /^\*{60}$/;

// Lines of a game: 41 asterisks, and nothing else, begin each turn; then a prompt or a take.
export const turnStart = /^\*{41}$/;
export const takePrompt = /User's turn: How many coins do you want to take\?/;
export const userTook = /You took (\d+) coins from \d+ coins; now (\d+) coins are left/;
export const computerTook = /Computer's turn: I took (\d+) coins from \d+ coins; now (\d+) coins are left/;
export const userTookLast = /You just took the last coin/;
export const computerTookLast = /I just took the last coin/;
export const wonLine = /What a great player you are! You won\./;
export const lostLine = /You lost\. But we have played a good game!/;

// The menu's commands, each a line: n and m ask for a count, from 1 to the largest the program reads.
export const commands = {
  coins: 'n', most: 'm', lastWins: 'w', lastLoses: 'l', userFirst: 'u', computerFirst: 'c', play: 'p', quit: 'q',
  continue: 'c', // at the pause after a game
};
export const largestCount = 2147483647;
