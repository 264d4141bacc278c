// BEEP, SOUND, MUSIC and SILENCE in a running program: what each plays,
// the settings they read and their errors, MUSIC's value form, a program's
// own SUB of one of their names, and the silence at every end of a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "sound/SoundChip.h"

namespace tundrix {
namespace {

// Runs small programs in the editor and judges them by the samples that its ticks add to
// platform.sound. That buffer keeps growing, so it is cleared just before each stretch to be
// measured.
class SoundInstructionsTest : public testing::EditorFixture<> {
 protected:
  // Starts the program and runs it for `ticks`; the sound of those ticks.
  std::vector<int16_t> runFor(const std::vector<std::u16string>& program, int ticks) {
    setProgram(program);
    editor->executeLine(u"RUN");
    // Cleared after RUN, so the first sample returned belongs to the first tick counted, and an
    // index in heardTicks is a tick of the run. A program that is still waiting has to be ended
    // with prgExit() before the next call.
    platform.sound.clear();
    tick(ticks);
    return platform.sound;
  }

  // Runs the program to its end (or 500 ticks); its run error.
  std::string runError(const std::vector<std::u16string>& program) {
    setProgram(program);
    editor->executeLine(u"RUN");
    for (int i = 0; i < 500 && editor->prgRunning; ++i) tick();
    // A run error comes first; without one the compiler's error is returned, so a program that
    // does not compile cannot pass for one that ran well.
    return narrow(editor->data->runerror.empty() ? editor->compiler->error : editor->data->runerror);
  }

  // The ticks of `samples` in which something is heard.
  static std::vector<bool> heardTicks(const std::vector<int16_t>& samples) {
    // Looks at whole ticks only and drops an incomplete one at the end. A single sample other than
    // zero makes a tick heard, so a sound that ends within a tick counts that tick in full.
    std::vector<bool> heard;
    for (size_t at = 0; at + samplesPerTick <= samples.size(); at += samplesPerTick) {
      heard.push_back(std::any_of(samples.begin() + static_cast<ptrdiff_t>(at),
                                  samples.begin() + static_cast<ptrdiff_t>(at + samplesPerTick),
                                  [](int16_t s) { return s != 0; }));
    }
    return heard;
  }

  static int ticksHeard(const std::vector<int16_t>& samples) {
    const std::vector<bool> heard = heardTicks(samples);
    return static_cast<int>(std::count(heard.begin(), heard.end(), true));
  }

  // A program that plays and then waits, printing nothing.
  static std::vector<std::u16string> thenWait(std::vector<std::u16string> lines) {
    // The end of a run silences every voice, so a program that just ended would cut off the sound
    // under test. The loop keeps it running.
    lines.push_back(u"WHILE TRUE");
    lines.push_back(u"ENDWHILE");
    return lines;
  }
};

TEST_F(SoundInstructionsTest, EveryTickQueuesOneTickOfSamples) {
  platform.sound.clear();
  tick(7);
  // Silence is queued too, with no program running: the output gets its full share of samples on
  // each tick.
  EXPECT_EQ(platform.sound.size(), 7u * samplesPerTick);
  EXPECT_EQ(ticksHeard(platform.sound), 0);
}

TEST_F(SoundInstructionsTest, SoundPlaysForItsDurationInTheBackground) {
  const std::vector<int16_t> samples =
      runFor(thenWait({u"FREQUENCY = 440", u"DURATION = 10", u"SOUND", u"PRINTLINE \"GOES ON\""}), 20);
  // DURATION counts ticks. Twenty are recorded, so a sound that went on too long would be noticed.
  EXPECT_EQ(ticksHeard(samples), 10);
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_EQ(row(screen().cursorY - 1), "GOES ON") << "SOUND returns at once";
}

TEST_F(SoundInstructionsTest, BeepIsAFifthOfASecond) {
  // A tick is 720 samples (48,000 a second over 66.7 ticks), and 9,600 / 720 = 13.3, so the sound
  // reaches into a 14th tick.
  EXPECT_EQ(ticksHeard(runFor(thenWait({u"BEEP"}), 30)), 14);  // 9,600 samples
}

TEST_F(SoundInstructionsTest, MusicLeavesItsLengthInTicksAndPlaysThatLong) {
  // At T120 a quarter note lasts half a second and an eighth a quarter of one, so four eighths
  // last 1 second. RESULT is that length rounded up to whole ticks.
  const std::vector<int16_t> samples = runFor(thenWait({u"TEXT = \"T120 L8 CDEF\"", u"MUSIC", u"N = RESULT"}), 80);
  EXPECT_EQ(editor->data->vars.find(u"N")->toInt(), 67);  // 1 s is 66.7 ticks
  const std::vector<bool> heard = heardTicks(samples);
  // The last note is let go an eighth of its length (2 ticks) before the end.
  EXPECT_TRUE(heard[1]);
  // The last note is let go after 48,000 - 1,500 = 46,500 samples, and 46,500 / 720 = 64.6: tick
  // 64 is still heard and tick 65 is not.
  EXPECT_TRUE(heard[64]);
  EXPECT_FALSE(heard[65]);
}

TEST_F(SoundInstructionsTest, MusicTakesAValueAsPrintDoes) {
  EXPECT_GT(ticksHeard(runFor(thenWait({u"MUSIC \"CDE\""}), 10)), 5);
  // The first program still waits in its loop and has to be ended before the next one is set and
  // run.
  editor->prgExit();
  EXPECT_GT(ticksHeard(runFor(thenWait({u"TUNE = \"CDE\"", u"MUSIC TUNE"}), 10)), 5);
}

TEST_F(SoundInstructionsTest, AVariableNamedLikeASoundWordIsStillOne) {
  // MUSIC followed by an operator is an expression, not the instruction with a value: 5 + 1 goes
  // through RESULT into SOUND and is printed as 6.
  const std::vector<std::u16string> program = {u"MUSIC = 5", u"MUSIC + 1", u"SOUND = RESULT", u"PRINTLINE SOUND"};
  EXPECT_EQ(runError(program), "");
  // Once the program has ended the cursor stands four rows below the printed line, not one as
  // while it is running.
  EXPECT_EQ(row(screen().cursorY - 4), "6");
}

TEST_F(SoundInstructionsTest, AProgramsOwnSubOfASoundWordRuns) {
  for (const char16_t* word : {u"BEEP", u"SOUND", u"MUSIC", u"SILENCE"}) {
    SCOPED_TRACE(narrow(word));
    platform.sound.clear();
    setProgram({word, TText(u"SUB ") + word, u"PRINTLINE \"MINE\""});
    // Clears the screen for each word, or the "MINE" printed for the word before would satisfy the
    // search below.
    editor->executeLine(u"CLS");
    editor->executeLine(u"RUN");
    tick(20);
    EXPECT_FALSE(editor->prgRunning);
    EXPECT_EQ(ticksHeard(platform.sound), 0);
    EXPECT_EQ(narrow(editor->data->runerror), "");
    const Rows rows = rowsFrom(0);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "MINE"), rows.end()) << ::testing::PrintToString(rows);
  }
}

