// Typing without a keyboard of keys: a text field under the screen, kept
// focused on phones and narrow pages, brings up the on-screen keyboard; what
// it types (inserted text, line breaks, deletions) reaches the machine as key
// presses, one after another. A pad of the keys games want (arrows, Enter,
// Escape, Space) holds its keys as long as they are touched. After
// tundrix-page.js, whose TundrixPage object it adds to.

(function (page) {
  'use strict';

  // The field always holds this one character, so that a deletion in it is
  // heard even when nothing was typed: an on-screen keyboard tells of
  // Backspace only as a deletion.
  var kept = ' ';
  var canvas, touch, field, pad, padSwitch;
  var composing = false;

  function running() { return Module.calledRun && !page.hasEnded; }

  // Whether the field is shown (a phone or a narrow page, by the style sheet).
  function fieldShown() { return !!touch && touch.offsetParent !== null; }

  // The keyboard goes to the machine: to the field where it is shown, so that
  // a phone's on-screen keyboard stays up, else to the screen.
  page.focusMachine = function () {
    if (fieldShown()) {
      field.focus({ preventScroll: true });
    } else {
      canvas.focus();
    }
  };

  function typeText(text) {
    if (!running()) return;
    Array.from(text).forEach(function (character) { _tundrix_type_character(character.codePointAt(0)); });
  }

  function tapKey(code) {
    if (!running()) return;
    ccall('tundrix_pad_key', null, ['string', 'number'], [code, 1]);
    ccall('tundrix_pad_key', null, ['string', 'number'], [code, 0]);
  }

  function keepOnlyTheKeptCharacter() {
    field.value = kept;
    field.setSelectionRange(kept.length, kept.length);
  }

  // What the field holds beside the kept character is typed (before it or
  // after it, wherever the caret was); a field that lost the kept character
  // was asked to delete: Backspace.
  function takeFieldText() {
    var text = field.value;
    if (text.slice(0, kept.length) === kept) {
      typeText(text.slice(kept.length));
    } else if (text.slice(-kept.length) === kept) {
      typeText(text.slice(0, -kept.length));
    } else {
      tapKey('Backspace');
      typeText(text);
    }
    keepOnlyTheKeptCharacter();
  }

  function onInput(event) {
    if (composing || event.isComposing) return;  // the word is taken when it is done
    takeFieldText();
  }

  function onCompositionEnd() {
    composing = false;
    takeFieldText();
  }

  function onPaste(event) {
    if (!running()) return;
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    ccall('tundrix_paste', null, ['string'], [text]);
    event.preventDefault();
    event.stopPropagation();
  }

  // A pad key is held while it is touched or the mouse button is down on it.
  function setUpPadKey(button) {
    var code = button.getAttribute('data-code');
    var held = false;
    var letGo = function () {
      if (!held) return;
      held = false;
      button.classList.remove('held');
      if (running()) ccall('tundrix_pad_key', null, ['string', 'number'], [code, 0]);
    };
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();  // the focus stays where the keyboard is
      if (!running()) return;
      button.setPointerCapture(event.pointerId);
      held = true;
      button.classList.add('held');
      ccall('tundrix_pad_key', null, ['string', 'number'], [code, 1]);
    });
    button.addEventListener('pointerup', letGo);
    button.addEventListener('pointercancel', letGo);
    button.addEventListener('lostpointercapture', letGo);
    // A click that no pointer made (a screen reader, the keyboard): a tap.
    button.addEventListener('click', function (event) {
      if (event.detail === 0) tapKey(code);
    });
  }

  function switchPad() {
    pad.hidden = !pad.hidden;
    padSwitch.setAttribute('aria-expanded', pad.hidden ? 'false' : 'true');
    padSwitch.textContent = pad.hidden ? 'Pad' : 'Hide pad';
    page.focusMachine();
  }

  function setUp() {
    canvas = document.getElementById('screen');
    touch = document.getElementById('touch');
    field = document.getElementById('typing');
    pad = document.getElementById('pad');
    padSwitch = document.getElementById('pad-switch');
    keepOnlyTheKeptCharacter();
    field.addEventListener('input', onInput);
    field.addEventListener('compositionstart', function () { composing = true; });
    field.addEventListener('compositionend', onCompositionEnd);
    field.addEventListener('paste', onPaste);
    Array.prototype.forEach.call(pad.querySelectorAll('button[data-code]'), setUpPadKey);
    // Touched, it leaves the focus where the keyboard is; clicked, it switches.
    padSwitch.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    padSwitch.addEventListener('click', switchPad);
    if (fieldShown()) page.focusMachine();
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
})(TundrixPage);
