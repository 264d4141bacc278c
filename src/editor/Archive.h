#pragma once
// ARCHIVE and PLAY: the programs of the program folder in a list, read once
// when it opens. Enter loads the chosen one as LOAD does (and runs it, in
// PLAY), F5 loads and runs it, Delete moves its file into Deleted/.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "editor/FullScreenMode.h"

namespace tundrix {

struct TArchiveEntry {
  TText name;
  int64_t lines = 0;  // as LOAD reads them; -1 when the file cannot be read
  TText changed;      // "YYYY-MM-DD HH:MM", local time
};

// Every NAME.TundrixBasic.txt of `folder` whose NAME is a valid program
// name, sorted by name.
std::vector<TArchiveEntry> readArchive(const std::filesystem::path& folder);

class TArchive : public TFullScreenMode {
 public:
  enum class TKind { archive, play };
  static constexpr const char16_t* deletedFolder = u"Deleted";

  TArchive(TFullscreen& fs, std::filesystem::path folder, TKind kind);

  void afterLeaving(TModeHost& host) override;

  TModeNext press(const TKeyEvent& key) override;
  void draw() override;

  const std::vector<TArchiveEntry>& entries() const { return entries_; }
  int32_t chosen() const { return chosen_; }

 private:
  TModeNext plainKey(const TKeyEvent& key);
  void answer(const TKeyEvent& key);
  void choose(int32_t entry);
  void jumpTo(char16_t first);
  void deleteChosen();
  TText title() const;
  TText row(const TArchiveEntry& entry) const;

  TFullscreen& fs_;
  std::filesystem::path folder_;
  TKind kind_;
  std::vector<TArchiveEntry> entries_;
  int32_t chosen_ = 0;
  int32_t top_ = 0;
  bool asking_ = false;  // DELETE NAME? Y/N
  TText message_;
  std::optional<TText> load_;  // the program to load once the list has left
  bool run_ = false;
};

}  // namespace tundrix
