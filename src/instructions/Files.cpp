// Text files: TEXTFILELOAD reads a file of the work folder into the array
// TEXTFILE, one text per line; TEXTFILESAVE writes an array back.

#include <string>
#include <vector>

#include "instructions/Instructions.h"
#include "platform/TextFiles.h"

namespace tundrix {

namespace {

constexpr size_t maxTextFileLines = 99999;

// The name enters the path as it stands, so both callers test it with isPlainFileName first.
std::filesystem::path textFilePath(const TProgramData& data, const TText& name) {
  return data.workFolder / (narrow(name) + ".txt");
}

// An array holder of the lines as texts, at index 0; the holder's own group
// is text.
TVariable arrayOfLines(std::vector<TText>& lines) {
  TVariable holder{TText()};
  // The texts are given away from the caller's vector, so TEXTFILELOAD takes the count before it
  // calls this.
  holder.a.refillWithTexts(std::move(lines));
  holder.becomeArrayHolder();
  return holder;
}

std::vector<TText> linesOf(const TVariable& array) {
  std::vector<TText> lines;
  lines.reserve(array.a.size());
  for (const TValue& element : array.a) lines.push_back(element.toStr());
  return lines;
}

}  // namespace

int32_t TInstructionTEXTFILELOAD::step(int32_t now) {
  const TVariable* filename = get(data->fixed.FILENAME);
  if (filename == nullptr) return now;
  const TText name = filename->toStr();
  if (!isPlainFileName(name)) {
    fail(u"Invalid filename for TEXTFILELOAD.");
    return now;
  }
  std::vector<TText> lines;
  // A failed read raises no message here: lines gathered so far are dropped and RESULT becomes 0.
  if (!readTextLines(textFilePath(*data, name), maxTextFileLines, lines)) lines.clear();
  vars().putInteger(data->fixed.RESULT, static_cast<int64_t>(lines.size()));
  // Called whether or not lines were read, and before the new array is put in place; with no
  // lines, none is put.
  remover(data->fixed.TEXTFILE);
  if (!lines.empty()) vars().put(data->fixed.TEXTFILE->slot, arrayOfLines(lines));
  return now;
}

int32_t TInstructionTEXTFILESAVE::step(int32_t now) {
  const TVariable* filename = get(data->fixed.FILENAME);
  const TVariable* textfile = get(data->fixed.TEXTFILE);
  // One test covers both get calls; filename and textfile are followed only after it.
  if (!data->runerror.empty()) return now;
  const TText name = filename->toStr();
  if (!textfile->dim) {
    fail(u"TEXTFILE must be an array for TEXTFILESAVE.");
    return now;
  }
  if (!isPlainFileName(name)) {
    fail(u"Invalid filename for TEXTFILESAVE.");
    return now;
  }
  const std::vector<TText> lines = linesOf(*textfile);
  // Unlike a bad name or a TEXTFILE that is no array, a failed write raises no message here and
  // shows as RESULT 0, as does saving an empty array.
  const bool written = static_cast<bool>(writeTextLines(textFilePath(*data, name), lines));
  vars().putInteger(data->fixed.RESULT, written ? static_cast<int64_t>(lines.size()) : 0);
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionTEXTFILELOAD)
TUNDRIX_STEP_FUNCTION(TInstructionTEXTFILESAVE)

}  // namespace tundrix
