#pragma once
// Text files of one byte per character (ISO-8859-1), so that every byte of a
// file survives a load and a save.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/Text.h"

namespace tundrix {

// Whether a program may name a file of its folder so (TEXTFILE, BITMAPLOAD):
// letters and digits only, so that a name can reach no other folder and no
// other kind of file.
bool isPlainFileName(TTextView name);

// Whether two file names differ at most in the case of their ASCII letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// Of the folder's entries whose names differ from `name` only in case, the
// first in byte order (so the choice is stable), or nothing.
std::optional<std::string> nameIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// Reads at most `maxLines` lines. A line ends at LF, CR LF or a lone CR; the
// last line may lack its end. Returns false when the file cannot be opened.
// `cutShort`, when given, tells whether the file holds more lines than were read.
bool readTextLines(const std::filesystem::path& path, size_t maxLines, std::vector<TText>& lines,
                   bool* cutShort = nullptr);

// The number of lines readTextLines would read, at most `maxLines`, without
// keeping them; -1 when the file cannot be read.
int64_t countTextLines(const std::filesystem::path& path, size_t maxLines);

// How a write ended: `error` is 0 or the system's error number.
struct TFileWrite {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// Writes the lines, each followed by CR LF, a character above 255 as '?'.
// The file is replaced atomically: written to a temporary file in the same
// folder, flushed to the disk, then renamed over the old one. On failure the
// old file is left whole.
TFileWrite writeTextLines(const std::filesystem::path& path, const std::vector<TText>& lines);

// Writes `bytes` as they are, replacing the file atomically as above.
TFileWrite writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// How many times a file of the machine's has been written, moved or made
// (or tried to be): a host that keeps the files elsewhere as well (the
// browser's storage) copies them there when the count has moved.
uint64_t fileChanges();
void noteFileChange();

// Why a write failed, in plain words for the screen: "DISK FULL.",
// "NO PERMISSION.", "NAME IS A FOLDER." or the system's message upper-cased.
TText writeFailureReason(int error);

// The temporary files of a save are named ".NAME.XXXXXX.part" beside NAME.
// A save cut short (the process killed) leaves one behind; this removes
// those in `folder` that were last changed more than `age` ago. A younger
// one may belong to a save that is still going on.
void removeStalePartFiles(const std::filesystem::path& folder, std::chrono::seconds age);

}  // namespace tundrix
