// SPDX-License-Identifier: MIT
// Plays lastcoin on a terminal in the page. The terminal's pty does what a Linux terminal
// does (echo, line editing, Ctrl-D as the end of input, Ctrl-C as an interrupt), and every
// run is a fresh instance of the program, so that it starts from its default settings.
// Each section below is a small factory that owns its state; main.js puts them together.
import { commandsFor } from './coach.js';
import { download } from './download.js';
import { outputWindow } from './hooks.js';
import { commands, menuEnd, menuStart } from './program-text.js';

export const fontFamily = 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace';

/* Fit: the terminal takes the room there is. 80 columns at the usual size where they fit,
   else as many as fit, but never fewer than the menu's 60, the font made smaller until 60 do;
   and as many rows as fit above the keypad. */
export function makeFit(box) {
  const usualSize = 15;
  const mostColumns = 80;
  const menuColumns = 60;
  const probe = document.createElement('span');
  probe.textContent = 'W'.repeat(32);
  probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre; font-family: ' + fontFamily;
  // The terminal's scrollbar, where it takes room (not on phones), lies over its last columns.
  const scroller = document.createElement('div');
  scroller.className = 'xterm-viewport';
  scroller.style.cssText = 'position: absolute; visibility: hidden; width: 100px; height: 100px; ' +
    'overflow-y: scroll';
  document.body.appendChild(scroller);
  const scrollbarWidth = scroller.offsetWidth - scroller.clientWidth;
  scroller.remove();
  function cellAt(size) {
    probe.style.fontSize = size + 'px';
    const measured = probe.getBoundingClientRect();
    // A CSS zoom scales what getBoundingClientRect says, but not the terminal's own sizes; the
    // whole pixels of offsetWidth are near enough to tell it by.
    const zoom = Math.round((100 * measured.width) / probe.offsetWidth) / 100 || 1;
    const ratio = window.devicePixelRatio || 1;
    return { width: measured.width / zoom / 32, height: Math.ceil((measured.height / zoom) * ratio) / ratio };
  }
  // The probe is in the page only while it measures: hidden, it is still text to what reads the page.
  function size() {
    document.body.appendChild(probe);
    const wanted = sizeMeasured();
    probe.remove();
    return wanted;
  }
  function sizeMeasured() {
    const style = getComputedStyle(box);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const width = box.clientWidth - padding - scrollbarWidth;
    let fontSize = usualSize;
    let cell = cellAt(fontSize);
    if (menuColumns * cell.width > width) {
      fontSize = Math.max(4, Math.floor((2 * fontSize * width) / (menuColumns * cell.width)) / 2);
      cell = cellAt(fontSize);
      while (menuColumns * cell.width > width && fontSize > 4) cell = cellAt((fontSize -= 0.5));
    }
    return {
      fontSize,
      cols: Math.max(menuColumns, Math.min(mostColumns, Math.floor(width / cell.width))),
      rows: Math.max(4, Math.floor(box.clientHeight / cell.height)),
    };
  }
  function apply(term) {
    const wanted = size();
    if (term.options.fontSize !== wanted.fontSize) term.options.fontSize = wanted.fontSize;
    if (wanted.cols === term.cols && wanted.rows === term.rows) return;
    // A terminal made shorter can leave its view above the cursor, where the output never
    // brings it back down: a view that followed the output keeps following it.
    const buffer = term.buffer.active;
    const following = buffer.viewportY === buffer.baseY;
    term.resize(wanted.cols, wanted.rows);
    if (following) term.scrollToBottom();
  }
  // Room for the scrollbar beside the terminal's columns, not over them.
  function open(term) {
    term.open(box);
    term.element.style.paddingRight = scrollbarWidth + 'px';
  }
  return { size, apply, open };
}

/* View: the page is the part of the window that is visible, so that an on-screen keyboard
   never covers the row being typed on; a page zoomed in by the player is left as it is. Any
   change of the terminal's room, a CSS zoom among them, fits it again. */
export function followView(page, box, fit) {
  const view = window.visualViewport;
  function follow() {
    if (view && view.scale < 1.01) {
      page.style.top = view.offsetTop + 'px';
      page.style.height = view.height + 'px';
    }
    fit();
  }
  (view || window).addEventListener('resize', follow);
  if (view) view.addEventListener('scroll', follow);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(box);
}

/* Keypad: every key the game reads, and the terminal's editing and signals, each a button of
   the page's, whose data-key is what it types, into the same line discipline as the keyboard.
   It shows at first where the pointer is a finger (the page's style shows it so from the first
   layout); its switch shows or hides it. */
