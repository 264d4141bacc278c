// The page for a screen reader and the keyboard: the screen's 40 x 22 text
// in rows a screen reader reads, the rows a command adds said aloud, and a
// click anywhere but on a control gives the keyboard back to the machine.
// (Tab leaves the screen at the command line: the machine decides.) After
// tundrix-page.js, whose TundrixPage object it adds to.

(function (page) {
  'use strict';

  var columns = 40;
  var rowCount = 22;
  var rowElements = [];
  var said;
  var shownRows = [];
  // The screen as it was when the machine last waited at the command line.
  var lastAtCommandLine = null;

  function blank(row) { return row === ''; }

  // The rows that came below the line typed at the command line, found by
  // how far the rows above it scrolled up; the typed line itself is the
  // user's own.
  function addedRows(before, after) {
    var shift = 0;
    for (; shift < before.cursorRow; shift++) {
      var kept = true;
      for (var row = shift; row < before.cursorRow && kept; row++) kept = after.rows[row - shift] === before.rows[row];
      if (kept) break;
    }
    var from = Math.max(before.cursorRow - shift + 1, 0);
    return after.rows.slice(from, after.cursorRow).filter(function (row) { return !blank(row); });
  }

  // The machine's text rows, sent whenever they change: 22 rows of 40
  // characters in one string, the row of the cursor, and whether the machine
  // waits at the command line.
  page.showText = function (text, cursorRow, atCommandLine) {
    if (rowElements.length === 0) return;
    var rows = [];
    for (var row = 0; row < rowCount; row++) {
      rows.push(text.slice(row * columns, (row + 1) * columns).replace(/ +$/, ''));
      if (rows[row] !== shownRows[row]) rowElements[row].textContent = rows[row];
    }
    shownRows = rows;
    if (!atCommandLine) return;
    var screen = { rows: rows, cursorRow: cursorRow };
    if (lastAtCommandLine !== null) {
      var added = addedRows(lastAtCommandLine, screen);
      if (added.length > 0) said.textContent = added.join('\n');
    }
    lastAtCommandLine = screen;
  };

  var controls = 'button, input, textarea, select, a[href], label, summary, [contenteditable], #ended';

  function onMouseDown(event) {
    if (event.button !== 0 || page.hasEnded) return;
    if (event.target.closest && event.target.closest(controls)) return;
    event.preventDefault();  // no focus goes to the page itself
    if (page.focusMachine) page.focusMachine();
  }

  function setUp() {
    var mirror = document.getElementById('mirror');
    for (var row = 0; row < rowCount; row++) {
      var element = document.createElement('div');
      mirror.appendChild(element);
      rowElements.push(element);
    }
    said = document.getElementById('said');
    document.addEventListener('mousedown', onMouseDown);
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
})(TundrixPage);
