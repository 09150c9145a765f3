// SPDX-License-Identifier: MIT
// The coach beside the pile: a hint at the player's take, a review of the player's takes after
// each game, and the score of the visit. Every judgement comes from the program's own rules
// (rules.winningTake, exported from its module), never from a copy of them here.
import { writeLink } from './link.js';
import { largestCount } from './model.js';

/* Words: why a take wins, why none does, and how the game is won, for the game's settings. This
   computer never slips: from a pile that loses for the player to move it always has, and plays,
   the take that brings the pile back to one that loses. */
// The piles that lose for the player to move, as one of them ("a multiple of 4") or all of them.
function losingPile(settings, number, all) {
  const period = number(settings.most + 1);
  const multiple = all ? 'the multiples of ' + period : 'a multiple of ' + period;
  return settings.lastWins ? multiple : 'one more than ' + multiple;
}

// Who takes the last coin in the end, said of the player to win.
function lastCoinFor(settings, playerWins) {
  if (settings.lastWins) return playerWins ? 'you take the last coin' : 'the computer takes the last coin';
  return playerWins ? 'the computer must take the last coin' : 'you must take the last coin';
}

// A take from 1 coin, or at most 1 a turn, is the only one there is.
function forcedAdvice(left, winning, settings, number) {
  if (left === 1) {
    return 'Take 1, the only take: it is the last coin, so ' +
      (settings.lastWins ? 'you win this game.' : 'the computer wins this game.');
  }
  const from = number(winning > 0 ? left - 1 : left);
  return `Take 1, the only take at most 1 a turn: every take is forced, and from ${from}, ` +
    `${losingPile(settings, number)}, ${lastCoinFor(settings, winning > 0)}.`;
}

function whyTake(take, left, settings, number) {
  const rest = left - take;
  const taken = 'Take ' + number(take);
  if (settings.lastWins && rest === 0) return taken + ': it takes the last coin, and the game.';
  if (!settings.lastWins && rest === 1) return taken + ': it leaves the computer the last coin.';
  const losing = losingPile(settings, number);
  return `${taken}: it leaves ${number(rest)}, ${losing}, from which every take loses. Then answer each take` +
    ` of the computer's with ${number(settings.most + 1)} minus it, back to ${losing},` +
    ` until ${lastCoinFor(settings, true)}.`;
}

// What changes a lost game at the menu, by who moved first and whether the game's pile wins for
// the first mover: the other mover where that wins, or another pile; never the setting in force.
function wayOut(game, firstWins) {
  const other = 'or choose another pile (n).';
  if (!game.userFirst && firstWins) return `To win, press u at the menu to move first, ${other}`;
  if (game.userFirst && !firstWins) return `To win, press c at the menu to let the computer start, ${other}`;
  return 'This game could be won from its start: at the menu, p plays it again.';
}

function whyNone(left, settings, number, way) {
  const losing = losingPile(settings, number);
  return `No take wins here: ${number(left)} is ${losing}, and this computer answers every take with` +
    ` ${number(settings.most + 1)} minus it, back to ${losing}. ${way}`;
}

// game: the settings the game began with, and whether its pile wins for the first mover.
function advice(take, left, settings, number, game) {
  if (Math.min(settings.most, left) === 1) return forcedAdvice(left, take, settings, number);
  return take > 0 ? whyTake(take, left, settings, number)
    : whyNone(left, settings, number, wayOut(game.settings, game.firstWins));
}

function strategy(settings, number) {
  const period = number(settings.most + 1);
  const each = settings.most === 1
    ? 'At most 1 a turn every take is forced: the pile and who moves first decide.'
    : `Whatever one player takes, the other takes ${period} minus it, back to one of them.`;
  const rule = settings.lastWins ? 'winning' : 'losing';
  // First, in words a child reads at once; then why.
  return `Leave the computer ${losingPile(settings, number)} coins after each of your takes. With at most` +
    ` ${number(settings.most)} a turn and the last coin ${rule}, the player to move loses from` +
    ` ${losingPile(settings, number, true)}: take what leaves one of them, every turn. ${each} To start from a` +
    ` winning position, choose at the menu a pile (n) that is not ${losingPile(settings, number)} and u to move` +
    ' first, or one that is and c to let the computer move first.';
}

// What the menu's settings give, winning being the first mover's winning take (0 for none): who
// starts from a winning position, and the first take that wins.
function startOf(settings, winning, number) {
  const now = `Now: ${number(settings.coins)} ${settings.coins === 1 ? 'coin' : 'coins'}, `;
  const losing = losingPile(settings, number);
  if (settings.userFirst && winning > 0) return `${now}you first: take ${number(winning)} first, and you win.`;
  if (!settings.userFirst && winning === 0) return `${now}the computer first, from ${losing}: you can win.`;
  return now + (settings.userFirst ? `you first, from ${losing}` : `the computer first, from a pile that is not`
    + ` ${losing}`) + `: against this computer this game is lost. Press ${settings.userFirst ? 'c' : 'u'},` +
    ' or choose another pile with n.';
}

