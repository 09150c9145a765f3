// SPDX-License-Identifier: MIT
// The page's pty (page/pty.js) against a terminal of the test's own, which shows each piece it is
// handed and says it has drawn it only when the test lets it: what Ctrl-C leaves on the screen
// while the program's output is still on its way.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeFeed, makePace, openPty } from '../page/pty.js';

// A pty whose terminal keeps what it is handed; drawn() lets it take every piece still coming.
function ptyOnHeldTerminal() {
  const pty = openPty();
  const shown = [];
  const waiting = [];
  const none = () => ({ dispose() {} });
  const term = {
    write(bytes, drawnThen) {
      shown.push(...bytes);
      waiting.push(drawnThen);
    },
    onData: none, onBinary: none, onResize: none,
  };
  pty.master.activate(term);
  makeFeed(pty, makePace(pty, term));
  const drawn = () => {
    while (waiting.length > 0) waiting.shift()();
  };
  return { pty, drawn, screen: () => Buffer.from(shown).toString() };
}

// The pty hands the terminal 4,096 bytes at a time; the rest is what Ctrl-C flushes. A screen is
// told as its run of x's counted, and what follows it.
const told = (screen) => screen.replace(/^x+/, (run) => `${run.length} x, then `);
const cases = [
  // The piece ends between the CR and the LF the line end becomes: the LF still follows, so
  // that the ^C is not drawn over the line before.
  ['a line end half handed on', 'x'.repeat(4095) + '\n', '4095 x, then \r\n^C'],
  ['a line cut by the piece', 'x'.repeat(5000) + '\n', '4096 x, then ^C'],
];
for (const [what, output, screen] of cases) {
  test(`Ctrl-C with ${what} shows the ^C after what was handed on, and nothing more`, () => {
    const { pty, drawn, screen: shown } = ptyOnHeldTerminal();
    pty.slave.write(output);
    pty.master.ldisc.writeFromLower('\x03');
    drawn();
    assert.equal(told(shown()), screen);
  });
}

// C1 controls typed (here the first, CSI and the last) are echoed as cat -v shows them, so that the
// terminal never acts on them; a character beyond them (U+00A0) is echoed as it is.
test('C1 controls are echoed as cat -v shows them, every one of them, and nothing after them', () => {
  const { pty, drawn, screen } = ptyOnHeldTerminal();
  pty.master.ldisc.writeFromLower('\u0080\u009b\u009f\u00a0');
  drawn();
  assert.equal(screen(), 'M-^@M-^[M-^_\u00a0');
});
