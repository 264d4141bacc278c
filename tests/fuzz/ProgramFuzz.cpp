// Feeds arbitrary program text to the compiler and linker and runs what they
// accept on the headless machine for at most 200 ticks. The input is the
// program text, optionally followed by a NUL byte and the controls of the
// run: a first byte whose bit 0 hides the screen from the start, then keys
// and ticks as FuzzMachine.h spells them. The lines are stored as LOAD
// stores them. A run that ends, fails with a message or runs out of ticks is
// fine; the sanitizers' reports, a tick that never returns, an uncaught
// exception and a run that leaves something behind are findings.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzMachine.h"

namespace tundrix::fuzz {
namespace {

constexpr int maxTicks = 200;

void storeProgram(TEditorSystem& editor, std::string_view text) {
  std::vector<TText> lines = splitLines(text);
  if (lines.size() > static_cast<size_t>(TProgramStore::longestLoad)) {
    lines.resize(static_cast<size_t>(TProgramStore::longestLoad));
  }
  for (TText& line : lines) line = upperCase(trimSpaces(line));
  editor.store.assign(std::move(lines));
}

}  // namespace
}  // namespace tundrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace tundrix::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const size_t end = input.find('\0');
  const std::string_view program = input.substr(0, end);
  std::string_view controls = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);

  freshDocuments();
  TMachine machine(maxTicks);
  storeProgram(machine.editor(), program);
  tundrix::TEditorSystem& editor = machine.editor();
  editor.executeLine(u"RUN");
  if (editor.prgRunning && !controls.empty()) {
    if ((controls.front() & 1) != 0) editor.fs->offscreen = true;
    controls.remove_prefix(1);
  }
  machine.playWhileWorking(controls);
  machine.idle();
  if (!editor.prgRunning) requireRunEnded(editor);
  return 0;
}
