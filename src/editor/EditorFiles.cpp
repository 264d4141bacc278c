// Program files: LOAD, SAVE and the autosave.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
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

// What LOAD's message calls a file given by its path: its name without the
// program suffix.
TText startFileName(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (name.empty()) name = path.string();
  const std::string_view suffix = TProgramStore::programSuffix;
  if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  return textFromUtf8(name);
}

}  // namespace

TText TEditorSystem::skip(size_t b, TTextView s) { return TText(s.substr(std::min(b, s.size()))); }

// Only names of letters and digits reach here, so a name never leaves the
// work folder.
TEditorSystem::TProgramRead TEditorSystem::readNamedProgram(const TText& name) const {
  TProgramRead read;
  read.readable =
      TProgramStore::readProgramFile(TProgramStore::findProgram(workFolder, name), read.lines, &read.cutShort);
  return read;
}

// A program that cannot be read leaves the editor with no lines, as a
// failed LOAD always has.
TText TEditorSystem::installProgram(const TText& name, TProgramRead read) {
  store.clear();
  if (!read.readable) return name + u" Loading Error.";
  store.assign(std::move(read.lines));
  keptRevision_ = store.revision();
  return name + u" Loaded." + lineCount(store.count());
}

TText TEditorSystem::loadProgram(const TText& name) { return installProgram(name, readNamedProgram(name)); }

// Inside a full-screen mode, the lines as they will be once it is left.
std::vector<TText> TEditorSystem::programAsSaved() const {
  std::vector<TText> lines(store.lines().begin(), store.lines().end());
  if (mode_) {
    for (TText& line : lines) line = mode_->keptForm(line);
  }
  return lines;
}

// SAVE NAME keeps a shared program: it is the visitor's from now on.
TText TEditorSystem::saveProgram(const TText& name) {
  TText message = saveProgramIn(workFolder, name);
  if (saveFailure_.empty() && !store.empty()) endSharedProgram();
  return message;
}

TText TEditorSystem::autosave() {
  return saveProgramIn(holdsSharedProgram() ? sharedFolder_ : workFolder, autosaveName);
}

TText TEditorSystem::saveProgramIn(const std::filesystem::path& folder, const TText& name) {
  saveFailure_.clear();
  if (store.empty()) return u"No program to save.";
  const TFileWrite written = TProgramStore::saveProgramFile(folder, name, programAsSaved());
  if (!written) {
    saveFailure_ = writeFailureReason(written.error);
    return name + u" Saving Error.";
  }
  if (name != autosaveName) lastSave = name;
  keptRevision_ = store.revision();
  return name + u" Saved." + lineCount(store.count());
}

bool TEditorSystem::printSave(const TText& name) { return printSaveMessage(saveProgram(name)); }

// The message of the last save, and the reason it failed, if it did.
bool TEditorSystem::printSaveMessage(const TText& message) {
  print(message);
  if (saveFailure_.empty()) return true;
  print(saveFailure_);
  return false;
}

bool TEditorSystem::printAutosave() { return printSaveMessage(autosave()); }

void TEditorSystem::printInvalidFilename() {
  fs->txprintlnwrap(u"Invalid filename. (Only letters and numbers allowed.)");
}

bool TEditorSystem::commandLoad(const TText& line) {
  const TText remembered = std::exchange(lastSave, TText());
  bool loaded = false;
  blankRow();
  if (line.size() < 6) {
    print(u"Filename needed.");
  } else {
    const TText name = trimSpaces(withoutQuotes(skip(5, line)));
    if (TProgramStore::validFilename(name)) {
      loaded = loadNamed(name, remembered);
    } else {
      printInvalidFilename();
    }
  }
  blankRow();
  return loaded;
}

// The file is read before the program in memory is autosaved, so that
// LOAD AUTOSAVE brings back the program saved before, not this one.
// A failed autosave keeps the program and its name: loading over it would
// lose it.
bool TEditorSystem::loadNamed(const TText& name, const TText& remembered) {
  TProgramRead read = readNamedProgram(name);
  if (!autosaveBeforeReplacing()) {
    lastSave = remembered;
    return false;
  }
  // A bare SAVE must not cut a longer file back to what was loaded.
  const bool cutShort = read.cutShort;
  const bool readable = read.readable;
  lastSave = cutShort ? TText() : name;
  endSharedProgram();
  print(installProgram(name, std::move(read)));
  if (cutShort) print(u"Only the first 9999 lines were loaded.");
  if (!readable && !name.empty()) fs->txprintlnwrap(loadFailureReason(name));
  return readable;
}

