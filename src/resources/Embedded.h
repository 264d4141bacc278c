#pragma once
// Files built into the program, so that it works the same from a build tree,
// an installed copy and a browser: the example programs with their data
// files, the lessons of the course and the help pages.

#include <span>
#include <string_view>
#include <vector>

namespace tundrix {

struct TEmbeddedFile {
  const char* name;  // the file's name, without a folder
  std::string_view bytes;
};

// examples/: the programs and the files they read.
std::span<const TEmbeddedFile> exampleFiles();
// tutorial/: the lessons, in the order of their names.
std::span<const TEmbeddedFile> lessonFiles();
// help/: the help pages, in the order of their names.
std::span<const TEmbeddedFile> helpFiles();

// The lines of a built-in text file: split at each LF, with the CR before it
// dropped.
inline std::vector<std::string_view> embeddedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace tundrix
