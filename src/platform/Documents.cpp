/*
 * Finds the user's documents folder and makes the program folder inside it. xdgDocumentsFolder
 * settles the home and configuration folders, reads user-dirs.dirs whole and hands its text to
 * documentsEntry, then falls back to ~/Documents and to the home folder when no entry comes out.
 * programFolder takes the documents path from its caller, tries makeFolder there and then under
 * dataHome, and reports trouble as text in its result. An environment variable that is unset
 * counts the same as an empty one.
 */
#include "platform/Documents.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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

// An error, such as a parent that may not be searched, counts as no folder instead of throwing.
bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

constexpr const char* programFolderName = "Tundrix Basic";

// $HOME, or the home folder the password database gives.
std::string homeFolder() {
  std::string home = environment("HOME");
  if (home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
      home = entry->pw_dir;
    }
  }
  return home;
}

std::filesystem::path dataHome() {
  const std::string xdg = environment("XDG_DATA_HOME");
  // A relative path is passed over here, since its meaning would change with the current folder.
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  return std::filesystem::path(homeFolder()) / ".local" / "share";
}

// Makes `folder` with its parents. An empty text, or why it cannot be had.
std::string makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return "";
  if (std::filesystem::exists(folder, error)) return "a file of that name is in the way";
  std::filesystem::create_directories(folder, error);
  if (error) return error.message();
  if (!std::filesystem::is_directory(folder, error)) return "it could not be made";
  return "";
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
    // A later entry overwrites an earlier one, so the last in the text wins.
    value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  }
  if (value.rfind("$HOME", 0) == 0) {
    // "$HOME/Papers" with the home /home/u leaves "/Papers" here and gives /home/u/Papers.
    const std::string rest = value.substr(5);
    if (rest.empty() || rest == "/") return "";  // the entry is disabled
    value = home + rest;
  }
  if (value.empty() || value.front() != '/') return "";
  return value;
}

std::string xdgDocumentsFolder() {
  const std::string home = homeFolder();
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    std::ifstream file(config + "/user-dirs.dirs");
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      // The folder named need not exist, as programFolder makes missing parents; the guess at
      // Documents below is taken only if it is there.
      const std::string entry = documentsEntry(text.str(), home);
      if (!entry.empty()) return entry;
    }
  }
  if (!home.empty() && isFolder(home + "/Documents")) return home + "/Documents";
  return home;
}

TProgramFolder programFolder(const std::filesystem::path& documents) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::absolute(documents, error) / programFolderName;
  // Asked before makeFolder runs, since afterwards an old folder and a new one look the same.
  const bool wantedExisted = std::filesystem::is_directory(wanted, error);
  const std::string problem = makeFolder(wanted);
  if (problem.empty()) return TProgramFolder{wanted, "", !wantedExisted};
  const std::filesystem::path fallback = dataHome() / programFolderName;
  std::string warning = "cannot use the program folder '" + wanted.string() + "' (" + problem +
                        "); programs are kept in '" + fallback.string() + "'";
  const bool fallbackExisted = std::filesystem::is_directory(fallback, error);
  const std::string fallbackProblem = makeFolder(fallback);
  if (!fallbackProblem.empty()) warning += ", which cannot be made either (" + fallbackProblem + ")";
  // The fallback path is returned even when it could not be made; `made` is then false and the
  // warning carries both reasons.
  return TProgramFolder{fallback, warning, !fallbackExisted && fallbackProblem.empty()};
}

}  // namespace tundrix
