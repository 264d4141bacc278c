// Text files: TEXTFILELOAD reads a file of the work folder into the array
// TEXTFILE, one text per line; TEXTFILESAVE writes an array back.
// ARCHIVETEXTFILE and ARCHIVEBITMAP list the names those and BITMAPLOAD open.

#include <algorithm>
#include <string>
#include <string_view>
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

bool endsWith(const std::string& name, std::string_view ending, bool ignoringCase) {
  if (name.size() <= ending.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - ending.size());
  return ignoringCase ? sameNameIgnoringCase(tail, ending) : tail == ending;
}

// The names that open the folder's files of the ending (".txt", ".bmp": small
// letters), each file named by its name without the ending, sorted by
// character code. Only plain names count: no loading instruction takes
// another, so a program's own file (NAME.TundrixBasic.txt) is left out.
std::vector<TText> namesOfFiles(const std::filesystem::path& folder, std::string_view ending, bool ignoringCase) {
  std::vector<TText> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    if (!endsWith(file, ending, ignoringCase)) continue;
    TText name = widen(file.substr(0, file.size() - ending.size()));
    std::error_code fileError;
    if (isPlainFileName(name) && entry->is_regular_file(fileError)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// FILES := the names, or no FILES when there is none, as TEXTFILELOAD leaves
// no TEXTFILE for an empty file; RESULT := how many.
void listFiles(TProgramData& data, std::vector<TText> names) {
  data.vars.putInteger(data.fixed.RESULT, static_cast<int64_t>(names.size()));
  data.vars.remove(data.fixed.FILES);
  if (!names.empty()) data.vars.put(data.fixed.FILES->slot, arrayOfLines(names));
}

}  // namespace

int32_t TInstructionARCHIVETEXTFILE::step(int32_t now) {
  // TEXTFILELOAD opens NAME.txt as written.
  listFiles(*data, namesOfFiles(data->workFolder, ".txt", false));
  return now;
}

int32_t TInstructionARCHIVEBITMAP::step(int32_t now) {
  // BITMAPLOAD finds NAME.bmp whatever the case of its letters.
  listFiles(*data, namesOfFiles(data->workFolder, ".bmp", true));
  return now;
}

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
TUNDRIX_STEP_FUNCTION(TInstructionARCHIVETEXTFILE)
TUNDRIX_STEP_FUNCTION(TInstructionARCHIVEBITMAP)

}  // namespace tundrix
