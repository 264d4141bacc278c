// Bitmaps: BITMAPLOAD reads a bitmap file of the work folder into a pixel
// array, BITMAPSAVE writes one, SCREENCAPTURE takes the picture shown.

#include <vector>

#include "instructions/BitMapper.h"
#include "instructions/Instructions.h"
#include "platform/TextFiles.h"

namespace tundrix {

namespace {

// Each pixel becomes the colour 0x00RRGGBB; the array starts at element 0.
void fillPixelArray(TVariable& array, const std::vector<uint8_t>& bgr, int32_t count) {
  array.dimArrayZero(count);
  const uint8_t* p = bgr.data();
  for (size_t i = 0; i < array.a.size(); ++i, p += 3) {
    array.a.setInteger(i, int64_t{p[0]} | int64_t{p[1]} << 8 | int64_t{p[2]} << 16);
  }
}

// The colour an element stands for, as ARRAYDRAW takes it; a negative one,
// which ARRAYDRAW leaves undrawn, is black, and of a larger one only the
// red, green and blue bytes count.
uint32_t colourOf(const TElements& elements, size_t i) {
  const int32_t v = TInstruction::low32(elements.integerAt(i));
  return v < 0 ? 0 : static_cast<uint32_t>(v) & 0xFFFFFF;
}

std::vector<uint32_t> coloursOf(const TElements& elements) {
  std::vector<uint32_t> colours(elements.size());
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = colourOf(elements, i);
  return colours;
}

// The picture the user sees once this instruction is done: the layer of the
// mode composed as the next presentation would, or, while SCREENHIDE holds
// the screen, the picture it froze.
const TPixelMap& pictureShown(TFullscreen& fs) {
  if (!fs.offscreen) {
    if (fs.displayMode == 0) {
      fs.showMapLetter();
    } else {
      return fs.mapGraphics;
    }
  }
  return fs.pixels();
}

}  // namespace

int32_t TInstructionBITMAPLOAD::step(int32_t now) {
  const TVariable* filename = get(data->fixed.FILENAME);
  const TVariable* array = get(data->fixed.ARRAY);
  if (!data->runerror.empty()) return now;
  const TText name = filename->toStr();
  int64_t loaded = 0;
  if (!isPlainFileName(name)) {
    fail(u"INVALID FILENAME.");
  } else if (TVariable* target = behind(*array); target == nullptr) {
    failOnLine(u"ARRAY requires a variable instead of a value.");
  } else {
    const TTundrixBitMap bitmap(data->workFolder, name);
    if (!bitmap.error.empty()) {
      fail(bitmap.error);
      if (bitmap.error == TTundrixBitMap::notFound) {
        data->runerrorRow = u"LINE " + decimal(ln) + u": NO FILE CALLED " + name + u".bmp.";
      }
    } else if (bitmap.head.size < 3) {
      fail(u"INVALID BITMAP.");
    } else {
      const auto count = static_cast<int32_t>(bitmap.head.size / 3);
      fillPixelArray(*target, bitmap.data, count);
      // The array may be the variable under WIDTH: it is not used after this.
      vars().putInteger(data->fixed.WIDTH, int64_t{bitmap.head.width});
      loaded = count;
    }
  }
  vars().putInteger(data->fixed.RESULT, loaded);
  return now;
}

int32_t TInstructionSCREENCAPTURE::step(int32_t now) {
  const TVariable* array = get(data->fixed.ARRAY);
  if (array == nullptr) return now;
  TVariable* target = behind(*array);
  if (target == nullptr) {
    failOnLine(u"ARRAY requires a variable instead of a value.");
    return now;
  }
  const TPixelMap& picture = pictureShown(*f);
  target->dimArrayZero(screenPixels);
  for (size_t i = 0; i < picture.size(); ++i) target->a.setInteger(i, int64_t{picture[i] & 0xFFFFFF});
  vars().putInteger(data->fixed.WIDTH, int64_t{screenWidth});
  return now;
}

// The refusal of a pixel array and width that BITMAPLOAD could not read
// back whole, or nothing.
TText refusalOfPixelArray(const TVariable* pixels, int32_t width) {
  if (pixels == nullptr || !pixels->dim) return u"ARRAY for BITMAPSAVE must contain an array.";
  if (width < 1) return u"WIDTH for BITMAPSAVE must be at least 1.";
  const size_t count = pixels->a.size();
  if (count == 0) return u"ARRAY for BITMAPSAVE holds no pixels.";
  if (count % static_cast<size_t>(width) != 0) return u"ARRAY for BITMAPSAVE must hold whole rows of WIDTH.";
  if (width > TTundrixBitMap::maxSide || count / static_cast<size_t>(width) > TTundrixBitMap::maxSide) {
    return TTundrixBitMap::tooLarge;
  }
  return TText();
}

int32_t TInstructionBITMAPSAVE::step(int32_t now) {
  const TVariable* filename = get(data->fixed.FILENAME);
  const TVariable* array = get(data->fixed.ARRAY);
  const TVariable* width = get(data->fixed.WIDTH);
  if (!data->runerror.empty()) return now;
  const TText name = filename->toStr();
  const int32_t w = low32(width->toInt());
  int64_t saved = 0;
  if (!isPlainFileName(name)) {
    fail(u"INVALID FILENAME.");
  } else if (const TText refusal = refusalOfPixelArray(behind(*array), w); !refusal.empty()) {
    fail(refusal);
  } else {
    const std::vector<uint32_t> colours = coloursOf(behind(*array)->a);
    const TFileWrite written = writeFileBytes(data->workFolder / (narrow(name) + ".bmp"), encodeBitmap(colours, w));
    if (written) {
      saved = 1;
    } else {
      vars().put(data->fixed.TEXT->slot, TVariable(writeFailureReason(written.error)));
    }
  }
  vars().putInteger(data->fixed.RESULT, saved);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionBITMAPLOAD)
TUNDRIX_STEP_FUNCTION(TInstructionSCREENCAPTURE)
TUNDRIX_STEP_FUNCTION(TInstructionBITMAPSAVE)

}  // namespace tundrix
