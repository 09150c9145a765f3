// SPDX-License-Identifier: MIT
// The pile beside the terminal: a picture of the coins as the model of the game has them, and
// Take buttons while the program asks for the player's take. The model reads what the program
// writes as it reaches the terminal, so that the picture and the terminal never disagree.
import { commands } from './model.js';

// The menu's commands that need no number, as the row of actions offers them.
const menuCommands = [
  [commands.play, 'Play'], [commands.lastWins, 'Last wins'], [commands.lastLoses, 'Last loses'],
  [commands.userFirst, 'You first'], [commands.computerFirst, 'Computer first'],
];

/* Saying: what the picture shows, in words; its name for assistive technology begins with the
   coins on the pile. */
// Thousands apart by commas, as toLocaleString('en-US') would, without waking the locale data at start-up.
const number = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ',');
const coinsText = (n) => number(n) + (n === 1 ? ' coin' : ' coins');

function coinsShown(s) {
  return s.phase === 'starting' || s.phase === 'menu' ? s.settings.coins : s.left;
}

function rangeText(s) {
  return s.settings.most === 1 ? 'take 1 a turn' : 'take 1 to ' + number(s.settings.most) + ' a turn';
}

function ruleText(s) {
  return 'whoever takes the last coin ' + (s.settings.lastWins ? 'wins' : 'loses');
}

function won(s) {
  return s.userTookLast === s.settings.lastWins;
}

function statusText(s) {
  if (s.ended) return 'lastcoin has ended';
  if (s.phase === 'menu') return s.settings.userFirst ? 'you move first' : 'the computer moves first';
  if (s.phase === 'game') return s.userToMove ? 'your turn' : "the computer's turn";
  return (s.userTookLast ? 'you' : 'the computer') + ' took the last coin: you ' + (won(s) ? 'won' : 'lost');
}

function describe(s) {
  return [coinsText(coinsShown(s)), rangeText(s), ruleText(s), statusText(s)].join('; ');
}

/* Drawing: up to mostSingles every coin is drawn, in rows that fill the room, each in its place
   for the whole game; beyond, stacks whose height grows with the number's digits under the
   exact number, so that a pile of any size is a few dozen shapes. */
const svgNS = 'http://www.w3.org/2000/svg';
const mostSingles = 60;
const lineHeight = 17;
const charWidth = 7.6; // of the picture's bold 13 px text, or more
const labelWidth = 76;
const flightMs = 400;

function shape(name, attributes, parent) {
  const element = document.createElementNS(svgNS, name);
  Object.keys(attributes).forEach((key) => { element.setAttribute(key, attributes[key]); });
  parent.appendChild(element);
  return element;
}

// A text too long for the width is squeezed into it.
function fitText(text, width) {
  if (text.textContent.length * charWidth <= width) return;
  text.setAttribute('textLength', width);
  text.setAttribute('lengthAdjust', 'spacingAndGlyphs');
}

// Each coin's place in the room, the first at the bottom and the last, the top of the pile, at the
// end; clear of the room's edges by the width of a hint's ring, so that the picture never cuts one.
function singlesLayout(count, whole) {
  const ring = 4;
  const room = { x: whole.x + ring, y: whole.y + ring, width: Math.max(1, whole.width - 2 * ring),
    height: Math.max(1, whole.height - 2 * ring) };
  let best = { size: 0, columns: 1 };
  for (let columns = 1; columns <= count; columns++) {
    const fits = Math.min(room.width / columns, room.height / Math.ceil(count / columns));
    if (fits > best.size) best = { size: fits, columns };
  }
  const size = Math.min(best.size, 44);
  const rows = Math.ceil(count / best.columns);
  const left = room.x + (room.width - Math.min(count, best.columns) * size) / 2;
  const top = room.y + (room.height - rows * size) / 2;
  const places = [];
  for (let i = 0; i < count; i++) {
    const row = Math.floor(i / best.columns);
    places.push({ x: left + ((i % best.columns) + 0.5) * size, y: top + (rows - row - 0.5) * size,
      rx: size * 0.42, ry: size * 0.42 });
  }
  return places;
}

