// Text output and the screen's visibility.

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

constexpr int32_t textMode = 0;
constexpr int32_t graphicsMode = 1;

int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

void TInstructionPRINT::run() {
  if (f->displayMode != textMode) return;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprint(text->toStr());
}

void TInstructionPRINTLINE::run() {
  if (f->displayMode != textMode) return;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprintln(text->toStr());
}

void TInstructionPRINTLINEWRAP::run() {
  if (f->displayMode != textMode) return;
  if (const TVariable* text = get(data->fixed.TEXT)) f->txprintlnwrap(text->toStr());
}

void TInstructionPRINTXY::run() {
  const TVariable* x = get(data->fixed.X);
  const TVariable* y = get(data->fixed.Y);
  const TVariable* text = get(data->fixed.TEXT);
  if (!data->runerror.empty()) return;
  const TText shown = text->toStr();
  const int32_t column = low32(x->toInt());
  const int32_t row = low32(y->toInt());
  if (shown.empty()) return;
  if (f->displayMode == textMode) {
    if (column < 0 || column >= textColumns || row < 0 || row >= textRows) {
      fail(u"Coordinates out of range.");
      return;
    }
    f->drawMapLetter(column, row, shown);
  } else if (f->displayMode == graphicsMode) {
    f->DrawFontGraphics(column, row, shown);
  }
}

void TInstructionCLS::run() {
  if (f->displayMode == textMode) {
    f->cursorX = 0;
    f->cursorY = 0;
    f->clearMapLetter();
  } else if (f->displayMode == graphicsMode) {
    f->clearMapGraphics();
  }
}

void TInstructionSCREENHIDE::run() {
  f->saveLastScreen();
  f->offscreen = true;
}

void TInstructionSCREENSHOW::run() {
  f->saveLastScreen();
  f->offscreen = false;
}

void TInstructionSETTIMING::run() {
  const TVariable* var = get(data->fixed.VAR);
  if (var == nullptr) return;
  const int32_t timing = low32(var->toInt());
  if (timing < 1) {
    fail(u"VAR for SETTIMING cannot be less than 1.");
  } else if (timing > 100000) {
    fail(u"VAR for SETTIMING cannot be greater than 100000.");
  } else {
    data->timing = timing;
  }
}

}  // namespace tundrix