export function makeKeypad(pad, toggle, type, fit) {
  const controls = { Backspace: '\x7f', Enter: '\r', 'Ctrl-D': '\x04', 'Ctrl-C': '\x03' };
  pad.querySelectorAll('button').forEach((button) => {
    button.dataset.key = controls[button.textContent] || button.textContent;
  });
  function show(shown) {
    pad.hidden = !shown;
    pad.classList.toggle('shown', shown);
    toggle.setAttribute('aria-expanded', String(shown));
  }
  show(matchMedia('(pointer: coarse)').matches);
  pad.addEventListener('click', (event) => {
    const key = event.target.closest('button');
    if (key) type(key.dataset.key);
  });
  toggle.addEventListener('click', () => {
    show(pad.hidden);
    fit();
  });
}

/* Focus: a tap or click on the elements leaves the focus where it was, in the terminal, so
   that no on-screen keyboard opens or closes for it. */
export function keepFocus(elements) {
  elements.forEach((element) => {
    element.addEventListener('mousedown', (event) => { event.preventDefault(); });
  });
}

/* Paste: what the clipboard gives is fed as a paste (feed.paste), bracketed where the program
   has asked for that, before the terminal library's own paste path can take it. */
export function takePastes(box, term, feed) {
  box.addEventListener('paste', (event) => {
    // A paste with no text is the browser's to handle: there is nothing for the program.
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!text) return;
    event.preventDefault();
    event.stopPropagation();
    feed.paste(term.modes.bracketedPasteMode ? '\x1b[200~' + text + '\x1b[201~' : text);
    term.scrollToBottom();
  }, true);
}

/* Lines: what the program writes, a line at a time, to each listener once the terminal shows
   it: a line once it is written whole, and the line begun once the program waits for input
   (its prompt). */
export function makeLines(listeners, later) {
  const decoder = new TextDecoder();
  let begun = '';
  function tell(lines) {
    later(() => {
      lines.forEach((line) => {
        listeners.forEach((listen) => { listen(line); });
      });
    });
  }
  function hear(bytes) {
    const lines = (begun + decoder.decode(bytes, { stream: true })).split('\n');
    begun = lines.pop();
    tell(lines);
  }
  // Tells the line begun, and returns it.
  function flush() {
    const line = begun;
    begun = '';
    if (line) tell([line]);
    return line;
  }
  return { hear, flush };
}

/* Transcript: the program's lines and the page's own, for screen readers, and what the program
   reads of what the player types. Runs of asterisks, which frame the menu, are left out. The menu the
   program shows again after each command stays in the log, but only its first line and the lines
   that differ from the menu before are spoken: the rest is kept in parts that are not live. */
// A line as the transcript says it: without its runs of asterisks and the blanks around it.
const spokenOf = (text) => text.replace(/\*{2,}/g, '').trim();

export function makeTranscript(log) {
  const mostLines = 200;
  let lastMenu = null; // the lines of the menu shown last
  let menu = null; // the lines of the menu being shown
  let quiet = null; // the part not live that the next unchanged line goes to
  let last = null; // the line kept last: an answer to its prompt goes on it
  function keep(line, parent) {
    parent.appendChild(line);
    last = line;
    const lines = log.querySelectorAll('p');
    if (lines.length <= mostLines) return;
    const oldest = lines[0];
    const part = oldest.parentElement;
    oldest.remove();
    if (part !== log && part.childElementCount === 0) part.remove();
  }
  function say(text) {
    if (menuEnd.test(text.trim()) && menu) {
      lastMenu = menu;
      menu = null;
      quiet = null;
    }
    const spoken = spokenOf(text);
    if (!spoken) return;
    if (menuStart.test(spoken)) menu = [];
    const line = document.createElement('p');
    line.textContent = spoken;
    const unchanged = menu && menu.length > 0 && lastMenu && lastMenu[menu.length] === spoken;
    if (menu) menu.push(spoken);
    if (!unchanged) {
      quiet = null;
      keep(line, log);
      return;
    }
    if (!quiet) {
      quiet = document.createElement('div');
      quiet.setAttribute('aria-live', 'off');
      log.appendChild(quiet);
    }
    keep(line, quiet);
  }
  // What the program read of a line the player typed goes on the line of the prompt it waited
  // at, as the terminal's echo does, or on a line of its own where it waited at none.
  say.answer = (text, prompt) => {
    const answer = text.replace(/\n$/, '');
    if (!answer.trim()) return;
    if (spokenOf(prompt) && last) last.append(' ' + answer);
    else say(answer);
  };
  return say;
}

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

/* Input: lines typed and not yet read, in order; null stands for an end of input. The
   program's waiting for one, its coming and what the program reads of it are told to the
   listener's waiting, answered and read. */
