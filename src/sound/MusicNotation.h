#pragma once
// The short notation MUSIC plays, read into the chip's notes:
//
//   C D E F G A B   a note of the octave, # or + after it a half tone up,
//                   - a half tone down, then its length and dots (C8.)
//   R               a rest, with its length and dots as a note's
//   O0 to O8        the octave (O4, the default, holds middle C and A 440)
//   < >             an octave down, up
//   L1 to L64       the length of the notes that give none: 4 a quarter
//                   note (the default), 8 an eighth, 1 a whole note
//   T32 to T255     the tempo in quarter notes a minute (120 at first)
//
// A dot makes a note half as long again, a second dot a quarter more.
// Small letters are read as capitals and spaces are skipped. Every note is
// let go an eighth of its length before the next one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/SoundChip.h"
#include "values/Text.h"

namespace tundrix {

struct TTune {
  std::vector<TNote> notes;
  int64_t length = 0;  // in samples
  // Where the notation cannot be read: the character's place, from 1, and
  // the character (0 where the text ended too early).
  size_t faultAt = 0;
  char16_t faultCharacter = 0;
  bool read() const { return faultAt == 0; }
};

TTune readTune(TTextView notation, TWave wave, double volume);

// The frequency of a note: `semitone` 0 for C to 11 for B, may go past
// either end into the next octave.
double noteFrequency(int octave, int semitone);

}  // namespace tundrix
