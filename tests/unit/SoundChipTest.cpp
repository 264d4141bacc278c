// The sound chip's samples: the pitch, length and loudness of a note, a
// start and end without a click, voices mixed without clipping, a tune's
// notes in turn, and the same samples from the same notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/SoundChip.h"

namespace tundrix {
namespace {

// The chip keeps its place between calls, so a second call goes on where the first stopped; tests
// use this to change notes midway. The buffer starts uninitialised, so the results rely on render
// filling all of it.
std::vector<int16_t> renderTicks(TSoundChip& chip, int ticks) {
  std::vector<int16_t> all;
  std::array<int16_t, samplesPerTick> tick;
  for (int i = 0; i < ticks; ++i) {
    chip.render(tick);
    all.insert(all.end(), tick.begin(), tick.end());
  }
  return all;
}

TNote note(double frequency, double volume, int ticks, TWave wave) {
  // The fourth value is where the release begins, set so that the fade ends with the note's last
  // sample. The length has to exceed releaseSamples, or that place would be negative.
  const int64_t length = int64_t{ticks} * samplesPerTick;
  return TNote{frequency, volume, length, length - TSoundChip::releaseSamples, wave};
}

// The pitch from the rising zero crossings between two places.
double pitchOf(const std::vector<int16_t>& samples, size_t from, size_t to) {
  // A rising crossing is a negative sample followed by one that is zero or more, so each cycle
  // counts once and plain silence gives none.
  std::vector<size_t> rising;
  for (size_t i = from + 1; i < to; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) rising.push_back(i);
  }
  // One crossing spans no whole cycle, and the distance below would be zero.
  if (rising.size() < 2) return 0;
  // n crossings enclose n - 1 cycles. At 48,000 samples a second, 441 crossings lying 48,000
  // samples apart mean 440 Hz.
  return soundSampleRate * static_cast<double>(rising.size() - 1) / static_cast<double>(rising.back() - rising.front());
}

// The range leaves out `to` and must not be empty, since its length is the divisor.
double rmsOf(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The first and one past the last sample that is not silent.
std::pair<size_t, size_t> heardSpan(const std::vector<int16_t>& samples) {
  // The second search runs backwards, and its distance from rend() is already one past the sample
  // found: {0, 5, 7, 0} gives {1, 3}. Samples that are all silent give {0, 0}.
  const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; });
  if (first == samples.end()) return {0, 0};
  return {static_cast<size_t>(first - samples.begin()), static_cast<size_t>(samples.rend() - last)};
}

struct TPitchCase {
  TWave wave;
  double frequency;
};

TEST(SoundChipTest, EachWavePlaysItsPitch) {
  const TPitchCase cases[] = {
      {TWave::square, 440},   {TWave::triangle, 440}, {TWave::saw, 440},     {TWave::sine, 440},
      {TWave::sine, 110},     {TWave::square, 1760},  {TWave::triangle, 55}, {TWave::sine, 4186},
  };
  for (const TPitchCase& c : cases) {
    SCOPED_TRACE(c.frequency);
    SCOPED_TRACE(static_cast<int>(c.wave));
    TSoundChip chip;
    chip.play(0, note(c.frequency, 0.5, 40, c.wave));
    const std::vector<int16_t> samples = renderTicks(chip, 40);
    // The window leaves out the attack and the release. Even the lowest pitch, 55 Hz with about
    // 873 samples a cycle, has some 29 cycles in it, so an error of a sample at either end stays
    // well within 1%.
    EXPECT_NEAR(pitchOf(samples, 1000, 27000), c.frequency, c.frequency * 0.01);
  }
}