// Stacks of coins seen edge on: five more for each tenfold, twelve to a stack.
function stacksLayout(count, room) {
  const edges = Math.max(1, Math.round(5 * Math.log10(count)));
  const perStack = 12;
  const stacks = Math.ceil(edges / perStack);
  const rx = Math.min(room.width / (stacks * 2.6), 36);
  const step = Math.min((room.height - lineHeight) / (perStack + 1), rx / 2);
  const places = [];
  for (let i = 0; i < edges; i++) {
    const stack = Math.floor(i / perStack);
    places.push({ x: room.x + room.width / 2 + (stack - (stacks - 1) / 2) * rx * 2.4,
      y: room.y + room.height - step * (1 + (i % perStack)), rx, ry: step * 0.9 });
  }
  return places;
}

// Where the words, the two players and the pile go: the players side by side on a wide
// picture, the computer above and the player below on a tall one.
function arrange(width, height, words) {
  const top = words * lineHeight + 4;
  if (width >= height) {
    return { you: { x: labelWidth / 2, y: (top + height) / 2 },
      computer: { x: width - labelWidth / 2, y: (top + height) / 2 },
      pile: { x: labelWidth, y: top, width: Math.max(1, width - 2 * labelWidth),
        height: Math.max(1, height - top) } };
  }
  return { computer: { x: width / 2, y: top + lineHeight }, you: { x: width / 2, y: height - 6 },
    pile: { x: 4, y: top + lineHeight + 6, width: Math.max(1, width - 8),
      height: Math.max(1, height - top - 3 * lineHeight) } };
}

// The words over the picture, on the fewest lines whose longest fits across.
function wordsOf(s, coins, width) {
  const parts = [coinsText(coins), 'take 1' + (s.settings.most > 1 ? ' to ' + number(s.settings.most) : ''),
    'last coin ' + (s.settings.lastWins ? 'wins' : 'loses')];
  const fits = (lines) => Math.max(...lines.map((line) => line.length)) * charWidth <= width;
  return [[parts.join(' · ')], [parts[0], parts[1] + ' · ' + parts[2]], parts].find(fits) || parts;
}

function drawWords(svg, words, width) {
  words.forEach((text, i) => {
    const kind = i === 0 ? 'words count' : 'words';
    const line = shape('text', { x: width / 2, y: (i + 1) * lineHeight, class: kind }, svg);
    line.textContent = text;
    fitText(line, width - 4);
  });
}

// The two players, the one to move marked.
function drawPlayers(svg, room, s) {
  [['computer', 'Computer', !s.userToMove], ['you', 'You', s.userToMove]].forEach((player) => {
    const now = s.phase === 'game' && !s.ended && player[2];
    const at = room[player[0]];
    shape('text', { x: at.x, y: at.y, class: now ? 'player now' : 'player' }, svg).textContent = player[1];
  });
}

function coin(place, parent) {
  return shape('ellipse', { cx: place.x, cy: place.y, rx: place.rx, ry: place.ry, class: 'coin' }, parent);
}

// Draws the coins left of a game that began with start coins, each single coin marked with the
// take that reaches it; returns, for each of the takes made since the last drawing (the oldest
// first, from the top of the pile), the places of its coins.
function drawCoins(pile, room, start, coins, takes) {
  let top = coins + takes.reduce((sum, each) => sum + each.count, 0);
  if (start <= mostSingles || coins <= mostSingles) {
    // A pile that began too big for single coins has them in the places of 60, so that
    // every coin keeps its place for the rest of the game.
    const places = singlesLayout(Math.min(start, mostSingles), room);
    places.slice(0, coins).forEach((place, i) => { coin(place, pile).dataset.take = coins - i; });
    return takes.map((each) => {
      top -= each.count;
      return places.slice(top, top + each.count);
    });
  }
  if (coins > 0) stacksLayout(coins, room).forEach((place) => { coin(place, pile); });
  return takes.map((each) => {
    const stacks = stacksLayout(top, room).slice(-Math.min(5, each.count));
    top -= each.count;
    return stacks;
  });
}

// Once the pile is gone, or the program, the picture says how it ended.
function drawEnding(svg, room, s) {
  const middle = { x: room.x + room.width / 2, y: room.y + room.height / 2 };
  const ending = shape('text', { ...middle, class: 'result' }, svg);
  ending.textContent = s.ended ? 'lastcoin has ended' : won(s) ? 'You won' : 'You lost';
  fitText(ending, room.width);
}

/* Actions: the row under the picture, Take buttons in a game and the menu's commands at the menu,
   and the picture's coins, which can be tapped for a take. game is the model's state; turn is
   what the program waits for, as the model has it, whether the output is stopped, and the take
   hinted. A press replaces whatever is half typed on the line (Ctrl-U, as the line discipline has
   it), so that the program reads exactly what was pressed; a press by a button that had the
   keyboard's focus gives the focus back to the terminal, where the game goes on. */
