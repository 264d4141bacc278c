// BITMAPLOAD: a bitmap file of the work folder into a pixel array.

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

TUNDRIX_STEP_FUNCTION(TInstructionBITMAPLOAD)

}  // namespace tundrix
