// Screen modes, saved pages and pixel arrays.

#include <algorithm>
#include <optional>

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

constexpr int32_t textMode = 0;
constexpr int32_t graphicsMode = 1;

// Serves two checks: SETMODE refuses other numbers with it, and SCREENRESTORE uses it to tell
// whether a slot holds a saved page.
bool isMode(int32_t mode) { return mode == textMode || mode == graphicsMode; }

// The saved page that INDEX names, or nothing when a message is pending
// (INDEX missing or out of range).
std::optional<size_t> pageSlot(TInstruction& instruction) {
  const TVariable* index = instruction.get(instruction.data->fixed.INDEX);
  if (index == nullptr) return std::nullopt;
  // Slots run from 0 to pageSlots - 1. Callers must stop on an empty result, because the message
  // is already stored by then.
  const int32_t i = TInstruction::low32(index->toInt());
  if (i < 0 || i >= pageSlots) {
    instruction.failOnLine(u"INDEX out of range.");
    return std::nullopt;
  }
  return static_cast<size_t>(i);
}

}  // namespace

int32_t TInstructionSETMODE::step(int32_t now) {
  const TVariable* mode = get(data->fixed.MODE);
  if (mode == nullptr) return now;
  const int32_t m = low32(mode->toInt());
  if (!isMode(m)) {
    fail(u"MODE out of range.");
    return now;
  }
  f->switchMode(m);
  return now;
}

int32_t TInstructionGETMODE::step(int32_t now) {
  vars().putInteger(data->fixed.RESULT, f->displayMode);
  return now;
}

// The colours are yellow on blue, as the editor starts with, whatever a
// program before this one left; saved pages stay.
int32_t TInstructionRESET::step(int32_t now) {
  f->defaultColor1 = colorYellow;
  f->defaultColor2 = colorBlue;
  vars().putInteger(data->fixed.TEXTCOLOR, colorYellow);
  vars().putInteger(data->fixed.BACKCOLOR, colorBlue);
  f->loadBuiltinFont();
  f->offscreen = false;
  f->switchMode(textMode);
  return now;
}

int32_t TInstructionSCREENSAVE::step(int32_t now) {
  const std::optional<size_t> slot = pageSlot(*this);
  if (!slot) return now;
  // The mode is recorded with the page, since text and graphics pages are kept in separate arrays
  // and SCREENRESTORE has to know which one to read.
  f->validMaps[*slot] = f->displayMode;
  if (f->displayMode == textMode) {
    f->textMaps[*slot] = f->mapLetter;
  } else if (f->displayMode == graphicsMode) {
    f->oldMaps[*slot] = f->mapGraphics;
  }
  return now;
}

int32_t TInstructionSCREENRESTORE::step(int32_t now) {
  const std::optional<size_t> slot = pageSlot(*this);
  if (!slot) return now;
  const int32_t mode = f->validMaps[*slot];
  if (!isMode(mode)) {
    failOnLine(u"SCREENSAVE needed first.");
    return now;
  }
  // The switch comes before the map is filled, so that the restored page is the last thing written
  // to it.
  f->switchMode(mode);
  if (mode == textMode) {
    f->mapLetter = f->textMaps[*slot];
  } else {
    f->mapGraphics = f->oldMaps[*slot];
  }
  return now;
}

namespace {

// Copies the elements row by row, `width` to a row, with the first at
// (x, y); negative elements and pixels off the screen are skipped.
void drawPixelArray(TPixelMap& map, const TElements& elements, int32_t width, int32_t x, int32_t y) {
  const size_t count = elements.size();
  const auto w = static_cast<size_t>(width);
  // Wide enough that neither a row's start nor its end overflows.
  const int64_t left = x;
  // Each row takes w elements and the last may be shorter: 10 elements at width 4 start rows at 0,
  // 4 and 8, the last with 2. The step must be at least 1 or the loop would not advance; ARRAYDRAW
  // checks that.
  for (size_t first = 0, row = 0; first < count; first += w, ++row) {
    const int64_t top = int64_t{y} + static_cast<int64_t>(row);
    // Rows only go downwards, so the first one below the screen ends the drawing. Rows above the
    // screen are skipped one by one, as later ones may still be visible.
    if (top >= screenHeight) break;
    if (top < 0) continue;
    // The columns of this row that fall on the screen.
    const size_t inRow = std::min(w, count - first);
    // With x = -3 the row starts at its column 3, which lands on pixel 0. If the row lies wholly
    // off the screen, to is not above from and nothing is drawn.
    const int64_t from = std::max<int64_t>(0, -left);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(inRow), screenWidth - left);
    uint32_t* line = map.data() + top * screenWidth;
    for (int64_t col = from; col < to; ++col) {
      const int32_t v = TInstruction::low32(elements.integerAt(first + static_cast<size_t>(col)));
      // An element of 0 is drawn as colour 0, while -1 leaves the pixel below it unchanged.
      if (v >= 0) line[left + col] = static_cast<uint32_t>(v);
    }
  }
}

}  // namespace

int32_t TInstructionARRAYDRAW::step(int32_t now) {
  if (f->displayMode != graphicsMode) {
    fail(u"ARRAYDRAW can only be used in graphics mode.");
    return now;
  }
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* width = get(data->fixed.WIDTH);
  const TVariable* x = get(data->fixed.X);
  const TVariable* y = get(data->fixed.Y);
  if (!data->runerror.empty()) return now;
  const int32_t left = low32(x->toInt());
  const int32_t top = low32(y->toInt());
  const int32_t w = low32(width->toInt());
  // ARRAY itself is not drawn: the link to the variable it was copied from is followed, so the
  // elements are read from the source array as it is now. A lost source or a scalar one is
  // refused.
  const TVariable* pixels = behind(*array);
  if (pixels == nullptr || !pixels->dim) {
    fail(u"ARRAY for ARRAYDRAW must contain an array.");
    return now;
  }
  if (w < 1) {
    fail(u"WIDTH for ARRAYDRAW must be at least 1.");
    return now;
  }
  drawPixelArray(f->mapGraphics, pixels->a, w, left, top);
  return now;
}

// Turns a column and row into the index of an element stored row by row: WIDTH 40, X 3 and Y 2
// give 2 * 40 + 3 = 83. X and Y are not limited, so Y = -1 with the same X gives -37.
int32_t TInstructionARRAYXY::step(int32_t now) {
  const TVariable* width = get(data->fixed.WIDTH);
  const TVariable* x = get(data->fixed.X);
  const TVariable* y = get(data->fixed.Y);
  if (!data->runerror.empty()) return now;
  const int32_t w = low32(width->toInt());
  if (w < 1) {
    fail(u"WIDTH for ARRAYXY must be at least 1.");
    return now;
  }
  // 32-bit arithmetic that wraps, done unsigned to stay defined.
  const uint32_t index = static_cast<uint32_t>(low32(y->toInt())) * static_cast<uint32_t>(w) +
                         static_cast<uint32_t>(low32(x->toInt()));
  vars().putInteger(data->fixed.RESULT, int64_t{static_cast<int32_t>(index)});
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionSETMODE)
TUNDRIX_STEP_FUNCTION(TInstructionGETMODE)
TUNDRIX_STEP_FUNCTION(TInstructionRESET)
TUNDRIX_STEP_FUNCTION(TInstructionSCREENSAVE)
TUNDRIX_STEP_FUNCTION(TInstructionSCREENRESTORE)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYDRAW)
TUNDRIX_STEP_FUNCTION(TInstructionARRAYXY)

}  // namespace tundrix
