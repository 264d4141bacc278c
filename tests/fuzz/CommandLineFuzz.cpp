// Types arbitrary keys into the editor: every byte of the input is a key or
// a few ticks, as FuzzMachine.h spells them, so that a seed reads like what
// a person types ("10 PRINT 1\nRUN\n"). The editor's commands, program
// lines, listings with their pauses, runs, LOAD and SAVE all happen in the
// fuzz documents folder, which also holds a program of the longest length
// that LOAD reads and more programs than the archive shows on a page. The
// editing keys, Control and Shift combinations and text put on the
// clipboard reach the command line's history and paste and the full-screen
// modes: the editor (EDIT), the archive (ARCHIVE, PLAY: choosing, jumping by
// letter, loading, running, Delete and its question, Tab's earlier
// autosaves and deleted programs brought back) and the course
// (TUTORIAL: its index, pages and examples). At most 600 ticks an input;
// EXIT or a close of the window ends it. After the keys, ticks go on until
// nothing works any more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzMachine.h"

namespace tundrix::fuzz {
namespace {

constexpr int maxTicks = 600;

// LONG.TundrixBasic.txt: a program of 9999 lines, the most that LOAD reads,
// so that the limits of the line store are one LOAD away.
void writeLongProgram() {
  static const std::string program = [] {
    std::string text;
    for (int line = 0; line < TProgramStore::longestLoad; ++line) text += "X = " + std::to_string(line) + "\r\n";
    return text;
  }();
  writeFile(workFolder() / "LONG.TundrixBasic.txt", program);
}

// Programs for the archive's list: more than a page of them, names that
// share their first letters, line ends of every kind, an empty file and a
// link to nothing; beside them a folder and files that are not listed.
void writeArchivePrograms() {
  static const char* const names[] = {"ALPHA", "APPLE", "B1", "B2", "BALL", "CAT", "DOG", "EGG", "FISH", "GOAT",
                                      "HAT", "INK", "JAM", "KITE", "LAMP", "MOON", "NUT", "OWL", "PEN", "QUIZ",
                                      "RUN2", "SUN", "TREE", "ZOO", "7UP"};
  for (const char* name : names) {
    writeFile(workFolder() / (std::string(name) + ".TundrixBasic.txt"), "PRINTLINE \"" + std::string(name) + "\"\n");
  }
  writeFile(workFolder() / "CRONLY.TundrixBasic.txt", "X = 1\rPRINTLINE X\rY");
  writeFile(workFolder() / "EMPTY.TundrixBasic.txt", "");
  writeFile(workFolder() / "lower.TundrixBasic.txt", "PRINTLINE 1\r\n");
  std::error_code error;
  // Earlier autosaves, and deleted programs: one that a program of its name
  // is in the way of, one written in small letters.
  std::filesystem::create_directories(workFolder() / "Autosaves", error);
  writeFile(workFolder() / "Autosaves" / "2027010513304500.TundrixBasic.txt", "PRINTLINE \"EARLIER\"\r\n");
  writeFile(workFolder() / "Autosaves" / "2027010513304501.TundrixBasic.txt", "");
  std::filesystem::create_directories(workFolder() / "Deleted", error);
  writeFile(workFolder() / "Deleted" / "CAT.TundrixBasic.txt", "PRINTLINE \"DELETED CAT\"\r\n");
  writeFile(workFolder() / "Deleted" / "gone.TundrixBasic.txt", "PRINTLINE \"GONE\"\r\n");
  std::filesystem::create_directory(workFolder() / "FOLDER.TundrixBasic.txt", error);
  std::filesystem::create_symlink(workFolder() / "NOSUCHFILE", workFolder() / "BROKEN.TundrixBasic.txt", error);
}

// Whatever was typed, pasted or edited, the program stays one that the line
// store and the program files can hold.
void requireProgramFits(const TEditorSystem& editor) {
  const TProgramStore& program = editor.store;
  require(program.count() >= 0 && program.count() <= TProgramStore::maxLines, "a program has at most 10000 lines");
  for (const TText& line : program.lines()) {
    for (const char16_t c : line) require(c <= 0xFF, "program lines are Latin-1");
  }
}

}  // namespace
}  // namespace tundrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace tundrix::fuzz;
  freshDocuments();
  writeLongProgram();
  writeArchivePrograms();
  TMachine machine(maxTicks);
  machine.play(std::string_view(reinterpret_cast<const char*>(bytes), size));
  machine.idle();
  requireProgramFits(machine.editor());
  if (!machine.platform().closeRequested() && !machine.form().working()) requireRunEnded(machine.editor());
  return 0;
}
