#pragma once
// Where the user's documents folder is on this desktop.

#include <filesystem>
#include <string>

namespace tundrix {

// XDG_DOCUMENTS_DIR from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs (a
// value of "$HOME/" alone means disabled), else ~/Documents if it exists,
// else the home folder.
std::string xdgDocumentsFolder();

// The folder that programs and their files live in.
struct TProgramFolder {
  std::filesystem::path path;
  // Empty, or one line saying why the folder is not the one inside the
  // documents folder and where programs go instead.
  std::string warning;
  // The folder did not exist and was made now.
  bool made = false;
};

// "Tundrix Basic" inside `documents`, made with its parents when missing.
// When it cannot be made there (or a file of that name is in the way):
// "Tundrix Basic" inside ${XDG_DATA_HOME:-~/.local/share}, with a warning.
// Never the current folder.
TProgramFolder programFolder(const std::filesystem::path& documents);

// Reads the XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text; empty when the
// entry is missing or disabled. `home` replaces a leading $HOME.
std::string documentsEntry(const std::string& userDirs, const std::string& home);

}  // namespace tundrix
