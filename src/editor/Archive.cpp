/*
 * Lists saved programs, earlier autosaves or deleted programs, and carries out what the user
 * picks. Keys enter through press(), which hands them to answer() while a question is open and to
 * plainKey() otherwise. Picking an entry loads nothing by itself: it stores the choice in load_ or
 * loadAutosave_ with run_, and afterLeaving() acts on them through the host. show() replaces the
 * entries and resets the selection, and draw() paints from that same state.
 */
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

// A program row takes 17 columns of name, a space, 4 of line count, a space and 16 of date: 39 in
// all.
constexpr size_t nameColumns = 17;

// An empty text stands for a time that cannot be had, so a file that has vanished still gets its
// row.
TText localTime(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return u"";
  std::tm local{};
  if (::localtime_r(&status.st_mtime, &local) == nullptr) return u"";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return widen(text);
}

// Pads on the left only: 7 in width 4 gets three spaces before it, while 12345 comes back whole
// and makes its row longer.
TText rightAligned(TText text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), u' ');
  return text;
}

// What the list shows of an earlier autosave: its lines as LOAD reads them
// and the first that is not blank, which tells one program from another.
TArchiveEntry earlierAutosave(const TProgramStore::TEarlierAutosave& autosave) {
  // The count starts at -1, so a file that cannot be read stays in the list and row() shows "?"
  // for it.
  TArchiveEntry entry{autosave.when, autosave.path, -1, localTime(autosave.path), {}};
  std::vector<TText> lines;
  if (!TProgramStore::readProgramFile(autosave.path, lines)) return entry;
  entry.lines = static_cast<int64_t>(lines.size());
  const auto first = std::find_if(lines.begin(), lines.end(), [](const TText& line) { return !line.empty(); });
  if (first != lines.end()) entry.firstLine = *first;
  return entry;
}

// A cut text fills the width exactly, the mark included: ABCDEF in width 4 becomes ABC>. The width
// must be at least 1, because width - 1 is unsigned.
TText cut(const TText& text, size_t width) {
  return text.size() > width ? text.substr(0, width - 1) + u">" : text;
}

}  // namespace

std::vector<TArchiveEntry> readArchive(const std::filesystem::path& folder) {
  std::vector<TArchiveEntry> entries;
  for (const TProgramStore::TProgramFile& program : TProgramStore::programFiles(folder)) {
    entries.push_back(TArchiveEntry{program.name, program.path,
                                    countTextLines(program.path, TProgramStore::longestLoad),
                                    localTime(program.path), {}});
  }
  return entries;
}

std::vector<TArchiveEntry> readEarlierAutosaves(const std::filesystem::path& folder) {
  std::vector<TArchiveEntry> entries;
  for (const TProgramStore::TEarlierAutosave& autosave : TProgramStore::earlierAutosaves(folder)) {
    entries.push_back(earlierAutosave(autosave));
  }
  return entries;
}

// show() reads folder_ and kind_, so it runs in the body, after both are set.
TArchive::TArchive(TFullscreen& fs, std::filesystem::path folder, TKind kind)
    : fs_(fs), folder_(std::move(folder)), kind_(kind) {
  show(TList::programs);
}

// PLAY lists games: AUTOSAVE is whatever ran last.
void TArchive::show(TList list) {
  // Each call reads the folder again, so coming back with Tab picks up files changed meanwhile.
  list_ = list;
  switch (list) {
    case TList::programs: entries_ = readArchive(folder_); break;
    case TList::autosaves: entries_ = readEarlierAutosaves(folder_); break;
    case TList::deleted: entries_ = readArchive(folder_ / TProgramStore::deletedFolder); break;
  }
  if (kind_ == TKind::play) {
    std::erase_if(entries_, [](const TArchiveEntry& entry) { return entry.name == TProgramStore::autosaveName; });
  }
  // The old position may lie past the end of the new list.
  chosen_ = 0;
  top_ = 0;
}