// The pile nearest the settings' own from which the player, moving first, wins: theirs where it
// does (0 when it already is, with the player first), else the next up (down at the largest count).
function winnablePile(settings, winningTake) {
  const wins = (coins) => coins >= 1 && coins <= largestCount
    && winningTake(coins, settings.most, settings.lastWins) > 0;
  for (let step = 0; step <= settings.most + 1; step++) {
    if (wins(settings.coins + step)) return settings.coins + step;
    if (wins(settings.coins - step)) return settings.coins - step;
  }
  return 0;
}

function verdict(before, count, winning, number) {
  const start = number(before) + (before === 1 ? ' coin' : ' coins') + ', you took ' + number(count) + ': ';
  if (winning === 0) return start + 'no winning take';
  if (count === winning) return start + 'kept the win';
  return start + 'lost the win (take ' + number(winning) + ' would have kept it)';
}

/* Score: the player's games won and lost, kept in this browser's own storage across visits (never
   sent anywhere); a browser that keeps nothing keeps it for the visit. */
const scoreKey = 'lastcoin-score';
function loadScore() {
  try {
    const kept = JSON.parse(localStorage.getItem(scoreKey));
    if (kept && Number.isSafeInteger(kept.you) && Number.isSafeInteger(kept.computer)) return kept;
  } catch {
    // no storage, or not this page's score: a fresh one
  }
  return { you: 0, computer: 0 };
}
function keepScore(score) {
  try {
    if (score.you === 0 && score.computer === 0) localStorage.removeItem(scoreKey);
    else localStorage.setItem(scoreKey, JSON.stringify(score));
  } catch {
    // kept for the visit only
  }
}

// A control that plays again from the pile before a take.
function replayButton(coins, number) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'replay';
  button.dataset.coins = coins;
  button.textContent = 'Play from here';
  button.setAttribute('aria-label', `Play from ${number(coins)} ${coins === 1 ? 'coin' : 'coins'}, you first`);
  return button;
}

// A control used from the keyboard gives it back to the game once it has done its work; a tap or
// a click leaves the focus where it was (in the game), so that no phone's keyboard opens.
function keyboardBack(control, work, focus) {
  const fromKeyboard = control.contains(document.activeElement);
  work();
  if (fromKeyboard) focus();
}

/* Score: the games won and lost, and Clear, which is disabled once it has cleared (the keyboard
   then goes back to the game, not to the page's body). */
function makeScore(parts, marks) {
  const score = loadScore();
  function show() {
    parts.score.textContent = 'You ' + score.you + ' · Computer ' + score.computer;
    parts.clear.disabled = score.you === 0 && score.computer === 0;
  }
  parts.clear.addEventListener('click', () => keyboardBack(parts.clear, () => {
    score.you = score.computer = 0;
    keepScore(score);
    show();
  }, marks.focus));
  show();
  return (won) => {
    score[won ? 'you' : 'computer'] += 1;
    keepScore(score);
    show();
  };
}

/* How to win, for the settings shown (shown() gives those the menu shows, or else those of the
   game played last): the strategy, the start the settings give, a game to win, and their link. */
function makeHow(parts, rules, marks, shown) {
  function show() {
    const settings = shown();
    if (!settings) return;
    parts.strategy.textContent = strategy(settings, marks.number);
    const known = rules.ready() && settings.coins > 0;
    const winning = known ? rules.winningTake(settings.coins, settings.most, settings.lastWins) : -1;
    parts.start.textContent = winning < 0 ? '' : startOf(settings, winning, marks.number);
    const pile = known ? winnablePile(settings, rules.winningTake) : 0;
    parts.tryWin.hidden = pile === 0;
    parts.tryWin.dataset.coins = pile;
    const coins = `${marks.number(pile)} ${pile === 1 ? 'coin' : 'coins'}`;
    parts.tryWin.textContent = `Try ${coins}, you first: a game you can win`;
    const link = new URL(writeLink(settings), location.href).href;
    if (parts.share.href !== link) parts.copied.textContent = '';
    parts.share.href = link;
    parts.share.textContent = link;
  }
  // The message box shows How to win alone while it is open.
  function open(opened) {
    if (opened) show();
    parts.how.hidden = !opened;
    parts.message.classList.toggle('how', opened);
    parts.howSwitch.setAttribute('aria-expanded', String(opened));
    parts.message.scrollTop = 0;
  }
  parts.howSwitch.addEventListener('click', () => { open(parts.how.hidden); });
  parts.reviewHow.addEventListener('click', () => { open(true); });
  // What is said of a copy is said of the link still shown, and goes when the link changes (show).
  parts.copy.addEventListener('click', () => keyboardBack(parts.copy, () => {
    const link = parts.share.href;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    const say = (text) => { if (parts.share.href === link) parts.copied.textContent = text; };
    copied.then(() => say('Copied.'), () => say('Not copied: this browser keeps the clipboard from this page.'));
  }, marks.focus));
  return { show, open, isOpen: () => !parts.how.hidden };
}

