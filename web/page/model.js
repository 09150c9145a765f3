// SPDX-License-Identifier: MIT
// The game as the program tells it: the one reader of the program's output, which turns its lines
// into the state of the game and into events for the pile, the coach, the transcript and the
// runs. Each line it knows, and each key the page types, is here and nowhere else, so that a test
// holds them against the program's own lines.

/* The program's text. Lines of the menu: its first, its settings (the program's own spelling),
   and its last, a row of 60 asterisks, after which it waits for a command. Lines of a game: 41
   asterisks, and nothing else, begin each turn; then a prompt or a take. */
export const patterns = {
  menuStart: /^Smart version:/,
  coinsSetting: /n=(\d+): Number of conins/,
  mostSetting: /m=(\d+): Maximum number of coins/,
  ruleSetting: /(WINNER|LOSER): the player who takes the last coin/,
  firstSetting: /(USER|COMPUTER) to make the first move/,
  menuEnd: /^\*{60}$/,
  turnStart: /^\*{41}$/,
  takePrompt: /User's turn: How many coins do you want to take\?/,
  userTook: /You took (\d+) coins from \d+ coins; now (\d+) coins are left/,
  computerTook: /Computer's turn: I took (\d+) coins from \d+ coins; now (\d+) coins are left/,
  userTookLast: /You just took the last coin/,
  computerTookLast: /I just took the last coin/,
  wonLine: /What a great player you are! You won\./,
  lostLine: /You lost\. But we have played a good game!/,
  pausePrompt: /(?:Enter|Press) c to continue\./, // after the computer's last take, and the player's
};

// The menu's commands, each a line: n and m ask for a count, from 1 to the largest the program reads.
export const commands = {
  coins: 'n', most: 'm', lastWins: 'w', lastLoses: 'l', userFirst: 'u', computerFirst: 'c', play: 'p', quit: 'q',
  continue: 'c', // at the pause after a game
};
export const largestCount = 2147483647;

/* Reading: the facts a line may hold, each with what it changes. One line may hold a prompt and
   the report that follows the player's answer on it, so every fact on a line is read, in the
   order written. */
const facts = [
  [patterns.coinsSetting, (s, m) => { s.settings.coins = +m[1]; s.phase = 'menu'; }],
  [patterns.mostSetting, (s, m) => { s.settings.most = +m[1]; }],
  [patterns.ruleSetting, (s, m) => { s.settings.lastWins = m[1] === 'WINNER'; }],
  [patterns.firstSetting, (s, m) => { s.settings.userFirst = m[1] === 'USER'; }],
  [patterns.menuStart, (s) => { s.phase = 'menu'; s.ended = false; }],
  // After the menu, the first turn begins a game.
  [patterns.turnStart, (s) => {
    if (s.phase === 'game') return;
    s.phase = 'game';
    s.start = s.left = s.settings.coins;
    s.userToMove = s.settings.userFirst;
    s.takes = [];
  }],
  [patterns.takePrompt, (s) => { s.userToMove = true; }],
  [patterns.userTook, (s, m) => { took(s, true, +m[1], +m[2]); }],
  [patterns.computerTook, (s, m) => { took(s, false, +m[1], +m[2]); }],
  [patterns.userTookLast, (s) => { took(s, true, s.left, 0); }],
  [patterns.computerTookLast, (s) => { s.phase = 'over'; s.userTookLast = false; }],
].map((fact) => ({ pattern: new RegExp(fact[0].source, 'g'), apply: fact[1] }));

function took(s, byUser, count, left) {
  s.left = left;
  s.userToMove = !byUser;
  s.takes.push({ byUser, count, before: left + count, serial: ++s.serial });
  if (left === 0) {
    s.phase = 'over';
    s.userTookLast = byUser;
  }
}

function readLine(s, line) {
  const found = [];
  facts.forEach((fact) => {
    fact.pattern.lastIndex = 0;
    for (let match; (match = fact.pattern.exec(line));) found.push({ at: match.index, fact, match });
  });
  found.sort((a, b) => a.at - b.at);
  found.forEach((each) => { each.fact.apply(s, each.match); });
}

