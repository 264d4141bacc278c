// The sound words: BEEP, SOUND, MUSIC and SILENCE play on the machine's
// sound chip and return at once; what they start goes on in the background,
// tick by tick, until it ends, SILENCE, or the run's end.

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "instructions/Instructions.h"
#include "sound/MusicNotation.h"
#include "sound/SoundChip.h"

namespace tundrix {

namespace {

constexpr double beepFrequency = 880;
constexpr int64_t beepSamples = soundSampleRate / 5;  // 0.2 s
constexpr double defaultVolume = 0.5;

struct TWaveName {
  const char16_t* name;
  TWave wave;
};

constexpr std::array<TWaveName, 5> waveNames = {{
    {u"SQUARE", TWave::square},
    {u"TRIANGLE", TWave::triangle},
    {u"SAW", TWave::saw},
    {u"SINE", TWave::sine},
    {u"NOISE", TWave::noise},
}};

// A note of `samples` held until its release must end with it.
TNote heldNote(double frequency, double volume, int64_t samples, TWave wave) {
  // The release comes out of the length, so a long note's held part and release together last
  // `samples`. For a note no longer than the release the difference would be zero or negative, so
  // half its length is held instead; 0 samples give 0.
  const int64_t sounding = samples > TSoundChip::releaseSamples ? samples - TSoundChip::releaseSamples : samples / 2;
  return TNote{frequency, volume, samples, sounding, wave};
}

// What holds when a program gives no settings. `voice` counts from 0, while VOICE in a program
// counts from 1.
struct TSoundSettings {
  int voice = 0;
  double volume = defaultVolume;
  TWave wave = TWave::square;
};

// The settings the sound words may be given: VOICE, VOLUME and WAVE, each
// left as it is where its variable does not exist.
bool readSettings(TInstruction& word, const char16_t* name, TSoundSettings& settings) {
  // Settings are checked in the order VOICE, VOLUME, WAVE, and the first bad one ends the reading.
  // Fields set before it keep their new values, so a caller must drop `settings` on false.
  TProgramData& data = *word.data;
  const TText forWord = TText(u" for ") + name;
  if (const TVariable* voice = data.vars.at(data.fixed.VOICE)) {
    const int32_t number = TInstruction::low32(voice->toInt());
    if (!word.inRange(u"VOICE" + forWord, number, 1, soundVoices)) return false;
    settings.voice = number - 1;
  }
  if (const TVariable* volume = data.vars.at(data.fixed.VOLUME)) {
    const double percent = volume->toReal();
    if (!word.inRange(u"VOLUME" + forWord, percent, 0, 100)) return false;
    // VOLUME is a percentage: 50 gives 0.5, the same as leaving it out.
    settings.volume = percent / 100;
  }
  if (const TVariable* wave = data.vars.at(data.fixed.WAVE)) {
    // Upper case matches the table's spelling, so "sine" finds SINE.
    const TText written = upperCase(wave->toStr());
    const auto* found = std::find_if(waveNames.begin(), waveNames.end(),
                                     [&](const TWaveName& known) { return written == known.name; });
    if (found == waveNames.end()) {
      word.failOnLine(u"Unknown wave name.");
      return false;
    }
    settings.wave = found->wave;
  }
  return true;
}

}  // namespace

int32_t TInstructionBEEP::step(int32_t now) {
  // Voice 0 is also the one SOUND and MUSIC use when VOICE is left out. Without a sound chip the
  // word does nothing.
  if (data->sound != nullptr) data->sound->play(0, heldNote(beepFrequency, defaultVolume, beepSamples, TWave::square));
  return now;
}

int32_t TInstructionSOUND::step(int32_t now) {
  const TVariable* frequency = get(data->fixed.FREQUENCY);
  const TVariable* duration = get(data->fixed.DURATION);
  if (frequency == nullptr || duration == nullptr) return now;
  const double hertz = frequency->toReal();
  const int32_t ticks = low32(duration->toInt());
  TSoundSettings settings;
  // The `||` chain stops at the first failure, so later checks cannot add a second message.
  if (!inRange(u"FREQUENCY for SOUND", hertz, 20, 20000) || !inRange(u"DURATION for SOUND", ticks, 0, INT32_MAX) ||
      !readSettings(*this, u"SOUND", settings)) {
    return now;
  }
  // Widened before multiplying, since a DURATION near INT32_MAX times the samples of a tick may
  // not fit 32 bits.
  const int64_t samples = int64_t{ticks} * samplesPerTick;
  // Tested only after the checks, so a wrong argument ends in the same message with or without a
  // sound chip.
  if (data->sound == nullptr) return now;
  data->sound->play(settings.voice, heldNote(hertz, settings.volume, samples, settings.wave));
  return now;
}

int32_t TInstructionMUSIC::step(int32_t now) {
  const TVariable* text = get(data->fixed.TEXT);
  if (text == nullptr) return now;
  TSoundSettings settings;
  if (!readSettings(*this, u"MUSIC", settings)) return now;
  TTune tune = readTune(text->toStr(), settings.wave, settings.volume);
  if (!tune.read()) {
    // A fault character of 0 stands for the end of the text, which has no character to show.
    const TText shown = tune.faultCharacter == 0 ? TText(u"the end") : TText(1, tune.faultCharacter);
    failOnLine(u"Music notation not understood at character " + decimal(static_cast<int64_t>(tune.faultAt)) + u" (" +
               shown + u").");
    return now;
  }
  // Length in ticks, rounded up so that a part of a tick counts whole: at 100 samples a tick, 250
  // samples would give 349 / 100 = 3. It is set even without a sound chip, so a program that waits
  // by RESULT keeps its timing.
  vars().putInteger(data->fixed.RESULT, (tune.length + samplesPerTick - 1) / samplesPerTick);
  if (data->sound != nullptr) data->sound->playTune(settings.voice, std::move(tune.notes));
  return now;
}

int32_t TInstructionSILENCE::step(int32_t now) {
  if (data->sound != nullptr) data->sound->silence();
  return now;
}

TUNDRIX_STEP_FUNCTION(TInstructionBEEP)
TUNDRIX_STEP_FUNCTION(TInstructionSOUND)
TUNDRIX_STEP_FUNCTION(TInstructionMUSIC)
TUNDRIX_STEP_FUNCTION(TInstructionSILENCE)

}  // namespace tundrix
