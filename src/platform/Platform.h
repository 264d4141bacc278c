#pragma once
// What the core asks of the machine it runs on. A host implements it (the SDL
// window, the scripted headless machine, the browser page); the core never
// sees how. Every operation has a default: the clock and the memory figure
// are the real ones, the rest do nothing (no key held, a display that is
// always ready and shows nothing, an empty clipboard), so that a stand-in for
// tests overrides only what it uses. The hosts override everything but the
// clock and the memory figure.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tundrix {

// Key names are the virtual-key numbers of the classic PC keyboard layout.
namespace vk {
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int shift = 16;
constexpr int alt = 18;
constexpr int escape = 27;
constexpr int space = 32;
constexpr int control = 17;
constexpr int pageUp = 33;
constexpr int pageDown = 34;
constexpr int end = 35;
constexpr int home = 36;
constexpr int left = 37;
constexpr int up = 38;
constexpr int right = 39;
constexpr int down = 40;
constexpr int printScreen = 44;
constexpr int insert = 45;
constexpr int del = 46;
constexpr int digit0 = 48;  // to 57
constexpr int letterA = 65;  // to 90
constexpr int f1 = 112;      // to F12, 123
constexpr int f3 = f1 + 2;
constexpr int f5 = f1 + 4;
constexpr int oem1 = 186;    // ; :
constexpr int oemPlus = 187;
constexpr int oemComma = 188;
constexpr int oemMinus = 189;
constexpr int oemPeriod = 190;
constexpr int oem2 = 191;  // / ?
constexpr int oem3 = 192;  // ` ~
constexpr int oem4 = 219;  // [
constexpr int oem5 = 220;  // backslash |
constexpr int oem6 = 221;  // ]
constexpr int oem7 = 222;  // ' "
constexpr int oem102 = 226;  // the key beside the left Shift of a European keyboard (< > | on a German one)
}  // namespace vk

constexpr int screenWidth = 320;
constexpr int screenHeight = 180;
constexpr int screenPixels = screenWidth * screenHeight;
constexpr int pictureScale = 4;
constexpr int pictureWidth = screenWidth * pictureScale;    // 1280
constexpr int pictureHeight = screenHeight * pictureScale;  // 720

// A reading of the wall clock.
struct TWallTime {
  int64_t milliseconds = 0;  // since 1 January 1970, UTC
  int32_t localOffset = 0;   // seconds the local time is ahead of UTC
  // Milliseconds since 1 January 1970 on the local calendar and clock.
  int64_t localMilliseconds() const { return milliseconds + int64_t{localOffset} * 1000; }
};

class TPlatform {
 public:
  virtual ~TPlatform() = default;

  // Whether the key is held at this moment.
  virtual bool keyHeld(int /*virtualKey*/) { return false; }
  // What a held key types by the user's keyboard layout, where the host
  // heard it as text when the key went down: a printable ASCII character,
  // or `typesNothing` (a dead key, a character the font has not). Nothing
  // where the machine's own key table decides: no text was heard, the key
  // went down with Ctrl or Alt, or it types a letter (whose case Shift
  // decides, as the key table says).
  static constexpr uint8_t typesNothing = 0;
  virtual std::optional<uint8_t> layoutCharacter(int /*virtualKey*/) { return std::nullopt; }
  // False while the display cannot be drawn to (the window is minimised).
  virtual bool deviceReady() { return true; }
  // Shows a 320 x 180 picture of 0x00RRGGBB pixels, scaled by 4.
  virtual void present(const uint32_t* /*screen*/) {}
  // The same, told that only the `rowCount` rows from `firstRow` may differ
  // from the picture presented before (none when the count is 0): a host that
  // keeps that picture may take only them.
  virtual void presentRows(const uint32_t* screen, int /*firstRow*/, int /*rowCount*/) { present(screen); }
  // Clears the display to one colour (0x00RRGGBB).
  virtual void clearScene(uint32_t /*color*/) {}
  // Offers a 320 x 180 picture, scaled by 4, on the clipboard.
  virtual void setClipboardImage(const uint32_t* /*screen*/) {}
  // The text on the clipboard (empty when it holds none, or a picture), lines
  // ending in LF; and putting a text there. Whichever of a text and a
  // picture was put there last is what the clipboard holds.
  virtual std::u16string clipboardText() { return {}; }
  virtual void setClipboardText(const std::u16string& /*text*/) {}
  // Alt+Tab: leave full screen; the device is lost until the window is restored.
  virtual void leaveFullscreen() {}
  // Back to full screen after the window was restored.
  virtual void goFullscreen() {}
  // Handles waiting window events; used while the editor waits inside a tick.
  virtual void processMessages() {}
  // Asks the window to close; it closes once the current tick has returned.
  virtual void requestClose() { closeRequested_ = true; }
  virtual bool closeRequested() const { return closeRequested_; }
  // The folder that stands for the user's documents folder (by default the
  // current folder).
  virtual std::string documentsPath() { return "."; }
  // A slice of the program has run long: keep the window alive (its events,
  // the clipboard, the key states) without starting a tick.
  virtual void keepAlive() {}
  // False where events arrive only between ticks (a browser page, whose
  // script must return first): there a slice that runs long goes on at the
  // next tick from where it stopped, and LIST's pause waits for Space to be
  // let go over ticks, instead of waiting inside one.
  virtual bool waitsInsideTick() const { return true; }
  // One line for the person who started the machine (standard error).
  virtual void warn(const std::string& line);
  // The wall clock now (the system's clock and time zone).
  virtual TWallTime wallTime();
  // The bytes the allocator has handed out and not yet taken back.
  virtual uint64_t memoryInUse();
  // One tick of sound to play after what was queued before: 720 samples of
  // 48,000 a second, mono. Every tick queues its samples, silent or not.
  virtual void queueSound(std::span<const int16_t> /*samples*/) {}

 private:
  bool closeRequested_ = false;
};

}  // namespace tundrix
