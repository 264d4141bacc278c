#pragma once
// The lines of a program that the compiler takes differently from how they
// read: words it skips, values it reads as -1, conditions it cannot test,
// blocks that are not closed. Each finding says in plain words what the line
// does and, where one is likely, what was meant. Nothing here compiles or
// runs the program.

#include <cstdint>
#include <span>
#include <vector>

#include "values/Text.h"

namespace tundrix {

struct TFinding {
  int32_t line;  // the line's number, as LIST shows it
  TText message;
};

// The findings in the order of the lines; none for a program that is read as
// it is written.
std::vector<TFinding> checkProgram(std::span<const TText> lines);

// "LINE n: message".
TText findingRow(const TFinding& finding);

// A block that is not closed, and a closer with no opener before it, in the
// words CHECK and the linker use: "FOR I HAS NO NEXT I BELOW IT.", "ENDIF
// HAS NO IF ABOVE IT.". `name` is a loop's variable, or empty.
TText unclosedBlock(TTextView opener, TTextView closer, TTextView name);
TText unopenedBlock(TTextView closer, TTextView opener, TTextView name);

// The instruction or statement word nearest to `word` when it is close
// enough to be a slip of the fingers; empty otherwise.
TText nearestWord(TTextView word);

}  // namespace tundrix
