// Text output and the screen's visibility.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

constexpr int32_t textMode = 0;
constexpr int32_t graphicsMode = 1;

}  // namespace

int32_t TInstructionPRINT::step(int32_t now) {
  // Outside text mode the step ends before TEXT is looked up, so a missing TEXT stores no message
  // there.
  if (f->displayMode != textMode) return now;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprint(text->toStr());
  return now;
}

int32_t TInstructionPRINTLINE::step(int32_t now) {
  if (f->displayMode != textMode) return now;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprintln(text->toStr());
  return now;
}

int32_t TInstructionPRINTLINEWRAP::step(int32_t now) {
  if (f->displayMode != textMode) return now;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprintlnwrap(text->toStr());
  return now;
}

int32_t TInstructionPRINTXY::step(int32_t now) {
  const TVariable* x = get(data->fixed.X);
  const TVariable* y = get(data->fixed.Y);
  const TVariable* text = get(data->fixed.TEXT);
  // One test covers the three lookups, since a failed one leaves a message. The pointers may be
  // dereferenced only after it.
  if (!data->runerror.empty()) return now;
  const TText shown = text->toStr();
  const int32_t column = low32(x->toInt());
  const int32_t row = low32(y->toInt());
  // An empty text ends the step before the range check, so it raises no error even at coordinates
  // off the screen.
  if (shown.empty()) return now;
  if (f->displayMode == textMode) {
    // Text positions run from 0 to textColumns - 1 and textRows - 1. In graphics mode the
    // coordinates are passed on without this check.
    if (column < 0 || column >= textColumns || row < 0 || row >= textRows) {
      fail(u"Coordinates out of range.");
    } else {
      f->drawMapLetter(column, row, shown);
    }
  } else if (f->displayMode == graphicsMode) {
    f->DrawFontGraphics(column, row, shown);
  }
  return now;
}

int32_t TInstructionCLS::step(int32_t now) {
  if (f->displayMode == textMode) {
    // Only text mode sends the cursor back to 0, 0; clearing in graphics mode leaves it where it
    // was.
    f->cursorX = 0;
    f->cursorY = 0;
    f->clearMapLetter();
  } else if (f->displayMode == graphicsMode) {
    f->clearMapGraphics();
  }
  return now;
}

int32_t TInstructionSCREENHIDE::step(int32_t now) {
  // The screen is saved before the flag changes, the same order as in SCREENSHOW.
  f->saveLastScreen();
  f->offscreen = true;
  return now;
}

int32_t TInstructionSCREENSHOW::step(int32_t now) {
  f->saveLastScreen();
  f->offscreen = false;
  return now;
}

int32_t TInstructionSETTIMING::step(int32_t now) {
  const TVariable* var = get(data->fixed.VAR);
  if (var == nullptr) return now;
  const int32_t timing = low32(var->toInt());
  // The range is tested on the low 32 bits, 1 and 100000 both being accepted. A refused value
  // leaves data->timing as it was.
  if (timing < 1) {
    fail(u"VAR for SETTIMING cannot be less than 1.");
  } else if (timing > 100000) {
    fail(u"VAR for SETTIMING cannot be greater than 100000.");
  } else {
    data->timing = timing;
  }
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionPRINT)
TUNDRIX_STEP_FUNCTION(TInstructionPRINTLINE)
TUNDRIX_STEP_FUNCTION(TInstructionPRINTLINEWRAP)
TUNDRIX_STEP_FUNCTION(TInstructionPRINTXY)
TUNDRIX_STEP_FUNCTION(TInstructionCLS)
TUNDRIX_STEP_FUNCTION(TInstructionSCREENHIDE)
TUNDRIX_STEP_FUNCTION(TInstructionSCREENSHOW)
TUNDRIX_STEP_FUNCTION(TInstructionSETTIMING)

}  // namespace tundrix
