// SPDX-License-Identifier: MIT
// The terminal fitted to the room the page gives it, as the window and the on-screen keyboard
// leave it.

export const fontFamily = 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace';

// The width of the terminal's scrollbar, where it takes room (not on phones): it lies over the
// terminal's last columns.
function scrollbarWidth() {
  const scroller = document.createElement('div');
  scroller.className = 'xterm-viewport';
  scroller.style.cssText = 'position: absolute; visibility: hidden; width: 100px; height: 100px; ' +
    'overflow-y: scroll';
  document.body.appendChild(scroller);
  const width = scroller.offsetWidth - scroller.clientWidth;
  scroller.remove();
  return width;
}

// A cell of the terminal's font at a size, measured on the probe, a line of it in the page.
function cellAt(probe, size) {
  probe.style.fontSize = size + 'px';
  const measured = probe.getBoundingClientRect();
  // A CSS zoom scales what getBoundingClientRect says, but not the terminal's own sizes; the
  // whole pixels of offsetWidth are near enough to tell it by.
  const zoom = Math.round((100 * measured.width) / probe.offsetWidth) / 100 || 1;
  const ratio = window.devicePixelRatio || 1;
  return { width: measured.width / zoom / probe.textContent.length,
    height: Math.ceil((measured.height / zoom) * ratio) / ratio };
}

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
  const scrollbar = scrollbarWidth();
  function sizeMeasured() {
    const style = getComputedStyle(box);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const width = box.clientWidth - padding - scrollbar;
    let fontSize = usualSize;
    let cell = cellAt(probe, fontSize);
    if (menuColumns * cell.width > width) {
      fontSize = Math.max(4, Math.floor((2 * fontSize * width) / (menuColumns * cell.width)) / 2);
      cell = cellAt(probe, fontSize);
      while (menuColumns * cell.width > width && fontSize > 4) cell = cellAt(probe, (fontSize -= 0.5));
    }
    return {
      fontSize,
      cols: Math.max(menuColumns, Math.min(mostColumns, Math.floor(width / cell.width))),
      rows: Math.max(4, Math.floor(box.clientHeight / cell.height)),
    };
  }
  // The probe is in the page only while it measures: hidden, it is still text to what reads the page.
  function size() {
    document.body.appendChild(probe);
    const wanted = sizeMeasured();
    probe.remove();
    return wanted;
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
    term.element.style.paddingRight = scrollbar + 'px';
  }
  return { size, apply, open };
}

/* View: the page is the part of the window that is visible, so that an on-screen keyboard
   never covers the row being typed on; a page zoomed in by the player is left as it is. Any
   change of the terminal's room, a CSS zoom among them, fits it again. On a touch screen, a view
   much lower than the tallest it has been at its width is one an on-screen keyboard shortens: the
   page is marked so (its style then puts the keypad aside) until the view is tall again. */
export function followView(page, box, fit) {
  const view = window.visualViewport;
  const keyboardHeight = 120; // the least an on-screen keyboard takes, more than a browser's bars
  const touch = matchMedia('(pointer: coarse)');
  const size = () => (view ? { width: view.width, height: view.height }
    : { width: innerWidth, height: innerHeight });
  let tallest = size();
  function follow() {
    const { width, height } = size();
    if (Math.abs(width - tallest.width) >= 1) tallest = { width, height };
    else tallest.height = Math.max(tallest.height, height);
    page.classList.toggle('keyboard', touch.matches && height <= tallest.height - keyboardHeight);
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