export function makeInput(slave, listener, later, feed) {
  const decoder = new TextDecoder();
  const typed = [];
  let typedBytes = 0;
  let waiting = null;
  feed.holdWhile(() => typedBytes >= feed.queueBytes);
  slave.onReadable(() => {
    const line = slave.readable ? Uint8Array.from(slave.read()) : null;
    if (line) typedBytes += line.length;
    typed.push(line);
    if (!waiting) return;
    // The waiting read resumes after this event: a read made inside it would find nothing.
    setTimeout(waiting, 0);
    waiting = null;
    listener.answered();
  });
  // Resolves with at most room bytes of the next line, or none at the end of input; the
  // prompt is what the program waits at.
  function next(room, prompt) {
    return new Promise((resolve) => {
      function serve() {
        // Ctrl-C may have discarded the line that woke this read before its turn came.
        if (typed.length === 0) {
          waiting = serve;
          return;
        }
        const head = typed[0];
        if (head === null || head.length <= room) typed.shift();
        else typed[0] = head.subarray(room);
        const read = head === null ? new Uint8Array(0) : head.subarray(0, room);
        typedBytes -= read.length;
        feed.pump();
        // What the program reads, told once what it wrote before shows.
        if (prompt !== undefined && read.length > 0) {
          const text = decoder.decode(read, { stream: true });
          later(() => listener.read(text, prompt));
        }
        resolve(read);
      }
      if (typed.length > 0) {
        serve();
      } else {
        waiting = serve;
        if (prompt === undefined) return;
        // Told once the prompt shows, if the read still waits then.
        later(() => {
          if (waiting === serve) listener.waiting(prompt);
        });
      }
    });
  }
  return {
    next,
    abandon() { waiting = null; }, // the read waiting now is never answered
    discard() {
      typed.length = 0;
      typedBytes = 0;
    },
  };
}

/* Screen: what reaches the terminal. As a terminal's output buffer does, a writer waits once it
   is ahead of the screen by more than the window's bytes, so that a flood of output never piles
   up. The pty hands its output to the terminal a piece at a time, as fast as the terminal draws
   it, and says when little is left to hand over; that is when waiting writers go on. The tests set
   the window to 0 (hooks.js), so that every write waits, as any write may on a slow screen. */
export function makeScreen(slave) {
  let unwritten = 0;
  const writers = [];
  let atLineStart = true;
  slave.onWritable(() => {
    unwritten = 0;
    writers.splice(0).forEach((resume) => { resume(); });
  });
  // Writes the program's bytes; returns a promise when it must wait before it writes more.
  function program(bytes) {
    atLineStart = bytes[bytes.length - 1] === 10;
    unwritten += bytes.length;
    // The wait begins before the write, as the pty may say during it that it has room.
    const wait = unwritten > outputWindow ? new Promise((resume) => { writers.push(resume); }) : undefined;
    slave.write(Array.from(bytes));
    return wait;
  }
  // Writes a line of the page's own, on a line of its own.
  function line(text) {
    slave.write((atLineStart ? '' : '\n') + text + '\n');
    atLineStart = true;
  }
  // A fresh run starts on a terminal in its first state, the screen and the cursor kept: the
  // normal screen, plain attributes, no insert mode, normal cursor keys, the cursor shown, no
  // bracketed paste, the ASCII character set.
  function reset() {
    slave.write('\x1b[?1047l\x1b[0m\x1b[4l\x1b[?1l\x1b[?25h\x1b[?2004l\x1b(B');
  }
  return { program, line, reset, echoed() { atLineStart = false; } };
}

/* Start: every run starts with the settings the player had, those of the run before or, for the
   first, those the page's address names. The page types the menu's commands for them, a line at
   each prompt as the player would, from the run's first menu, unless the player has typed ahead.
   As the reader of the program's input, it tells the pile first of every wait and answer, and the
   transcript of what the program read. play() starts a game with the settings given, the same way,
   from the pause after a game or from the menu. */