/* Review: the player's takes in the game, each judged, and after the game a summary; open where
   there is room beside the terminal, one line on a phone until opened. */
function makeReview(parts, rules, marks, how) {
  const wide = matchMedia('(min-width: 1000px) and (min-aspect-ratio: 1/1)');
  function show() {
    const counts = ['kept', 'lost', 'none'].map((kind) => parts.list.querySelectorAll('.' + kind).length);
    const said = [counts[0] + ' kept the win', counts[1] + ' lost it', counts[2] + ' with no winning take'];
    parts.summary.textContent = parts.list.children.length === 0 ? 'Your takes: none this game'
      : 'Your takes: ' + said.filter((text, i) => counts[i] > 0).join(', ');
    how.show();
    how.open(false);
    parts.review.hidden = false;
    parts.review.open = wide.matches;
  }
  function took(before, count, settings) {
    if (!rules.ready()) return;
    const winning = rules.winningTake(before, settings.most, settings.lastWins);
    const item = document.createElement('li');
    item.className = winning === 0 ? 'none' : count === winning ? 'kept' : 'lost';
    const said = document.createElement('span');
    said.textContent = verdict(before, count, winning, marks.number);
    item.appendChild(said);
    if (item.className === 'lost') item.append(' ', replayButton(before, marks.number));
    parts.list.appendChild(item);
  }
  function started() {
    parts.list.replaceChildren();
    parts.review.hidden = true;
  }
  return { show, took, started };
}

/* Hint: the take that wins from the pile, or why none does, while the program asks for one. The
   first take of the visit with the picture in view says, once, that its coins can be taken. */
function makeHint(parts, rules, marks, how, game) {
  const coinsTip = 'Tip: tap or click a ringed coin to take it and the coins above it, or press the number' +
    ' of coins to take under the picture.';
  let position = null; // the pile, while the program asks for the player's take
  let toldOfCoins = false;
  parts.hint.addEventListener('click', () => {
    if (!position || !rules.ready()) return;
    const { settings } = game;
    const take = rules.winningTake(position.left, position.most, position.lastWins);
    const firstWins = rules.winningTake(settings.coins, settings.most, settings.lastWins) > 0;
    keyboardBack(parts.hint, () => {
      how.open(false);
      parts.advice.textContent = advice(take, position.left, position, marks.number, { settings, firstWins });
      marks.hint(take);
    }, marks.focus);
  });
  return function asking(pile) {
    position = pile;
    parts.hint.disabled = !position;
    if (!position) parts.advice.textContent = '';
    else if (!toldOfCoins && marks.pictured()) {
      parts.advice.textContent = coinsTip;
      toldOfCoins = true;
    }
  };
}

// parts: the coach's elements; rules: the program's own; marks: the pile's marking of a take,
// whether the picture is in view, its way of writing numbers, a game to play at settings given
// (false while a game goes on), and the keyboard given back to the game. What it returns listens
// to the model of the game.
function makeCoach(parts, rules, marks) {
  const game = { settings: null, menu: null }; // of the game played last, and those the menu shows now
  const shown = () => game.menu || game.settings; // what How to win tells of
  const how = makeHow(parts, rules, marks, shown);
  const review = makeReview(parts, rules, marks, how);
  const asking = makeHint(parts, rules, marks, how, game);
  const count = makeScore(parts, marks);
  // Plays a game from the pile given, with the settings given otherwise, the player first; says
  // why not while a game goes on.
  function play(settings, coins, control) {
    if (!settings) return;
    keyboardBack(control, () => {
      if (!marks.play({ ...settings, coins, userFirst: true })) {
        parts.advice.textContent = 'That game starts once this one is over.';
      }
    }, marks.focus);
  }
  // How to win's game to win, at the settings it shows.
  parts.tryWin.addEventListener('click', () => {
    play(shown(), Number(parts.tryWin.dataset.coins), parts.tryWin);
  });
  // Play from here, beside a take that lost the win: the pile as it was, the player to move.
  parts.list.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button) play(game.settings, Number(button.dataset.coins), button);
  });
  return {
    menu(settings) {
      const changed = !game.menu || Object.keys(settings).some((key) => game.menu[key] !== settings[key]);
      game.menu = settings;
      if (changed && how.isOpen()) how.show();
    },
    started(settings) {
      game.settings = settings;
      game.menu = null;
      review.started();
      parts.advice.textContent = '';
    },
    took(take, settings) { if (take.byUser) review.took(take.before, take.count, settings); },
    // The game's end counts for the score, and ends the game's review.
    result(won) {
      count(won);
      if (game.settings) review.show();
    },
    waiting: asking,
    answered() { asking(null); },
  };
}

/* Rules: the running program's own. Its export is called directly, not through ccall, which would
   take the sleeping program's Asyncify state for a call of its own. */
function makeRules() {
  let program = null;
  return {
    use(instance) { program = instance; },
    ready() { return program !== null; },
    winningTake(coinsLeft, most, lastWins) {
      return program._lastcoinWinningTake(coinsLeft, most, lastWins ? 1 : 0);
    },
  };
}

export { makeCoach, makeRules };
