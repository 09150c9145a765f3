// SPDX-License-Identifier: MIT
// The runs of the program on the terminal: each a fresh instance of the program, so that it
// starts from its default settings; the settings carried from one run to the next; its end, by
// itself, by Ctrl-C or by a failure; and Enter for the next.
import { download } from './download.js';
import { commandsFor } from './link.js';
import { commands } from './model.js';

/* Program: fetched and compiled once, and instantiated afresh for each run; after a run that
   failed (a failed fetch, a download that stalled, or one cut short that does not compile) the
   next run fetches it again. The first download is the loader's, under way since the page
   began to load. The single-file page has it inside lastcoin.js, and no file to fetch. */
export function makeProgram(named, first) {
  let program = null;
  let current = first; // the download of the program being loaded, or last loaded
  function load() {
    if (program) return program;
    if (!named.wasm) return (program = Promise.resolve(undefined));
    current = first || download(named);
    first = null;
    return (program = current.module);
  }
  // Ctrl-C gives up a download under way, so that the next run starts a fresh one.
  function cancel() {
    if (current && current.cancel()) program = null;
  }
  return { load, forget() { program = null; }, cancel };
}

/* Start: every run starts with the settings the player had, those of the run before or, for the
   first, those the page's address names. The page types the menu's commands for them, a line at
   each prompt as the player would, from the run's first menu, unless the player has typed ahead.
   want() asks for settings while the page is open (a changed address): typed at once at the menu,
   else at the menu that comes next. play() starts a game with the settings given, the same way,
   from the pause after a game or from the menu. settled(settings) is told of the settings of each
   menu that waits for the player, and of each game begun (its menu may not have waited, when
   the player typed ahead). It hears of each wait and answer from the model. */
export function makeStart(model, type, wanted, settled) {
  let next = wanted;
  let asked = null; // the settings want() asked for, until a menu takes them
  let first = false; // the run has not yet waited for input
  let waiting = false; // the program waits for input now
  let lines = [];
  function typeFor(settings) {
    lines = commandsFor(settings, model.settings());
    asked = null;
  }
  model.listen({
    waiting() {
      waiting = true;
      if ((first || asked) && model.atMenu()) typeFor({ ...(first ? next : {}), ...asked });
      first = false;
      // Typed once every listener has heard of the wait, as the answer it brings is told next.
      const line = lines.shift();
      if (line) queueMicrotask(() => type(line));
      else if (model.atMenu()) settled(model.settings());
    },
    answered() {
      first = false;
      waiting = false;
    },
    started: settled,
  });
  return {
    want(settings) {
      asked = { ...asked, ...settings };
      if (!waiting || !model.atMenu()) return;
      typeFor(asked);
      if (lines.length > 0) type('\x15' + lines.shift());
    },
    // Whether it could: only while the program waits at its menu or at the pause after a game.
    play(settings) {
      if (!waiting || !(model.atMenu() || model.atPause())) return false;
      lines = [...(model.atPause() ? [commands.continue + '\r'] : []), ...commandsFor(settings, model.settings()),
        commands.play + '\r'];
      // What is half typed on the line goes first (Ctrl-U), as a Take button's press does.
      type('\x15' + lines.shift());
      return true;
    },
    began() {
      first = true;
      waiting = false;
      lines = [];
    },
    ended() {
      waiting = false;
      next = model.settings() || next;
    },
  };
}

// What a policy of the host's refused, in the words a host's keeper needs: its WebAssembly is
// told by the violation (watched from the first run on), or by the error, which browsers word
// each in their own way.
function makePolicy() {
  let wasmRefused = false;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval') wasmRefused = true;
  });
  return function blocked(error) {
    const saysPolicy = /Content Security Policy|CSP/i.test(String(error && error.message));
    if (!wasmRefused && !saysPolicy) return '';
    return 'this host\'s Content-Security-Policy blocks WebAssembly: allow \'wasm-unsafe-eval\' in script-src';
  };
}

// A fresh instance of the program, compiled already (none: the one inside the single-file page's
// lastcoin.js), made at once, so that the run starts in the same task; a failure fails the run.
function instantiated(module, calls) {
  if (!module) return createLastcoin(calls);
  return new Promise((resolve, reject) => {
    createLastcoin(Object.assign({
      instantiateWasm(imports, receive) {
        try {
          receive(new WebAssembly.Instance(module, imports), module);
        } catch (error) {
          reject(error);
        }
        return {};
      },
    }, calls)).then(resolve, reject);
  });
}