function typeLine(row, text, terminal, answered) {
  const fromKeyboard = row.contains(document.activeElement);
  answered();
  terminal.type('\x15' + text + '\r');
  if (fromKeyboard) terminal.focus();
}

function makeTakes(game, turn, svg, takes, terminal) {
  // A take can be pressed while the program asks for one, once the coins of the last take have
  // flown: a second press of a double click or tap, which comes sooner, is never a second take.
  // One comparison says when they have, for the buttons and for the timer that wakes them: the
  // same instant written as a sum and as a difference can fall on either side of it.
  let flownAt = -Infinity;
  const flown = () => performance.now() >= flownAt;
  const pressable = () => turn.asking() && !turn.stopped && flown();
  const mostAsked = () => (turn.asking() ? Math.min(game.settings.most, game.left) : 0);
  const mostNow = () => (pressable() ? mostAsked() : 0);

  // In a game, a button for each take the game allows, at most mostButtons, pressable only while
  // the program asks and only for a take it may make then; each in its place for the whole game, so
  // that no take moves under the finger and the page keeps its layout from one take to the next.
  function show() {
    const mostButtons = 10;
    takes.hidden = game.phase !== 'game' || game.ended;
    const wanted = takes.hidden ? 0 : Math.min(game.settings.most, game.start, mostButtons);
    while (takes.childElementCount > wanted) takes.lastElementChild.remove();
    while (takes.childElementCount < wanted) takes.appendChild(takeButton(takes.childElementCount + 1));
    takes.querySelectorAll('button').forEach((button) => {
      button.disabled = !pressable() || +button.dataset.take > mostAsked();
      button.classList.toggle('hinted', +button.dataset.take === turn.hinted);
    });
    svg.querySelectorAll('[data-take]').forEach((coin) => {
      coin.classList.toggle('takable', +coin.dataset.take <= mostNow());
      coin.classList.toggle('hinted', +coin.dataset.take <= turn.hinted);
    });
  }
  // Asked again before the last take's coins have flown: pressable once they have, however
  // early a timer fires.
  function pressableSoon() {
    if (!turn.asking()) return;
    if (flown()) show();
    else setTimeout(pressableSoon, flownAt - performance.now() + 1);
  }
  function take(count) {
    if (count < 1 || count > mostNow()) return;
    flownAt = performance.now() + flightMs;
    typeLine(takes, count, terminal, turn.answered);
  }
  takes.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button) take(+button.dataset.take);
  });
  svg.addEventListener('click', (event) => {
    if (event.target.dataset.take) take(+event.target.dataset.take);
  });
  return { show, pressableSoon };
}

// At the menu, a button for each command that needs no number, pressable while the program
// waits for one.
function makeCommands(game, turn, row, terminal) {
  const pressable = () => turn.commanded() && !turn.stopped;
  row.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button && pressable()) typeLine(row, button.dataset.command, terminal, turn.answered);
  });
  return function show() {
    row.hidden = game.phase !== 'menu' || game.ended;
    if (row.childElementCount === 0) {
      menuCommands.forEach(([letter, label]) => { row.appendChild(commandButton(letter, label)); });
    }
    row.querySelectorAll('button').forEach((button) => { button.disabled = !pressable(); });
  };
}

function takeButton(count) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.take = count;
  // A narrow row shows the numbers only.
  button.setAttribute('aria-label', 'Take ' + count);
  const word = document.createElement('span');
  word.className = 'word';
  word.textContent = 'Take ';
  button.append(word, String(count));
  return button;
}

function commandButton(letter, label) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.command = letter;
  button.textContent = label;
  return button;
}

// At the pause after a game, in the Take row's place, Continue: pressable while the program waits there.
function makePause(game, turn, row, terminal) {
  const button = row.querySelector('button');
  const pressable = () => turn.paused() && !turn.stopped;
  button.addEventListener('click', () => {
    if (pressable()) typeLine(row, commands.continue, terminal, turn.answered);
  });
  return function show() {
    row.hidden = game.phase !== 'over' || game.ended;
    button.disabled = !pressable();
  };
}

