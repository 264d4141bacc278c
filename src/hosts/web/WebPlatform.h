#pragma once
// The machine in a browser page: key states from the page's key events, the
// 320 x 180 picture drawn into the page's canvas, the clipboard through the
// page (a paste event's text, the Clipboard API for what the machine copies)
// and the program folder in the browser's storage. Events reach the machine
// only between ticks, so it never waits inside one.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/web/ChangedArea.h"
#include "platform/Platform.h"
#include "platform/TickDriver.h"

namespace tundrix::web {

// Where the browser's storage is mounted: the folder that stands for the
// user's documents folder.
inline constexpr const char* documentsFolder = "/documents";

class TWebPlatform final : public TPlatform {
 public:
  TWebPlatform();

  bool keyHeld(int virtualKey) override;
  std::optional<uint8_t> layoutCharacter(int virtualKey) override { return keys_.typed(virtualKey); }
  bool deviceReady() override { return !deviceLost_; }
  void present(const uint32_t* screen) override;
  void presentRows(const uint32_t* screen, int firstRow, int rowCount) override;
  void clearScene(uint32_t color) override;
  void setClipboardImage(const uint32_t* screen) override;
  std::u16string clipboardText() override { return clipboardText_; }
  void setClipboardText(const std::u16string& text) override;
  void leaveFullscreen() override { deviceLost_ = true; }
  void goFullscreen() override;
  void processMessages() override {}
  void requestClose() override { closeRequested_ = true; }
  bool closeRequested() const override { return closeRequested_; }
  std::string documentsPath() override { return documentsFolder; }
  bool waitsInsideTick() const override { return false; }
  void queueSound(std::span<const int16_t> samples) override;

  // Whether the page plays the machine's sound: its audio has started (after
  // the first key or click) and is not muted. Until it does, the ticks of
  // sound are dropped.
  void hearSound(bool heard);

  // A key of the page went down or up; `code` is its place, `key` what it
  // types (with Ctrl, Alt or Meta held as told). False for a key the machine
  // has no use for.
  bool pressKey(const std::string& code, const std::string& key, bool control, bool alt, bool meta);
  void releaseKey(const std::string& code);
  // A key of the page's pad went down or up; `code` names it as a
  // keyboard's key is named.
  void padKey(const std::string& code, bool down);
  // A character of a text typed into the page (a phone's keyboard): its key
  // is tapped, with Shift where it needs it. Characters no key types are left.
  void typeCharacter(char32_t character);
  // The page lost the keyboard: no key stays held, and no key heard is seen.
  void releaseAllKeys();
  // A tick is about to read the keys: what it sees of the keys heard.
  void keysForTick();
  // A tick has read the keys: those let go before any tick saw them held
  // are up from now on.
  void keysRead();
  // Some key is down, or heard and not yet seen by a tick.
  bool anyKeyHeld() const;
  // The text of a paste event: what Ctrl+V gives the machine next.
  void pasted(const std::string& utf8);
  // Draws the last picture presented, if it differs from the one shown:
  // called once the ticks of a frame have run, since the page shows only
  // the last of them. False when nothing was presented since the last call.
  bool showPresented();

 private:
  // Draws the last picture (or colour) into the canvas again, all of it or
  // the part that changed.
  void show(const TArea& area = {0, 0, screenWidth, screenHeight});

  bool pressAt(const std::string& place, int virtualKey, std::optional<uint8_t> typed = std::nullopt);
  void releaseAt(const std::string& place);

  // The keys heard, handed to the ticks in order; a key let go before a tick
  // saw it stays held until one has.
  TOrderedKeyLatch keys_;
  // The machine's key each held browser key went down as, by its place: a
  // letter keeps its key when Shift changes what the key types.
  std::map<std::string, int> heldByPlace_;
  bool soundHeard_ = false;
  // The page's audio was last handed a tick of silence, or nothing yet.
  bool quietHandedOver_ = true;
  bool deviceLost_ = false;
  bool closeRequested_ = false;
  std::u16string clipboardText_;
  std::vector<uint32_t> presented_;
  bool presentPending_ = false;
  // False while `presented_` is not the machine's last picture (a colour
  // cleared it, or a picture was not taken): the next present takes every row.
  bool presentedIsPicture_ = false;
  // The rows [top, bottom) presented since the picture was last shown.
  int pendingTop_ = screenHeight;
  int pendingBottom_ = 0;
  std::vector<uint32_t> shownScreen_;
  bool shownOnce_ = false;
  // The canvas's pixels, 4 bytes each (red, green, blue, opaque).
  std::vector<uint8_t> canvasPixels_;
};

}  // namespace tundrix::web
