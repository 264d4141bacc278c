/*
 * Samples wait in a ring that push fills and pull empties from the oldest end, both working
 * through head_ and size_. Push also corrects the depth around each tick. It leaves audible_ and
 * dry_ for pull, which tells from them whether running short is an underrun.
 */
#include "hosts/sdl/SoundQueue.h"

#include <algorithm>

namespace tundrix {

void TSoundQueue::push(std::span<const int16_t> samples) {
  const auto count = std::min(static_cast<int64_t>(samples.size()), int64_t{samplesPerTick});
  const std::span<const int16_t> tick = samples.first(static_cast<size_t>(count));
  if (size_ + count < leastDepth) {
    // An empty queue given a full tick of N samples gets 3N - 0 - N = 2N of silence first, so the
    // append below ends exactly three ticks deep.
    const int64_t silence = middleDepth - size_ - count;
    appendSilence(silence);
    counts_.paddedSamples += silence;
  }
  append(tick);
  if (size_ > mostDepth) {
    const int64_t over = size_ - middleDepth;
    dropOldest(over);
    counts_.droppedSamples += over;
  }
  audible_ = !silent(tick);
  dry_ = false;
}

void TSoundQueue::pull(std::span<int16_t> out) {
  const int64_t wanted = static_cast<int64_t>(out.size());
  const int64_t taken = std::min(wanted, size_);
  for (int64_t i = 0; i < taken; ++i) out[static_cast<size_t>(i)] = ring_[static_cast<size_t>((head_ + i) % capacity)];
  dropOldest(taken);
  if (taken == wanted) return;
  std::fill(out.begin() + taken, out.end(), int16_t{0});
  // Later short pulls find dry_ set and add nothing until a push clears it.
  if (audible_ && !dry_) ++counts_.underruns;
  dry_ = true;
}

void TSoundQueue::append(std::span<const int16_t> samples) {
  for (const int16_t sample : samples) {
    ring_[static_cast<size_t>((head_ + size_) % capacity)] = sample;
    ++size_;
  }
}

void TSoundQueue::appendSilence(int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    ring_[static_cast<size_t>((head_ + size_) % capacity)] = 0;
    ++size_;
  }
}

void TSoundQueue::dropOldest(int64_t count) {
  head_ = (head_ + count) % capacity;
  size_ -= count;
}

}  // namespace tundrix
