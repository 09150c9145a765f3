// SPDX-License-Identifier: MIT
// Plays lastcoin on a terminal in the page. The terminal's pty does what a Linux terminal
// does (echo, line editing, Ctrl-D as the end of input, Ctrl-C as an interrupt), and every
// run is a fresh instance of the program, so that it starts from its default settings.
// Each section below is a small factory that owns its state; the last one puts them together.
(() => {
  'use strict';

  const fontFamily = 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace';

  /* Fit: the terminal takes the room there is. 80 columns at the usual size where they fit,
     else as many as fit, but never fewer than the menu's 60, the font made smaller until 60 do;
     and as many rows as fit above the keypad. */
  function makeFit(box) {
    const usualSize = 15;
    const mostColumns = 80;
    const menuColumns = 60;
    const probe = document.createElement('span');
    probe.textContent = 'W'.repeat(32);
    probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre; font-family: ' + fontFamily;
    document.body.appendChild(probe);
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
    function size() {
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
  function followView(page, box, fit) {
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
  function makeKeypad(pad, toggle, type, fit) {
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
  function keepFocus(elements) {
    elements.forEach((element) => {
      element.addEventListener('mousedown', (event) => { event.preventDefault(); });
    });
  }

  /* Lines: a Linux terminal keeps at most 4,095 characters of the line being typed; the rest is
     echoed but dropped, and the line end still ends the line. The pty keeps a line of any length
     and hands it on in one call whose arguments overflow the stack past about 125,000 bytes, so
     its line discipline (xterm-pty 0.12's private outputToUpper and toUpperBuf) is held to the
     same. */
  function keepLinesAsLinux(ldisc) {
    const longestLine = 4095;
    const keep = ldisc.outputToUpper;
    ldisc.outputToUpper = (byte) => {
      if (byte === 10 || !ldisc.termios.ICANON_P || ldisc.toUpperBuf.length < longestLine) keep.call(ldisc, byte);
    };
  }

  /* Pace: what the page shows beside the terminal keeps pace with it. The pty hands the
     terminal its output a piece at a time; later(then) calls then once the terminal has taken in
     every byte written to the pty so far, in the order asked. While the output is stopped
     (Ctrl-S), what the program writes waits in the pty, and so does then. */
  function makePace(ldisc, term) {
    let handed = 0;
    let parsed = 0;
    const queue = [];
    const stopped = [];
    ldisc.onWriteToLower((bytes) => { handed += bytes.length; });
    // Told once the pty has handed on what it kept while stopped.
    ldisc.onFlowActivated(() => { stopped.splice(0).forEach(later); });
    const write = term.write.bind(term);
    term.write = (data, callback) => {
      write(data, () => {
        parsed += data.length;
        while (queue.length > 0 && queue[0].at <= parsed) queue.shift().then();
        if (callback) callback();
      });
    };
    function later(then) {
      if (!ldisc.flow) stopped.push(then);
      else if (parsed >= handed) then();
      else queue.push({ at: handed, then });
    }
    // The bytes the pty had not yet handed to the terminal are gone (a signal flushed them):
    // whatever waited for them waits only for what the terminal has now.
    later.dropped = (count) => {
      handed -= count;
      queue.forEach((each) => { each.at = Math.min(each.at, handed); });
    };
    return later;
  }

  /* C1 controls (U+0080 to U+009F), which a paste or a key can put in the echo, reach the
     terminal as cat -v shows them (U+009B as M-^[), never as the controls the terminal would act
     on. Their UTF-8 form is C2 80 to C2 9F; a C2 that ends a piece waits for the next. */
  function showC1Visibly(term) {
    const write = term.write.bind(term);
    let held = false;
    function shown(bytes) {
      if (!held && bytes.indexOf(0xc2) === -1) return bytes;
      const out = [];
      for (let i = 0; i < bytes.length; i++) {
        const byte = bytes[i];
        if (held) {
          held = false;
          if (byte >= 0x80 && byte <= 0x9f) {
            out.push(77, 45, 94, byte - 0x40); // M-^ and the letter
            continue;
          }
          out.push(0xc2);
        }
        if (byte === 0xc2) held = true;
        else out.push(byte);
      }
      return Uint8Array.from(out);
    }
    term.write = (data, callback) => write(shown(data), callback);
  }

  /* Feed: what is typed or pasted reaches the line discipline a piece at a time, each once the
     echo before it has mostly reached the screen and the program has read most of what it was
     given, as a terminal's input queue holds its writer back: a paste of megabytes neither blocks
     the page nor piles up. A signal key (Ctrl-C, Ctrl-\) is acted on as it comes, and flushes
     what is still queued and the echo not yet shown, as a terminal without NOFLSH does. */
  function makeFeed(ldisc, master, later) {
    const piece = 4096;
    const echoBytes = 65536;
    const holds = [];
    const queued = [];
    let pumping = false;
    const write = ldisc.writeFromLower.bind(ldisc);
    const held = () => master.fromLdiscToLowerBuffer.length >= echoBytes || holds.some((hold) => hold());
    function pump() {
      while (queued.length > 0 && !held()) {
        const text = queued[0];
        let end = Math.min(text.length, piece);
        // A character's two surrogates stay together.
        if (end < text.length && /[\ud800-\udbff]/.test(text[end - 1])) end--;
        if (end === text.length) queued.shift();
        else queued[0] = text.slice(end);
        write(text.slice(0, end));
      }
      if (queued.length > 0 && !pumping) {
        pumping = true;
        setTimeout(() => {
          pumping = false;
          pump();
        }, 10);
      }
    }
    function signalAt(text) {
      const termios = ldisc.termios;
      if (!termios.ISIG_P) return -1;
      for (let i = 0; i < text.length; i++) {
        const code = text.charCodeAt(i);
        if (code === termios.INTR_V || code === termios.QUIT_V || code === termios.SUSP_V) return i;
      }
      return -1;
    }
    ldisc.writeFromLower = (data) => {
      if (typeof data !== 'string') return write(data);
      let text = data;
      const signal = signalAt(text);
      if (signal >= 0 && !ldisc.termios.NOFLSH_P) {
        queued.length = 0;
        later.dropped(master.fromLdiscToLowerBuffer.length);
        master.fromLdiscToLowerBuffer.length = 0;
        write(text.slice(0, signal + 1));
        text = text.slice(signal + 1);
      }
      if (text) queued.push(text);
      return pump();
    };
    return {
      pump,
      queueBytes: 65536, // of input the program has not read yet, at most
      holdWhile(hold) { holds.push(hold); },
    };
  }

  /* Lines: what the program writes, a line at a time, to each listener once the terminal shows
     it: a line once it is written whole, and the line begun once the program waits for input
     (its prompt). */
  function makeLines(listeners, later) {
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

  /* Transcript: the program's lines and the page's own, for screen readers. Runs of asterisks,
     which frame the menu, are left out, and so is the echo of what the player types. The menu the
     program shows again after each command stays in the log, but only its first line and the lines
     that differ from the menu before are spoken: the rest is kept in parts that are not live. */
  function makeTranscript(log) {
    const mostLines = 200;
    const menuStart = /^Smart version:/;
    const menuEnd = /^\*{60}$/;
    let lastMenu = null; // the lines of the menu shown last
    let menu = null; // the lines of the menu being shown
    let quiet = null; // the part not live that the next unchanged line goes to
    function keep(line, parent) {
      parent.appendChild(line);
      const lines = log.querySelectorAll('p');
      if (lines.length <= mostLines) return;
      const oldest = lines[0];
      const part = oldest.parentElement;
      oldest.remove();
      if (part !== log && part.childElementCount === 0) part.remove();
    }
    return function say(text) {
      if (menuEnd.test(text.trim()) && menu) {
        lastMenu = menu;
        menu = null;
        quiet = null;
      }
      const spoken = text.replace(/\*{2,}/g, '').trim();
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
    };
  }

  /* Program: fetched once and instantiated afresh for each run; after a run that failed (a
     failed fetch, a download that stalled, or one cut short that does not compile) the next run
     fetches it again. The single-file page has it inside lastcoin.js, and no file to fetch. */
  function makeProgram(wasm, integrity) {
    // A page may set window.lastcoinStallSeconds before this script runs (the tests do).
    const stallSeconds = typeof window.lastcoinStallSeconds === 'number' ? window.lastcoinStallSeconds : 20;
    let program = null;
    let controller = null; // the download's, while it is under way
    // The file's bytes, given up once nothing has come for stallSeconds. Its digest is the page's
    // to name: a file of another version fails, and the page then loads again, whole.
    function download() {
      controller = new AbortController();
      let timer = 0;
      let stalled = false;
      function watch() {
        clearTimeout(timer);
        timer = setTimeout(() => {
          stalled = true;
          controller.abort();
        }, stallSeconds * 1000);
      }
      watch();
      return fetch(wasm, { signal: controller.signal, integrity: integrity || '' }).then((response) => {
        if (!response.ok) throw new Error(wasm + ': the server answered ' + response.status);
        const reader = response.body.getReader();
        const parts = [];
        return (function next() {
          return reader.read().then((chunk) => {
            if (chunk.done) return new Blob(parts).arrayBuffer();
            watch();
            parts.push(chunk.value);
            return next();
          });
        })();
      }).catch((error) => {
        if (stalled) throw new Error(wasm + ': nothing came for ' + stallSeconds + ' s');
        // A file whose digest is not the one named fails as a download cut short: it is fetched
        // again to tell the two apart.
        if (!(error instanceof TypeError) || !integrity) throw error;
        return window.lastcoinLoader.whyNotLoaded(wasm, integrity, 'program').then((why) => {
          const failure = new Error(why.text);
          failure.loadAgain = why.again && !window.lastcoinLoader.reloadOnce();
          throw failure;
        });
      }).finally(() => {
        clearTimeout(timer);
        controller = null;
      });
    }
    function load() {
      if (!program) program = !wasm ? Promise.resolve(undefined) : download();
      return program;
    }
    // Ctrl-C gives up a download under way, so that the next run starts a fresh one.
    function cancel() {
      if (!controller) return;
      controller.abort();
      program = null;
    }
    return { load, forget() { program = null; }, cancel };
  }

  /* Input: lines typed and not yet read, in order; null stands for an end of input. The
     program's waiting for one and its coming are told to the listener's waiting and answered. */
  function makeInput(slave, listener, later, feed) {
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
     it, and says when little is left to hand over; that is when waiting writers go on. A page may
     set window.lastcoinOutputWindow before this script runs (the tests set 0, so that every write
     waits, as any write may on a slow screen). */
  function makeScreen(slave) {
    const outputWindow = typeof window.lastcoinOutputWindow === 'number' ? window.lastcoinOutputWindow : 65536;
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
     As the reader of the program's input, it tells the pile first of every wait and answer. */
  function makeStart(pile, type, wanted) {
    let next = wanted;
    let first = false; // the run has not yet waited for input
    let lines = [];
    return {
      began() {
        first = true;
        lines = [];
      },
      ended() { next = pile.settings() || next; },
      waiting(prompt) {
        pile.waiting(prompt);
        if (first && pile.atMenu()) lines = window.settingsLink.commandsFor(next, pile.settings());
        first = false;
        if (lines.length > 0) type(lines.shift());
      },
      answered() {
        first = false;
        pile.answered();
      },
    };
  }

  /* Runs: one run of the program at a time on the terminal; when it ends, the page says so with
     its exit status, tells the pile, and Enter starts a fresh one. */
  function makeRuns(program, input, screen, lines, later, say, pile, rules, start) {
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
        .then((binary) => createLastcoin({
            wasmBinary: binary,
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
          const told = 'lastcoin could not run: ' + (window.lastcoinLoader.policyBlocked(error) || error.message);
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

  /* Frames: inside another site's page, keys and clicks could be another's to steer; the page
     then says so and offers itself in a page of its own instead of starting. */
  function framedElsewhere() {
    try {
      return window.top !== window && window.top.location.origin !== location.origin;
    } catch {
      return true; // another origin's page, whose address this one may not read
    }
  }

  /* Flow: Ctrl-S stops the output and Ctrl-Q resumes it, as on a terminal; the page says so
     meanwhile, and nothing can be pressed for a take the screen does not show yet. */
  function followFlow(ldisc, notice, pile) {
    ldisc.onFlowDeactivated(() => {
      notice.hidden = false;
      pile.stopped(true);
    });
    ldisc.onFlowActivated(() => {
      notice.hidden = true;
      pile.stopped(false);
    });
  }

  if (framedElsewhere()) {
    const loading = document.getElementById('loading');
    loading.textContent = 'lastcoin plays in a page of its own, not inside another site: ';
    const own = document.createElement('a');
    own.href = location.href;
    own.target = '_blank';
    own.rel = 'noopener';
    own.textContent = 'open it';
    loading.appendChild(own);
    return;
  }

  const box = document.getElementById('terminal');
  const fitting = makeFit(box);
  let term;
  const fit = () => fitting.apply(term);
  const type = (keys) => term.input(keys);
  // The keypad comes first, so that the terminal is made at the size it fits and lays out its rows once.
  makeKeypad(document.getElementById('keypad'), document.getElementById('keypad-switch'), type, fit);
  term = new Terminal(Object.assign({ scrollback: 10000, fontFamily }, fitting.size()));
  window.term = term; // for the browser's console, as the README says: keep the name
  const pty = openpty();
  keepLinesAsLinux(pty.master.ldisc);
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
  };
  const marks = { hint(take) { pile.hint(take); }, pictured: () => pile.pictured(), number: window.groupDigits };
  const coach = makeCoach(coachParts, rules, marks);
  pile = makePile(byId('pile'), byId('takes'), byId('commands'), { type, focus() { term.focus(); } }, coach);
  const noFocus = ['keypad', 'keypad-switch', 'pile', 'takes', 'commands', 'hint', 'how-switch', 'review',
    'clear-score'];
  keepFocus(noFocus.map(byId));
  followFlow(pty.master.ldisc, byId('stopped'), pile);
  showC1Visibly(term);
  const later = makePace(pty.master.ldisc, term);
  const feed = makeFeed(pty.master.ldisc, pty.master, later);
  const { wasm, wasmIntegrity } = document.currentScript.dataset;
  const screen = makeScreen(pty.slave);
  const link = window.settingsLink.read(location.hash);
  if (link.refused.length > 0) {
    const refused = window.settingsLink.refusal(link.refused);
    screen.line(refused);
    say(refused);
  }
  const start = makeStart(pile, type, link.wanted);
  const runs = makeRuns(makeProgram(wasm, wasmIntegrity), makeInput(pty.slave, start, later, feed), screen,
    makeLines([say, pile.line, coach.line], later), later, say, pile, rules, start);
  // Ctrl-C and Ctrl-\ end the run as SIGINT and SIGQUIT end a program, with status 128 + the signal.
  const signalNumbers = { SIGINT: 2, SIGQUIT: 3 };
  pty.slave.onSignal((signal) => {
    if (signalNumbers[signal]) runs.interrupt(128 + signalNumbers[signal]);
  });
  runs.play();
})();