export function makeStart(pile, type, wanted, say) {
  let next = wanted;
  let first = false; // the run has not yet waited for input
  let waiting = false; // the program waits for input now
  let lines = [];
  return {
    // Whether it could: only while the program waits at its menu or at the pause after a game.
    play(settings) {
      if (!waiting || !(pile.atMenu() || pile.atPause())) return false;
      lines = [...(pile.atPause() ? [commands.continue + '\r'] : []), ...commandsFor(settings, pile.settings()),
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
      next = pile.settings() || next;
    },
    waiting(prompt) {
      waiting = true;
      pile.waiting(prompt);
      if (first && pile.atMenu()) lines = commandsFor(next, pile.settings());
      first = false;
      if (lines.length > 0) type(lines.shift());
    },
    answered() {
      first = false;
      waiting = false;
      pile.answered();
    },
    read(text, prompt) { say.answer(text, prompt); },
  };
}

// What a policy of the host's refused, in the words a host's keeper needs: its WebAssembly is
// told by the violation, or by the error, which browsers word each in their own way.
let wasmRefused = false;
document.addEventListener('securitypolicyviolation', (event) => {
  if (event.blockedURI === 'wasm-eval') wasmRefused = true;
});
function policyBlocked(error) {
  const saysPolicy = /Content Security Policy|CSP/i.test(String(error && error.message));
  if (!wasmRefused && !saysPolicy) return '';
  return 'this host\'s Content-Security-Policy blocks WebAssembly: allow \'wasm-unsafe-eval\' in script-src';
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

/* Runs: one run of the program at a time on the terminal; when it ends, the page says so with
   its exit status, tells the pile, and Enter starts a fresh one. */
export function makeRuns(program, input, screen, lines, later, say, pile, rules, start) {
  let run = 0; // the run now on the terminal; 0 between runs
  let runs = 0;
  let loadAgain = false; // the program failed as in a load caught by an update, which a load mends
  // The page's "Loading lastcoin..." goes once the first program has come, or failed to.
  function loaded() {
    const loading = document.getElementById('loading');
    if (loading) loading.remove();
  }
  function play() {
    const self = (run = ++runs);
    start.began();
    screen.reset();
    // A run ended by Ctrl-C while it loaded or waited gets no more input and shows nothing.
    const current = () => run === self;
    program.load()
      .then((module) => instantiated(module, {
          readInput(room) {
            if (!current()) return new Promise(() => {});
            return input.next(room, lines.flush());
          },
          // Resolves, when it returns a promise, once the program may write again.
          writeOutput(bytes) {
            if (!current() || bytes.length === 0) return undefined;
            const wait = screen.program(bytes);
            lines.hear(bytes);
            return wait;
          },
        }))
      .then((instance) => {
        if (!current()) return undefined;
        loaded();
        rules.use(instance);
        return instance.ccall('main', 'number', [], [], { async: true });
      })
      .then((status) => {
        if (current()) finish(status);
      })
      .catch((error) => {
        // A run ended by Ctrl-C has given up its download already.
        if (!current()) return;
        loaded();
        program.forget();
        loadAgain = Boolean(error.loadAgain);
        const told = 'lastcoin could not run: ' + (policyBlocked(error) || error.message);
        console.error(told);
        sayOwn(told);
        finish(1);
      });
  }
  // Writes a line of the page's own, after what the program has said.
  function sayOwn(text) {
    screen.line(text);
    lines.flush();
    later(() => { say(text); });
  }
  function finish(status) {
    run = 0;
    start.ended();
    rules.use(null);
    input.abandon();
    later(pile.ended);
    sayOwn('[lastcoin ended with status ' + status + '; press Enter to play again]');
    awaitEnter();
  }
  function awaitEnter() {
    input.next(Infinity).then((line) => {
      if (line.length === 0 || line[line.length - 1] !== 10) awaitEnter();
      else if (loadAgain) location.reload();
      else play();
    });
  }
  // Ends the run as a signal ends a program, with the status given.
  function interrupt(status) {
    if (run === 0) return;
    run = 0;
    program.cancel();
    input.discard();
    screen.echoed(); // the terminal shows ^C or ^\, once this event is over
    setTimeout(() => { finish(status); }, 0);
  }
  return { play, interrupt };
}

/* Rules: the running program's own, for the coach. Its export is called directly, not through
   ccall, which would take the sleeping program's Asyncify state for a call of its own. */
export function makeRules() {
  let program = null;
  return {
    use(instance) { program = instance; },
    ready() { return program !== null; },
    winningTake(coinsLeft, most, lastWins) {
      return program._lastcoinWinningTake(coinsLeft, most, lastWins ? 1 : 0);
    },
  };
}

/* Frames: inside another site's page, keys and clicks could be another's to steer; the page
   then says so and offers itself in a page of its own instead of starting. */
export function framedElsewhere() {
  try {
    return window.top !== window && window.top.location.origin !== location.origin;
  } catch {
    return true; // another origin's page, whose address this one may not read
  }
}

/* Flow: Ctrl-S stops the output and Ctrl-Q resumes it, as on a terminal; the page says so
   meanwhile, and nothing can be pressed for a take the screen does not show yet. */
export function followFlow(ldisc, notice, pile) {
  ldisc.onFlowDeactivated(() => {
    notice.hidden = false;
    pile.stopped(true);
  });
  ldisc.onFlowActivated(() => {
    notice.hidden = true;
    pile.stopped(false);
  });
}
