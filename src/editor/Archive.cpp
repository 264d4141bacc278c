#include "editor/Archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>

#include "machine/ProgramStore.h"
#include "platform/TextFiles.h"

namespace tundrix {

namespace {

constexpr size_t nameColumns = 17;

TText localTime(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return u"";
  std::tm local{};
  if (::localtime_r(&status.st_mtime, &local) == nullptr) return u"";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return widen(text);
}

std::optional<TText> programName(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::string_view suffix = TProgramStore::programSuffix;
  if (name.size() <= suffix.size() || !name.ends_with(suffix)) return std::nullopt;
  TText program = widen(std::string_view(name).substr(0, name.size() - suffix.size()));
  if (!TProgramStore::validFilename(program)) return std::nullopt;
  return program;
}

TText rightAligned(TText text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), u' ');
  return text;
}

}  // namespace

std::vector<TArchiveEntry> readArchive(const std::filesystem::path& folder) {
  std::vector<TArchiveEntry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<TText> name = programName(it->path());
    // Plain files, and links to nothing (listed, and LOAD says it cannot
    // read them); never a pipe, whose reading would wait for a writer.
    std::error_code typeError;
    const std::filesystem::file_type type = it->status(typeError).type();
    if (!name || (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)) {
      continue;
    }
    entries.push_back(TArchiveEntry{*name, countTextLines(it->path(), TProgramStore::longestLoad),
                                    localTime(it->path())});
  }
  std::sort(entries.begin(), entries.end(),
            [](const TArchiveEntry& a, const TArchiveEntry& b) { return a.name < b.name; });
  return entries;
}

TArchive::TArchive(TFullscreen& fs, std::filesystem::path folder, TKind kind)
    : fs_(fs), folder_(std::move(folder)), kind_(kind), entries_(readArchive(folder_)) {}

void TArchive::afterLeaving(TModeHost& host) {
  if (load_ && host.loadNamedProgram(*load_) && run_) host.runKeptProgram();
}

TModeNext TArchive::press(const TKeyEvent& key) {
  message_.clear();
  if (asking_) {
    answer(key);
    return TModeNext::stay;
  }
  if (key.control) return TModeNext::stay;
  return plainKey(key);
}

TModeNext TArchive::plainKey(const TKeyEvent& key) {
  const auto count = static_cast<int32_t>(entries_.size());
  switch (key.key) {
    case vk::escape: return TModeNext::leave;
    case vk::enter:
    case vk::f5:
      if (entries_.empty()) break;
      load_ = entries_[static_cast<size_t>(chosen_)].name;
      run_ = key.key == vk::f5 || kind_ == TKind::play;
      return TModeNext::leave;
    case vk::up: choose(chosen_ - 1); break;
    case vk::down: choose(chosen_ + 1); break;
    case vk::pageUp: choose(chosen_ - contentRows); break;
    case vk::pageDown: choose(chosen_ + contentRows); break;
    case vk::home: choose(0); break;
    case vk::end: choose(count - 1); break;
    case vk::del: asking_ = !entries_.empty(); break;
    default: {
      const uint8_t ch = TFullscreen::keyCharacter(key.key, false);
      if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) jumpTo(ch);
      break;
    }
  }
  return TModeNext::stay;
}

void TArchive::choose(int32_t entry) {
  const auto count = static_cast<int32_t>(entries_.size());
  chosen_ = std::clamp(entry, 0, std::max(count - 1, 0));
  top_ = topShowing(top_, chosen_);
}

// The next name after the chosen one that begins with `first`, round to the top.
void TArchive::jumpTo(char16_t first) {
  const auto count = static_cast<int32_t>(entries_.size());
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t entry = (chosen_ + step) % count;
    if (entries_[static_cast<size_t>(entry)].name.front() == first) {
      choose(entry);
      return;
    }
  }
}

void TArchive::answer(const TKeyEvent& key) {
  if (key.key == 'Y' && !key.control) deleteChosen();
  if (key.key == 'Y' || key.key == 'N' || key.key == vk::escape) asking_ = false;
}

// Moved, never unlinked: Deleted/ keeps the latest file of each name.
void TArchive::deleteChosen() {
  const TText name = entries_[static_cast<size_t>(chosen_)].name;
  const std::filesystem::path deleted = folder_ / narrow(deletedFolder);
  std::error_code error;
  noteFileChange();
  std::filesystem::create_directories(deleted, error);
  if (!error) {
    std::filesystem::rename(TProgramStore::programPath(folder_, name), TProgramStore::programPath(deleted, name),
                            error);
  }
  if (error && error != std::errc::no_such_file_or_directory) {
    message_ = u"NOT DELETED: " + writeFailureReason(error.value());
    return;
  }
  entries_.erase(entries_.begin() + chosen_);
  choose(chosen_);
  message_ = name + u" DELETED.";
}

TText TArchive::title() const {
  if (asking_) {
    constexpr size_t room = textColumns - 12;  // "DELETE " and "? Y/N"
    const TText& name = entries_[static_cast<size_t>(chosen_)].name;
    return u"DELETE " + (name.size() > room ? name.substr(0, room - 1) + u">" : name) + u"? Y/N";
  }
  if (!message_.empty()) return message_;
  const TText kind = kind_ == TKind::archive ? u"ARCHIVE" : u"PLAY";
  const size_t count = entries_.size();
  return kind + u"  " + decimal(static_cast<int64_t>(count)) + (count == 1 ? u" PROGRAM" : u" PROGRAMS");
}

TText TArchive::row(const TArchiveEntry& entry) const {
  TText name = entry.name.size() > nameColumns ? entry.name.substr(0, nameColumns - 1) + u">" : entry.name;
  name.resize(nameColumns, u' ');
  const TText lines = entry.lines < 0 ? TText(u"?") : decimal(entry.lines);
  return name + u" " + rightAligned(lines, 4) + u" " + entry.changed;
}

void TArchive::draw() {
  drawBar(fs_, titleRow, title());
  for (int32_t y = 0; y < contentRows; ++y) {
    const auto entry = static_cast<size_t>(top_ + y);
    if (entries_.empty() && y == 0) {
      drawRow(fs_, y + 1, u"NO PROGRAMS SAVED YET.");
    } else if (entry < entries_.size()) {
      drawRow(fs_, y + 1, row(entries_[entry]));
      if (static_cast<int32_t>(entry) == chosen_) {
        reverseRow(fs_, y + 1);
      }
    } else {
      drawRow(fs_, y + 1, u"");
    }
  }
  drawBar(fs_, keyBarRow,
          kind_ == TKind::archive ? u"ESC BACK ENTER LOAD F5 RUN DEL DELETE" : u"ESC BACK ENTER PLAY DEL DELETE");
}

}  // namespace tundrix
