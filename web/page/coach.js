// SPDX-License-Identifier: MIT
// The coach beside the pile: a hint at the player's take, a review of the player's takes after
// each game, and the score of the visit. Every judgement comes from the program's own rules
// (rules.winningTake, exported from its module), never from a copy of them here.
import { commands, largestCount, lostLine, wonLine } from './program-text.js';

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
  return `With at most ${number(settings.most)} a turn and the last coin ${rule},` +
    ` the player to move loses from ${losingPile(settings, number, true)}: take what leaves one of them, every` +
    ` turn. ${each} To start from a winning position, choose at the menu a pile (n) that is not` +
    ` ${losingPile(settings, number)} and u to move first, or one that is and c to let the computer move first.`;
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

/* Settings by link: an address ending in #n=20&m=4&last=loses&first=computer (any of the four, in
   any order) names the settings a run starts with. A count is a whole number from 1 to the
   largest the program reads; anything else is left out, and told. */
function readLink(hash) {
  const wanted = {};
  const refused = [];
  const count = (value) => (/^[1-9]\d{0,9}$/.test(value) && Number(value) <= largestCount ? Number(value) : 0);
  new URLSearchParams(hash.replace(/^#/, '')).forEach((value, name) => {
    if (name === 'n' && count(value)) wanted.coins = count(value);
    else if (name === 'm' && count(value)) wanted.most = count(value);
    else if (name === 'last' && (value === 'wins' || value === 'loses')) wanted.lastWins = value === 'wins';
    else if (name === 'first' && (value === 'you' || value === 'computer')) wanted.userFirst = value === 'you';
    else refused.push(name + '=' + value);
  });
  return { wanted, refused };
}
// What the page says of the settings an address named that it left out.
function refusal(refused) {
  return `[the address's ${refused.join(', ')} left out: n and m take a whole number from 1 to` +
    ` ${largestCount}, last wins or loses, first you or computer]`;
}
function writeLink(settings) {
  return `#n=${settings.coins}&m=${settings.most}&last=${settings.lastWins ? 'wins' : 'loses'}` +
    `&first=${settings.userFirst ? 'you' : 'computer'}`;
}
// The menu's commands, a line each, that make the settings shown into those wanted.
function commandsFor(wanted, shown) {
  const lines = [];
  const differs = (name) => wanted[name] !== undefined && wanted[name] !== shown[name];
  if (differs('coins')) lines.push(commands.coins, String(wanted.coins));
  if (differs('most')) lines.push(commands.most, String(wanted.most));
  if (differs('lastWins')) lines.push(wanted.lastWins ? commands.lastWins : commands.lastLoses);
  if (differs('userFirst')) lines.push(wanted.userFirst ? commands.userFirst : commands.computerFirst);
  return lines.map((line) => line + '\r');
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

// parts: the coach's elements; rules: the program's own; marks: the pile's marking of a take,
// whether the picture is in view, its way of writing numbers, a game to play at settings given
// (false while a game goes on), and the keyboard given back to the game.
function makeCoach(parts, rules, marks) {
  const score = loadScore();
  let position = null; // the pile, while the program asks for the player's take
  let settings = null; // of the game played last
  let menu = null; // the settings the menu shows now
  const wide = matchMedia('(min-width: 1000px) and (min-aspect-ratio: 1/1)');
  const coinsTip = 'Tip: tap or click a ringed coin to take it and the coins above it, or press a Take button.';
  let toldOfCoins = false;

  function showScore() {
    parts.score.textContent = 'You ' + score.you + ' · Computer ' + score.computer;
    parts.clear.disabled = score.you === 0 && score.computer === 0;
  }

  // A control used from the keyboard gives it back to the game once it has done its work; a tap
  // or a click leaves the focus where it was (in the game), so that no phone's keyboard opens.
  function keyboardBack(control, work) {
    const fromKeyboard = control.contains(document.activeElement);
    work();
    if (fromKeyboard) marks.focus();
  }

  // Plays a game at the settings given; says why not while a game goes on.
  function play(wanted, control) {
    keyboardBack(control, () => {
      if (!marks.play(wanted)) parts.advice.textContent = 'That game starts once this one is over.';
    });
  }

  // How to win, for the settings the menu shows (or else those of the game played last).
  function showHow() {
    const shown = menu || settings;
    if (!shown) return;
    parts.strategy.textContent = strategy(shown, marks.number);
    const known = rules.ready() && shown.coins > 0;
    const winning = known ? rules.winningTake(shown.coins, shown.most, shown.lastWins) : -1;
    parts.start.textContent = winning < 0 ? '' : startOf(shown, winning, marks.number);
    const pile = known ? winnablePile(shown, rules.winningTake) : 0;
    parts.tryWin.hidden = pile === 0;
    parts.tryWin.dataset.coins = pile;
    const coins = `${marks.number(pile)} ${pile === 1 ? 'coin' : 'coins'}`;
    parts.tryWin.textContent = `Try ${coins}, you first: a game you can win`;
    const link = new URL(writeLink(shown), location.href).href;
    if (parts.share.href !== link) parts.copied.textContent = '';
    parts.share.href = link;
    parts.share.textContent = link;
  }

  // The message box shows How to win alone while it is open.
  function openHow(open) {
    if (open) showHow();
    parts.how.hidden = !open;
    parts.message.classList.toggle('how', open);
    parts.howSwitch.setAttribute('aria-expanded', String(open));
    parts.message.scrollTop = 0;
  }

  function showReview() {
    const counts = ['kept', 'lost', 'none'].map((kind) => parts.list.querySelectorAll('.' + kind).length);
    const said = [counts[0] + ' kept the win', counts[1] + ' lost it', counts[2] + ' with no winning take'];
    parts.summary.textContent = parts.list.children.length === 0 ? 'Your takes: none this game'
      : 'Your takes: ' + said.filter((text, i) => counts[i] > 0).join(', ');
    showHow();
    openHow(false);
    parts.review.hidden = false;
    // Open where there is room beside the terminal; one line on a phone until opened.
    parts.review.open = wide.matches;
  }

  parts.hint.addEventListener('click', () => {
    if (!position || !rules.ready()) return;
    const take = rules.winningTake(position.left, position.most, position.lastWins);
    const firstWins = rules.winningTake(settings.coins, settings.most, settings.lastWins) > 0;
    keyboardBack(parts.hint, () => {
      openHow(false);
      parts.advice.textContent = advice(take, position.left, position, marks.number, { settings, firstWins });
      marks.hint(take);
    });
  });
  parts.howSwitch.addEventListener('click', () => { openHow(parts.how.hidden); });
  parts.tryWin.addEventListener('click', () => {
    const shown = menu || settings;
    if (shown) play({ ...shown, coins: Number(parts.tryWin.dataset.coins), userFirst: true }, parts.tryWin);
  });
  // Play from here, beside a take that lost the win: the pile as it was, the player to move.
  parts.list.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button && settings) play({ ...settings, coins: Number(button.dataset.coins), userFirst: true }, button);
  });
  parts.reviewHow.addEventListener('click', () => { openHow(true); });
  // What is said of a copy is said of the link still shown, and goes when the link changes (showHow).
  parts.copy.addEventListener('click', () => keyboardBack(parts.copy, () => {
    const link = parts.share.href;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    const say = (text) => { if (parts.share.href === link) parts.copied.textContent = text; };
    copied.then(() => say('Copied.'), () => say('Not copied: this browser keeps the clipboard from this page.'));
  }));
  // Clear is disabled once it has cleared: the keyboard goes back to the game, not to the page's body.
  parts.clear.addEventListener('click', () => keyboardBack(parts.clear, () => {
    score.you = score.computer = 0;
    keepScore(score);
    showScore();
  }));
  showScore();

  return {
    // A line the program wrote: its end lines count for the score, and end the game's review.
    line(text) {
      const won = wonLine.test(text);
      if (!won && !lostLine.test(text)) return;
      score[won ? 'you' : 'computer'] += 1;
      keepScore(score);
      showScore();
      if (settings) showReview();
    },
    // The settings the menu shows, as it shows them.
    menu(menuSettings) {
      const changed = !menu || Object.keys(menuSettings).some((key) => menu[key] !== menuSettings[key]);
      menu = { ...menuSettings };
      if (changed && !parts.how.hidden) showHow();
    },
    started(gameSettings) {
      settings = { ...gameSettings };
      menu = null;
      parts.list.replaceChildren();
      parts.review.hidden = true;
      parts.advice.textContent = '';
    },
    userTook(before, count, gameSettings) {
      if (!rules.ready()) return;
      const winning = rules.winningTake(before, gameSettings.most, gameSettings.lastWins);
      const item = document.createElement('li');
      item.className = winning === 0 ? 'none' : count === winning ? 'kept' : 'lost';
      const said = document.createElement('span');
      said.textContent = verdict(before, count, winning, marks.number);
      item.appendChild(said);
      if (item.className === 'lost') item.append(' ', replayButton(before, marks.number));
      parts.list.appendChild(item);
    },
    // The pile while the program asks for the player's take, else null. The first take of the
    // visit with the picture in view says, once, that its coins can be taken.
    asking(pile) {
      position = pile;
      parts.hint.disabled = !position;
      if (!position) parts.advice.textContent = '';
      else if (!toldOfCoins && marks.pictured()) {
        parts.advice.textContent = coinsTip;
        toldOfCoins = true;
      }
    },
  };
}

export { makeCoach, readLink, refusal, commandsFor };
