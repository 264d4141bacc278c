#pragma once
// Where the user's documents folder is on this desktop.

#include <string>

namespace tundrix {

// XDG_DOCUMENTS_DIR from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs (a
// value of "$HOME/" alone means disabled), else ~/Documents if it exists,
// else the home folder, else the current folder.
std::string xdgDocumentsFolder();

// Reads the XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text; empty when the
// entry is missing or disabled. `home` replaces a leading $HOME.
std::string documentsEntry(const std::string& userDirs, const std::string& home);

}  // namespace tundrix