// The program's input and output for a run while current() holds; after, it reads nothing more
// and what it writes is dropped. ended() is told when the program reads the end of input.
function callsFor(current, { input, screen, lines }, ended) {
  return {
    readInput(room) {
      if (!current()) return new Promise(() => {});
      screen.flush();
      return input.next(room, lines.flush()).then((read) => {
        if (read.length === 0) ended();
        return read;
      });
    },
    // Resolves, when it returns a promise, once the program may write again.
    writeOutput(bytes) {
      if (!current() || bytes.length === 0) return undefined;
      return screen.program(bytes);
    },
  };
}

// Writes a line of the page's own, after what the program has said, to the screen and the transcript.
// A failure is told on the console too.
function ownLine({ screen, lines, later, say }) {
  return (text, alsoTo) => {
    if (alsoTo) alsoTo(text);
    screen.line(text);
    lines.flush();
    later(() => { say(text); });
  };
}

// The page's line at a run's end: what ended it (how, a key; else, at status 0, the end of input
// if the program read it, or the player's q) and its status.
function endLine(status, how, byEnd) {
  const words = how || (status === 0 ? (byEnd ? 'ended by Ctrl-D' : 'quit') : '');
  return `[lastcoin ${words ? words + ', status' : 'ended with status'} ${status}; press Enter to play again]`;
}

// Calls then once a line that Enter ends is typed.
function awaitEnter(input, then) {
  input.next(Infinity).then((line) => {
    if (line.length === 0 || line[line.length - 1] !== 10) awaitEnter(input, then);
    else then();
  });
}

// The page's "Loading lastcoin..." goes once the first program has come, or failed to.
function loaded() {
  const loading = document.getElementById('loading');
  if (loading) loading.remove();
}

/* Runs: one run of the program at a time on the terminal; when it ends, the page says what ended
   it and its exit status, tells the model, and Enter starts a fresh one. parts: the program, the input,
   the screen, the lines, later (the pace), say (the transcript), the model, the rules the coach
   asks, and the start. */
export function makeRuns(parts) {
  const { program, input, screen, later, model, rules, start } = parts;
  const policyBlocked = makePolicy();
  const sayOwn = ownLine(parts);
  let run = 0; // the run now on the terminal; 0 between runs
  let runs = 0;
  let loadAgain = false; // the program failed as in a load caught by an update, which a load mends
  let byEnd = false; // the run's program has read the end of input
  function play() {
    const self = (run = ++runs);
    byEnd = false;
    start.began();
    screen.reset();
    // A run ended by Ctrl-C while it loaded or waited gets no more input and shows nothing.
    const current = () => run === self;
    program.load()
      .then((module) => instantiated(module, callsFor(current, parts, () => { byEnd = true; })))
      .then((instance) => {
        if (!current()) return undefined;
        loaded();
        rules.use(instance);
        return instance.ccall('main', 'number', [], [], { async: true });
      })
      .then((status) => { if (current()) finish(status); })
      .catch((error) => { if (current()) failed(error); });
  }
  // A run ended by Ctrl-C has given up its download already.
  function failed(error) {
    loaded();
    program.forget();
    loadAgain = Boolean(error.loadAgain);
    sayOwn('lastcoin could not run: ' + (policyBlocked(error) || error.message), (told) => console.error(told));
    finish(1);
  }
  function finish(status, how) {
    run = 0;
    start.ended();
    rules.use(null);
    input.abandon();
    later(model.ended);
    sayOwn(endLine(status, how, byEnd));
    awaitEnter(input, () => (loadAgain ? location.reload() : play()));
  }
  // Ends the run as a signal ends a program, with the status given, by the key named.
  function interrupt(status, key) {
    if (run === 0) return;
    run = 0;
    program.cancel();
    input.discard();
    screen.echoed(); // the terminal shows ^C or ^\, once this event is over
    setTimeout(() => { finish(status, 'stopped by ' + key); }, 0);
  }
  return { play, interrupt };
}
