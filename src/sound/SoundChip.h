#pragma once
// The machine's sound chip: four voices, each playing one wave at a time (a
// square, triangle, saw, sine or noise) at a pitch and a volume, for a
// length, or a tune of such notes one after another in the background. A
// voice's loudness never jumps: it rises over a short attack and falls over
// a short release, so a note starts, ends and gives way to the next without
// a click. The chip makes one tick of samples at a time, 48,000 a second,
// mono; the same notes give the same samples on every run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tundrix {

inline constexpr int soundSampleRate = 48000;
inline constexpr int samplesPerTick = 720;  // one 15 ms tick
inline constexpr int soundVoices = 4;

enum class TWave : uint8_t { square, triangle, saw, sine, noise };

// Whether nothing is heard in the samples.
inline bool silent(std::span<const int16_t> samples) {
  return std::all_of(samples.begin(), samples.end(), [](int16_t sample) { return sample == 0; });
}

// One note: a pitch in hertz (0 for a rest), a volume from 0 to 1 and a
// length in samples, of which the first `sounding` are held and the rest
// are quiet (a tune's notes are let go a little before the next one, so
// that two alike are heard as two).
struct TNote {
  double frequency = 0;
  double volume = 0;
  int64_t length = 0;
  int64_t sounding = 0;
  TWave wave = TWave::square;
};

class TSoundChip {
 public:
  // The loudest a voice gets: four of them at full volume add up to no more
  // than the samples can hold, so voices mixed never clip.
  static constexpr int32_t voicePeak = 8191;
  // The rise and fall of a voice's loudness, in samples (2 ms and 5 ms).
  static constexpr int32_t attackSamples = 96;
  static constexpr int32_t releaseSamples = 240;

  // Voice 0 to 3 plays `note` from the next sample on, instead of what it
  // played (a tune included).
  void play(int voice, const TNote& note);
  // The voice plays the notes one after another.
  void playTune(int voice, std::vector<TNote> notes);
  // Every voice lets go at once and falls silent within its release.
  void silence();
  // As the machine starts: every voice silent at the start of its wave, so
  // that a run plays the same samples every time.
  void reset() { voices_ = {}; }
  // Whether any voice may still be heard.
  bool sounding() const;
  // The next tick's samples.
  void render(std::span<int16_t, samplesPerTick> samples);

 private:
  struct TVoice {
    std::vector<TNote> tune;
    size_t nextNote = 0;
    TNote note;
    int64_t played = 0;  // samples of `note` played so far
    bool holding = false;
    double level = 0;    // the loudness now, 0 to 1
    uint32_t phase = 0;  // the place in the wave's cycle, a full turn 2^32
    uint32_t step = 0;   // what the phase moves by each sample
    uint16_t noise = 1;  // the noise generator's state, never 0
    int32_t noiseValue = 1;
  };

  static void start(TVoice& voice, const TNote& note);
  static bool advance(TVoice& voice);
  static double sample(TVoice& voice);
  static double waveAt(TVoice& voice, bool turned);

  std::array<TVoice, soundVoices> voices_{};
};

}  // namespace tundrix
