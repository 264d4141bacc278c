#pragma once
// The desktop's keys for sharing what the screen shows: F8 writes a 1280 x 720
// PNG into Screenshots/ of the program folder, F9 starts and stops an
// animated GIF in Recordings/. Files are named from the local date and time
// ("2026-12-13 14.05.09.png"); a name already taken gets " 2", " 3", ...

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "hosts/gif/GifRecorder.h"

namespace tundrix {

// What a key did: a line for the window's title or standard error, and in
// short for a notice over the picture (a headline and, for a failure, why).
struct TCaptureNotice {
  bool failed = false;
  std::string text;
  std::string headline;
  std::string reason;
};

// "2026-12-13 14.05.09" for a moment, in local time.
std::string captureStem(std::time_t moment);

// `folder`/STEM.EXTENSION, or STEM 2.EXTENSION, ... : the first not taken.
std::filesystem::path untakenPath(const std::filesystem::path& folder, const std::string& stem,
                                  const std::string& extension);

class TScreenCapture {
 public:
  using TClock = std::function<std::time_t()>;

  explicit TScreenCapture(TClock clock = [] { return std::time(nullptr); });

  // F8: the picture (320 x 180) scaled by 4.
  TCaptureNotice screenshot(const std::filesystem::path& programFolder, const uint32_t* screen);
  // F9: starts a recording, or ends the one going on.
  TCaptureNotice switchRecording(const std::filesystem::path& programFolder);
  // Every tick, with the picture shown. A notice when the recording ended by
  // itself (its time was up, or the disk refused it).
  std::optional<TCaptureNotice> tick(const uint32_t* screen);
  bool recording() const { return recorder_.recording(); }

 private:
  TCaptureNotice stopRecording();

  TClock clock_;
  TGifRecorder recorder_;
  std::string recordingName_;
};

}  // namespace tundrix
