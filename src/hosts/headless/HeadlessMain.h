#pragma once
// Runs the system with no window, driven by a script.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "editor/StartOptions.h"

namespace tundrix {

struct THeadlessOptions {
  std::string script;                    // a file, or "-" for standard input
  std::optional<std::string> documents;  // stands for the user's documents folder
  TStartOptions start;
};

// Returns the exit status: 0 after the script's end or EXIT, 2 for a script
// error (its message, naming the script's line, goes to `err`).
int runHeadless(const THeadlessOptions& options, std::ostream& out, std::ostream& err);

// Prints the compiled form of a program file, an instruction a line, or its
// compile or link error. Returns 0 for a program that compiles and links, 1
// for one that does not (the message goes to `out`), 2 when the file cannot
// be read (a message goes to `err`).
int runListing(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace tundrix
