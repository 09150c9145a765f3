// SPDX-License-Identifier: MIT
// The terminal's pty: xterm-pty, held to what a Linux terminal does where it does otherwise, and
// made to keep pace with the screen. Every use of its private parts is here, checked against the
// version package-lock.json pins, so that another version is told as it loads, not met in play.
import { openpty } from 'xterm-pty';

const pinned = '0.12.0';

// The private parts used below, each checked for what it must be.
const privateParts = {
  'ldisc.outputToUpper': (pty) => typeof pty.master.ldisc.outputToUpper === 'function',
  'ldisc.toUpperBuf': (pty) => Array.isArray(pty.master.ldisc.toUpperBuf),
  'master.fromLdiscToLowerBuffer': (pty) => Array.isArray(pty.master.fromLdiscToLowerBuffer),
};

// A pty whose parts are those of the pinned version, or an error that says which one is not.
export function openPty() {
  const pty = openpty();
  const missing = Object.keys(privateParts).filter((name) => !privateParts[name](pty));
  if (missing.length > 0) {
    const lacks = missing.join(', ');
    throw new Error(`xterm-pty is not version ${pinned}, which this page is made for: it lacks ${lacks}`);
  }
  keepLinesAsLinux(pty.master.ldisc);
  return pty;
}

/* Lines: a Linux terminal keeps at most 4,095 characters of the line being typed; the rest is
   echoed but dropped, and the line end still ends the line. The pty keeps a line of any length
   and hands it on in one call whose arguments overflow the stack past about 125,000 bytes, so
   its line discipline is held to the same. */
function keepLinesAsLinux(ldisc) {
  const longestLine = 4095;
  const keep = ldisc.outputToUpper;
  ldisc.outputToUpper = (byte) => {
    if (byte === 10 || !ldisc.termios.ICANON_P || ldisc.toUpperBuf.length < longestLine) keep.call(ldisc, byte);
  };
}

/* C1 controls (U+0080 to U+009F), which a paste or a key can put in the echo, reach the
   terminal as cat -v shows them (U+009B as M-^[), never as the controls the terminal would act
   on. Their UTF-8 form is C2 80 to C2 9F; a C2 that ends a piece waits for the next. */
function makeC1Shown() {
  let held = false;
  return function shown(bytes) {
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
  };
}

/* Pace: what the page shows beside the terminal keeps pace with it. The pty hands the
   terminal its output a piece at a time, through the terminal's write, which this wraps (C1
   controls shown as above); later(then) calls then once the terminal has taken in every byte
   written to the pty so far, in the order asked. While the output is stopped (Ctrl-S), what the
   program writes waits in the pty, and so does then. */
export function makePace(pty, term) {
  const ldisc = pty.master.ldisc;
  let handed = 0;
  let parsed = 0;
  const queue = [];
  const stopped = [];
  ldisc.onWriteToLower((bytes) => { handed += bytes.length; });
  // Told once the pty has handed on what it kept while stopped.
  ldisc.onFlowActivated(() => { stopped.splice(0).forEach(later); });
  const write = term.write.bind(term);
  const shown = makeC1Shown();
  term.write = (data, callback) => {
    write(shown(data), () => {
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

// Where the first key in text is one that signals (Ctrl-C, Ctrl-\, Ctrl-Z), or -1.
function signalAt(text, termios) {
  if (!termios.ISIG_P) return -1;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code === termios.INTR_V || code === termios.QUIT_V || code === termios.SUSP_V) return i;
  }
  return -1;
}

// Where the piece of a text fed at once ends: a pasted CR LF stays together; so do a
// character's two surrogates.
function pieceEnd(text, pasted) {
  let end = Math.min(text.length, 4096);
  if (pasted && end < text.length && text[end - 1] === '\r' && text[end] === '\n') end++;
  else if (end < text.length && /[\ud800-\udbff]/.test(text[end - 1])) end--;
  return end;
}

/* Feed: what is typed or pasted reaches the line discipline a piece at a time, each once the
   echo before it has mostly reached the screen and the program has read most of what it was
   given, as a terminal's input queue holds its writer back: a paste of megabytes neither blocks
   the page nor piles up. A signal key (Ctrl-C, Ctrl-\) is acted on as it comes, and flushes
   what is still queued and the echo not yet shown, as a terminal without NOFLSH does. A paste
   comes here straight from the page (takePastes), never through the terminal library, whose
   paste path converts its line ends all at once (0.6 s for 10 MB). */
export function makeFeed(pty, later) {
  const { ldisc } = pty.master;
  const echo = () => pty.master.fromLdiscToLowerBuffer; // the echo not yet handed to the terminal
  const echoBytes = 65536;
  const holds = [];
  const queued = [];
  let pumping = false;
  let lastHanded = -1; // the last byte the terminal has been handed
  pty.master.onWrite(([bytes]) => { lastHanded = bytes[bytes.length - 1]; });
  const write = ldisc.writeFromLower.bind(ldisc);
  const held = () => echo().length >= echoBytes || holds.some((hold) => hold());
  // Each queued text is typed, or pasted: a paste's line ends become carriage returns, as a
  // terminal's paste makes them, a piece at a time as it is fed.
  function pump() {
    while (queued.length > 0 && !held()) {
      const { text, pasted } = queued[0];
      const end = pieceEnd(text, pasted);
      if (end === text.length) queued.shift();
      else queued[0] = { text: text.slice(end), pasted };
      const part = text.slice(0, end);
      write(pasted ? part.replace(/\r?\n/g, '\r') : part);
    }
    if (queued.length > 0 && !pumping) {
      pumping = true;
      setTimeout(() => {
        pumping = false;
        pump();
      }, 10);
    }
  }
  ldisc.writeFromLower = (data) => {
    if (typeof data !== 'string') return write(data);
    let text = data;
    const signal = signalAt(text, ldisc.termios);
    if (signal >= 0 && !ldisc.termios.NOFLSH_P) {
      queued.length = 0;
      // A line end the terminal has begun (its CR handed on, its LF not) is finished, so that the
      // ^C is not drawn over the line before it.
      const kept = lastHanded === 13 && echo()[0] === 10 ? 1 : 0;
      later.dropped(echo().length - kept);
      echo().length = kept;
      write(text.slice(0, signal + 1));
      text = text.slice(signal + 1);
    }
    if (text) queued.push({ text, pasted: false });
    return pump();
  };
  return {
    pump,
    paste(text) {
      queued.push({ text, pasted: true });
      pump();
    },
    queueBytes: 65536, // of input the program has not read yet, at most
    holdWhile(hold) { holds.push(hold); },
  };
}
