#pragma once
// Records the screen as an animated GIF while the user wants it (F9 starts
// and stops it): every second tick's picture, each screen pixel as 2 x 2,
// looping forever. A frame that shows nothing new only lengthens the one
// before; any other is written as the rectangle that changed. The file is
// written under a temporary name beside its own (NAME.part) and takes its
// name when the recording ends, so a recording cut short never looks whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hosts/gif/GifPalette.h"
#include "hosts/gif/GifWriter.h"

namespace tundrix {

class TGifRecorder {
 public:
  static constexpr int scale = 2;                 // 320x180 recorded as 640x360
  static constexpr int ticksPerFrame = 2;         // a frame every second 15 ms tick
  static constexpr int centisecondsPerFrame = 3;  // = 30 ms
  static constexpr int longestFrames = 20000;     // 10 minutes of frames; the recording ends itself
  static constexpr int longestDelay = 65535;      // centiseconds, the most one GIF frame can wait

  TGifRecorder();
  // Other limits than the real ones, so that their ends can be reached
  // quickly: the frames a recording takes, the longest delay of one frame.
  TGifRecorder(int frameLimit, int delayLimit);
  // Finishes a recording in progress as stop() does.
  ~TGifRecorder();
  TGifRecorder(const TGifRecorder&) = delete;
  TGifRecorder& operator=(const TGifRecorder&) = delete;

  // Begins a recording into `path`, which must not exist yet. False, with
  // `error` a short sentence, when it does or the file cannot be made.
  bool start(const std::filesystem::path& path, std::string& error);
  // Called on every tick with the picture shown (320 x 180 pixels
  // 0x00RRGGBB); keeps every second one, the first one included. Returns
  // false when the recording ended by itself during this call: the frame
  // limit was reached (the file is complete; lastError() is empty) or a
  // write failed (nothing is left; lastError() tells why). True otherwise,
  // also when no recording is in progress.
  bool tick(const uint32_t* screen);
  // Ends the recording and gives the file its name. False, with `error`
  // set, when it could not be written completely, when no tick came since
  // the start (nothing was recorded), or when no recording is in progress;
  // a failed recording leaves no file behind.
  bool stop(std::string& error);
  bool recording() const { return writer_.isOpen(); }
  // Why the last recording ended by itself, or failed to start or stop.
  const std::string& lastError() const { return lastError_; }
  // The ticks kept as frames since the recording began.
  int framesRecorded() const { return frames_; }

 private:
  std::string openFile(const std::filesystem::path& path);
  bool allocate();
  bool record(const uint32_t* screen);
  bool writePending();
  bool finish();
  bool moveIntoPlace();
  // Ends the recording, leaving no file behind.
  void fail(std::string message);

  int frameLimit_;
  int delayLimit_;
  TGifWriter writer_;
  std::unique_ptr<TGifColorMapper> mapper_;
  std::filesystem::path path_;
  std::filesystem::path partPath_;
  int64_t ticks_ = 0;
  int frames_ = 0;
  std::string lastError_;
  // The last frame, held back until its delay is known; it differs from the
  // frame before it in `pendingRect_`.
  std::vector<uint32_t> pending_;
  bool hasPending_ = false;
  TGifRect pendingRect_;
  int pendingDelay_ = 0;
  TGifPalette palette_;
  std::vector<uint8_t> indices_;
};

}  // namespace tundrix
