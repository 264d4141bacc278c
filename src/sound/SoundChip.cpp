#include "sound/SoundChip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tundrix {

namespace {

constexpr double fullTurn = 4294967296.0;  // 2^32, the phase of a whole cycle
constexpr double attackStep = 1.0 / TSoundChip::attackSamples;
constexpr double releaseStep = 1.0 / TSoundChip::releaseSamples;

constexpr int sineBits = 10;
constexpr size_t sineSize = size_t{1} << sineBits;

// One cycle of the sine, with the first entry again at the end so that a
// place between two entries always has both.
const std::array<double, sineSize + 1>& sineTable() {
  static const std::array<double, sineSize + 1> table = [] {
    std::array<double, sineSize + 1> values{};
    for (size_t i = 0; i <= sineSize; ++i) {
      values[i] = std::sin(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(sineSize));
    }
    return values;
  }();
  return table;
}

double sineAt(uint32_t phase) {
  const auto& table = sineTable();
  const uint32_t index = phase >> (32 - sineBits);
  const double between = static_cast<double>(phase & ((1u << (32 - sineBits)) - 1)) / (1u << (32 - sineBits));
  return table[index] + (table[index + 1] - table[index]) * between;
}

// Pitches above half the sample rate cannot be made; they are kept at it.
uint32_t phaseStep(double frequency) {
  const double step = std::clamp(frequency, 0.0, soundSampleRate / 2.0) / soundSampleRate * fullTurn;
  return static_cast<uint32_t>(std::min(step, fullTurn / 2));
}

}  // namespace

void TSoundChip::start(TVoice& voice, const TNote& note) {
  voice.note = note;
  voice.played = 0;
  voice.step = phaseStep(note.frequency);
}

void TSoundChip::play(int voice, const TNote& note) {
  TVoice& v = voices_[static_cast<size_t>(voice)];
  v.tune.clear();
  v.nextNote = 0;
  start(v, note);
}

void TSoundChip::playTune(int voice, std::vector<TNote> notes) {
  TVoice& v = voices_[static_cast<size_t>(voice)];
  v.tune = std::move(notes);
  v.nextNote = 0;
  start(v, TNote{});
}

void TSoundChip::silence() {
  for (TVoice& voice : voices_) {
    voice.tune.clear();
    voice.nextNote = 0;
    voice.note.length = 0;
    voice.played = 0;
  }
}

bool TSoundChip::sounding() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const TVoice& voice) {
    return voice.level > 0 || voice.played < voice.note.length || voice.nextNote < voice.tune.size();
  });
}

// Moves on to the tune's next note where the note has ended; false when
// the voice has nothing to play and has fallen silent.
bool TSoundChip::advance(TVoice& voice) {
  while (voice.played >= voice.note.length && voice.nextNote < voice.tune.size()) {
    start(voice, voice.tune[voice.nextNote++]);
  }
  if (voice.played < voice.note.length) {
    voice.holding = voice.played < voice.note.sounding && voice.note.frequency > 0;
    return true;
  }
  voice.holding = false;
  return voice.level > 0;
}

double TSoundChip::waveAt(TVoice& voice, bool turned) {
  const uint32_t phase = voice.phase;
  switch (voice.note.wave) {
    case TWave::square: return phase < 0x80000000u ? 1.0 : -1.0;
    case TWave::saw: return static_cast<double>(phase) / (fullTurn / 2) - 1.0;
    case TWave::triangle: return 1.0 - 4.0 * std::abs(static_cast<double>(phase) / fullTurn - 0.5);
    case TWave::sine: return sineAt(phase);
    case TWave::noise:
      if (turned) {
        // A 15-bit shift register, stepped once a cycle: the pitch is how
        // often the noise changes.
        const uint16_t bit = (voice.noise ^ (voice.noise >> 1)) & 1u;
        voice.noise = static_cast<uint16_t>((voice.noise >> 1) | (bit << 14));
        voice.noiseValue = (voice.noise & 1u) != 0 ? 1 : -1;
      }
      return voice.noiseValue;
  }
  return 0;
}

double TSoundChip::sample(TVoice& voice) {
  const double target = voice.holding ? voice.note.volume : 0.0;
  if (voice.level < target) {
    voice.level = std::min(target, voice.level + attackStep);
  } else if (voice.level > target) {
    voice.level = std::max(target, voice.level - releaseStep);
  }
  const uint32_t before = voice.phase;
  voice.phase += voice.step;
  const double value = waveAt(voice, voice.phase < before) * voice.level;
  ++voice.played;
  return value;
}

void TSoundChip::render(std::span<int16_t, samplesPerTick> samples) {
  std::array<double, samplesPerTick> mixed{};
  for (TVoice& voice : voices_) {
    for (double& out : mixed) {
      if (!advance(voice)) break;
      out += sample(voice);
    }
  }
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(mixed[i] * voicePeak));
  }
}

}  // namespace tundrix