// What a line is to one who reads it aloud: a menu's first line, its last, or another.
function kindOf(line) {
  if (patterns.menuStart.test(line.trim())) return 'menuStart';
  return patterns.menuEnd.test(line.trim()) ? 'menuEnd' : '';
}

// The pile the player takes from, and the game's rules.
const position = (s) => ({ left: s.left, most: s.settings.most, lastWins: s.settings.lastWins });

// Tells each listener of each event it listens to; until settled(), keeps every event told, and
// tells a listener that comes later all of them first, so that the parts of the page made after
// its first frame miss nothing.
function makeTeller() {
  const listeners = [];
  let kept = [];
  const tellOne = (listener, [event, values]) => { if (listener[event]) listener[event](...values); };
  return {
    tell(event, ...values) {
      if (kept) kept.push([event, values]);
      listeners.forEach((listener) => { tellOne(listener, [event, values]); });
    },
    listen(listener) {
      listeners.push(listener);
      if (kept) kept.forEach((told) => { tellOne(listener, told); });
    },
    settled() { kept = null; },
  };
}

/* The model: the game's state, and what it tells its listeners, each an object with any of
   line(text, kind), every line the program wrote, first; menu(settings), a line of the menu;
   started(settings), a game begun; took(take, settings), a take made; result(won), the game's
   last word; changed(), after every line; waiting(position), the program waits for input, the
   pile given while it asks for the player's take (else null); answered(), input on its way;
   read(text, prompt), what the program read of a line typed at the prompt; said(text), a line
   of the page's own; and ended(), the run over. */
export function makeModel() {
  const state = {
    phase: 'starting', settings: { coins: 0, most: 1, lastWins: true, userFirst: true }, start: 0, left: 0,
    userToMove: true, userTookLast: false, takes: [], serial: 0, ended: false,
  };
  // What the program waits for: a take, a command at its menu, any key at the pause after a game.
  const turn = { asking: false, commanded: false, paused: false };
  const { tell, listen, settled } = makeTeller();
  let lastLine = ''; // the last line the program wrote that was not blank

  function line(text) {
    tell('line', text, kindOf(text));
    const known = state.serial;
    const inGame = state.phase === 'game';
    readLine(state, text);
    if (text.trim()) lastLine = text;
    if (state.phase === 'menu') tell('menu', { ...state.settings });
    if (!inGame && state.phase === 'game') tell('started', { ...state.settings });
    const settings = { ...state.settings };
    state.takes.filter((each) => each.serial > known).forEach((each) => { tell('took', each, settings); });
    const won = patterns.wonLine.test(text);
    if (won || patterns.lostLine.test(text)) tell('result', won);
    tell('changed');
  }

  function waiting(prompt) {
    turn.asking = state.phase === 'game' && patterns.takePrompt.test(prompt);
    const atMenuEnd = prompt === '' && patterns.menuEnd.test(lastLine);
    turn.commanded = state.phase === 'menu' && !state.ended && atMenuEnd;
    turn.paused = state.phase === 'over' && !state.ended && patterns.pausePrompt.test(prompt);
    tell('waiting', turn.asking ? position(state) : null);
  }

  function answered() {
    turn.asking = false;
    turn.commanded = false;
    turn.paused = false;
    tell('answered');
  }

  return {
    state, line, waiting, answered, listen, settled,
    read: (text, prompt) => tell('read', text, prompt),
    said: (text) => tell('said', text),
    ended() {
      state.ended = true;
      answered();
      tell('ended');
    },
    // The settings the program showed last (null before it has shown any).
    settings() { return state.phase === 'starting' ? null : { ...state.settings }; },
    // Whether the program waits for the player's take, for a command at its menu, or at the pause
    // after a game.
    asking: () => turn.asking,
    atMenu: () => turn.commanded,
    atPause: () => turn.paused,
  };
}
