// SPDX-License-Identifier: MIT
// The transcript beside the terminal, for screen readers.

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
  // kind: what the model of the game makes of a line of the program's (none for the page's own).
  function say(text, kind) {
    if (kind === 'menuEnd' && menu) {
      lastMenu = menu;
      menu = null;
      quiet = null;
    }
    const spoken = spokenOf(text);
    if (!spoken) return;
    if (kind === 'menuStart') menu = [];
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

