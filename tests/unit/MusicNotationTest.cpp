// MUSIC's notation: notes and their octaves, lengths, dots, rests and
// tempo, read into the chip's notes; and where a mistake is found.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/MusicNotation.h"

namespace tundrix {
namespace {

// Samples of a quarter note at the default tempo, 120: half a second.
constexpr int64_t quarter = 24000;

// A notation and the notes it must give, in order. Both vectors need one entry for each note or
// rest, since the loop reads them with the same index.
struct TTuneCase {
  const char16_t* notation;
  std::vector<double> frequencies;  // 0 for a rest
  std::vector<int64_t> lengths;
};

TEST(MusicNotationTest, NotesOctavesLengthsDotsRestsAndTempo) {
  // Octave shifts carry on to later notes but stop at the ends: O8>A is still 7040 and O0<A still
  // 27.5. C- crosses down to the B at 246.942. A length divides a whole note of 96000 samples, so
  // A3 gives 32000; T32 makes a quarter 48000 * 60 / 32 = 90000.
  const TTuneCase cases[] = {
      {u"A", {440}, {quarter}},
      {u"C", {261.626}, {quarter}},
      {u"CDEFGAB", {261.626, 293.665, 329.628, 349.228, 391.995, 440, 493.883}, std::vector<int64_t>(7, quarter)},
      {u"a c", {440, 261.626}, {quarter, quarter}},
      {u"A#B-", {466.164, 466.164}, {quarter, quarter}},
      {u"C+C-", {277.183, 246.942}, {quarter, quarter}},
      {u"O2A O0C O8B", {110, 16.352, 7902.13}, {quarter, quarter, quarter}},
      {u"A>A>A<<A", {440, 880, 1760, 440}, std::vector<int64_t>(4, quarter)},
      {u"O8>A O0<A", {7040, 27.5}, {quarter, quarter}},
      {u"A8 A16 A1 A64", {440, 440, 440, 440}, {quarter / 2, quarter / 4, quarter * 4, quarter / 16}},
      {u"L8 AB L2 C", {440, 493.883, 261.626}, {quarter / 2, quarter / 2, quarter * 2}},
      {u"A. A.. A8.", {440, 440, 440}, {quarter * 3 / 2, quarter * 7 / 4, quarter * 3 / 4}},
      {u"R A R8 P2.", {0, 440, 0, 0}, {quarter, quarter, quarter / 2, quarter * 3}},
      {u"T60 A T240 A", {440, 440}, {quarter * 2, quarter / 2}},
      {u"T32 A", {440}, {90000}},
      {u"A3", {440}, {32000}},
      {u"", {}, {}},
  };
  for (const TTuneCase& c : cases) {
    SCOPED_TRACE(narrow(c.notation));
    const TTune tune = readTune(c.notation, TWave::sine, 0.5);
    ASSERT_TRUE(tune.read()) << "fault at " << tune.faultAt;
    // A wrong count ends the test here, because the loop indexes the expected values by the notes
    // read.
    ASSERT_EQ(tune.notes.size(), c.frequencies.size());
    int64_t total = 0;
    for (size_t i = 0; i < tune.notes.size(); ++i) {
      EXPECT_NEAR(tune.notes[i].frequency, c.frequencies[i], 0.01) << "note " << i;
      EXPECT_EQ(tune.notes[i].length, c.lengths[i]) << "note " << i;
      // This holds for rests too. The eighth is an integer division: A64 lasts 1500 samples, of
      // which 1500 / 8 = 187 are silent and 1313 sound.
      EXPECT_EQ(tune.notes[i].sounding, c.lengths[i] - c.lengths[i] / 8) << "let go an eighth before its end";
      EXPECT_EQ(tune.notes[i].wave, TWave::sine);
      EXPECT_EQ(tune.notes[i].volume, 0.5);
      total += c.lengths[i];
    }
    EXPECT_EQ(tune.length, total);
  }
}

struct TFaultCase {
  const char16_t* notation;
  // Counted from 1, with 0 for no fault. A notation that breaks off gives the position after its
  // last character, so O gives 2.
  size_t at;
  // 0 where the notation broke off, and also where nothing is wrong.
  char16_t character;
};

TEST(MusicNotationTest, AMistakeIsFoundWhereItIs) {
  // A number out of range is faulted at its first digit: A65 gives 2 and the 6.
  const TFaultCase cases[] = {
      {u"H", 1, u'H'},      {u"CDX", 3, u'X'},   {u"O9", 2, u'9'},    {u"O", 2, 0},
      {u"L0 A", 2, u'0'},   {u"L65", 2, u'6'},   {u"A65", 2, u'6'},   {u"A0", 2, u'0'},
      {u"T31", 2, u'3'},    {u"T256", 2, u'2'},  {u"C D E 9", 7, u'9'}, {u"A#", 0, 0},
      {u"A.#", 3, u'#'},    {u"CL", 3, 0},       {u"A1000", 2, u'1'},
  };
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(narrow(c.notation));
    const TTune tune = readTune(c.notation, TWave::square, 0.5);
    EXPECT_EQ(tune.faultAt, c.at);
    EXPECT_EQ(tune.faultCharacter, c.character);
    EXPECT_EQ(tune.read(), c.at == 0);
  }
}

}  // namespace
}  // namespace tundrix
