#pragma once
// What the window's audio device plays: the ticks of sound the machine made,
// kept two to four ticks deep. The machine and the device run on two clocks
// that never quite agree, and a tick can come late; the queue gives way in
// steps that are heard once, instead of a growing delay:
// - a tick that would leave the queue under two ticks deep (the device has
//   played what it had, or nearly) comes after silence that brings it to
//   three, so that the next late tick is covered;
// - a tick that leaves the queue over four ticks deep cuts the oldest samples
//   back to three. Cutting only what is over four would, with a device that
//   plays a little slower than the ticks come, cut a few samples at every
//   tick: a buzz at the tick's rate instead of one skip now and then.
// The device asks for samples when it needs them; where the queue has run
// dry it plays silence, and that counts as an underrun if sound was playing.
// Not thread-safe: the host holds the device's lock around every call.

#include <array>
#include <cstdint>
#include <span>

#include "sound/SoundChip.h"

namespace tundrix {

class TSoundQueue {
 public:
  static constexpr int64_t leastDepth = 2 * samplesPerTick;
  static constexpr int64_t middleDepth = 3 * samplesPerTick;
  static constexpr int64_t mostDepth = 4 * samplesPerTick;

  struct TCounts {
    int64_t underruns = 0;       // the device found the queue dry while sound was playing
    int64_t droppedSamples = 0;  // cut from a queue over four ticks deep
    int64_t paddedSamples = 0;   // silence put before a tick that found the queue shallow
  };

  // One tick's samples (at most samplesPerTick) after what is queued.
  void push(std::span<const int16_t> samples);
  // The samples the device plays next: silence where the queue has none.
  void pull(std::span<int16_t> out);
  int64_t depth() const { return size_; }
  const TCounts& counts() const { return counts_; }

 private:
  // Room for the deepest queue a push makes before it cuts.
  static constexpr int64_t capacity = mostDepth + samplesPerTick;

  void append(std::span<const int16_t> samples);
  void appendSilence(int64_t count);
  void dropOldest(int64_t count);

  std::array<int16_t, capacity> ring_{};
  int64_t head_ = 0;  // the oldest sample queued
  int64_t size_ = 0;
  // The last tick pushed had sound in it: running dry now cuts it off.
  bool audible_ = false;
  // The queue has run dry since the last push (one underrun however long).
  bool dry_ = false;
  TCounts counts_;
};

}  // namespace tundrix