TEST(SoundChipTest, ANoteLastsItsTicksAndThenFallsSilent) {
  for (const int ticks : {1, 2, 13, 40}) {
    SCOPED_TRACE(ticks);
    TSoundChip chip;
    chip.play(1, note(440, 0.5, ticks, TWave::square));
    // The five extra ticks show that nothing follows the note and give the chip time to report
    // that it has stopped.
    const std::vector<int16_t> samples = renderTicks(chip, ticks + 5);
    const auto [first, end] = heardSpan(samples);
    EXPECT_EQ(first, 0u) << "starts with the next sample";
    // Together the two bounds put the last audible sample inside the note's last tick: it may not
    // run over, nor stop a tick early.
    EXPECT_LE(end, static_cast<size_t>(ticks * samplesPerTick));
    EXPECT_GT(end, static_cast<size_t>((ticks - 1) * samplesPerTick));
    EXPECT_FALSE(chip.sounding());
  }
}

TEST(SoundChipTest, TheVolumeSetsTheLoudness) {
  double loudness[3];
  const double volumes[] = {1.0, 0.5, 0.25};
  for (int i = 0; i < 3; ++i) {
    TSoundChip chip;
    chip.play(0, note(440, volumes[i], 20, TWave::square));
    loudness[i] = rmsOf(renderTicks(chip, 20), 1000, 12000);
  }
  // A square wave is always at plus or minus its peak, so its root mean square is the peak itself.
  // The other volumes are then checked as plain ratios, which makes volume linear.
  EXPECT_NEAR(loudness[0], TSoundChip::voicePeak, 2);
  EXPECT_NEAR(loudness[1] / loudness[0], 0.5, 0.005);
  EXPECT_NEAR(loudness[2] / loudness[0], 0.25, 0.005);
  TSoundChip quiet;
  quiet.play(0, note(440, 0, 10, TWave::square));
  const std::vector<int16_t> silent = renderTicks(quiet, 10);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
}

