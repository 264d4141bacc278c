// Program files: LOAD, SAVE and the autosave.

#include <string>
#include <vector>

#include "editor/Editor.h"
#include "platform/TextFiles.h"

namespace tundrix {

namespace {

TText withoutQuotes(TTextView text) {
  TText out;
  for (const char16_t c : text) {
    if (c != u'"') out.push_back(c);
  }
  return out;
}

TText lineCount(int32_t lines) { return u" " + decimal(lines) + u" lines."; }

}  // namespace

bool TEditorSystem::validFilename(TTextView fn) {
  for (const char16_t c : fn) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return true;
}

TText TEditorSystem::skip(size_t b, TTextView s) { return TText(s.substr(std::min(b, s.size()))); }

// Only names of letters and digits reach here, so a name never leaves the
// work folder.
std::filesystem::path TEditorSystem::programPath(const TText& name) const {
  return workFolder / (narrow(name) + programSuffix);
}

bool TEditorSystem::readProgramFile(const std::filesystem::path& path, std::vector<TText>& lines) {
  if (!readTextLines(path, static_cast<size_t>(longestLoad), lines)) return false;
  for (TText& line : lines) line = upperCase(trimSpaces(line));
  return true;
}

TText TEditorSystem::loadProgram(const TText& name) {
  std::vector<TText> lines;
  const bool read = readProgramFile(programPath(name), lines);
  data->lines = 0;
  if (!read) return name + u" Loading Error.";
  for (TText& line : lines) data->source[static_cast<size_t>(data->lines++)] = std::move(line);
  return name + u" Loaded." + lineCount(data->lines);
}

TText TEditorSystem::saveProgram(const TText& name) {
  if (data->lines == 0) return u"No program to save.";
  const std::vector<TText> lines(data->source.begin(), data->source.begin() + data->lines);
  if (!writeTextLines(programPath(name), lines)) return name + u" Saving Error.";
  if (name != autosaveName) lastSave = name;
  return name + u" Saved." + lineCount(data->lines);
}

void TEditorSystem::printAutosave() { print(saveProgram(autosaveName)); }

void TEditorSystem::printInvalidFilename() {
  fs->txprintlnwrap(u"Invalid filename. (Only letters and numbers allowed.)");
}

void TEditorSystem::commandLoad(const TText& line) {
  lastSave.clear();
  blankRow();
  if (line.size() < 6) {
    print(u"Filename needed.");
  } else {
    const TText name = trimSpaces(withoutQuotes(skip(5, line)));
    if (validFilename(name)) {
      lastSave = name;
      print(loadProgram(name));
    } else {
      printInvalidFilename();
    }
  }
  blankRow();
}

void TEditorSystem::commandSave(const TText& line) {
  blankRow();
  if (line.size() >= 6 || !lastSave.empty()) {
    const TText name = line.size() < 6 ? lastSave : trimSpaces(withoutQuotes(skip(5, line)));
    if (validFilename(name)) {
      print(saveProgram(name));
    } else {
      printInvalidFilename();
    }
  } else {
    print(u"Filename needed.");
  }
  blankRow();
}

}  // namespace tundrix
