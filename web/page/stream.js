// SPDX-License-Identifier: MIT
// What carries bytes between the program and the terminal: the player's input, the program's
// output to the screen, its lines to the model, pastes, and Ctrl-S and Ctrl-Q.
import { outputWindow } from './hooks.js';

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

// At most room bytes of the oldest line typed, or null for the end of input.
function takeFrom(typed, room) {
  const head = typed[0];
  if (head === null || head.length <= room) typed.shift();
  else typed[0] = head.subarray(room);
  return head && head.subarray(0, room);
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
        const read = takeFrom(typed, room) || new Uint8Array(0);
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

// One array of the bytes of a text of one-byte characters and of the pieces after it.
function joined(text, pieces) {
  const bytes = [...text].map((char) => char.charCodeAt(0));
  pieces.forEach((piece) => { piece.forEach((byte) => { bytes.push(byte); }); });
  return bytes;
}

/* Screen: what reaches the terminal. As a terminal's output buffer does, a writer waits once it
   is ahead of the screen by more than the window's bytes, so that a flood of output never piles
   up. The pty hands its output to the terminal a piece at a time, as fast as the terminal draws
   it, and says when little is left to hand over; that is when waiting writers go on. The tests set
   the window to 0 (hooks.js), so that every write waits, as any write may on a slow screen. */
export function makeScreen(slave, hear) {
  let unwritten = 0;
  const writers = [];
  let atLineStart = true;
  let reset = ''; // what resets the terminal, until it goes ahead of the run's first write
  const resetFirst = () => {
    const sequence = reset;
    reset = '';
    return sequence;
  };
  slave.onWritable(() => {
    unwritten = 0;
    writers.splice(0).forEach((resume) => { resume(); });
  });
  // What a run writes before it first reads (its first menu, a line a write) reaches the pty in one
  // piece, at the end of the task or at that read, so that the terminal takes it in at once. Every
  // later write goes at once, so that what follows the terminal keeps pace with it line by line.
  let first = null; // the pieces of the run's first writes, until they go
  function write(pieces) {
    slave.write(joined(resetFirst(), pieces));
    pieces.forEach(hear);
  }
  function flush() {
    const pieces = first;
    first = null;
    if (pieces && pieces.length > 0) write(pieces);
  }
  // Writes the program's bytes, and tells hear of them; returns a promise when it must wait before
  // it writes more.
  function program(bytes) {
    atLineStart = bytes[bytes.length - 1] === 10;
    unwritten += bytes.length;
    // The wait begins before the write, as the pty may say during it that it has room.
    const wait = unwritten > outputWindow ? new Promise((resume) => { writers.push(resume); }) : undefined;
    if (!first) write([bytes]);
    else {
      if (first.length === 0) queueMicrotask(flush);
      first.push(bytes.slice()); // the program's memory, which its next write may reuse
    }
    return wait;
  }
  // Writes a line of the page's own, on a line of its own, after what the program wrote.
  function line(text) {
    flush();
    slave.write(resetFirst() + (atLineStart ? '' : '\n') + text + '\n');
    atLineStart = true;
  }
  return {
    program, line, flush, echoed() { atLineStart = false; },
    // A fresh run starts on a terminal in its first state, the screen and the cursor kept: the
    // normal screen, plain attributes, no insert mode, normal cursor keys, the cursor shown, no
    // bracketed paste, the ASCII character set. It goes with the run's first write, so that the
    // terminal takes both in one frame, never the reset in one and the menu in the next.
    reset() {
      reset = '\x1b[?1047l\x1b[0m\x1b[4l\x1b[?1l\x1b[?25h\x1b[?2004l\x1b(B';
      first = [];
    },
  };
}

/* Flow: Ctrl-S stops the output and Ctrl-Q resumes it, as on a terminal; the page says so
   meanwhile, and nothing can be pressed for a take the screen does not show yet. */
export function followFlow(ldisc, notice, pile) {
  const stopped = (yes) => {
    notice.hidden = !yes;
    pile.stopped(yes);
  };
  ldisc.onFlowDeactivated(() => { stopped(true); });
  ldisc.onFlowActivated(() => { stopped(false); });
  if (!ldisc.flow) stopped(true); // stopped before the page followed it
}
