#pragma once
// ARCHIVE and PLAY: the programs of the program folder in a list, read once
// when it opens. Enter loads the chosen one as LOAD does (and runs it, in
// PLAY), F5 loads and runs it, Delete moves its file into Deleted/. In
// ARCHIVE, Tab shows the earlier autosaves (Enter loads one) and then the
// deleted programs (Enter brings one back and loads it).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "editor/FullScreenMode.h"

namespace tundrix {

struct TArchiveEntry {
  TText name;  // a program's name; an earlier autosave's time
  std::filesystem::path file;
  int64_t lines = 0;  // as LOAD reads them; -1 when the file cannot be read
  TText changed;      // "YYYY-MM-DD HH:MM", local time
  TText firstLine;    // an earlier autosave's first line that is not blank
};

// Every program of `folder` (TProgramStore::programFiles), sorted by name.
std::vector<TArchiveEntry> readArchive(const std::filesystem::path& folder);
// The autosaves kept in `folder`'s Autosaves/, the newest first.
std::vector<TArchiveEntry> readEarlierAutosaves(const std::filesystem::path& folder);

class TArchive : public TFullScreenMode {
 public:
  enum class TKind { archive, play };
  // What the list shows; Tab goes from one to the next, in ARCHIVE.
  enum class TList { programs, autosaves, deleted };

  TArchive(TFullscreen& fs, std::filesystem::path folder, TKind kind);

  void afterLeaving(TModeHost& host) override;

  TModeNext press(const TKeyEvent& key) override;
  void draw() override;

  const std::vector<TArchiveEntry>& entries() const { return entries_; }
  int32_t chosen() const { return chosen_; }
  TList list() const { return list_; }

 private:
  enum class TQuestion { none, deleteIt, replaceIt };

  void show(TList list);
  TModeNext plainKey(const TKeyEvent& key);
  TModeNext take(bool run);
  TModeNext bringBack(bool replace);
  TModeNext answer(const TKeyEvent& key);
  void choose(int32_t entry);
  void jumpTo(char16_t first);
  void deleteChosen();
  const TArchiveEntry& chosenEntry() const { return entries_[static_cast<size_t>(chosen_)]; }
  TText title() const;
  TText question() const;
  TText row(const TArchiveEntry& entry) const;
  const char16_t* emptyList() const;
  const char16_t* keyBar() const;

  TFullscreen& fs_;
  std::filesystem::path folder_;
  TKind kind_;
  TList list_ = TList::programs;
  std::vector<TArchiveEntry> entries_;
  int32_t chosen_ = 0;
  int32_t top_ = 0;
  TQuestion asking_ = TQuestion::none;
  TText message_;
  std::optional<TText> load_;  // the program to load once the list has left
  std::optional<TArchiveEntry> loadAutosave_;  // or the earlier autosave
  bool run_ = false;
};

}  // namespace tundrix
