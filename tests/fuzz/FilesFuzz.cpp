// Feeds arbitrary bytes to the readers of files that a user or a program can
// put into the documents folder. The first byte chooses the reader, the rest
// is the file:
//   0  the text file reader, as TEXTFILELOAD uses it
//   1  the same reader with a limit of 3 lines
//   2  a program file, read by LOAD, saved by SAVE and loaded again
//   3  TEXTFILELOAD and TEXTFILESAVE run by a program
//   4  BITMAPLOAD run by a program, the array drawn with ARRAYDRAW and
//      saved again with BITMAPSAVE
// Besides the sanitizers' findings, a reader that breaks its own promise
// stops the run: lines as every reader splits them, at most the limit of
// lines, a file saved from what was read reads back the same, a bitmap drawn
// as the reader decodes it, a bitmap saved from what was read reads back the
// same.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzMachine.h"
#include "instructions/BitMapper.h"
#include "platform/TextFiles.h"

namespace tundrix::fuzz {
namespace {

constexpr size_t textFileLimit = 99999;  // lines that TEXTFILELOAD reads at most
constexpr int maxTicks = 50;

// What a writer of these lines puts into the file.
std::string encoded(const std::vector<TText>& lines) {
  std::string bytes;
  for (const TText& line : lines) bytes += narrow(line) + "\r\n";
  return bytes;
}

std::vector<TText> firstLines(std::vector<TText> lines, size_t limit) {
  if (lines.size() > limit) lines.resize(limit);
  return lines;
}

void textFile(std::string_view bytes, size_t limit) {
  const std::filesystem::path file = workFolder() / "READ.txt";
  writeFile(file, bytes);
  std::vector<TText> lines;
  bool cutShort = false;
  require(readTextLines(file, limit, lines, &cutShort), "a text file that exists can be read");
  const std::vector<TText> all = splitLines(bytes);
  require(lines == firstLines(all, limit), "lines end at LF, CR LF or CR, at most the limit");
  require(cutShort == (all.size() > limit), "a file is cut short exactly when it has more lines than the limit");

  const std::filesystem::path copy = workFolder() / "COPY.txt";
  require(static_cast<bool>(writeTextLines(copy, lines)), "the lines can be written");
  require(fileBytes(copy) == encoded(lines), "each line is written with CR LF");
  std::vector<TText> again;
  require(readTextLines(copy, limit, again) && again == lines, "written lines read back the same");
}

std::vector<TText> asProgramLines(std::vector<TText> lines) {
  lines = firstLines(std::move(lines), static_cast<size_t>(TProgramStore::longestLoad));
  for (TText& line : lines) line = upperCase(trimSpaces(line));
  return lines;
}

std::vector<TText> storedProgram(TEditorSystem& editor) {
  return std::vector<TText>(editor.store.lines().begin(), editor.store.lines().end());
}

void programFile(std::string_view bytes) {
  writeFile(workFolder() / "FUZZ.TundrixBasic.txt", bytes);
  const std::vector<TText> expected = asProgramLines(splitLines(bytes));
  std::vector<TText> lines;
  require(TProgramStore::readProgramFile(workFolder() / "FUZZ.TundrixBasic.txt", lines), "a program file can be read");
  require(lines == expected, "a program file is read as trimmed upper-case lines, at most 9999");

  TMachine machine(maxTicks);
  TEditorSystem& editor = machine.editor();
  editor.executeLine(u"LOAD FUZZ");
  require(storedProgram(editor) == expected, "LOAD stores the lines that were read");
  editor.executeLine(u"SAVE COPY");
  if (expected.empty()) return;
  require(fileBytes(workFolder() / "COPY.TundrixBasic.txt") == encoded(expected), "SAVE writes the stored lines");
  editor.executeLine(u"NEW");
  editor.executeLine(u"LOAD COPY");
  require(storedProgram(editor) == expected, "a saved program loads the same");
  machine.play("LIST\n\x90");
}

// Runs the program to its end within the ticks.
void runProgram(TMachine& machine, const std::vector<TText>& program) {
  TEditorSystem& editor = machine.editor();
  editor.store.assign(program);
  editor.executeLine(u"RUN");
  require(editor.prgRunning, "the program runs");
  machine.idle();
  require(!editor.prgRunning, "the program ends");
  requireRunEnded(editor);
}

void textFileInstructions(std::string_view bytes) {
  writeFile(workFolder() / "DATA.txt", bytes);
  TMachine machine(maxTicks);
  runProgram(machine, {u"FILENAME = \"DATA\"", u"TEXTFILELOAD", u"IF RESULT", u"FILENAME = \"COPY\"",
                       u"TEXTFILESAVE", u"ENDIF"});
  const std::vector<TText> lines = firstLines(splitLines(bytes), textFileLimit);
  const std::filesystem::path copy = workFolder() / "COPY.txt";
  if (lines.empty()) {
    require(!std::filesystem::exists(copy), "an empty file loads as no lines");
  } else {
    require(fileBytes(copy) == encoded(lines), "TEXTFILESAVE writes back what TEXTFILELOAD read");
  }
}

void bitmapInstructions(std::string_view bytes) {
  writeFile(workFolder() / "FUZZ.bmp", bytes);
  const TTundrixBitMap bitmap(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  TMachine machine(maxTicks);
  runProgram(machine, {u"PIC = 0", u"ARRAY = PIC", u"FILENAME = \"FUZZ\"", u"BITMAPLOAD", u"MODE = 1", u"SETMODE",
                       u"ARRAY = PIC", u"X = 0", u"Y = 0", u"ARRAYDRAW", u"ARRAY = PIC", u"FILENAME = \"COPY\"",
                       u"BITMAPSAVE"});
  if (!bitmap.error.empty()) return;
  const TFullscreen& screen = *machine.editor().fs;
  const int32_t width = bitmap.head.width;
  for (int32_t y = 0; y < std::min(bitmap.head.height, screenHeight); ++y) {
    for (int32_t x = 0; x < std::min(width, screenWidth); ++x) {
      const uint8_t* bgr = &bitmap.data[3 * static_cast<size_t>(y * width + x)];
      const uint32_t colour = uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16;
      require(screen.mapGraphics[static_cast<size_t>(x + screenWidth * y)] == colour,
              "BITMAPLOAD and ARRAYDRAW show the pixels that the reader decodes");
    }
  }
  const TTundrixBitMap copy(workFolder(), u"COPY");
  require(copy.error.empty() && copy.head.width == width && copy.data == bitmap.data,
          "BITMAPSAVE writes back what BITMAPLOAD read");
}

}  // namespace
}  // namespace tundrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace tundrix::fuzz;
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  freshDocuments();
  switch (bytes[0] % 5) {
    case 0: textFile(file, textFileLimit); break;
    case 1: textFile(file, 3); break;
    case 2: programFile(file); break;
    case 3: textFileInstructions(file); break;
    default: bitmapInstructions(file); break;
  }
  return 0;
}
