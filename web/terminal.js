// SPDX-License-Identifier: MIT
// Plays lastcoin on a terminal in the page. The terminal's pty does what a Linux terminal
// does (echo, line editing, Ctrl-D as the end of input, Ctrl-C as an interrupt), and every
// run is a fresh instance of the program, so that it starts from its default settings.
(function () {
  'use strict';

  var fontFamily = 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace';
  var box = document.getElementById('terminal');

  // The terminal takes the room there is: 80 columns at the usual size where they fit, else as
  // many as fit, but never fewer than the menu's 60, the font made smaller until 60 do; and as
  // many rows as fit above the keypad.
  var usualSize = 15;
  var mostColumns = 80;
  var menuColumns = 60;
  var probe = document.createElement('span');
  probe.textContent = 'W'.repeat(32);
  probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre; font-family: ' + fontFamily;
  document.body.appendChild(probe);
  function cellAt(size) {
    probe.style.fontSize = size + 'px';
    var measured = probe.getBoundingClientRect();
    // A CSS zoom scales what getBoundingClientRect says, but not the terminal's own sizes; the
    // whole pixels of offsetWidth are near enough to tell it by.
    var zoom = Math.round((100 * measured.width) / probe.offsetWidth) / 100 || 1;
    var ratio = window.devicePixelRatio || 1;
    return { width: measured.width / zoom / 32, height: Math.ceil((measured.height / zoom) * ratio) / ratio };
  }
  function fitted() {
    var style = getComputedStyle(box);
    var width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var size = usualSize;
    var cell = cellAt(size);
    if (menuColumns * cell.width > width) {
      size = Math.max(4, Math.floor((2 * size * width) / (menuColumns * cell.width)) / 2);
      cell = cellAt(size);
      while (menuColumns * cell.width > width && size > 4) cell = cellAt((size -= 0.5));
    }
    return {
      fontSize: size,
      cols: Math.max(menuColumns, Math.min(mostColumns, Math.floor(width / cell.width))),
      rows: Math.max(4, Math.floor(box.clientHeight / cell.height)),
    };
  }
  function fit() {
    var size = fitted();
    if (term.options.fontSize !== size.fontSize) term.options.fontSize = size.fontSize;
    if (size.cols !== term.cols || size.rows !== term.rows) term.resize(size.cols, size.rows);
  }

  // The keypad shows at first where the pointer is a finger; its switch shows or hides it.
  var keypad = document.getElementById('keypad');
  var keypadSwitch = document.getElementById('keypad-switch');
  function showKeypad(shown) {
    keypad.hidden = !shown;
    keypadSwitch.setAttribute('aria-expanded', String(shown));
  }
  showKeypad(matchMedia('(pointer: coarse)').matches);

  // Made at the size it fits, so that it lays out its rows once.
  var term = new Terminal(Object.assign({ scrollback: 10000, fontFamily: fontFamily }, fitted()));
  window.term = term; // for the browser's console, as the README says: keep the name
  var pty = openpty();
  var slave = pty.slave;

  // A Linux terminal keeps at most 4,095 characters of the line being typed: the rest is echoed
  // but dropped, and the line end still ends the line. The pty keeps a line of any length and
  // hands it on in one call whose arguments overflow the stack past about 125,000 bytes, so its
  // line discipline (xterm-pty 0.12's private outputToUpper and toUpperBuf) is held to the same.
  var longestLine = 4095;
  var ldisc = pty.master.ldisc;
  var keepTyped = ldisc.outputToUpper;
  ldisc.outputToUpper = function (byte) {
    if (byte === 10 || !ldisc.termios.ICANON_P || ldisc.toUpperBuf.length < longestLine) keepTyped.call(ldisc, byte);
  };
  term.loadAddon(pty.master);
  term.open(box);
  term.focus();

  // The page is the part of the window that is visible, so that an on-screen keyboard never
  // covers the row being typed on; a page zoomed in by the player is left as it is.
  var whole = document.getElementById('page');
  var view = window.visualViewport;
  function followView() {
    if (view && view.scale < 1.01) {
      whole.style.top = view.offsetTop + 'px';
      whole.style.height = view.height + 'px';
    }
    fit();
  }
  (view || window).addEventListener('resize', followView);
  if (view) view.addEventListener('scroll', followView);
  // A change of the terminal's room that moves no window edge, such as the page's zoom, fits it too.
  if (window.ResizeObserver) new ResizeObserver(fit).observe(box);

  // The keypad has every key the game reads, and the terminal's editing and signals, each a
  // button whose data-key is what it types. It types as the keyboard does, into the same line
  // discipline. A tap on it or on its switch leaves the focus where it was, so that no on-screen
  // keyboard opens or closes for it.
  var keypadKeys = '0123456789-nmwlcupq'.split('').map(function (key) { return [key, key]; })
    .concat([['Backspace', '\x7f'], ['Enter', '\r'], ['Ctrl-D', '\x04'], ['Ctrl-C', '\x03']]);
  keypadKeys.forEach(function (entry) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = entry[0];
    button.dataset.key = entry[1];
    keypad.appendChild(button);
  });
  [keypad, keypadSwitch].forEach(function (element) {
    element.addEventListener('mousedown', function (event) { event.preventDefault(); });
  });
  keypad.addEventListener('click', function (event) {
    var key = event.target.closest('button');
    if (key) term.input(key.dataset.key);
  });
  keypadSwitch.addEventListener('click', function () {
    showKeypad(keypad.hidden);
    fit();
  });

  // What the program says, a line at a time, for screen readers: a line once it is written
  // whole, and a prompt once the program waits for input. Runs of asterisks, which frame the
  // menu, are left out, and so is the echo of what the player types.
  var transcript = document.getElementById('transcript');
  var transcriptLines = 200;
  var decoder = new TextDecoder();
  var unsaid = '';
  function say(text) {
    var spoken = text.replace(/\*{2,}/g, '').trim();
    if (!spoken) return;
    var line = document.createElement('p');
    line.textContent = spoken;
    transcript.appendChild(line);
    if (transcript.childElementCount > transcriptLines) transcript.firstElementChild.remove();
  }
  function hear(bytes) {
    var lines = (unsaid + decoder.decode(bytes, { stream: true })).split('\n');
    unsaid = lines.pop();
    lines.forEach(say);
  }
  function sayUnsaid() {
    say(unsaid);
    unsaid = '';
  }

  // The program is fetched once and instantiated afresh for each run; after a run that failed
  // (a failed fetch, or a download cut short that does not compile) the next run fetches it
  // again. The single-file page has it inside lastcoin.js.
  var wasm = document.currentScript.dataset.wasm;
  var program = null;
  function loadProgram() {
    if (!program) {
      program = !wasm ? Promise.resolve(undefined) : fetch(wasm).then(function (response) {
        if (!response.ok) throw new Error(wasm + ': ' + response.status);
        return response.arrayBuffer();
      });
    }
    return program;
  }

  // Lines typed and not yet read, in order; null stands for an end of input.
  var typed = [];
  var waiting = null;
  slave.onReadable(function () {
    typed.push(slave.readable ? Uint8Array.from(slave.read()) : null);
    // The waiting read resumes after this event: a read made inside it would find nothing.
    if (waiting) setTimeout(waiting, 0);
    waiting = null;
  });

  function nextInput(room) {
    return new Promise(function (resolve) {
      function serve() {
        var head = typed[0];
        if (head === null || head.length <= room) typed.shift();
        else typed[0] = head.subarray(room);
        resolve(head === null ? new Uint8Array(0) : head.subarray(0, room));
      }
      if (typed.length > 0) serve();
      else waiting = serve;
    });
  }

  var run = 0; // the run now on the terminal; 0 between runs
  var runs = 0;
  var atLineStart = true;

  // As a terminal's output buffer does, a writer waits once it is ahead of the screen by more
  // than this many bytes, so that a flood of output never piles up. The pty hands its output to
  // the terminal a piece at a time, as fast as the terminal draws it, and says when little is
  // left to hand over; that is when waiting writers go on.
  // A page may set window.lastcoinOutputWindow before this script runs (the tests set 0, so that
  // every write waits, as any write may on a slow screen).
  var outputWindow = typeof window.lastcoinOutputWindow === 'number' ? window.lastcoinOutputWindow : 65536;
  var unwritten = 0;
  var writers = [];
  slave.onWritable(function () {
    unwritten = 0;
    writers.splice(0).forEach(function (resume) { resume(); });
  });
  function drained() {
    return new Promise(function (resume) { writers.push(resume); });
  }

  function play() {
    var self = (run = ++runs);
    // A run ended by Ctrl-C while it loaded or waited gets no more input and shows nothing.
    var current = function () { return run === self; };
    loadProgram()
      .then(function (binary) {
        return createLastcoin({
          wasmBinary: binary,
          readInput: function (room) {
            if (!current()) return new Promise(function () {});
            sayUnsaid();
            return nextInput(room);
          },
          // Resolves, when it returns a promise, once the program may write again.
          writeOutput: function (bytes) {
            if (!current() || bytes.length === 0) return undefined;
            atLineStart = bytes[bytes.length - 1] === 10;
            unwritten += bytes.length;
            // The wait begins before the write, as the pty may say during it that it has room.
            var wait = unwritten > outputWindow ? drained() : undefined;
            slave.write(Array.from(bytes));
            hear(bytes);
            return wait;
          },
        });
      })
      .then(function (instance) {
        if (current()) return instance.ccall('main', 'number', [], [], { async: true });
      })
      .then(function (status) {
        if (current()) finish(status);
      })
      .catch(function (error) {
        console.error(error);
        program = null;
        if (!current()) return;
        var why = 'lastcoin could not run: ' + error.message;
        slave.write((atLineStart ? '' : '\n') + why + '\n');
        sayUnsaid();
        say(why);
        atLineStart = true;
        finish(1);
      });
  }

  // Says how the run ended and waits for Enter to start a fresh one.
  function finish(status) {
    run = 0;
    waiting = null;
    var end = '[lastcoin ended with status ' + status + '; press Enter to play again]';
    slave.write((atLineStart ? '' : '\n') + end + '\n');
    sayUnsaid();
    say(end);
    atLineStart = true;
    awaitEnter();
  }

  function awaitEnter() {
    nextInput(Infinity).then(function (line) {
      if (line.length > 0 && line[line.length - 1] === 10) play();
      else awaitEnter();
    });
  }

  // Ctrl-C and Ctrl-\ end the run as SIGINT and SIGQUIT end a program, with status 128 + the signal.
  var signalNumbers = { SIGINT: 2, SIGQUIT: 3 };
  slave.onSignal(function (signal) {
    if (!signalNumbers[signal] || run === 0) return;
    run = 0;
    typed.length = 0;
    atLineStart = false; // the terminal shows ^C or ^\, once this event is over
    setTimeout(function () { finish(128 + signalNumbers[signal]); }, 0);
  });

  play();

  // Served over HTTP(S), the site keeps itself for play without a network; the single-file
  // page, which has no manifest, has no worker either. The worker comes once the page and the
  // program it preloads are in, so that its copies of them never compete with them; it is asked
  // at once whether there is a new version, which the browser would otherwise look for only
  // seconds later, too late for the next load to have it.
  if (navigator.serviceWorker && /^https?:$/.test(location.protocol) && document.querySelector('link[rel="manifest"]')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').then(function (registration) {
        return registration.update();
      }).catch(function (error) { console.warn(error); });
    });
  }
})();
