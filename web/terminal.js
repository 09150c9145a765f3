// SPDX-License-Identifier: MIT
// Plays lastcoin on a terminal in the page. The terminal's pty does what a Linux terminal
// does (echo, line editing, Ctrl-D as the end of input, Ctrl-C as an interrupt), and every
// run is a fresh instance of the program, so that it starts from its default settings.
(function () {
  'use strict';

  var term = new Terminal({
    cols: 80,
    rows: 32,
    scrollback: 10000,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    screenReaderMode: true,
  });
  window.term = term;
  var pty = openpty();
  var slave = pty.slave;
  term.loadAddon(pty.master);
  term.open(document.getElementById('terminal'));
  term.focus();

  // The program is fetched once and instantiated afresh for each run; a fetch that failed is
  // tried again by the next run. The single-file page has it inside lastcoin.js.
  var wasm = document.currentScript.dataset.wasm;
  var program = null;
  function loadProgram() {
    if (!program) {
      program = !wasm ? Promise.resolve(undefined) : fetch(wasm).then(function (response) {
        if (!response.ok) throw new Error(wasm + ': ' + response.status);
        return response.arrayBuffer();
      });
      program.catch(function () { program = null; });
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
  var outputWindow = 65536;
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
          readInput: function (room) { return current() ? nextInput(room) : new Promise(function () {}); },
          // Resolves, when it returns a promise, once the program may write again.
          writeOutput: function (bytes) {
            if (!current() || bytes.length === 0) return undefined;
            atLineStart = bytes[bytes.length - 1] === 10;
            slave.write(Array.from(bytes));
            unwritten += bytes.length;
            return unwritten > outputWindow ? drained() : undefined;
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
        if (!current()) return;
        slave.write((atLineStart ? '' : '\n') + 'lastcoin could not run: ' + error.message + '\n');
        atLineStart = true;
        finish(1);
      });
  }

  // Says how the run ended and waits for Enter to start a fresh one.
  function finish(status) {
    run = 0;
    waiting = null;
    slave.write((atLineStart ? '' : '\n') + '[lastcoin ended with status ' + status + '; press Enter to play again]\n');
    atLineStart = true;
    awaitEnter();
  }

  function awaitEnter() {
    nextInput(Infinity).then(function (line) {
      if (line.length > 0 && line[line.length - 1] === 10) play();
      else awaitEnter();
    });
  }

  // Ctrl-C ends the run as an interrupt ends a program, with status 128 + SIGINT.
  slave.onSignal(function (signal) {
    if (signal !== 'SIGINT' || run === 0) return;
    run = 0;
    typed.length = 0;
    atLineStart = false; // the terminal shows ^C, once this event is over
    setTimeout(function () { finish(130); }, 0);
  });

  play();

  // Served over HTTP(S), the site keeps itself for play without a network; the single-file
  // page, which has no manifest, has no worker either.
  if (navigator.serviceWorker && /^https?:$/.test(location.protocol) && document.querySelector('link[rel="manifest"]')) {
    navigator.serviceWorker.register('sw.js').catch(function (error) { console.warn(error); });
  }
})();
