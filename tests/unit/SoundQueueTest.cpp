// The window's sound queue: what the device plays is what the ticks made, in
// order, kept two to four ticks deep; a device that runs dry or falls behind
// costs one skip of silence or of sound, counted.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/sdl/SoundQueue.h"

namespace tundrix {
namespace {

constexpr int64_t tick = samplesPerTick;

// Tick number `n`'s samples: each sample says which tick and place it is
// (never 0), so that a stream shows what was kept, dropped or padded.
std::array<int16_t, samplesPerTick> numberedTick(int n) {
  std::array<int16_t, samplesPerTick> samples{};
  for (int i = 0; i < samplesPerTick; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(1 + (n * samplesPerTick + i) % 32000);
  return samples;
}

std::vector<int16_t> pull(TSoundQueue& queue, int64_t count) {
  std::vector<int16_t> samples(static_cast<size_t>(count), int16_t{-1});
  queue.pull(samples);
  return samples;
}

// Where the queue starts from nothing: the silence that the first tick
// finds, then the ticks in order.
std::vector<int16_t> expectedStream(int64_t silence, int firstTick, int ticks) {
  std::vector<int16_t> stream(static_cast<size_t>(silence), int16_t{0});
  for (int n = firstTick; n < firstTick + ticks; ++n) {
    const auto samples = numberedTick(n);
    stream.insert(stream.end(), samples.begin(), samples.end());
  }
  return stream;
}

TEST(SoundQueue, PlaysTheTicksInOrderAfterTheSilenceTheFirstOneFinds) {
  TSoundQueue queue;
  queue.push(numberedTick(0));
  EXPECT_EQ(queue.depth(), TSoundQueue::middleDepth);
  std::vector<int16_t> played = pull(queue, tick);
  // A device that takes as much as comes, in pieces of another size.
  for (int n = 1; n < 40; ++n) {
    queue.push(numberedTick(n));
    EXPECT_GE(queue.depth(), TSoundQueue::leastDepth) << "tick " << n;
    EXPECT_LE(queue.depth(), TSoundQueue::mostDepth) << "tick " << n;
    const std::vector<int16_t> piece = pull(queue, n % 2 == 0 ? 480 : 960);
    played.insert(played.end(), piece.begin(), piece.end());
  }
  const std::vector<int16_t> expected = expectedStream(2 * tick, 0, 40);
  ASSERT_LE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
  EXPECT_EQ(queue.counts().paddedSamples, 2 * tick);
  EXPECT_EQ(queue.counts().droppedSamples, 0);
  EXPECT_EQ(queue.counts().underruns, 0);
}

TEST(SoundQueue, ADeviceThatFallsBehindLosesTheOldestSamplesOnceInAWhileNeverTheOrder) {
  TSoundQueue queue;
  queue.push(numberedTick(0));
  pull(queue, 3 * tick);  // the queue is empty; each tick now comes with less played
  std::vector<int16_t> played;
  for (int n = 1; n <= 40; ++n) {
    queue.push(numberedTick(n));
    EXPECT_LE(queue.depth(), TSoundQueue::mostDepth) << "tick " << n;
    const std::vector<int16_t> piece = pull(queue, tick - 100);
    played.insert(played.end(), piece.begin(), piece.end());
  }
  // Cut back to three ticks each time four are passed: a few cuts of a
  // tick or more, not a few samples at every tick.
  const int64_t behind = 40 * 100;
  const int64_t dropped = queue.counts().droppedSamples;
  EXPECT_LE(dropped, behind);
  EXPECT_GE(dropped, behind - 2 * tick);  // less what the queue holds at the end
  // What was played, less the padding, is a run of the samples in order,
  // with whole stretches left out.
  int16_t last = 0;
  int64_t jumps = 0;
  for (const int16_t sample : played) {
    if (sample == 0) continue;
    if (last != 0 && sample != last + 1) ++jumps;
    EXPECT_TRUE(last == 0 || sample > last) << "the order changed after " << last;
    last = sample;
  }
  EXPECT_GE(jumps, 3);
  EXPECT_LE(jumps, behind / tick);
  EXPECT_EQ(queue.counts().underruns, 0);
}

TEST(SoundQueue, RunningDryWhileSoundPlaysIsOneUnderrunAndTheLateTickComesAfterSilence) {
  TSoundQueue queue;
  queue.push(numberedTick(0));
  const std::vector<int16_t> first = pull(queue, 4 * tick);
  EXPECT_EQ(first[3 * tick - 1], numberedTick(0).back());
  EXPECT_EQ(first[3 * tick], 0) << "past the queue the device plays silence";
  pull(queue, tick);
  EXPECT_EQ(queue.counts().underruns, 1) << "one dry spell, one underrun";

  queue.push(numberedTick(1));
  EXPECT_EQ(queue.depth(), TSoundQueue::middleDepth);
  const std::vector<int16_t> late = pull(queue, 3 * tick);
  EXPECT_EQ(late[2 * tick - 1], 0);
  EXPECT_EQ(late[2 * tick], numberedTick(1).front());

  // Silence running out is no underrun: nothing was cut off.
  const std::array<int16_t, samplesPerTick> quiet{};
  queue.push(quiet);
  pull(queue, 4 * tick);
  EXPECT_EQ(queue.counts().underruns, 1);
  EXPECT_EQ(queue.counts().paddedSamples, 3 * 2 * tick);
}

}  // namespace
}  // namespace tundrix
