#pragma once
// A platform for tests: keys are held by hand, every call to the machine is
// counted and its last picture kept; the clock and the memory figure are the
// real ones unless a test fixes them.

#include <algorithm>
#include <map>
#include <optional>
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
  int clipboardCopies = 0;
  int leftFullscreen = 0;
  int wentFullscreen = 0;
  int clears = 0;
  uint32_t clearedTo = 0;
  std::vector<uint32_t> presented;
  std::vector<uint32_t> clipboard;
  // The order of the calls that show or hand over the picture or leave the
  // screen: "present", "clipboard", "leave", "go".
  std::vector<std::string> events;
  std::string documents = ".";
  std::optional<TWallTime> clock;
  std::optional<uint64_t> memory;

  // What a held key types by the layout (TPlatform::layoutCharacter).
  std::map<int, uint8_t> layout;

  bool keyHeld(int virtualKey) override { return held.count(virtualKey) != 0; }
  std::optional<uint8_t> layoutCharacter(int virtualKey) override {
    const auto found = layout.find(virtualKey);
    if (found == layout.end() || !keyHeld(virtualKey)) return std::nullopt;
    return found->second;
  }
  bool deviceReady() override { return ready; }
  void present(const uint32_t* screen) override {
    ++presents;
    presented.assign(screen, screen + screenPixels);
    events.push_back("present");
  }
  // The rows the last present said may differ from the picture before it.
  int changedFirstRow = 0;
  int changedRowCount = screenHeight;
  void presentRows(const uint32_t* screen, int firstRow, int rowCount) override {
    changedFirstRow = firstRow;
    changedRowCount = rowCount;
    present(screen);
  }
  void clearScene(uint32_t color) override {
    ++clears;
    clearedTo = color;
    presented.assign(screenPixels, color);
  }
  void setClipboardImage(const uint32_t* screen) override {
    ++clipboardCopies;
    clipboard.assign(screen, screen + screenPixels);
    events.push_back("clipboard");
  }
  void leaveFullscreen() override {
    ++leftFullscreen;
    events.push_back("leave");
  }
  void goFullscreen() override {
    ++wentFullscreen;
    events.push_back("go");
  }
  void requestClose() override { closing = true; }
  bool closeRequested() const override { return closing; }
  std::string documentsPath() override { return documents; }
  std::u16string clipboardText() override { return clipboardTextHeld; }
  void setClipboardText(const std::u16string& text) override { clipboardTextHeld = text; }
  TWallTime wallTime() override { return clock ? *clock : TPlatform::wallTime(); }
  uint64_t memoryInUse() override { return memory ? *memory : TPlatform::memoryInUse(); }
  // Every tick of sound queued, one after another.
  std::vector<int16_t> sound;
  void queueSound(std::span<const int16_t> samples) override { sound.insert(sound.end(), samples.begin(), samples.end()); }

  std::u16string clipboardTextHeld;
};

}  // namespace tundrix::testing
