// SPDX-License-Identifier: MIT
// The page: the terminal, the pile and the coach put together around the program, once the
// loader watches for what could fail, and only in a page of its own.
import { makeCoach, makeRules } from './coach.js';
import { programNamed, startFirst } from './download.js';
import { followView, fontFamily, makeFit } from './fit.js';
import { handedOver, showTerminal } from './hooks.js';
import { keepFocus, makeKeypad } from './keypad.js';
import { followAddress, keepInAddress, readLink, refusal } from './link.js';
import { loaderState, tellFailure, tellScriptFailure } from './loading.js';
import { makeModel } from './model.js';
import { groupDigits, makePile } from './pile.js';
import { makeFeed, makePace, openPty } from './pty.js';
import { makeProgram, makeRuns, makeStart } from './runs.js';
import { followFlow, makeInput, makeLines, makeScreen, takePastes } from './stream.js';
import { makeTranscript } from './transcript.js';
import { keepSite } from './worker.js';
import { Terminal } from './xterm-library.js';

const byId = (id) => document.getElementById(id);

/* Frames: inside another site's page, keys and clicks could be another's to steer; the page
   then says so and offers itself in a page of its own instead of starting. */
function framedElsewhere() {
  try {
    return window.top !== window && window.top.location.origin !== location.origin;
  } catch {
    return true; // another origin's page, whose address this one may not read
  }
}

// Inside another site's page, the loading line offers this one in a page of its own instead.
function offerOwnPage() {
  const loading = byId('loading');
  loading.textContent = 'lastcoin plays in a page of its own, not inside another site: ';
  const own = document.createElement('a');
  own.href = location.href;
  own.target = '_blank';
  own.rel = 'noopener';
  own.textContent = 'open it';
  loading.appendChild(own);
}

// The terminal, fitted to its box, with the keypad and the pty; the keypad comes first, so that
// the terminal is made at the size it fits and lays out its rows once.
function openTerminal() {
  const box = byId('terminal');
  const fitting = makeFit(box);
  let term;
  const fit = () => fitting.apply(term);
  const type = (keys) => term.input(keys);
  const keypad = makeKeypad(byId('keypad'), byId('keypad-switch'), type, fit);
  keepFocus([byId('keypad'), byId('keypad-switch')]);
  term = new Terminal(Object.assign({ scrollback: 10000, fontFamily }, fitting.size()));
  showTerminal(term);
  const pty = openPty();
  term.loadAddon(pty.master);
  fitting.open(term);
  keypad.attach(term.textarea);
  // Tab and Shift-Tab move the focus to the page's controls and back, as on any page; the game
  // reads a tab as a blank, so nothing is lost by not typing it.
  const plainTab = (event) => event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
  term.attachCustomKeyEventHandler((event) => !plainTab(event));
  term.focus();
  followView(byId('page'), box, fit);
  return { box, term, pty, type, focus: () => term.focus() };
}

// The pile and the coach, each listening to the model; start plays the coach's games.
function openViews(model, rules, terminal, start) {
  const coachIds = {
    hint: 'hint', advice: 'advice', score: 'score', review: 'review', summary: 'review-summary',
    list: 'your-takes', strategy: 'strategy', start: 'start', how: 'how', howSwitch: 'how-switch',
    reviewHow: 'review-how', clear: 'clear-score', message: 'message', share: 'share', copy: 'copy-link',
    copied: 'copied', tryWin: 'try-win',
  };
  const rows = { pile: byId('pile'), takes: byId('takes'), commands: byId('commands'), pause: byId('pause') };
  const pile = makePile(rows, terminal, model);
  const coachParts = Object.fromEntries(Object.entries(coachIds).map(([part, id]) => [part, byId(id)]));
  const marks = {
    hint: pile.hint, pictured: pile.pictured, number: groupDigits, play: start.play, focus: terminal.focus,
  };
  model.listen(makeCoach(coachParts, rules, marks));
  keepFocus(['pile', 'takes', 'commands', 'pause', 'hint', 'how-switch', 'review', 'clear-score', 'try-win',
    'copy-link'].map(byId));
  return pile;
}

// Calls rest once, in a task after the frame that shows the program's first menu, or its end; at
// the latest a second after the start, while the program comes. A control of the coach's pressed
// before then is pressed again once rest has made it work.
function afterMenu(model, rest) {
  let done = false;
  const early = [];
  const hold = (event) => {
    const control = event.target.closest && event.target.closest('#coach button');
    if (control) early.push(control);
  };
  document.addEventListener('click', hold, true);
  const once = () => {
    if (done) return;
    done = true;
    document.removeEventListener('click', hold, true);
    rest();
    early.forEach((control) => { control.click(); });
  };
  const afterFrame = () => requestAnimationFrame(() => setTimeout(once, 0));
  model.listen({ waiting: afterFrame, ended: afterFrame });
  setTimeout(once, 1000);
}

// The terminal and the program first, so that the menu shows as soon as it can; the transcript,
// the pile, the coach and the address's changes once it shows, told by the model of all it has
// told before them.
function play() {
  const terminal = openTerminal();
  const { box, term, pty } = terminal;
  const model = makeModel();
  const rules = makeRules();
  const later = makePace(pty, term);
  const feed = makeFeed(pty, later);
  takePastes(box, term, feed);
  const lines = makeLines([model.line], later);
  const screen = makeScreen(pty.slave, lines.hear);
  // What a link names that the page leaves out is told on the terminal, and to the transcript.
  const read = (hash) => {
    const link = readLink(hash);
    if (link.refused.length > 0) [screen.line, model.said].forEach((tell) => { tell(refusal(link.refused)); });
    return link.wanted;
  };
  const start = makeStart(model, terminal.type, read(location.hash), keepInAddress);
  const input = makeInput(pty.slave, model, later, feed);
  const program = makeProgram(programNamed(), handedOver());
  const runs = makeRuns({ program, input, screen, lines, later, say: model.said, model, rules, start });
  // Ctrl-C and Ctrl-\ end the run as SIGINT and SIGQUIT end a program, with status 128 + the signal.
  const signals = { SIGINT: [2, 'Ctrl-C'], SIGQUIT: [3, 'Ctrl-\\'] };
  pty.slave.onSignal((signal) => {
    if (signals[signal]) runs.interrupt(128 + signals[signal][0], signals[signal][1]);
  });
  runs.play();
  afterMenu(model, () => {
    const say = makeTranscript(byId('transcript'));
    model.listen({ line: say, read: say.answer, said: (text) => say(text) });
    followFlow(pty.master.ldisc, byId('stopped'), openViews(model, rules, terminal, start));
    followAddress(() => { start.want(read(location.hash)); });
    model.settled();
  });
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
byId('unstarted')?.remove();
// After a script that failed, the loader's word stands.
if (loaderState() === 'failed') console.warn('lastcoin did not start: a script before it failed');
else if (!styled()) {
  tellFailure('lastcoin could not start: this host\'s Content-Security-Policy blocks the page\'s style:' +
    ' allow \'unsafe-inline\' in style-src.');
} else if (framedElsewhere()) offerOwnPage();
else if (loaderState() || standInForLoader()) play();