// The coins taken leave the pile towards the one who took them, each take after the one before;
// not at all for a player who asks for less motion.
function fly(places, player, room, parent, delay) {
  if (matchMedia('(prefers-reduced-motion: reduce)').matches || !Element.prototype.animate) return;
  const to = room[player];
  places.forEach((place) => {
    const flying = coin(place, parent);
    flying.dataset.to = player;
    flying.animate([{ transform: 'translate(0, 0)', opacity: 1 },
      { transform: 'translate(' + (to.x - place.x) + 'px, ' + (to.y - place.y) + 'px)', opacity: 0 }],
    { duration: flightMs, delay, easing: 'ease-in', fill: 'both' }).onfinish = () => flying.remove();
  });
}

// Draws the whole picture into an svg cleared for it: fresh are the takes to fly.
function drawPicture(svg, state, width, height, fresh) {
  const inGame = state.phase === 'game' || state.phase === 'over';
  // The picture's name says it all, once: its parts are hidden from assistive technology.
  const picture = shape('g', { 'aria-hidden': 'true' }, svg);
  const coins = coinsShown(state);
  const words = wordsOf(state, coins, width);
  const room = arrange(width, height, words.length);
  drawWords(picture, words, width);
  drawPlayers(picture, room, state);
  const pile = shape('g', {}, picture);
  drawCoins(pile, room.pile, inGame ? state.start : coins, coins, fresh).forEach((places, i) => {
    fly(places, fresh[i].byUser ? 'you' : 'computer', room, pile, i * flightMs);
  });
  if (state.phase === 'over' || state.ended) drawEnding(picture, room.pile, state);
}

/* Picture: the pile drawn for the state, in the frame after a change, at the size the last layout
   left it; then drawn(), which marks what can be pressed in it. */
function makePicture(svg, state, drawn) {
  let shown = { name: '', serial: 0, size: '' };
  let queued = false;
  // The picture's size as the last layout left it, so that drawing never asks for a layout of its own.
  let area = { width: 0, height: 0 };

  function draw() {
    queued = false;
    if (state.phase === 'starting') return;
    const width = Math.round(area.width);
    const height = Math.round(area.height);
    const name = describe(state);
    svg.setAttribute('aria-label', name);
    // Left out of the layout (a landscape phone's): nothing to draw into, but named still.
    if (width === 0 || height === 0) {
      drawn();
      return;
    }
    const size = width + 'x' + height;
    const inGame = state.phase === 'game' || state.phase === 'over';
    const fresh = inGame ? state.takes.filter((each) => each.serial > shown.serial) : [];
    if (name === shown.name && size === shown.size && fresh.length === 0) return;
    shown = { name, serial: state.serial, size };
    svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
    svg.classList.add('known');
    while (svg.firstChild) svg.firstChild.remove();
    drawPicture(svg, state, width, height, fresh);
    drawn();
  }

  function redraw() {
    // Drawn in the frame that shows what the terminal has taken in, after the terminal's own drawing.
    if (!queued) requestAnimationFrame(draw);
    queued = true;
  }

  new ResizeObserver((entries) => {
    area = entries[entries.length - 1].contentRect;
    redraw();
  }).observe(svg);
  return { redraw, pictured: () => area.width > 0 && area.height > 0 };
}

/* Pile: a view of the model's game, the picture and the actions, redrawn as the model tells of
   each line and each wait; the terminal is where its actions type. */
function makePile(parts, terminal, model) {
  const turn = {
    asking: model.asking, commanded: model.atMenu, paused: model.atPause, answered: model.answered,
    stopped: false, hinted: 0,
  };
  const takes = makeTakes(model.state, turn, parts.pile, parts.takes, terminal);
  const rows = [makeCommands(model.state, turn, parts.commands, terminal),
    makePause(model.state, turn, parts.pause, terminal)];
  const show = () => {
    takes.show();
    rows.forEach((showRow) => { showRow(); });
  };
  const picture = makePicture(parts.pile, model.state, show);
  model.listen({
    changed: picture.redraw,
    waiting() {
      show();
      takes.pressableSoon();
    },
    answered() {
      turn.hinted = 0;
      show();
    },
    ended: picture.redraw,
  });
  return {
    // Whether the picture is in the layout (a landscape phone's leaves it out).
    pictured: picture.pictured,
    // Marks the coins of the take the coach suggests, and its Take button.
    hint(take) {
      turn.hinted = model.asking() ? take : 0;
      show();
    },
    // The output stopped or resumed.
    stopped(yes) {
      turn.stopped = yes;
      show();
    },
  };
}

export { makePile, number as groupDigits };
