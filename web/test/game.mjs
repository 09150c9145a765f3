// SPDX-License-Identifier: MIT
// The game as a player on a Linux terminal meets it, worked out from the keys alone: what the
// terminal's line editing passes on, how the program reads it, and the moves that follow. The
// tests hold the page to it without reading what the program wrote, so that a fault in how the
// page reads the program's text cannot hide in the expectation too.

// The take that wins for the player to move, or 0, found by trying every take: a game that can be
// finished at once is won so, and any other position wins when a take leaves one that loses.
export function winningTake(left, most, lastWins) {
  if (lastWins && most >= left) return left;
  if (!lastWins && left > 1 && most >= left - 1) return left - 1;
  const wins = [];
  const leavesALoss = (rest) => (lastWins ? rest === 0 || !wins[rest] : rest > 0 && !wins[rest]);
  const winning = (n) => {
    for (let take = 1; take <= Math.min(most, n); take++) if (leavesALoss(n - take)) return take;
    return 0;
  };
  for (let n = 1; n < left; n++) wins[n] = winning(n) > 0;
  return winning(left);
}

// What Linux's line editing gives the program for the keys: each line once Enter ends it, kept to
// 4,095 characters; Backspace and Ctrl-U edit the line; Ctrl-D gives the line so far, or the end
// of input on an empty line; Ctrl-C and Ctrl-\ end the program, and what is not yet read with it.
export function terminalInput(keys) {
  let text = '';
  let line = '';
  for (const key of keys) {
    if (key === '\r') text += `${line}\n`;
    else if (key === '\x04' && line === '') return { text, end: 'input' };
    else if (key === '\x04') text += line;
    else if (key === '\x03' || key === '\x1c') return { text, end: 'signal' };
    else if (key === '\x7f') line = line.slice(0, -1);
    else if (key === '\x15') line = '';
    else if (line.length < 4095) line += key;
    if (key === '\r' || key === '\x04') line = '';
  }
  return { text, end: 'none' };
}

// Thrown where the program waits for more than has been typed, and where it stops reading.
const waiting = Symbol('waiting');
const stopped = Symbol('stopped');

// The program's reader: blanks between answers, a key as one character, a number as an optionally
// signed run of digits within 32 bits (what follows it is read next), any other word skipped
// whole. The end of input found inside a number ends the session at the next read.
function reader({ text, end }) {
  let at = 0;
  let dry = false;
  const peek = () => {
    if (at < text.length) return text[at];
    if (end !== 'input') throw waiting;
    dry = true;
    return null;
  };
  const next = () => {
    at++;
    return peek();
  };
  const isBlank = (ch) => ch !== null && ' \t\n\v\f\r'.includes(ch);
  const isDigit = (ch) => ch !== null && ch >= '0' && ch <= '9';
  const start = () => {
    if (dry) throw stopped;
    let ch = peek();
    while (isBlank(ch)) ch = next();
    if (ch === null) throw stopped;
    return ch;
  };
  return {
    key() {
      const ch = start();
      at++;
      return ch;
    },
    // NaN for an answer that is not a number.
    number() {
      let ch = start();
      const sign = ch === '-' ? -1 : 1;
      if (ch === '+' || ch === '-') ch = next();
      const limit = sign < 0 ? 2 ** 31 : 2 ** 31 - 1;
      let magnitude = 0;
      let digits = 0;
      for (; isDigit(ch); ch = next(), digits++) if (magnitude <= limit) magnitude = magnitude * 10 + Number(ch);
      if (digits > 0 && magnitude <= limit) return sign * magnitude;
      while (ch !== null && !isBlank(ch)) ch = next();
      if (ch === null) throw stopped;
      return NaN;
    },
  };
}

function playGame(game, read) {
  game.phase = 'game';
  game.left = game.coins;
  let userMoves = game.userFirst;
  while (game.left > 0) {
    let take;
    if (userMoves) {
      game.asked = true;
      do take = read.number();
      while (!(take >= 1 && take <= game.most && take <= game.left));
      game.asked = false;
    } else {
      // With no winning take, the take is drawn among those allowed, and only one may be allowed.
      take = winningTake(game.left, game.most, game.lastWins) || (Math.min(game.most, game.left) === 1 ? 1 : 0);
      if (take === 0) {
        throw new Error(`the computer's take from ${game.left} coins is drawn at random: no test can foresee it`);
      }
    }
    game.left -= take;
    if (game.left === 0) {
      game.phase = 'over';
      game.userTookLast = userMoves;
      read.key();
    }
    userMoves = !userMoves;
  }
}

function askCount(read) {
  for (;;) {
    const count = read.number();
    if (count >= 1) return count;
  }
}

function runCommands(game, read) {
  for (;;) {
    game.phase = 'menu';
    const key = read.key();
    if (key === 'q') return;
    if (key === 'n') game.coins = askCount(read);
    else if (key === 'm') game.most = askCount(read);
    else if (key === 'w' || key === 'l') game.lastWins = key === 'w';
    else if (key === 'u' || key === 'c') game.userFirst = key === 'u';
    else if (key === 'p') playGame(game, read);
  }
}

// Where the game stands once the program has read all it can of the keys typed in the steps: the
// settings, the phase (menu, game or over), the coins left, whether a take is asked, who took the
// last coin, and whether the program has ended.
export function gameAfter(steps) {
  const input = terminalInput(steps.map((step) => step.keys).join(''));
  const game = {
    coins: 12, most: 3, lastWins: true, userFirst: true, phase: 'menu', left: 12, asked: false, ended: true,
  };
  try {
    runCommands(game, reader(input));
  } catch (thrown) {
    if (thrown === waiting) game.ended = input.end === 'signal';
    else if (thrown !== stopped) throw thrown;
  }
  return game;
}
