// One tick of the sound chip: 720 samples of four voices mixed, what the
// core renders after every tick's slice (the target is under 20 us).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "sound/SoundChip.h"

namespace tundrix {
namespace {

constexpr int64_t anHour = int64_t{soundSampleRate} * 3600;

TNote heldNote(double frequency, TWave wave) { return TNote{frequency, 0.5, anHour, anHour, wave}; }

void renderTicks(benchmark::State& state, TSoundChip& chip) {
  std::array<int16_t, samplesPerTick> samples{};
  for (auto _ : state) {
    chip.render(samples);
    benchmark::DoNotOptimize(samples.data());
  }
}

// Four notes held: the cost of the waves themselves.
void BM_RenderTickOfFourVoices(benchmark::State& state) {
  TSoundChip chip;
  chip.play(0, heldNote(440, TWave::square));
  chip.play(1, heldNote(554.37, TWave::triangle));
  chip.play(2, heldNote(659.25, TWave::sine));
  chip.play(3, heldNote(110, static_cast<TWave>(state.range(0))));
  renderTicks(state, chip);
}
BENCHMARK(BM_RenderTickOfFourVoices)
    ->Arg(static_cast<int>(TWave::saw))
    ->Arg(static_cast<int>(TWave::noise))
    ->Unit(benchmark::kMicrosecond);

// Four tunes of short notes: each tick crosses from note to note, through
// the attack and the release. A tune that has ended starts again, outside
// the time measured.
void playTunes(TSoundChip& chip) {
  constexpr int64_t noteSamples = samplesPerTick / 2;
  for (int voice = 0; voice < soundVoices; ++voice) {
    std::vector<TNote> tune;
    for (int i = 0; i < 10000; ++i) {
      const double frequency = 220.0 * (1 + (i + voice) % 8) / 2;
      tune.push_back(TNote{frequency, 0.4, noteSamples, noteSamples * 3 / 4, static_cast<TWave>(voice)});
    }
    chip.playTune(voice, std::move(tune));
  }
}

void BM_RenderTickOfFourTunes(benchmark::State& state) {
  TSoundChip chip;
  playTunes(chip);
  std::array<int16_t, samplesPerTick> samples{};
  for (auto _ : state) {
    chip.render(samples);
    benchmark::DoNotOptimize(samples.data());
    if (!chip.sounding()) {
      state.PauseTiming();
      playTunes(chip);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RenderTickOfFourTunes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tundrix
