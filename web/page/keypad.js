// SPDX-License-Identifier: MIT
// The page's keypad, and the page's controls that leave the focus in the terminal.

/* Keypad: every key the game reads, and the terminal's editing and signals, each a button of
   the page's, whose data-key is what it types, into the same line discipline as the keyboard.
   It shows at first where the pointer is a finger (the page's style shows it so from the first
   layout); its switch shows or hides it. While it shows, the terminal's input (attach) asks for no
   on-screen keyboard of the phone's own, so that a tap on the terminal opens none; hidden, it does
   again. */
export function makeKeypad(pad, toggle, type, fit) {
  const controls = { Backspace: '\x7f', Enter: '\r', 'Ctrl-D': '\x04', 'Ctrl-C': '\x03' };
  pad.querySelectorAll('button').forEach((button) => {
    button.dataset.key = controls[button.textContent] || button.textContent;
  });
  let input = null;
  function show(shown) {
    pad.hidden = !shown;
    pad.classList.toggle('shown', shown);
    toggle.setAttribute('aria-expanded', String(shown));
    if (input && shown) input.setAttribute('inputmode', 'none');
    else if (input) input.removeAttribute('inputmode');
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
  return {
    attach(element) {
      input = element;
      show(!pad.hidden);
    },
  };
}

/* Focus: a tap or click on the elements leaves the focus where it was, in the terminal, so
   that no on-screen keyboard opens or closes for it. */
export function keepFocus(elements) {
  elements.forEach((element) => {
    element.addEventListener('mousedown', (event) => { event.preventDefault(); });
  });
}

