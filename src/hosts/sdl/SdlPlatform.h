#pragma once
// The machine behind an SDL window: key states from SDL's keyboard state,
// the 320 x 180 picture scaled by the renderer, window state changes for the
// form, and Print Screen through the X11 clipboard. The desktop's own keys
// (full screen or window, screenshot, recording, muting) never reach the
// machine. Its sound plays on the default audio device.

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/Loader.h"
#include "platform/Platform.h"
#include "hosts/sdl/SdlMain.h"
#include "hosts/sdl/SdlNotice.h"
#include "hosts/sdl/SdlSound.h"
#include "hosts/sdl/X11Clipboard.h"

namespace tundrix {

struct TSdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

template <typename T>
using TSdlPtr = std::unique_ptr<T, TSdlDeleter>;

class TSdlPlatform final : public TPlatform {
 public:
  // Opens the window, its renderer and the texture the picture goes into;
  // nullptr with `error` set when one of them cannot be made. SDL's video
  // must be initialised.
  static std::unique_ptr<TSdlPlatform> open(const TWindowOptions& options, std::string& error);

  TSdlPlatform(const TWindowOptions& options, TSdlPtr<SDL_Window> window, TSdlPtr<SDL_Renderer> renderer,
               TSdlPtr<SDL_Texture> texture);

  bool keyHeld(int virtualKey) override;
  std::optional<uint8_t> layoutCharacter(int virtualKey) override;
  bool deviceReady() override;
  void present(const uint32_t* screen) override;
  void clearScene(uint32_t color) override;
  void setClipboardImage(const uint32_t* screen) override;
  std::u16string clipboardText() override;
  void setClipboardText(const std::u16string& text) override;
  void leaveFullscreen() override;
  void goFullscreen() override;
  void processMessages() override;
  void requestClose() override { closeRequested_ = true; }
  bool closeRequested() const override { return closeRequested_; }
  std::string documentsPath() override;
  void queueSound(std::span<const int16_t> samples) override { sound_.queue(samples); }

  void keepAlive() override { pumpEvents(); }

  // Handles the window events that arrived and serves the clipboard. A
  // signal that ends the machine makes the window close.
  void pumpEvents();
  // Whether the desktop asked the window to close since the last call.
  bool takeCloseRequest() { return std::exchange(desktopClose_, false); }
  // The window states the form has not been told of yet, oldest first. They
  // wait for the main loop so that the form never hears of them inside a tick.
  std::vector<TWindowState> takeStateChanges();

  // F8 and F9 pressed since the last call, oldest first: the main loop
  // carries them out between ticks.
  enum class TDesktopKey { screenshot, recording };
  std::vector<TDesktopKey> takeDesktopKeys() { return std::exchange(desktopKeys_, {}); }
  // The 320 x 180 picture the window shows (a cleared scene as its colour).
  const uint32_t* shownPicture() const { return shownScreen_.data(); }
  bool windowed() const { return windowed_; }
  // F10 mutes and unmutes; the machine's sound goes on as silence.
  bool muted() const { return sound_.muted(); }
  TSdlSound::TReport soundReport() { return sound_.report(); }
  void setTitle(const std::string& title);
  // Shows the rows of a notice over the picture for a moment.
  void showNotice(const std::vector<std::string>& rows);

 private:
  using TClock = std::chrono::steady_clock;

  // Up to two physical keys stand for one virtual key (left and right Shift).
  struct TKeyBinding {
    SDL_Scancode first = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
  };

  void bindKeys();
  void bindPunctuation();
  void bindEditingKeys();
  void bind(int virtualKey, SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN);
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& event);
  void handleTextInput(const SDL_TextInputEvent& event);
  std::optional<uint8_t> typedByLayout(const char* utf8, SDL_Scancode place) const;
  bool boundToLetter(SDL_Scancode place) const;
  void switchFullscreen();
  void handleWindowEvent(const SDL_WindowEvent& event);
  void changeState(TWindowState state);
  void checkPendingMinimize();
  bool drawable() const;
  void settle();
  bool settling();
  void redraw();
  void showTexture();
  void showColor(uint32_t color);
  SDL_Rect pictureRect() const;

  TWindowOptions options_;
  bool windowed_;
  bool windowSized_;  // the window has had its own size once
  // Alt+Enter switched the window: Enter stays unseen until it is let go.
  bool enterTaken_ = false;
  std::string title_;
  std::vector<TDesktopKey> desktopKeys_;
  TSdlPtr<SDL_Window> window_;
  TSdlPtr<SDL_Renderer> renderer_;
  TSdlPtr<SDL_Texture> texture_;
  TSdlNotice notice_;
  TX11Clipboard clipboard_;
  TSdlSound sound_;
  const Uint8* keyboard_;
  std::array<TKeyBinding, 256> keys_{};
  // What each key held typed by the user's layout, by its place: the text
  // heard when it went down (TPlatform::layoutCharacter). A key that went
  // down without Ctrl or Alt waits for its text in the same pump of events.
  std::array<std::optional<uint8_t>, SDL_NUM_SCANCODES> layoutTyped_{};
  SDL_Scancode awaitingText_ = SDL_SCANCODE_UNKNOWN;
  bool closeRequested_ = false;
  bool desktopClose_ = false;
  bool minimized_ = false;
  bool hidden_ = false;
  // After leaveFullscreen, until the desktop reports the window minimised.
  std::optional<TClock::time_point> minimizeDeadline_;
  // After a change of the window's size or state: until then every present
  // draws the picture again, changed or not. A window manager may finish the
  // change after SDL has stopped waiting for it, and the window then grows
  // without an event of SDL's that asks for the picture again.
  std::optional<TClock::time_point> settleDeadline_;
  // What the window shows: the texture, or one colour after clearScene.
  std::optional<uint32_t> shownColor_ = 0x000000;
  // The picture in the texture.
  std::vector<uint32_t> shownScreen_;
  std::vector<TWindowState> stateChanges_;
};

}  // namespace tundrix
