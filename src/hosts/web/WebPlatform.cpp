#include "hosts/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "hosts/web/ChangedArea.h"
#include "hosts/web/WebKeys.h"
#include "platform/TypedKeys.h"
#include "screen/Fullscreen320.h"
#include "sound/SoundChip.h"
#include "values/Text.h"

// The page's side: the canvas, the clipboard (tundrix-page.js).
EM_JS(void, jsShowPicture, (const uint8_t* rgba, int x, int y, int width, int height),
      { TundrixPage.showPicture(rgba, x, y, width, height); });
EM_JS(void, jsCopyPicture, (const uint8_t* rgba, int width, int height),
      { TundrixPage.copyPicture(rgba, width, height); });
EM_JS(void, jsCopyText, (const char* utf8), { TundrixPage.copyText(UTF8ToString(utf8)); });
// sound.js
EM_JS(void, jsPlaySound, (const int16_t* samples, int count), { TundrixPage.playSound(samples, count); });

namespace tundrix::web {

namespace {

void toCanvasPixels(const uint32_t* screen, size_t count, uint8_t* rgba) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = screen[i];
    rgba[4 * i] = static_cast<uint8_t>(pixel >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixel >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixel);
    rgba[4 * i + 3] = 0xFF;
  }
}

}  // namespace

TWebPlatform::TWebPlatform()
    : presented_(screenPixels), shownScreen_(screenPixels), canvasPixels_(static_cast<size_t>(screenPixels) * 4) {}

bool TWebPlatform::keyHeld(int virtualKey) { return keys_.held(virtualKey); }

void TWebPlatform::present(const uint32_t* screen) { presentRows(screen, 0, screenHeight); }

// Only the rows that may have changed are taken: an idle machine's tick
// copies nothing, and the picture is compared only where it may differ.
void TWebPlatform::presentRows(const uint32_t* screen, int firstRow, int rowCount) {
  if (deviceLost_) {
    presentedIsPicture_ = false;
    return;
  }
  if (!std::exchange(presentedIsPicture_, true)) {
    firstRow = 0;
    rowCount = screenHeight;
  }
  if (rowCount <= 0) return;
  const ptrdiff_t from = static_cast<ptrdiff_t>(firstRow) * screenWidth;
  const ptrdiff_t to = static_cast<ptrdiff_t>(firstRow + rowCount) * screenWidth;
  std::copy(screen + from, screen + to, presented_.begin() + from);
  pendingTop_ = std::min(pendingTop_, firstRow);
  pendingBottom_ = std::max(pendingBottom_, firstRow + rowCount);
  presentPending_ = true;
}

void TWebPlatform::clearScene(uint32_t color) {
  if (deviceLost_) return;
  std::fill(presented_.begin(), presented_.end(), color);
  presentedIsPicture_ = false;
  pendingTop_ = 0;
  pendingBottom_ = screenHeight;
  presentPending_ = true;
}

bool TWebPlatform::showPresented() {
  if (!std::exchange(presentPending_, false)) return false;
  const int top = std::exchange(pendingTop_, screenHeight);
  const int bottom = std::exchange(pendingBottom_, 0);
  if (!shownOnce_) {
    shownScreen_ = presented_;
    show();
    return true;
  }
  const ptrdiff_t from = static_cast<ptrdiff_t>(top) * screenWidth;
  std::optional<TArea> changed =
      changedArea(shownScreen_.data() + from, presented_.data() + from, screenWidth, bottom - top);
  if (!changed) return true;
  changed->y += top;
  const ptrdiff_t first = static_cast<ptrdiff_t>(changed->y) * screenWidth;
  const ptrdiff_t last = first + static_cast<ptrdiff_t>(changed->height) * screenWidth;
  std::copy(presented_.begin() + first, presented_.begin() + last, shownScreen_.begin() + first);
  show(*changed);
  return true;
}

// Only the rows of the area are converted and handed over: a blinking
// cursor changes one cell.
void TWebPlatform::show(const TArea& area) {
  shownOnce_ = true;
  const size_t first = static_cast<size_t>(area.y) * screenWidth;
  const size_t count = static_cast<size_t>(area.height) * screenWidth;
  toCanvasPixels(shownScreen_.data() + first, count, canvasPixels_.data() + 4 * first);
  jsShowPicture(canvasPixels_.data(), area.x, area.y, area.width, area.height);
}

void TWebPlatform::goFullscreen() {
  deviceLost_ = false;
  if (shownOnce_) show();
}