// An empty error means that the program must run to its end without one.
struct TErrorCase {
  std::vector<std::u16string> program;
  const char* error;
};

TEST_F(SoundInstructionsTest, SettingsOutsideTheirRangesAreRunErrors) {
  // Lines are counted from 0 but characters in a tune from 1, and a tune that breaks off is
  // reported one past its last character. FREQUENCY is looked for before DURATION. The limits
  // themselves are allowed: the last case uses voice 4, volume 100, a frequency of 20 and a
  // duration of 0, and a wave name in lower case.
  const TErrorCase cases[] = {
      {{u"SOUND"}, "FREQUENCY not declared. Line 0."},
      {{u"FREQUENCY = 440", u"SOUND"}, "DURATION not declared. Line 1."},
      {{u"FREQUENCY = 19", u"DURATION = 1", u"SOUND"}, "FREQUENCY for SOUND cannot be less than 20. Line 2."},
      {{u"FREQUENCY = 20001", u"DURATION = 1", u"SOUND"}, "FREQUENCY for SOUND cannot be greater than 20000. Line 2."},
      {{u"FREQUENCY = 440", u"DURATION = -1", u"SOUND"}, "DURATION for SOUND cannot be less than 0. Line 2."},
      {{u"FREQUENCY = 440", u"DURATION = 1", u"VOICE = 0", u"SOUND"}, "VOICE for SOUND cannot be less than 1. Line 3."},
      {{u"FREQUENCY = 440", u"DURATION = 1", u"VOICE = 5", u"SOUND"},
       "VOICE for SOUND cannot be greater than 4. Line 3."},
      {{u"FREQUENCY = 440", u"DURATION = 1", u"VOLUME = -1", u"SOUND"},
       "VOLUME for SOUND cannot be less than 0. Line 3."},
      {{u"FREQUENCY = 440", u"DURATION = 1", u"VOLUME = 100.5", u"SOUND"},
       "VOLUME for SOUND cannot be greater than 100. Line 3."},
      {{u"FREQUENCY = 440", u"DURATION = 1", u"WAVE = \"BUZZ\"", u"SOUND"}, "Unknown wave name. Line 3."},
      {{u"MUSIC"}, "TEXT not declared. Line 0."},
      {{u"MUSIC \"CDH\""}, "Music notation not understood at character 3 (H). Line 0."},
      {{u"MUSIC \"O\""}, "Music notation not understood at character 2 (the end). Line 0."},
      {{u"VOICE = 9", u"MUSIC \"C\""}, "VOICE for MUSIC cannot be greater than 4. Line 1."},
      {{u"WAVE = \"sine\"", u"VOICE = 4", u"VOLUME = 100", u"MUSIC \"C\"", u"FREQUENCY = 20", u"DURATION = 0",
        u"SOUND", u"BEEP", u"SILENCE"},
       ""},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(runError(c.program), c.error);
  }
}

