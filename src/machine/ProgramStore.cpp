/*
 * Keeps the program as one vector of texts numbered from 0, and reads and writes program files. An
 * edit that can be refused is tested in full before the vector is touched, and revision_ rises
 * only after a change. The file functions are static and work on the caller's lines, so reading a
 * file changes the stored program only once the lines are handed to assign.
 */
#include "machine/ProgramStore.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "resources/Embedded.h"

namespace tundrix {

// ---------------------------------------------------------------- lines

bool TProgramStore::put(int64_t n, TText text) {
  if (n < 0) return false;
  if (n < count()) {
    lines_[static_cast<size_t>(n)] = std::move(text);
  } else if (count() < maxLines) {
    lines_.push_back(std::move(text));
  } else {
    return false;
  }
  ++revision_;
  return true;
}

TProgramStore::TInsert TProgramStore::insertEmpty(int64_t n) {
  if (count() >= longestLoad) return TInsert::full;
  // Unlike put, this cannot append: the position must be that of an existing line, so an empty
  // program takes none.
  if (n < 0 || n >= count()) return TInsert::outOfRange;
  lines_.emplace(lines_.begin() + n);
  ++revision_;
  return TInsert::inserted;
}

bool TProgramStore::remove(int64_t n) {
  if (n < 0 || n >= count()) return false;
  lines_.erase(lines_.begin() + n);
  ++revision_;
  return true;
}

TText TProgramStore::replace(int32_t n, TText text) {
  // The swap leaves the old text in the parameter, which is then returned. The caller must make
  // sure that line n exists.
  std::swap(lines_[static_cast<size_t>(n)], text);
  ++revision_;
  return text;
}

bool TProgramStore::splice(int32_t first, int32_t count, std::vector<TText> lines, std::vector<TText>* taken) {
  // Written as a subtraction because first + count could overflow. It also proves that removed is
  // at most the size, which the next test relies on.
  if (first < 0 || count < 0 || first > this->count() - count) return false;
  const auto removed = static_cast<size_t>(count);
  if (lines_.size() - removed + lines.size() > static_cast<size_t>(maxLines)) return false;
  const auto at = lines_.begin() + first;
  // This must come before the new lines overwrite the old ones.
  if (taken != nullptr) taken->assign(std::make_move_iterator(at), std::make_move_iterator(at + count));
  // As many new lines as old ones take their places; the rest are put in
  // after them, or the old lines left over go.
  const size_t common = std::min(removed, lines.size());
  const auto rest = lines.begin() + static_cast<std::ptrdiff_t>(common);
  std::move(lines.begin(), rest, at);
  if (lines.size() > removed) {
    // With 2 old lines and 5 new ones, 2 are overwritten and 3 inserted here; with 3 old and 1
    // new, the branch below erases 2.
    lines_.insert(at + static_cast<std::ptrdiff_t>(common), std::make_move_iterator(rest),
                  std::make_move_iterator(lines.end()));
  } else if (lines.size() < removed) {
    lines_.erase(at + static_cast<std::ptrdiff_t>(common), at + count);
  }
  ++revision_;
  return true;
}

void TProgramStore::assign(std::vector<TText> lines) {
  if (lines.size() > static_cast<size_t>(maxLines)) lines.resize(static_cast<size_t>(maxLines));
  lines_.clear();
  // The texts are moved one by one, not the whole vector, so that lines_ keeps the room reserved
  // for it.
  lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  ++revision_;
}

// ---------------------------------------------------------------- files

bool TProgramStore::validFilename(TTextView name) {
  for (const char16_t c : name) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return true;
}

std::filesystem::path TProgramStore::programPath(const std::filesystem::path& folder, TTextView name) {
  // The name is not tested here; callers check it with validFilename first.
  return folder / (narrow(name) + programSuffix);
}

bool TProgramStore::readProgramFile(const std::filesystem::path& path, std::vector<TText>& lines, bool* cutShort) {
  if (!readTextLines(path, static_cast<size_t>(longestLoad), lines, cutShort)) return false;
  for (TText& line : lines) line = upperCase(trimSpaces(line));
  return true;
}

TFileWrite TProgramStore::writeProgramFile(const std::filesystem::path& path, const std::vector<TText>& lines) {
  return writeTextLines(path, lines);
}

void TProgramStore::installExamples(const std::filesystem::path& folder) {
  for (const TEmbeddedFile& file : exampleFiles()) writeFileBytes(folder / file.name, file.bytes);
}

}  // namespace tundrix
