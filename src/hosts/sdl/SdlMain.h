#pragma once
// Runs the system in an SDL window: desktop full screen, or a resizable window.

#include <cstdint>
#include <optional>
#include <string>

#include "editor/StartOptions.h"

namespace tundrix {

// The largest scale of a window: 320 * 16 x 180 * 16 is as large as the
// largest desktops.
constexpr int largestScale = 16;

struct TWindowOptions {
  bool windowed = false;  // false: desktop full screen
  int scale = 3;          // a window of 320 * scale x 180 * scale
  bool muted = false;     // F10 unmutes
  std::optional<std::string> documents;
  TStartOptions start;
};

// Returns the exit status: 0 after EXIT or a close, 1 when no window could be made.
int runWindow(const TWindowOptions& options);

}  // namespace tundrix