// After Escape neither choice is set, so nothing is loaded or run. A failed load also keeps run_
// from starting whatever program was there before.
void TArchive::afterLeaving(TModeHost& host) {
  const bool loaded = loadAutosave_ ? host.loadEarlierAutosave(loadAutosave_->file, loadAutosave_->name)
                                    : load_ && host.loadNamedProgram(*load_);
  if (loaded && run_) host.runKeptProgram();
}

TModeNext TArchive::press(const TKeyEvent& key) {
  // A message lasts until the next key, whatever that key does.
  message_.clear();
  if (asking_ != TQuestion::none) return answer(key);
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
      return take(key.key == vk::f5 || kind_ == TKind::play);
    case vk::tab:
      // Steps through TList in the order of its enumerators, and from deleted (2) back to
      // programs: (2 + 1) % 3 = 0.
      if (kind_ == TKind::archive) show(static_cast<TList>((static_cast<int>(list_) + 1) % 3));
      break;
    case vk::up: choose(chosen_ - 1); break;
    case vk::down: choose(chosen_ + 1); break;
    case vk::pageUp: choose(chosen_ - contentRows); break;
    case vk::pageDown: choose(chosen_ + contentRows); break;
    case vk::home: choose(0); break;
    // An empty list passes -1 here, which choose() turns into 0.
    case vk::end: choose(count - 1); break;
    // Only the programs' list deletes: the other two keep what would be lost.
    case vk::del:
      if (list_ == TList::programs && !entries_.empty()) asking_ = TQuestion::deleteIt;
      break;
    default: {
      const uint8_t ch = TFullscreen::keyCharacter(key.key, false);
      if (list_ != TList::autosaves && ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))) jumpTo(ch);
      break;
    }
  }
  return TModeNext::stay;
}

TModeNext TArchive::take(bool run) {
  // Kept before the list is looked at, so F5 on a deleted program still runs it when the replace
  // question comes in between.
  run_ = run;
  switch (list_) {
    case TList::programs: load_ = chosenEntry().name; return TModeNext::leave;
    case TList::autosaves: loadAutosave_ = chosenEntry(); return TModeNext::leave;
    case TList::deleted: return bringBack(false);
  }
  return TModeNext::stay;
}

// Back into the program folder, then loaded as LOAD NAME loads it.
TModeNext TArchive::bringBack(bool replace) {
  const TArchiveEntry& entry = chosenEntry();
  // With replace false a taken name only opens the question; a yes in answer() calls this again
  // with replace true.
  const TProgramStore::TRestored restored = TProgramStore::restoreDeleted(folder_, entry.file, entry.name, replace);
  switch (restored.result) {
    case TProgramStore::TRestore::restored: load_ = entry.name; return TModeNext::leave;
    case TProgramStore::TRestore::nameTaken: asking_ = TQuestion::replaceIt; break;
    case TProgramStore::TRestore::failed:
      message_ = u"NOT BROUGHT BACK: " + writeFailureReason(restored.error);
      break;
  }
  return TModeNext::stay;
}

void TArchive::choose(int32_t entry) {
  const auto count = static_cast<int32_t>(entries_.size());
  // An empty list gives 0, which is no valid index, so chosenEntry() may only be used once
  // entries_ is known to hold something.
  chosen_ = std::clamp(entry, 0, std::max(count - 1, 0));
  top_ = topShowing(top_, chosen_);
}

// The next name after the chosen one that begins with `first`, round to the top.
void TArchive::jumpTo(char16_t first) {
  const auto count = static_cast<int32_t>(entries_.size());
  // With 5 entries and 3 chosen, the order is 4, 0, 1, 2, 3: the chosen one comes last. An empty
  // list never reaches the remainder by zero.
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t entry = (chosen_ + step) % count;
    if (entries_[static_cast<size_t>(entry)].name.front() == first) {
      choose(entry);
      return;
    }
  }
}

TModeNext TArchive::answer(const TKeyEvent& key) {
  // Control with Y counts as a no; keys other than Y, N and Escape leave the question open.
  const bool yes = key.key == 'Y' && !key.control;
  if (key.key != 'Y' && key.key != 'N' && key.key != vk::escape) return TModeNext::stay;
  // Cleared before acting, since bringBack() may open a new question that clearing afterwards
  // would wipe out.
  const TQuestion question = std::exchange(asking_, TQuestion::none);
  if (!yes) return TModeNext::stay;
  if (question == TQuestion::replaceIt) return bringBack(true);
  deleteChosen();
  return TModeNext::stay;
}

