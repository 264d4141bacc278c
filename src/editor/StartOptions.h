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
};

}  // namespace tundrix
