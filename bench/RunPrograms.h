#pragma once
// The programs the interpreter is timed with, and how a timed run starts:
// the screen hidden and SETTIMING 100000, so that every tick runs 100001
// instructions. Shared by the native benchmark and the browser's.

#include <memory>
#include <string>
#include <vector>

#include "editor/Loader.h"
#include "platform/Platform.h"

namespace tundrix::bench {

inline constexpr int64_t instructionsPerTick = 100001;

inline const std::vector<std::u16string> mixedProgram = {
    u"SCREENHIDE",    u"VAR = 100000", u"SETTIMING", u"S = 0",    u"WHILE TRUE", u"FOR I = 1 TO 1000",
    u"S+I",           u"S = RESULT",   u"I>500",     u"IF RESULT", u"X = S",     u"ENDIF",
    u"STEP",          u"NEXT I",       u"ENDWHILE",  u"SUB STEP",  u"Y = I",
};

// FOR I / S+I / S = RESULT / NEXT I: five instructions an iteration.
inline const std::vector<std::u16string> sumLoop = {
    u"SCREENHIDE", u"VAR = 100000", u"SETTIMING", u"S = 0",      u"WHILE TRUE",
    u"FOR I = 1 TO 1000000", u"S+I", u"S = RESULT", u"NEXT I", u"ENDWHILE",
};

// A machine with `program` typed in and RUN, before its first tick.
inline std::unique_ptr<TForm1> runProgram(TPlatform& platform, const std::vector<std::u16string>& program) {
  auto form = std::make_unique<TForm1>(platform, TStartOptions{1});
  form->FormPaint();
  TEditorSystem& editor = *form->editorSystem();
  editor.store.assign(std::vector<TText>(program.begin(), program.end()));
  editor.executeLine(u"RUN");
  return form;
}

// Runs `program` and leaves it running after its set-up ticks.
inline std::unique_ptr<TForm1> startProgram(TPlatform& platform, const std::vector<std::u16string>& program) {
  auto form = runProgram(platform, program);
  for (int tick = 0; tick < 4; ++tick) form->Timer3Timer();  // SCREENHIDE and SETTIMING take a tick each
  return form;
}

}  // namespace tundrix::bench
