#pragma once
// The machine with no window: key states set by a script, a display that only
// keeps the last picture, a clipboard that keeps one picture. TScriptRunner
// drives a TForm1 on it through the steps of a script.

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/Loader.h"
#include "platform/Platform.h"
#include "hosts/capture/ScreenCapture.h"
#include "hosts/headless/Script.h"
#include "screen/Fullscreen320.h"
#include "sound/SoundTape.h"

namespace tundrix {

class THeadlessPlatform : public TPlatform {
 public:
  explicit THeadlessPlatform(std::string documents);

  bool keyHeld(int virtualKey) override;
  std::optional<uint8_t> layoutCharacter(int virtualKey) override;
  bool deviceReady() override { return !deviceLost_; }
  void present(const uint32_t* screen) override;
  void clearScene(uint32_t color) override;
  void setClipboardImage(const uint32_t* screen) override;
  std::u16string clipboardText() override { return clipboardText_.value_or(std::u16string()); }
  void setClipboardText(const std::u16string& text) override;
  void leaveFullscreen() override { deviceLost_ = true; }
  void goFullscreen() override { deviceLost_ = false; }
  void processMessages() override;
  void requestClose() override { closeRequested_ = true; }
  bool closeRequested() const override { return closeRequested_; }
  std::string documentsPath() override { return documents_; }
  void queueSound(std::span<const int16_t> samples) override {
    if (keepingSound_) sound_.append(samples);
  }

  // The desktop asks the window to close (the script's `close`).
  void askToClose() { desktopClose_ = true; }
  bool closeAsked() const { return desktopClose_; }
  bool takeCloseRequest() { return std::exchange(desktopClose_, false); }

  // `character`: what the key types by the layout while it is held (0: the
  // key table decides).
  void setKey(int virtualKey, bool held, char character = 0);
  // Whether the script holds the key, the desktop's own keys too.
  bool keyDown(int virtualKey) const;
  void releaseAllKeys() {
    keys_.fill(false);
    layoutCharacters_.fill(0);
  }
  // The window is minimised: the device is lost until full screen comes back.
  void loseDevice() { deviceLost_ = true; }
  // What processMessages does: carry out the script's next step.
  void onMessages(std::function<void()> handler) { messageHandler_ = std::move(handler); }

  // The last presented (or cleared) 320 x 180 picture.
  const TPixelMap& picture() const { return picture_; }
  int presentCount() const { return presentCount_; }
  // What Print Screen put on the clipboard, if it ever did.
  const std::optional<TPixelMap>& clipboardImage() const { return clipboard_; }
  // Every tick of sound the machine made since keepSound; a script that
  // writes the sound asks for it, so that one that never does can run for
  // ever without the machine growing.
  void keepSound() { keepingSound_ = true; }
  const TSoundTape& sound() const { return sound_; }

 private:
  std::string documents_;
  std::array<bool, 256> keys_{};
  std::array<char, 256> layoutCharacters_{};
  bool deviceLost_ = false;
  bool closeRequested_ = false;
  bool desktopClose_ = false;
  TPixelMap picture_{};
  int presentCount_ = 0;
  // One of the two at a time: the last one put there.
  std::optional<TPixelMap> clipboard_;
  std::optional<std::u16string> clipboardText_;
  std::function<void()> messageHandler_;
  bool keepingSound_ = false;
  TSoundTape sound_;
};

// Carries out a script's steps on a window. While the editor waits inside a
// tick and lets messages through, each message call carries out the next step.
class TScriptRunner {
 public:
  TScriptRunner(TForm1& form, THeadlessPlatform& platform, std::vector<TStep> steps, std::ostream& out);
  ~TScriptRunner();
  TScriptRunner(const TScriptRunner&) = delete;
  TScriptRunner& operator=(const TScriptRunner&) = delete;

  // The window's first paint, every step, then the window closes.
  // False after a script error.
  bool run();

  // The start-up, before the first step.
  void start();
  // Carries out steps until the script ends, fails or the window is asked to close.
  void runSteps();
  // The window closes once the current tick has returned.
  void finish();
  // The step taken when the editor lets messages through inside a tick; with
  // no steps left (or a close waiting for the tick to return), every key is
  // let go.
  void nestedStep();

  const std::optional<TScriptError>& error() const { return error_; }

 private:
  bool ended() const;
  // One unit of the current step: a tick of a `tick` or `idle` step, or the
  // whole of any other step.
  void stepOnce();
  void carryOut(const TStep& step);
  bool tickOfIdle(const TStep& step);
  void pressKey(int key, char character);
  void tick();
  void printScreen();
  void writePicture(const TStep& step, const TPixelMap& screen);
  void putTextOnClipboard(const TStep& step);
  void writeClipboardText(const TStep& step);
  void writeSound(const TStep& step);
  void fail(const TStep& step, std::string message);

  TForm1& form_;
  THeadlessPlatform& platform_;
  std::vector<TStep> steps_;
  std::ostream& out_;
  size_t next_ = 0;
  uint64_t ticksIntoStep_ = 0;
  std::optional<TScriptError> error_;
  TScreenCapture capture_;
};

}  // namespace tundrix
