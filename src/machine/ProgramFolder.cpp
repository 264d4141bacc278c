// The program folder's programs: finding a program's file whatever the case
// of its name, and keeping what a save replaces (the autosaves that went
// before, in Autosaves/; a program deleted or replaced, in Deleted/).

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "machine/ProgramStore.h"

namespace tundrix {

namespace fs = std::filesystem;

namespace {

// An earlier autosave is named by the time it was autosaved and a number
// that tells apart those of one second: 2027010513304500.TundrixBasic.txt,
// 2027010513304501.TundrixBasic.txt. Capitals and digits only, so that it is
// a program file like any other.
constexpr size_t stampDigits = 14;  // YYYYMMDDHHMMSS
constexpr size_t shortestNumber = 2;


bool isThere(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool isPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Every file name in `folder`; none when it cannot be read.
std::vector<std::string> fileNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

// The program a file name is for, in capitals; none for other files.
std::optional<TText> programOf(std::string_view fileName) {
  const std::string_view suffix = TProgramStore::programSuffix;
  if (fileName.size() <= suffix.size() ||
      !sameNameIgnoringCase(fileName.substr(fileName.size() - suffix.size()), suffix)) {
    return std::nullopt;
  }
  TText name = upperCase(widen(fileName.substr(0, fileName.size() - suffix.size())));
  if (!TProgramStore::validFilename(name)) return std::nullopt;
  return name;
}

// Of the files of one program, the one LOAD reads: the name spelled as the
// machine spells it, else the first in the order of the bytes.
bool readBefore(const std::string& candidate, const std::string& chosen, const std::string& exact) {
  if (chosen == exact) return false;
  return candidate == exact || candidate < chosen;
}

// ---------------------------------------------------------------- Autosaves/

// The local time of the file's last change as YYYYMMDDHHMMSS; the time now
// when the file tells none a name could hold.
std::string timeStamp(const fs::path& file) {
  struct stat status {};
  std::time_t when = ::stat(file.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < 1000 || local.tm_year + 1900 > 9999) {
    when = std::time(nullptr);
    ::localtime_r(&when, &local);
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

bool isEarlierAutosave(std::string_view stem) {
  return stem.size() >= stampDigits + shortestNumber &&
         std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct THistoryFile {
  std::string stem;
  fs::path path;
  // Oldest first: by the time, then by the number, which may grow longer.
  auto order() const {
    return std::make_tuple(std::string_view(stem).substr(0, stampDigits), stem.size(), std::string_view(stem));
  }
};

std::vector<THistoryFile> historyFiles(const fs::path& folder) {
  const fs::path history = folder / TProgramStore::autosavesFolder;
  const std::string_view suffix = TProgramStore::programSuffix;
  std::vector<THistoryFile> files;
  for (const std::string& name : fileNames(history)) {
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    std::string stem = name.substr(0, name.size() - suffix.size());
    if (isEarlierAutosave(stem) && isPlainFile(history / name)) files.push_back({std::move(stem), history / name});
  }
  std::sort(files.begin(), files.end(), [](const THistoryFile& a, const THistoryFile& b) { return a.order() < b.order(); });
  return files;
}

struct TMoved {
  int error = 0;
  fs::path path;
};

TMoved moveIntoHistory(const fs::path& folder, const fs::path& file) {
  const fs::path history = folder / TProgramStore::autosavesFolder;
  std::error_code error;
  fs::create_directories(history, error);
  if (error) return {error.value(), {}};
  const std::string stamp = timeStamp(file);
  for (unsigned number = 0;; ++number) {
    const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
    const fs::path place = history / (stamp + digits + TProgramStore::programSuffix);
    if (isThere(place)) continue;
    noteFileChange();
    fs::rename(file, place, error);
    if (error) return {error.value(), {}};
    return {0, place};
  }
}

void pruneHistory(const fs::path& folder) {
  const std::vector<THistoryFile> files = historyFiles(folder);
  if (files.size() <= TProgramStore::autosavesKept) return;
  noteFileChange();
  for (size_t n = 0; n < files.size() - TProgramStore::autosavesKept; ++n) {
    std::error_code error;
    fs::remove(files[n].path, error);
  }
}

// Whether the autosave `file` holds something else than `lines`; a file that
// cannot be read may, so it is kept.
bool holdsOtherLines(const fs::path& file, const std::vector<TText>& lines) {
  if (!isPlainFile(file)) return false;
  std::vector<TText> held;
  bool longer = false;
  if (!readTextLines(file, lines.size() + 1, held, &longer)) return true;
  return longer || held != lines;
}

TFileWrite saveAutosave(const fs::path& folder, const fs::path& target, const fs::path& held,
                        const std::vector<TText>& lines) {
  std::optional<fs::path> kept;
  if (holdsOtherLines(held, lines)) {
    const TMoved moved = moveIntoHistory(folder, held);
    if (moved.error != 0) return TFileWrite{moved.error};
    kept = moved.path;
  }
  const TFileWrite written = TProgramStore::writeProgramFile(target, lines);
  if (!kept) return written;
  if (!written) {
    std::error_code error;
    fs::rename(*kept, held, error);
    return written;
  }
  pruneHistory(folder);
  return written;
}

TText timeText(std::string_view stem) {
  const std::string text = std::string(stem.substr(0, 4)) + "-" + std::string(stem.substr(4, 2)) + "-" +
                           std::string(stem.substr(6, 2)) + " " + std::string(stem.substr(8, 2)) + ":" +
                           std::string(stem.substr(10, 2)) + ":" + std::string(stem.substr(12, 2));
  return widen(text);
}

}  // namespace

fs::path TProgramStore::findProgram(const fs::path& folder, TTextView name) {
  const fs::path exact = programPath(folder, name);
  if (isThere(exact)) return exact;
  const std::optional<std::string> chosen = nameIgnoringCase(folder, exact.filename().string());
  return chosen ? folder / *chosen : exact;
}

std::vector<TProgramStore::TProgramFile> TProgramStore::programFiles(const fs::path& folder) {
  std::map<TText, std::string> chosen;
  for (const std::string& file : fileNames(folder)) {
    const std::optional<TText> name = programOf(file);
    if (!name) continue;
    const std::string exact = narrow(*name) + programSuffix;
    const auto [at, added] = chosen.try_emplace(*name, file);
    if (!added && readBefore(file, at->second, exact)) at->second = file;
  }
  std::vector<TProgramFile> programs;
  for (const auto& [name, file] : chosen) {
    std::error_code error;
    const fs::file_type type = fs::status(folder / file, error).type();
    if (type == fs::file_type::regular || type == fs::file_type::not_found) programs.push_back({name, folder / file});
  }
  return programs;
}

TFileWrite TProgramStore::saveProgramFile(const fs::path& folder, TTextView name, const std::vector<TText>& lines) {
  const fs::path target = programPath(folder, name);
  const fs::path held = findProgram(folder, name);
  if (name == autosaveName) return saveAutosave(folder, target, held, lines);
  const TFileWrite written = writeProgramFile(target, lines);
  // The program's file until now: kept, but no longer in LOAD's way.
  if (written && held != target && isPlainFile(held)) moveToDeleted(folder, held, name);
  return written;
}

std::vector<TProgramStore::TEarlierAutosave> TProgramStore::earlierAutosaves(const fs::path& folder) {
  std::vector<TEarlierAutosave> autosaves;
  const std::vector<THistoryFile> files = historyFiles(folder);
  for (auto file = files.rbegin(); file != files.rend(); ++file) autosaves.push_back({file->path, timeText(file->stem)});
  return autosaves;
}

int TProgramStore::moveToDeleted(const fs::path& folder, const fs::path& file, TTextView name) {
  const fs::path deleted = folder / deletedFolder;
  std::error_code error;
  noteFileChange();
  fs::create_directories(deleted, error);
  if (!error) fs::rename(file, programPath(deleted, name), error);
  return error.value();
}

// With a program of the name in the way, the two change places: the deleted
// one steps aside in Deleted/, the other takes its place there, and the
// deleted one comes back. A step that fails undoes the ones before it.
TProgramStore::TRestored TProgramStore::restoreDeleted(const fs::path& folder, const fs::path& file, TTextView name,
                                                       bool replace) {
  const fs::path target = programPath(folder, name);
  const fs::path present = findProgram(folder, name);
  std::error_code error;
  noteFileChange();
  if (!isThere(present)) {
    fs::rename(file, target, error);
    return {error ? TRestore::failed : TRestore::restored, error.value()};
  }
  if (!replace) return {TRestore::nameTaken, 0};
  const fs::path deletedPlace = programPath(folder / deletedFolder, name);
  const fs::path aside = folder / deletedFolder / ("." + narrow(name) + ".coming-back");
  std::error_code undo;
  fs::rename(file, aside, error);
  if (error) return {TRestore::failed, error.value()};
  fs::rename(present, deletedPlace, error);
  if (error) {
    fs::rename(aside, file, undo);
    return {TRestore::failed, error.value()};
  }
  fs::rename(aside, target, error);
  if (error) {
    fs::rename(deletedPlace, present, undo);
    fs::rename(aside, file, undo);
    return {TRestore::failed, error.value()};
  }
  return {TRestore::restored, 0};
}

}  // namespace tundrix
