#include "hosts/sdl/SdlMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "editor/Loader.h"
#include "platform/Signals.h"
#include "platform/TickDriver.h"
#include "hosts/capture/ScreenCapture.h"
#include "hosts/sdl/SdlPlatform.h"

namespace tundrix {

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto tickInterval = std::chrono::milliseconds(TForm1::timerInterval);
// Further behind than this, the ticks start again from now instead of
// catching up in a burst.
constexpr int largestLag = 4;

// How long what F8 or F9 did stays in the window's title.
constexpr auto noticeTime = std::chrono::seconds(4);

void tellWindowStates(TSdlPlatform& platform, TForm1& form) {
  for (const TWindowState state : platform.takeStateChanges()) form.FormResize(state);
}

// F8 and F9, and the recording going on, beside the machine; what they did
// shows in a notice over the picture and in the window's title (the
// machine's screen is never drawn on), a failure also on standard error.
// The title also says when F10 has muted the window.
class TDesktopKeys {
 public:
  explicit TDesktopKeys(TSdlPlatform& platform) : platform_(platform) {}

  // Between ticks, while the machine is started.
  void serve(const TEditorSystem& editor) {
    for (const TSdlPlatform::TDesktopKey key : platform_.takeDesktopKeys()) {
      if (key == TSdlPlatform::TDesktopKey::screenshot) {
        tell(capture_.screenshot(editor.workFolder, platform_.shownPicture()));
      } else {
        tell(capture_.switchRecording(editor.workFolder));
      }
    }
    if (const std::optional<TCaptureNotice> ended = capture_.tick(platform_.shownPicture())) tell(*ended);
    showTitle(editor);
  }

 private:
  void tell(const TCaptureNotice& notice) {
    if (notice.failed) platform_.warn(notice.text);
    platform_.showNotice(noticeRows(notice.headline, notice.reason));
    notice_ = notice.text;
    noticeEnd_ = TClock::now() + noticeTime;
  }

  // "Tundrix Basic - GAME - MUTED - REC - screenshot saved: ..."
  void showTitle(const TEditorSystem& editor) {
    std::string title = "Tundrix Basic";
    if (!editor.lastSave.empty()) title += " - " + narrow(editor.lastSave);
    if (platform_.muted()) title += " - MUTED";
    if (capture_.recording()) title += " - REC";
    if (!notice_.empty() && TClock::now() < noticeEnd_) title += " - " + notice_;
    platform_.setTitle(title);
  }

  TSdlPlatform& platform_;
  TScreenCapture capture_;
  std::string notice_;
  TClock::time_point noticeEnd_;
};

// Runs ticks until EXIT, a signal, or a close of the desktop's that the form
// agrees to. A close seen inside a tick waits until the tick has returned.
void runTicks(TSdlPlatform& platform, TForm1& form) {
  form.FormPaint();
  TDesktopKeys desktopKeys(platform);
  // On a fixed grid, so that ticks do not drift, unless the loop has fallen
  // more than a few ticks behind.
  TTickDriver<TClock::time_point> ticks(tickInterval);
  ticks.count(TClock::now());
  for (;;) {
    std::this_thread::sleep_until(ticks.nextDue());
    platform.pumpEvents();
    tellWindowStates(platform, form);
    if (platform.closeRequested()) break;
    if (platform.takeCloseRequest() && form.FormCloseQuery()) break;
    form.Timer3Timer();
    tellWindowStates(platform, form);
    if (platform.closeRequested()) break;
    if (const TEditorSystem* editor = form.editorSystem()) desktopKeys.serve(*editor);
    ticks.tickRan(TClock::now(), largestLag);
  }
  form.FormClose();
}

// For the tests and the benchmark of the window's sound (TUNDRIX_SOUND_REPORT).
void reportSound(const TSdlSound::TReport& report) {
  if (!report.opened) {
    std::fprintf(stderr, "tundrix: sound report: no audio device\n");
    return;
  }
  const TSoundQueue::TCounts& all = report.counts;
  const TSoundQueue::TCounts& first = report.firstSecond;
  std::fprintf(stderr,
               "tundrix: sound report: after the first second %lld underruns, %lld samples cut, %lld samples of "
               "silence padded; in all %lld, %lld and %lld\n",
               static_cast<long long>(all.underruns - first.underruns),
               static_cast<long long>(all.droppedSamples - first.droppedSamples),
               static_cast<long long>(all.paddedSamples - first.paddedSamples), static_cast<long long>(all.underruns),
               static_cast<long long>(all.droppedSamples), static_cast<long long>(all.paddedSamples));
}

// SDL falls back on drivers that show nothing when there is no display; a
// user gets one of those only by asking for it (SDL_VIDEODRIVER).
bool invisibleWithoutAsking() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool invisible =
      driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  return invisible && (asked == nullptr || *asked == '\0');
}

// An X server that has just started, or is busy accepting other clients, can
// refuse a connection for a moment; a few tries spread over a second get past it.
bool startVideo() {
  // The signals that end the machine are ours (they save the program first),
  // and the last window's close button asks the form before anything quits.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  constexpr int tries = 5;
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      if (!invisibleWithoutAsking() || attempt == tries) return true;
      SDL_Quit();
    } else if (attempt == tries) {
      return false;
    }
    SDL_Delay(200);
  }
}

int runInWindow(const TWindowOptions& options) {
  if (invisibleWithoutAsking()) {
    std::fprintf(stderr, "tundrix: no display to open a window on\n");
    return 1;
  }
  std::string error;
  const std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::open(options, error);
  if (!platform) {
    std::fprintf(stderr, "tundrix: %s\n", error.c_str());
    return 1;
  }
  TForm1 form(*platform, options.start);
  runTicks(*platform, form);
  if (const char* asked = std::getenv("TUNDRIX_SOUND_REPORT"); asked != nullptr && *asked != '\0') {
    reportSound(platform->soundReport());
  }
  return 0;
}

}  // namespace

int runWindow(const TWindowOptions& options) {
  if (options.scale < 1 || options.scale > largestScale) {
    std::fprintf(stderr, "tundrix: the scale must be from 1 to %d\n", largestScale);
    return 1;
  }
  watchEndSignals();
  if (!startVideo()) {
    std::fprintf(stderr, "tundrix: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  const int status = runInWindow(options);
  SDL_Quit();
  return status;
}

}  // namespace tundrix