// Moved, never unlinked: Deleted/ keeps the latest file of each name.
void TArchive::deleteChosen() {
  // A copy, because the entry is erased before the message is built.
  const TText name = chosenEntry().name;
  const int error = TProgramStore::moveToDeleted(folder_, chosenEntry().file, name);
  // ENOENT means the file is already gone, so its entry is dropped as if deleted.
  if (error != 0 && error != ENOENT) {
    message_ = u"NOT DELETED: " + writeFailureReason(error);
    return;
  }
  entries_.erase(entries_.begin() + chosen_);
  // The same index now holds the following entry; after deleting index 4 of 5 it is clamped to 3.
  choose(chosen_);
  message_ = name + u" DELETED.";
}

// The question about the chosen program, its name cut to fit the title bar.
TText TArchive::question() const {
  const TText verb = asking_ == TQuestion::deleteIt ? u"DELETE " : u"REPLACE ";
  const size_t room = textColumns - verb.size() - 5;  // "? Y/N"
  return verb + cut(chosenEntry().name, room) + u"? Y/N";
}

TText TArchive::title() const {
  // An open question hides a message, and a message hides the count.
  if (asking_ != TQuestion::none) return question();
  if (!message_.empty()) return message_;
  const size_t count = entries_.size();
  const TText programs = decimal(static_cast<int64_t>(count)) + (count == 1 ? u" PROGRAM" : u" PROGRAMS");
  switch (list_) {
    case TList::autosaves: return u"AUTOSAVES  " + programs;
    case TList::deleted: return u"DELETED  " + programs;
    case TList::programs: break;
  }
  return (kind_ == TKind::archive ? u"ARCHIVE  " : u"PLAY  ") + programs;
}

TText TArchive::row(const TArchiveEntry& entry) const {
  const TText lines = rightAligned(entry.lines < 0 ? TText(u"?") : decimal(entry.lines), 4);
  if (list_ == TList::autosaves) {
    const TText start = entry.name + u" " + lines + u" ";
    return start + cut(entry.firstLine, textColumns - start.size());
  }
  // A 20-letter name keeps 16 letters and the mark; shorter ones are padded so that the counts
  // line up.
  TText name = cut(entry.name, nameColumns);
  name.resize(nameColumns, u' ');
  return name + u" " + lines + u" " + entry.changed;
}

const char16_t* TArchive::emptyList() const {
  switch (list_) {
    case TList::autosaves: return u"NO EARLIER AUTOSAVES YET.";
    case TList::deleted: return u"NO DELETED PROGRAMS.";
    case TList::programs: break;
  }
  return u"NO PROGRAMS SAVED YET.";
}

const char16_t* TArchive::keyBar() const {
  if (kind_ == TKind::play) return u"ESC BACK ENTER PLAY DEL DELETE";
  switch (list_) {
    case TList::autosaves: return u"ESC BACK ENTER LOAD F5 RUN TAB DELETED";
    case TList::deleted: return u"ESC BACK ENTER BRING BACK TAB PROGRAMS";
    case TList::programs: break;
  }
  return u"ESC ENTER LOAD F5 RUN DEL TAB AUTOSAVES";
}

void TArchive::draw() {
  drawBar(fs_, titleRow, title());
  // Rows past the last entry are drawn blank, which wipes what a longer list left there.
  for (int32_t y = 0; y < contentRows; ++y) {
    const auto entry = static_cast<size_t>(top_ + y);
    if (entries_.empty() && y == 0) {
      drawRow(fs_, y + 1, emptyList());
    } else if (entry < entries_.size()) {
      drawRow(fs_, y + 1, row(entries_[entry]));
      if (static_cast<int32_t>(entry) == chosen_) {
        reverseRow(fs_, y + 1);
      }
    } else {
      drawRow(fs_, y + 1, u"");
    }
  }
  drawBar(fs_, keyBarRow, keyBar());
}

}  // namespace tundrix
