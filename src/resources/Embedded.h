#pragma once
// Files built into the program, so that it works the same from a build tree,
// an installed copy and a browser: the example programs with their data
// files, the lessons of the course and the help pages.

#include <span>
#include <string_view>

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

}  // namespace tundrix
