/*
 * Turns a stream of screen pictures into GIF frames, holding one frame back because its delay is
 * known only when the next different one arrives. The path is start, then tick, which thins the
 * calls and hands every second picture to record; record either lengthens the held frame or has
 * writePending pass it through the colour mapper to the writer. finish writes the last held frame,
 * closes the writer and renames the part file. Whether a recording runs is whether writer_ is
 * open, so fail, which discards the writer, also ends the recording.
 */
#include "hosts/gif/GifRecorder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "platform/Platform.h"

namespace tundrix {

namespace {

constexpr TGifRect wholeScreen{0, 0, screenWidth, screenHeight};
// A frame that only waits still needs a pixel in the file.
constexpr TGifRect onePixel{0, 0, 1, 1};
constexpr size_t rowBytes = screenWidth * sizeof(uint32_t);

const uint32_t* rowOf(const uint32_t* picture, int y) { return picture + static_cast<size_t>(y) * screenWidth; }
uint32_t* rowOf(uint32_t* picture, int y) { return picture + static_cast<size_t>(y) * screenWidth; }

bool sameRow(const uint32_t* before, const uint32_t* after, int y) {
  return std::memcmp(rowOf(before, y), rowOf(after, y), rowBytes) == 0;
}

// The smallest rectangle outside which the two pictures are the same; empty
// when they are the same everywhere.
TGifRect changedRect(const uint32_t* before, const uint32_t* after) {
  int top = 0;
  while (top < screenHeight && sameRow(before, after, top)) ++top;
  // Equal pictures must leave here: the scan for bottom has no bound of its own and stops only
  // because row top is known to differ.
  if (top == screenHeight) return {};
  int bottom = screenHeight - 1;
  while (sameRow(before, after, bottom)) --bottom;
  // These start values make row top be searched in full; later rows are searched only outside the
  // span found so far, so it can only widen. Changes at x = 10 in row 5 and x = 40 in row 7 give
  // left 10 and right 10, then right 40, and the result {10, 5, 31, 3}.
  int left = screenWidth;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint32_t* a = rowOf(before, y);
    const uint32_t* b = rowOf(after, y);
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = x;
    x = screenWidth - 1;
    while (x > right && a[x] == b[x]) --x;
    right = x;
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

void copyRect(const uint32_t* from, uint32_t* to, TGifRect rect) {
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    std::memcpy(rowOf(to, y) + rect.left, rowOf(from, y) + rect.left,
                static_cast<size_t>(rect.width) * sizeof(uint32_t));
  }
}

bool existsAt(const std::filesystem::path& path) {
  std::error_code ignored;
  // The link itself is looked at, not its target, so a dangling symbolic link also counts as a
  // taken name.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

TGifRecorder::TGifRecorder() : TGifRecorder(longestFrames, longestDelay) {}

TGifRecorder::TGifRecorder(int frameLimit, int delayLimit)
    : frameLimit_(std::max(frameLimit, 1)), delayLimit_(std::clamp(delayLimit, centisecondsPerFrame, longestDelay)) {}

TGifRecorder::~TGifRecorder() {
  std::string ignored;
  // The writer's own destructor would close the file but leave it under its part name.
  if (recording()) stop(ignored);
}

bool TGifRecorder::start(const std::filesystem::path& path, std::string& error) {
  if (recording()) {
    error = "A recording is already in progress.";
    return false;
  }
  lastError_ = openFile(path);
  if (!lastError_.empty()) {
    error = lastError_;
    return false;
  }
  path_ = path;
  ticks_ = 0;
  frames_ = 0;
  hasPending_ = false;
  return true;
}

// Makes the part file and writes the start of the GIF; an error message, or
// empty.
std::string TGifRecorder::openFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (existsAt(path)) return name + " already exists.";
  if (!allocate()) return "Not enough memory to record.";
  partPath_ = path;
  partPath_ += ".part";
  std::string reason;
  if (!writer_.open(partPath_, screenWidth * scale, screenHeight * scale, reason)) {
    return "Cannot create " + name + ": " + reason + ".";
  }
  return {};
}

// The buffers are made by the first recording and kept for the next.
bool TGifRecorder::allocate() {
  try {
    if (mapper_ == nullptr) mapper_ = std::make_unique<TGifColorMapper>();
    pending_.resize(screenPixels);
    indices_.resize(screenPixels);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TGifRecorder::tick(const uint32_t* screen) {
  if (!recording()) return true;
  if (ticks_++ % ticksPerFrame != 0) return true;
  if (!record(screen)) return false;
  if (++frames_ < frameLimit_) return true;
  finish();
  return false;
}

bool TGifRecorder::stop(std::string& error) {
  if (!recording()) {
    error = "No recording is in progress.";
    return false;
  }
  if (finish()) return true;
  error = lastError_;
  return false;
}

// The frame before is written once this one turns out to differ from it,
// or to be one too many for a single delay.
bool TGifRecorder::record(const uint32_t* screen) {
  if (!hasPending_) {
    std::copy_n(screen, screenPixels, pending_.data());
    pendingRect_ = wholeScreen;
    pendingDelay_ = centisecondsPerFrame;
    hasPending_ = true;
    return true;
  }
  const TGifRect changed = changedRect(pending_.data(), screen);
  // With a limit of 9 a still picture grows the delay 3, 6, 9; the next one would make 12, so the
  // held frame is written and a new one starts with an empty rectangle.
  if (changed.empty() && pendingDelay_ + centisecondsPerFrame <= delayLimit_) {
    pendingDelay_ += centisecondsPerFrame;
    return true;
  }
  // The write comes first because pending_ must still hold the old frame; copying the changed
  // rectangle alone then makes it equal to screen.
  if (!writePending()) return false;
  copyRect(screen, pending_.data(), changed);
  pendingRect_ = changed;
  pendingDelay_ = centisecondsPerFrame;
  return true;
}

bool TGifRecorder::writePending() {
  const TGifRect rect = pendingRect_.empty() ? onePixel : pendingRect_;
  mapper_->map(pending_.data(), screenWidth, rect, palette_, indices_.data());
  std::string reason;
  if (writer_.putFrame(rect, scale, palette_, indices_.data(), pendingDelay_, reason)) return true;
  fail("The recording could not be written: " + reason + ".");
  return false;
}

bool TGifRecorder::finish() {
  if (!hasPending_) {
    fail("Nothing was recorded.");
    return false;
  }
  if (!writePending()) return false;
  std::string reason;
  // After a failed close the writer is no longer open, yet fail still works: discard then has only
  // the file left to remove.
  if (!writer_.close(reason)) {
    fail("The recording could not be written: " + reason + ".");
    return false;
  }
  hasPending_ = false;
  return moveIntoPlace();
}

// Gives the finished file its name, unless a file of that name appeared
// meanwhile.
bool TGifRecorder::moveIntoPlace() {
  const std::string name = path_.filename().string();
  // rename would replace a file of that name without a word, so the check made in openFile is
  // repeated.
  if (existsAt(path_)) {
    fail(name + " already exists.");
    return false;
  }
  std::error_code error;
  std::filesystem::rename(partPath_, path_, error);
  if (error) {
    fail("Cannot save the recording as " + name + ": " + error.message() + ".");
    return false;
  }
  lastError_.clear();
  return true;
}

void TGifRecorder::fail(std::string message) {
  writer_.discard();
  hasPending_ = false;
  lastError_ = std::move(message);
}

}  // namespace tundrix
