#pragma once
// The program's lines and the rules of the files that hold them. Every
// writer of the lines goes through the store: the editor's commands (typed
// lines, DELETE, INSERT, LOAD, NEW), the full-screen editor, the hosts'
// listing and the tests; the compiler reads them as a span. The file rules
// (the suffix, valid names, where a named program lives, reading a file as
// LOAD reads it, writing one as SAVE does, the examples) serve the editor,
// the archive, the hosts and the tests alike.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/TextFiles.h"
#include "values/Text.h"

namespace tundrix {

class TProgramStore {
 public:
  static constexpr int32_t maxLines = 10000;
  // The lines a file gives, and the most that INSERT leaves.
  static constexpr int32_t longestLoad = 9999;

  // Room for every line it may hold is taken once, so that a line put in
  // never moves the others to a new place.
  TProgramStore() { lines_.reserve(maxLines); }

  int32_t count() const { return static_cast<int32_t>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  std::span<const TText> lines() const { return lines_; }
  // Line `n`, which exists.
  const TText& line(int32_t n) const { return lines_[static_cast<size_t>(n)]; }
  // Counts every change of the lines: two readings that are equal saw the
  // same program.
  uint64_t revision() const { return revision_; }

  // A typed line: line `n` gets `text`, or, when `n` is at or past the end,
  // `text` is appended. False, and nothing changes, when that would be the
  // 10,001st line or `n` is negative.
  bool put(int64_t n, TText text);

  enum class TInsert { inserted, full, outOfRange };
  // INSERT: an empty line before line `n`. The limit is tested before the
  // position: a program of 9,999 lines takes no more.
  TInsert insertEmpty(int64_t n);

  // DELETE: line `n` goes and the lines after it close the gap. False when
  // there is no line `n`.
  bool remove(int64_t n);

  // Line `n`, which exists, gets `text`; the text it had.
  TText replace(int32_t n, TText text);

  // Replaces the `count` lines from `first` with `lines`: a split, a join,
  // a paste, a cut or an undo of the full-screen editor. False, and no
  // change, when the program would pass maxLines or the range is not within
  // the program. `taken`, when given, receives the lines taken out.
  bool splice(int32_t first, int32_t count, std::vector<TText> lines, std::vector<TText>* taken = nullptr);

  // The program becomes `lines` (at most maxLines of them).
  void assign(std::vector<TText> lines);
  void clear() {
    lines_.clear();
    ++revision_;
  }

  // ---------------------------------------------------------------- files

  static constexpr const char* programSuffix = ".TundrixBasic.txt";

  // A program's name has capital letters and digits only (the empty name
  // is one too), so that it never reaches another folder or another file.
  static bool validFilename(TTextView name);

  // The file of the program `name`, a valid name, in `folder`.
  static std::filesystem::path programPath(const std::filesystem::path& folder, TTextView name);

  // Reads a program file as LOAD does: at most 9,999 lines, each trimmed of
  // spaces and upper-cased. False when the file cannot be read. `cutShort`,
  // when given, tells whether the file holds more lines than that.
  static bool readProgramFile(const std::filesystem::path& path, std::vector<TText>& lines,
                              bool* cutShort = nullptr);

  // Writes the lines as SAVE does: each ended by CR LF, the file replaced
  // atomically.
  static TFileWrite writeProgramFile(const std::filesystem::path& path, const std::vector<TText>& lines);

  // A program folder made just now receives the example programs and the
  // files they read. A file that cannot be written is left out.
  static void installExamples(const std::filesystem::path& folder);

  // ------------------------------------------ the program folder's programs

  static constexpr const char16_t* autosaveName = u"AUTOSAVE";
  // Beside the programs: the autosaves that later autosaves replaced, and
  // the programs that ARCHIVE deleted.
  static constexpr const char* autosavesFolder = "Autosaves";
  static constexpr const char* deletedFolder = "Deleted";
  static constexpr size_t autosavesKept = 200;

  // The file that holds the program `name` (a valid name) in `folder`:
  // NAME.TundrixBasic.txt or, when there is none, a file whose name differs
  // from it only in case (hello.TundrixBasic.txt, from another editor); of
  // several such, the first in the order of their bytes. The path of
  // NAME.TundrixBasic.txt when there is neither.
  static std::filesystem::path findProgram(const std::filesystem::path& folder, TTextView name);

  struct TProgramFile {
    TText name;  // the program's name, in capitals
    std::filesystem::path path;
  };
  // The programs of `folder`, each as findProgram finds it, sorted by name:
  // plain files and links to nothing (which LOAD reports it cannot read),
  // never a pipe, whose reading would wait for a writer.
  static std::vector<TProgramFile> programFiles(const std::filesystem::path& folder);

  // Writes the program `name` into `folder` as SAVE does, and keeps what it
  // replaces: an AUTOSAVE holding other lines moves into Autosaves/ first
  // (the newest autosavesKept are kept there), and stays where it was when
  // it cannot move or the new one cannot be written; a file of the name in
  // another case that LOAD read until now moves into Deleted/, so that one
  // file holds the program.
  static TFileWrite saveProgramFile(const std::filesystem::path& folder, TTextView name,
                                    const std::vector<TText>& lines);

  struct TEarlierAutosave {
    std::filesystem::path path;
    TText when;  // "YYYY-MM-DD HH:MM:SS", the time it was autosaved
  };
  // The autosaves kept in `folder`'s Autosaves/, the newest first.
  static std::vector<TEarlierAutosave> earlierAutosaves(const std::filesystem::path& folder);

  // Moves the program file `file` of the program `name` into `folder`'s
  // Deleted/, replacing an older one of that name there; 0 or the error.
  static int moveToDeleted(const std::filesystem::path& folder, const std::filesystem::path& file, TTextView name);

  // Brings the deleted program `name`, the file `file` in Deleted/, back
  // into `folder` as NAME.TundrixBasic.txt. A program of that name in
  // `folder` is replaced only when `replace` is set, and then moves into
  // Deleted/ in its place, so that neither is lost.
  enum class TRestore { restored, nameTaken, failed };
  struct TRestored {
    TRestore result = TRestore::failed;
    int error = 0;
  };
  static TRestored restoreDeleted(const std::filesystem::path& folder, const std::filesystem::path& file,
                                  TTextView name, bool replace);

 private:
  std::vector<TText> lines_;
  uint64_t revision_ = 0;
};

}  // namespace tundrix
