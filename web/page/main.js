// SPDX-License-Identifier: MIT
// The page: the terminal, the pile and the coach put together around the program, once the
// loader watches for what could fail, and only in a page of its own.
import { makeCoach, readLink, refusal } from './coach.js';
import { programNamed, startFirst } from './download.js';
import { handedOver, showTerminal } from './hooks.js';
import { loaderState, tellFailure, tellScriptFailure } from './loading.js';
import { groupDigits, makePile } from './pile.js';
import { makeFeed, makePace, openPty } from './pty.js';
import {
  followFlow, followView, fontFamily, framedElsewhere, keepFocus, makeFit, makeInput, makeKeypad, makeLines,
  makeProgram, makeRules, makeRuns, makeScreen, makeStart, makeTranscript, takePastes,
} from './terminal.js';
import { keepSite } from './worker.js';
import { Terminal } from './xterm-library.js';

// Inside another site's page, the loading line offers this one in a page of its own instead.
function offerOwnPage() {
  const loading = document.getElementById('loading');
  loading.textContent = 'lastcoin plays in a page of its own, not inside another site: ';
  const own = document.createElement('a');
  own.href = location.href;
  own.target = '_blank';
  own.rel = 'noopener';
  own.textContent = 'open it';
  loading.appendChild(own);
}

function play() {
  const box = document.getElementById('terminal');
  const fitting = makeFit(box);
  let term;
  const fit = () => fitting.apply(term);
  const type = (keys) => term.input(keys);
  // The keypad comes first, so that the terminal is made at the size it fits and lays out its rows once.
  makeKeypad(document.getElementById('keypad'), document.getElementById('keypad-switch'), type, fit);
  term = new Terminal(Object.assign({ scrollback: 10000, fontFamily }, fitting.size()));
  showTerminal(term);
  const pty = openPty();
  term.loadAddon(pty.master);
  fitting.open(term);
  // Tab and Shift-Tab move the focus to the page's controls and back, as on any page; the game
  // reads a tab as a blank, so nothing is lost by not typing it.
  const plainTab = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
  term.attachCustomKeyEventHandler((event) => !plainTab(event));
  term.focus();
  followView(document.getElementById('page'), box, fit);

  const say = makeTranscript(document.getElementById('transcript'));
  const rules = makeRules();
  const byId = (id) => document.getElementById(id);
  let pile;
  const coachParts = {
    hint: byId('hint'), advice: byId('advice'), score: byId('score'), review: byId('review'),
    summary: byId('review-summary'), list: byId('your-takes'), strategy: byId('strategy'), start: byId('start'),
    how: byId('how'), howSwitch: byId('how-switch'), reviewHow: byId('review-how'), clear: byId('clear-score'),
    message: byId('message'), share: byId('share'), copy: byId('copy-link'), copied: byId('copied'),
    tryWin: byId('try-win'),
  };
  let start;
  // A game the coach starts, typed as the player would type it.
  const playAt = (settings) => start.play(settings);
  const marks = {
    hint(take) { pile.hint(take); }, pictured: () => pile.pictured(), number: groupDigits, play: playAt,
    focus() { term.focus(); },
  };
  const coach = makeCoach(coachParts, rules, marks);
  pile = makePile(byId('pile'), byId('takes'), byId('commands'), { type, focus() { term.focus(); } }, coach);
  const noFocus = ['keypad', 'keypad-switch', 'pile', 'takes', 'commands', 'hint', 'how-switch', 'review',
    'clear-score', 'try-win', 'copy-link'];
  keepFocus(noFocus.map(byId));
  followFlow(pty.master.ldisc, byId('stopped'), pile);
  const later = makePace(pty, term);
  const feed = makeFeed(pty, later);
  takePastes(box, term, feed);
  const screen = makeScreen(pty.slave);
  const link = readLink(location.hash);
  if (link.refused.length > 0) {
    const refused = refusal(link.refused);
    screen.line(refused);
    say(refused);
  }
  start = makeStart(pile, type, link.wanted, say);
  const program = makeProgram(programNamed(), handedOver());
  const runs = makeRuns(program, makeInput(pty.slave, start, later, feed), screen,
    makeLines([say, pile.line, coach.line], later), later, say, pile, rules, start);
  // Ctrl-C and Ctrl-\ end the run as SIGINT and SIGQUIT end a program, with status 128 + the signal.
  const signalNumbers = { SIGINT: 2, SIGQUIT: 3 };
  pty.slave.onSignal((signal) => {
    if (signalNumbers[signal]) runs.interrupt(128 + signalNumbers[signal]);
  });
  runs.play();
}

// A host's policy that allows no inline script refuses the loader inside the page: the page then
// keeps the site itself, and tells the one script before it that did not load, as the loader would.
function standInForLoader() {
  const named = programNamed();
  keepSite(named.wasm && startFirst(named).module);
  if (typeof window.createLastcoin === 'function') return true;
  const glue = document.querySelector('script[src="lastcoin.js"]');
  tellScriptFailure('lastcoin.js', glue && glue.integrity);
  return false;
}

// A host's policy that refuses the page's style (inline, as the terminal library's is too) would
// leave the terminal an empty strip: the page says so instead of starting. A refused style has no
// sheet (its computed effect is no sign: WebKit may not have applied a sheet yet).
const styled = () => [...document.querySelectorAll('style')].every((style) => style.sheet);

// Whatever happens next, a script has run and says what it is.
document.getElementById('unstarted')?.remove();
// After a script that failed, the loader's word stands.
if (loaderState() === 'failed') console.warn('lastcoin did not start: a script before it failed');
else if (!styled()) {
  tellFailure('lastcoin could not start: this host\'s Content-Security-Policy blocks the page\'s style:' +
    ' allow \'unsafe-inline\' in style-src.');
} else if (framedElsewhere()) offerOwnPage();
else if (loaderState() || standInForLoader()) play();