TEST_F(SoundInstructionsTest, SettingsChooseTheVoiceTheWaveAndTheVolume) {
  // Two voices sound together; the second SOUND on voice 1 takes its place.
  const std::vector<int16_t> two = runFor(
      thenWait({u"FREQUENCY = 440", u"DURATION = 20", u"WAVE = \"SINE\"", u"VOLUME = 100", u"SOUND", u"VOICE = 2",
                u"FREQUENCY = 660", u"SOUND"}),
      10);
  const int16_t loudest = *std::max_element(two.begin(), two.end());
  // A single voice cannot pass voicePeak, so one and a half times that needs both notes at once.
  EXPECT_GT(loudest, TSoundChip::voicePeak * 3 / 2) << "both voices at full volume add up";
  editor->prgExit();
  const std::vector<int16_t> quiet =
      runFor(thenWait({u"FREQUENCY = 440", u"DURATION = 20", u"VOLUME = 25", u"SOUND"}), 10);
  // VOLUME is a percentage: 25 gives a quarter of the peak, with 2 allowed for rounding.
  EXPECT_NEAR(*std::max_element(quiet.begin(), quiet.end()), TSoundChip::voicePeak / 4, 2);
}

TEST_F(SoundInstructionsTest, EveryEndOfARunSilencesEveryVoice) {
  // Both voices have far more to play than the ticks measured, so silence afterwards comes from
  // the end of the run and not from notes running out.
  const std::vector<std::u16string> playing = {u"MUSIC \"L1 CCCC\"", u"VOICE = 2", u"FREQUENCY = 300",
                                               u"DURATION = 1000", u"SOUND"};
  struct TEnd {
    const char* how;
    std::vector<std::u16string> after;
    bool escape;
  };
  const TEnd ends[] = {
      {"the program's end", {}, false},
      {"SILENCE", {u"SILENCE", u"WHILE TRUE", u"ENDWHILE"}, false},
      {"a run error", {u"TEXT = \"STOP\"", u"SETERROR"}, false},
      {"Escape", {u"WHILE TRUE", u"ENDWHILE"}, true},
  };
  for (const TEnd& end : ends) {
    SCOPED_TRACE(end.how);
    std::vector<std::u16string> program = playing;
    program.insert(program.end(), end.after.begin(), end.after.end());
    setProgram(program);
    editor->executeLine(u"RUN");
    // Long enough for the notes to start and for a program without a loop to reach its end or its
    // error.
    tick(3);
    if (end.escape) tickWithKeys({vk::escape});
    platform.sound.clear();
    tick(20);
    EXPECT_FALSE(editor->runner().paused());
    // The voices fade out instead of being cut, so the first tick after the end may still hold
    // sound.
    EXPECT_LE(ticksHeard(platform.sound), 1) << "the release of the last tick alone";
  }
}

TEST_F(SoundInstructionsTest, AFullScreenModeSilencesEveryVoice) {
  setProgram({u"MUSIC \"L1 CCCC\""});
  editor->executeLine(u"RUN");
  tick(3);
  // The run above has already ended and silenced its own tune, so a note is put on the chip
  // directly. Its 100,000 samples are about 139 ticks, far more than the 20 measured, so only
  // entering EDIT can stop it.
  editor->sound().play(0, TNote{440, 0.5, 100000, 90000, TWave::square});  // as a program left playing
  editor->executeLine(u"EDIT");
  platform.sound.clear();
  tick(20);
  EXPECT_LE(ticksHeard(platform.sound), 1);
}

TEST_F(SoundInstructionsTest, TheSameProgramGivesTheSameSamples) {
  const std::vector<std::u16string> program =
      thenWait({u"WAVE = \"NOISE\"", u"FREQUENCY = 2000", u"DURATION = 10", u"SOUND", u"VOICE = 2",
                u"WAVE = \"TRIANGLE\"", u"MUSIC \"T200 O3 C8E8G8 >C4.\""});
  // At T200 the tune lasts three eighths of 0.15 seconds and a dotted quarter of 0.45, together
  // 0.9 seconds or 60 ticks, so the whole recording is compared.
  const std::vector<int16_t> first = runFor(program, 60);
  editor->prgExit();
  // The second run uses the same editor, so the noise must start afresh and not go on from where
  // the first run left it.
  EXPECT_EQ(runFor(program, 60), first);
  // Two silent recordings would be equal as well; this makes sure that there was something to
  // compare.
  EXPECT_GT(ticksHeard(first), 40);
}

}  // namespace
}  // namespace tundrix