// As LOAD, but the program has no name of its own yet: a bare SAVE asks
// for one. Its file may be dropped from the history by a later autosave,
// so the program counts as changed: the next LOAD autosaves it.
bool TEditorSystem::loadEarlierAutosave(const std::filesystem::path& file, const TText& when) {
  blankRow();
  TProgramRead read;
  read.readable = TProgramStore::readProgramFile(file, read.lines, &read.cutShort);
  if (!autosaveBeforeReplacing()) {
    blankRow();
    return false;
  }
  lastSave.clear();
  endSharedProgram();
  const bool cutShort = read.cutShort;
  const bool readable = read.readable;
  fs->txprintlnwrap(installProgram(u"AUTOSAVE OF " + when, std::move(read)));
  keptRevision_.reset();
  if (cutShort) print(u"Only the first 9999 lines were loaded.");
  print(readable ? u"SAVE NAME KEEPS IT." : u"THE FILE COULD NOT BE READ.");
  blankRow();
  return readable;
}

// Why LOAD could not read the program `name`, in the words saving errors use.
TText TEditorSystem::loadFailureReason(const TText& name) const {
  const std::filesystem::path path = TProgramStore::findProgram(workFolder, name);
  std::error_code error;
  if (!std::filesystem::exists(path, error) && !error) {
    return u"NO PROGRAM CALLED " + name + u". TYPE ARCHIVE FOR YOURS.";
  }
  if (std::filesystem::is_directory(path, error)) return writeFailureReason(EISDIR);
  // Only a plain file is opened: opening a pipe would wait for a writer.
  if (std::filesystem::is_regular_file(path, error)) {
    errno = 0;
    if (!std::ifstream(path, std::ios::binary).is_open() && errno != 0) return writeFailureReason(errno);
  }
  return u"THE FILE COULD NOT BE READ.";
}

// Nothing is in memory yet, so nothing is autosaved. A name that LOAD could
// not take is not remembered: a bare SAVE asks for one. A run from here
// does not autosave either: the program is in its file.
void TEditorSystem::openStartFile(const std::filesystem::path& path) {
  TProgramRead read;
  read.readable = TProgramStore::readProgramFile(path, read.lines, &read.cutShort);
  const TText name = startFileName(path);
  const bool cutShort = read.cutShort;
  const bool readable = read.readable;
  lastSave = !cutShort && TProgramStore::validFilename(name) && !name.empty() ? name : TText();
  blankRow();
  print(installProgram(name, std::move(read)));
  if (cutShort) print(u"Only the first 9999 lines were loaded.");
  blankRow();
  if (readable && options_.runProgramFile) commandRun(false);
}

bool TEditorSystem::takeSharedProgram(std::vector<TText> lines, const std::filesystem::path& folder) {
  stopEverything();
  blankRow();
  if (!autosaveBeforeReplacing()) {
    blankRow();
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  sharedFolder_ = folder;
  data->workFolder = folder;
  lastSave.clear();
  const bool cutShort = lines.size() > static_cast<size_t>(TProgramStore::longestLoad);
  if (cutShort) lines.resize(static_cast<size_t>(TProgramStore::longestLoad));
  for (TText& line : lines) line = upperCase(trimSpaces(line));
  store.assign(std::move(lines));
  print(u"Shared program Loaded." + lineCount(store.count()));
  if (cutShort) print(u"Only the first 9999 lines were loaded.");
  print(u"SAVE NAME keeps it.");
  blankRow();
  commandRun(false);
  return true;
}

void TEditorSystem::endSharedProgram() {
  if (!holdsSharedProgram()) return;
  sharedFolder_.clear();
  data->workFolder = workFolder;
}

void TEditorSystem::commandSave(const TText& line) {
  blankRow();
  if (line.size() >= 6 || !lastSave.empty()) {
    const TText name = line.size() < 6 ? lastSave : trimSpaces(withoutQuotes(skip(5, line)));
    if (TProgramStore::validFilename(name)) {
      printSave(name);
    } else {
      printInvalidFilename();
    }
  } else {
    print(u"Filename needed.");
  }
  blankRow();
}

}  // namespace tundrix
