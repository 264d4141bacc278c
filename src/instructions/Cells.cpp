// Single cells, single pixels and rectangles of the text and graphics layers.

#include <algorithm>
#include <optional>
#include <utility>

#include "instructions/Instructions.h"

namespace tundrix {

namespace {

constexpr int32_t textMode = 0;
constexpr int32_t graphicsMode = 1;

struct TPoint {
  int32_t x;
  int32_t y;
};

// Both corners inclusive.
struct TRect {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
};

// The size of the layer of a mode: cells in text mode, pixels in graphics mode.
struct TLayerSize {
  int32_t width;
  int32_t height;
};
constexpr TLayerSize textLayer{textColumns, textRows};
constexpr TLayerSize graphicsLayer{screenWidth, screenHeight};

bool inside(TPoint p, TLayerSize layer) { return p.x >= 0 && p.x < layer.width && p.y >= 0 && p.y < layer.height; }

size_t indexOf(TPoint p, TLayerSize layer) {
  return static_cast<size_t>(p.x) + static_cast<size_t>(layer.width) * static_cast<size_t>(p.y);
}

// The linear index x + width * y when it lies within the layer. Only the
// index is tested, so a column past the right edge reads a cell of the next
// row; it is worked out in 64 bits so that no wrap brings a far point inside.
std::optional<size_t> linearIndex(TPoint p, TLayerSize layer) {
  const int64_t i = int64_t{p.x} + int64_t{layer.width} * int64_t{p.y};
  if (i < 0 || i >= int64_t{layer.width} * layer.height) return std::nullopt;
  return static_cast<size_t>(i);
}

// X and Y, or nothing when a message is pending.
std::optional<TPoint> readPoint(TInstruction& instruction) {
  TProgramData& data = *instruction.data;
  const TVariable* x = instruction.get(data.fixed.X);
  const TVariable* y = instruction.get(data.fixed.Y);
  if (!data.runerror.empty()) return std::nullopt;
  return TPoint{TInstruction::low32(x->toInt()), TInstruction::low32(y->toInt())};
}

// XONE, YONE, XTWO, YTWO, or nothing when a message is pending.
std::optional<TRect> readRect(TInstruction& instruction) {
  TProgramData& data = *instruction.data;
  const TVariable* x1 = instruction.get(data.fixed.XONE);
  const TVariable* y1 = instruction.get(data.fixed.YONE);
  const TVariable* x2 = instruction.get(data.fixed.XTWO);
  const TVariable* y2 = instruction.get(data.fixed.YTWO);
  if (!data.runerror.empty()) return std::nullopt;
  return TRect{TInstruction::low32(x1->toInt()), TInstruction::low32(y1->toInt()), TInstruction::low32(x2->toInt()),
               TInstruction::low32(y2->toInt())};
}

// The corners in order and clamped onto the layer: a rectangle outside the
// layer lands on its edge.
TRect placedOn(TRect r, TLayerSize layer) {
  if (r.x2 < r.x1) std::swap(r.x1, r.x2);
  if (r.y2 < r.y1) std::swap(r.y1, r.y2);
  const auto column = [&](int32_t x) { return std::clamp(x, 0, layer.width - 1); };
  const auto row = [&](int32_t y) { return std::clamp(y, 0, layer.height - 1); };
  return TRect{column(r.x1), row(r.y1), column(r.x2), row(r.y2)};
}

// Calls visit(index) for every place of the rectangle, row by row.
template <typename Visit>
void forEachPlace(TRect r, TLayerSize layer, Visit visit) {
  const TRect placed = placedOn(r, layer);
  for (int32_t y = placed.y1; y <= placed.y2; ++y) {
    for (int32_t x = placed.x1; x <= placed.x2; ++x) visit(indexOf(TPoint{x, y}, layer));
  }
}

}  // namespace

int32_t TInstructionCOLORXY::step(int32_t now) {
  const std::optional<TPoint> p = readPoint(*this);
  if (!p) return now;
  if (f->displayMode == textMode) {
    if (inside(*p, textLayer)) {
      f->mapLetter[indexOf(*p, textLayer)].c = f->defaultColor1;
    } else {
      failOnLine(u"Invalid X and Y coordinates for COLORXY.");
    }
  } else if (f->displayMode == graphicsMode && inside(*p, graphicsLayer)) {
    f->mapGraphics[indexOf(*p, graphicsLayer)] = f->defaultColor1;
  }
  return now;
}

int32_t TInstructionBACKCOLORXY::step(int32_t now) {
  if (f->displayMode != textMode) return now;
  const std::optional<TPoint> p = readPoint(*this);
  if (!p) return now;
  if (inside(*p, textLayer)) {
    f->mapLetter[indexOf(*p, textLayer)].bck = f->defaultColor2;
  } else {
    failOnLine(u"Invalid X and Y coordinates for BACKCOLORXY.");
  }
  return now;
}

int32_t TInstructionGETXY::step(int32_t now) {
  const std::optional<TPoint> p = readPoint(*this);
  if (!p) return now;
  if (f->displayMode == textMode) {
    const std::optional<size_t> i = linearIndex(*p, textLayer);
    if (!i) {
      failOnLine(u"Coordinates out of range.");
      return now;
    }
    vars().putScalar(data->fixed.RESULT, TValue(TText(1, char16_t{f->mapLetter[*i].b})));
  } else if (f->displayMode == graphicsMode) {
    const std::optional<size_t> i = linearIndex(*p, graphicsLayer);
    vars().putInteger(data->fixed.RESULT, i ? int64_t{f->mapGraphics[*i]} : 0);
  }
  return now;
}

int32_t TInstructionPRINTBOX::step(int32_t now) {
  const std::optional<TRect> r = readRect(*this);
  const TVariable* text = get(data->fixed.TEXT);
  if (!r || text == nullptr || f->displayMode != textMode) return now;
  const TText shown = text->toStr();
  if (shown.empty()) return now;
  const auto glyph = static_cast<uint8_t>(shown.front());
  forEachPlace(*r, textLayer, [&](size_t i) { f->mapLetter[i].b = glyph; });
  return now;
}

int32_t TInstructionCOLORBOX::step(int32_t now) {
  const std::optional<TRect> r = readRect(*this);
  if (!r) return now;
  const uint32_t colour = f->defaultColor1;
  if (f->displayMode == textMode) {
    forEachPlace(*r, textLayer, [&](size_t i) { f->mapLetter[i].c = colour; });
  } else if (f->displayMode == graphicsMode) {
    forEachPlace(*r, graphicsLayer, [&](size_t i) { f->mapGraphics[i] = colour; });
  }
  return now;
}

int32_t TInstructionBACKCOLORBOX::step(int32_t now) {
  if (f->displayMode != textMode) return now;
  const std::optional<TRect> r = readRect(*this);
  if (!r) return now;
  const uint32_t colour = f->defaultColor2;
  forEachPlace(*r, textLayer, [&](size_t i) { f->mapLetter[i].bck = colour; });
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionCOLORXY)
TUNDRIX_STEP_FUNCTION(TInstructionBACKCOLORXY)
TUNDRIX_STEP_FUNCTION(TInstructionGETXY)
TUNDRIX_STEP_FUNCTION(TInstructionPRINTBOX)
TUNDRIX_STEP_FUNCTION(TInstructionCOLORBOX)
TUNDRIX_STEP_FUNCTION(TInstructionBACKCOLORBOX)

}  // namespace tundrix