// Largest step between two samples next to each other.
int largestStep(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int largest = 0;
  // Starts at 1 at the earliest, because each sample is compared with the one before it. The
  // subtraction is done in int, so two opposite int16_t extremes do not overflow.
  for (size_t i = std::max<size_t>(from, 1); i < to; ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

// A sine's own largest step at full volume, with room for the envelope's.
int clickFreeStep(double frequency) {
  // A sine is steepest at its zero crossing, where it moves by 2 * pi * frequency / rate of its
  // peak per sample: about 4.3% for 330 Hz at 48,000. One attack step is added for the envelope,
  // and 2 for rounding.
  return static_cast<int>(TSoundChip::voicePeak * (2 * 3.14159265 * frequency / soundSampleRate)) +
         TSoundChip::voicePeak / TSoundChip::attackSamples + 2;
}

TEST(SoundChipTest, NotesStartEndAndGiveWayWithoutAClick) {
  TSoundChip chip;
  chip.play(0, note(220, 1.0, 10, TWave::sine));
  std::vector<int16_t> samples = renderTicks(chip, 5);
  chip.play(0, note(330, 0.3, 10, TWave::sine));  // in the middle of the first
  std::vector<int16_t> more = renderTicks(chip, 4);
  samples.insert(samples.end(), more.begin(), more.end());
  chip.silence();  // in the middle of the second
  more = renderTicks(chip, 3);
  samples.insert(samples.end(), more.begin(), more.end());
  // Uses the higher of the two pitches at full volume, so one limit holds for both notes, the
  // change between them and the fade after silence().
  EXPECT_LE(largestStep(samples, 0, samples.size()), clickFreeStep(330));
  EXPECT_EQ(samples.back(), 0);
  EXPECT_FALSE(chip.sounding());
  // Without the envelope the first sample of a square would jump to its peak.
  TSoundChip square;
  square.play(0, note(440, 1.0, 2, TWave::square));
  const std::vector<int16_t> start = renderTicks(square, 1);
  EXPECT_LE(std::abs(start[0]), TSoundChip::voicePeak / TSoundChip::attackSamples + 1);
}

TEST(SoundChipTest, FourVoicesAtFullVolumeNeverClip) {
  TSoundChip chip;
  const TWave waves[] = {TWave::square, TWave::saw, TWave::triangle, TWave::noise};
  for (int voice = 0; voice < soundVoices; ++voice) chip.play(voice, note(100 + 37 * voice, 1.0, 30, waves[voice]));
  const std::vector<int16_t> samples = renderTicks(chip, 30);
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  // One voice reaches voicePeak at most, so a level above two peaks shows that the voices are
  // summed, not averaged or cut to the loudest.
  EXPECT_GT(*high, 2 * TSoundChip::voicePeak) << "the voices add up";
  EXPECT_LE(*high, 4 * TSoundChip::voicePeak);
  EXPECT_GE(*low, -4 * TSoundChip::voicePeak);
}

TEST(SoundChipTest, TwoVoicesArePlayedTogether) {
  TSoundChip both;
  both.play(0, note(440, 0.5, 10, TWave::sine));
  both.play(3, note(660, 0.5, 10, TWave::sine));
  TSoundChip first;
  first.play(0, note(440, 0.5, 10, TWave::sine));
  TSoundChip second;
  second.play(3, note(660, 0.5, 10, TWave::sine));
  const std::vector<int16_t> mixed = renderTicks(both, 10);
  const std::vector<int16_t> a = renderTicks(first, 10);
  const std::vector<int16_t> b = renderTicks(second, 10);
  // The sum is rounded once when mixed but twice when the voices are rendered apart, so the two
  // may differ by 1.
  for (size_t i = 0; i < mixed.size(); ++i) ASSERT_NEAR(mixed[i], a[i] + b[i], 1) << i;
}

TEST(SoundChipTest, ATunesNotesPlayInTurnAndItsRestsAreSilent) {
  TSoundChip chip;
  const int64_t tick = samplesPerTick;
  // A frequency of 0 is a rest. The first note fills ticks 0 to 9, the rest 10 to 14 and the
  // second note 15 to 24, so 27 ticks reach past the end.
  chip.playTune(2, {TNote{440, 0.5, 10 * tick, 9 * tick, TWave::sine}, TNote{0, 0.5, 5 * tick, 5 * tick, TWave::sine},
                    TNote{880, 0.5, 10 * tick, 9 * tick, TWave::sine}});
  const std::vector<int16_t> samples = renderTicks(chip, 27);
  EXPECT_NEAR(pitchOf(samples, 500, 6000), 440, 4.4);
  EXPECT_EQ(rmsOf(samples, 11 * tick, 15 * tick), 0) << "the rest";
  EXPECT_NEAR(pitchOf(samples, 15 * tick + 500, 24 * tick), 880, 8.8);
  EXPECT_FALSE(chip.sounding());
  // A new tune or note on the voice takes the place of what is left.
  chip.playTune(2, {TNote{440, 0.5, 100 * tick, 99 * tick, TWave::sine}});
  renderTicks(chip, 2);
  // The tune had 98 ticks left. Silence after this note of two ticks shows that the tune was
  // dropped and does not resume behind it.
  chip.play(2, note(220, 0.5, 2, TWave::sine));
  renderTicks(chip, 4);
  EXPECT_FALSE(chip.sounding());
}

TEST(SoundChipTest, NoiseChangesAtItsPitchAndIsTheSameEveryTime) {
  TSoundChip first;
  TSoundChip second;
  first.play(0, note(1000, 1.0, 10, TWave::noise));
  second.play(0, note(1000, 1.0, 10, TWave::noise));
  const std::vector<int16_t> a = renderTicks(first, 10);
  // Two separate chips must agree, so the noise may not depend on the clock or on a state shared
  // between chips.
  EXPECT_EQ(a, renderTicks(second, 10));
  size_t changes = 0;
  // Counts changes of sign in both directions, unlike pitchOf, and starts at 200 to leave out the
  // beginning of the note.
  for (size_t i = 200; i < 6000; ++i) changes += (a[i] > 0) != (a[i - 1] > 0) ? 1 : 0;
  // 5,800 samples are 121 cycles of 48: the noise may change once a cycle,
  // and does about every other one.
  EXPECT_GT(changes, 20u);
  EXPECT_LE(changes, 122u);
}

}  // namespace
}  // namespace tundrix
