/*
 * Walks once through the text, one item at a time, and turns notes and rests into timed entries of
 * a tune. Octave, default length and tempo are kept in the reader, so a change affects only the
 * items after it. The first fault ends the reading, and the notes read before it stay in the tune.
 */
#include "sound/MusicNotation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tundrix {

namespace {

// Half tones above C, because an octave begins at C: A and B are at its top, 9 and 11.
constexpr int semitoneOf[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
constexpr int lowestOctave = 0;
constexpr int highestOctave = 8;

class TNotationReader {
 public:
  TNotationReader(TTextView text, TWave wave, double volume) : text_(text), wave_(wave), volume_(volume) {}

  TTune read() {
    while (tune_.read() && skipSpaces()) readItem();
    return tune_;
  }

 private:
  bool skipSpaces() {
    while (at_ < text_.size() && text_[at_] == u' ') ++at_;
    return at_ < text_.size();
  }

  char16_t peek() const { return at_ < text_.size() ? upper(text_[at_]) : u'\0'; }
  static char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

  void fault() {
    // Only the first fault is kept; a later one must not move the place reported.
    if (!tune_.read()) return;
    tune_.faultAt = at_ + 1;
    tune_.faultCharacter = at_ < text_.size() ? text_[at_] : u'\0';
  }

  // A number of up to three digits at the place, if there is one.
  std::optional<int> number() {
    int value = 0;
    size_t digits = 0;
    // Stopping at three digits keeps the value small: T1200 sets tempo 120, and the last 0 is then
    // read as an item of its own and faults at place 5.
    while (peek() >= u'0' && peek() <= u'9' && digits < 3) {
      value = value * 10 + (peek() - u'0');
      ++at_;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  // A number from `least` to `most`; a fault at its first digit otherwise.
  std::optional<int> numberIn(int least, int most) {
    const size_t start = at_;
    const std::optional<int> value = number();
    if (!value || *value < least || *value > most) {
      // Goes back so that the fault names the number and not what follows it: O9 faults at place
      // 2, with the character 9.
      at_ = start;
      fault();
      return std::nullopt;
    }
    return value;
  }

  void readItem() {
    const char16_t c = peek();
    if (c >= u'A' && c <= u'G') {
      ++at_;
      readNote(semitoneOf[c - u'A']);
    } else if (c == u'R' || c == u'P') {
      ++at_;
      addNote(0, noteLength());
    } else if (c == u'O') {
      ++at_;
      if (const std::optional<int> octave = numberIn(lowestOctave, highestOctave)) octave_ = *octave;
    } else if (c == u'<' || c == u'>') {
      ++at_;
      // Stepping past either end is no fault; the octave just stays at 0 or 8.
      octave_ = std::clamp(octave_ + (c == u'>' ? 1 : -1), lowestOctave, highestOctave);
    } else if (c == u'L') {
      ++at_;
      if (const std::optional<int> length = numberIn(1, 64)) defaultLength_ = *length;
    } else if (c == u'T') {
      ++at_;
      if (const std::optional<int> tempo = numberIn(32, 255)) tempo_ = *tempo;
    } else {
      fault();
    }
  }

  void readNote(int semitone) {
    if (peek() == u'#' || peek() == u'+') {
      // May reach 12 for B#, or -1 for C- below; noteFrequency() carries both into the
      // neighbouring octave.
      ++semitone;
      ++at_;
    } else if (peek() == u'-') {
      --semitone;
      ++at_;
    }
    const int64_t length = noteLength();
    if (tune_.read()) addNote(noteFrequency(octave_, semitone), length);
  }

  // The length given after a note or rest, else the default, with its dots:
  // in samples.
  int64_t noteLength() {
    int length = defaultLength_;
    if (peek() >= u'0' && peek() <= u'9') {
      const std::optional<int> given = numberIn(1, 64);
      if (!given) return 0;
      length = *given;
    }
    // A whole note is four beats of 60 / tempo seconds.
    double samples = 4.0 * 60.0 * soundSampleRate / (tempo_ * static_cast<double>(length));
    // Each dot adds half of what was added before: a quarter note at tempo 120 is 24000 samples,
    // with one dot 36000, with two 42000.
    double dotted = samples;
    while (peek() == u'.') {
      dotted /= 2;
      samples += dotted;
      ++at_;
    }
    return std::llround(samples);
  }

  void addNote(double frequency, int64_t length) {
    if (!tune_.read()) return;
    // Of 24000 samples, 21000 are held and the last 3000 let go.
    tune_.notes.push_back(TNote{frequency, volume_, length, length - length / 8, wave_});
    tune_.length += length;
  }

  TTextView text_;
  TWave wave_;
  double volume_;
  size_t at_ = 0;
  int octave_ = 4;
  int defaultLength_ = 4;
  int tempo_ = 120;
  TTune tune_;
};

}  // namespace

double noteFrequency(int octave, int semitone) {
  // Half tones from the A of octave 4, which is semitone 9 and gives 0, so exactly 440 Hz; the C
  // below it gives -9, about 261.6 Hz.
  const int fromA440 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA440 / 12.0);
}

TTune readTune(TTextView notation, TWave wave, double volume) {
  return TNotationReader(notation, wave, volume).read();
}

}  // namespace tundrix
