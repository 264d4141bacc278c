#include "platform/Documents.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tundrix {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string documentsEntry(const std::string& userDirs, const std::string& home) {
  std::istringstream lines(userDirs);
  std::string line;
  std::string value;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(lines, line)) {
    line = trimmed(line);
    if (line.rfind(key, 0) != 0) continue;
    value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  }
  if (value.rfind("$HOME", 0) == 0) {
    const std::string rest = value.substr(5);
    if (rest.empty() || rest == "/") return "";  // the entry is disabled
    value = home + rest;
  }
  if (value.empty() || value.front() != '/') return "";
  return value;
}

std::string xdgDocumentsFolder() {
  const std::string home = environment("HOME");
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    std::ifstream file(config + "/user-dirs.dirs");
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      const std::string entry = documentsEntry(text.str(), home);
      if (!entry.empty()) return entry;
    }
  }
  if (!home.empty() && isFolder(home + "/Documents")) return home + "/Documents";
  if (!home.empty()) return home;
  return ".";
}

}  // namespace tundrix
