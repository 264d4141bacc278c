#pragma once
// What the machine is told when it starts.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tundrix {

struct TStartOptions {
  std::optional<uint32_t> seed;  // the random generator's state instead of one from the clock
  // A program file (any path) loaded at start-up as LOAD reads files, and
  // run at once when `runProgramFile` is set.
  std::optional<std::filesystem::path> programFile{};
  bool runProgramFile = false;
  // A browser page, hidden, shown, reloaded and left many times a day:
  // - leaving or hiding it autosaves only a program that changed since it
  //   was loaded, saved or autosaved, so that AUTOSAVE is never replaced by
  //   a program that is in its file already;
  // - a start that finds an AUTOSAVE says so under the banner.
  bool pageSession = false;
};

}  // namespace tundrix
