#pragma once
// A platform for tests: keys are held by hand, presents are counted.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tundrix::testing {

class FakePlatform : public TPlatform {
 public:
  std::set<int> held;
  bool ready = true;
  bool closing = false;
  int presents = 0;
  int leftFullscreen = 0;
  int wentFullscreen = 0;
  std::vector<uint32_t> presented;
  std::vector<uint32_t> clipboard;
  std::string documents = ".";

  bool keyHeld(int virtualKey) override { return held.count(virtualKey) != 0; }
  bool deviceReady() override { return ready; }
  void present(const uint32_t* screen) override {
    ++presents;
    presented.assign(screen, screen + screenPixels);
  }
  void clearScene(uint32_t color) override { presented.assign(screenPixels, color); }
  void setClipboardImage(const uint32_t* screen) override { clipboard.assign(screen, screen + screenPixels); }
  void leaveFullscreen() override { ++leftFullscreen; }
  void goFullscreen() override { ++wentFullscreen; }
  void processMessages() override {}
  void requestClose() override { closing = true; }
  bool closeRequested() const override { return closing; }
  std::string documentsPath() override { return documents; }
};

}  // namespace tundrix::testing