// The picture goes on the clipboard as the window puts it there: 1280 x 720.
// Whether the browser lets the page do it is the browser's to say.
void TWebPlatform::setClipboardImage(const uint32_t* screen) {
  std::vector<uint32_t> picture(static_cast<size_t>(pictureWidth) * pictureHeight);
  scalePicture(screen, picture.data());
  std::vector<uint8_t> rgba(picture.size() * 4);
  toCanvasPixels(picture.data(), picture.size(), rgba.data());
  clipboardText_.clear();
  jsCopyPicture(rgba.data(), pictureWidth, pictureHeight);
}

// Kept here as well, so that the machine pastes what it copied even where
// the browser refuses the page the desktop's clipboard.
void TWebPlatform::setClipboardText(const std::u16string& text) {
  clipboardText_ = text;
  jsCopyText(utf8FromText(text).c_str());
}

// One tick of silence ends what the page's audio plays; the silent ticks
// after it are not handed over, so a quiet machine costs the page nothing,
// and the audio's queue starts afresh with the next sound.
void TWebPlatform::queueSound(std::span<const int16_t> samples) {
  if (!soundHeard_) return;
  const bool quiet = silent(samples);
  if (quiet && quietHandedOver_) return;
  quietHandedOver_ = quiet;
  jsPlaySound(samples.data(), static_cast<int>(samples.size()));
}

void TWebPlatform::hearSound(bool heard) {
  soundHeard_ = heard;
  quietHandedOver_ = true;
}

bool TWebPlatform::pressKey(const std::string& code, const std::string& key, bool control, bool alt, bool meta) {
  if (heldByPlace_.contains(code)) return true;  // the browser's repeat
  const std::optional<int> virtualKey = virtualKeyOf(code, key);
  if (!virtualKey) return false;
  return pressAt(code, *virtualKey, layoutCharacterOf(code, key, control, alt, meta));
}

void TWebPlatform::releaseKey(const std::string& code) { releaseAt(code); }

// The pad's keys have places of their own: a pad key and a keyboard's key of
// the same name are held apart.
void TWebPlatform::padKey(const std::string& code, bool down) {
  const std::string place = "pad " + code;
  if (!down) {
    releaseAt(place);
  } else if (const std::optional<int> virtualKey = virtualKeyOf(code, "")) {
    pressAt(place, *virtualKey);
  }
}

bool TWebPlatform::pressAt(const std::string& place, int virtualKey, std::optional<uint8_t> typed) {
  if (!heldByPlace_.emplace(place, virtualKey).second) return true;
  keys_.press(virtualKey, typed);
  return true;
}

void TWebPlatform::releaseAt(const std::string& place) {
  const auto held = heldByPlace_.find(place);
  if (held == heldByPlace_.end()) return;
  const int virtualKey = held->second;
  heldByPlace_.erase(held);
  // Two places may stand for one key (both Shift keys): it is up when both are.
  for (const auto& [other, otherKey] : heldByPlace_) {
    if (otherKey == virtualKey) return;
  }
  keys_.release(virtualKey);
}

// Shift stays down while the key is seen let go, as a typist's does. The
// keys typed have places of their own, so that a Shift held on the keyboard
// stays held. The key types the character itself (a brace on a bracket's
// key); a letter is typed by the key table, as a capital.
void TWebPlatform::typeCharacter(char32_t character) {
  const std::optional<TTypedKey> typed = typedKeyOf(character);
  if (!typed) return;
  const char32_t plain = plainCharacter(character);
  const bool letter = (plain >= U'a' && plain <= U'z') || (plain >= U'A' && plain <= U'Z');
  const std::optional<uint8_t> asTyped =
      letter || plain < U' ' ? std::nullopt : std::optional<uint8_t>(static_cast<uint8_t>(plain));
  if (typed->shift) pressAt("typed Shift", vk::shift);
  pressAt("typed key", typed->key, asTyped);
  releaseAt("typed key");
  if (typed->shift) releaseAt("typed Shift");
}

void TWebPlatform::keysForTick() { keys_.beforeTick(); }

void TWebPlatform::keysRead() { keys_.polled(); }

bool TWebPlatform::anyKeyHeld() const { return keys_.anyHeld(); }

void TWebPlatform::releaseAllKeys() {
  heldByPlace_.clear();
  keys_.releaseAll();
}

// Lines end in LF, whatever ended them where the text was copied.
void TWebPlatform::pasted(const std::string& utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      text.push_back('\n');
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      text.push_back(utf8[i]);
    }
  }
  clipboardText_ = textFromUtf8(text);
}

}  // namespace tundrix::web
