// The full-screen editor (EDIT) on a program of 10,000 lines: one tick of
// the open editor (keys polled, the text layer drawn and presented), moving
// the cursor, typing, undoing, splitting a line, a find that matches
// nothing, and finding the marks again. Keys go straight to the editor's press() except in the ticks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "editor/FullScreenEditor.h"
#include "editor/Loader.h"
#include "values/Text.h"

namespace tundrix {
namespace {

using bench::BenchPlatform;

// Holds the keys a benchmark chooses; the display shows nothing.
class KeyPlatform : public BenchPlatform {
 public:
  bool keyHeld(int key) override { return held.contains(key); }
  std::set<int> held;
};

// Presents the way a window back end does: the whole picture, every time.
class PicturePlatform : public KeyPlatform {
 public:
  std::vector<uint32_t> picture = std::vector<uint32_t>(static_cast<size_t>(pictureWidth) * pictureHeight);

  void present(const uint32_t* screen) override { scalePicture(screen, picture.data()); }
};

// Lines of the kinds a program holds, some wider than the screen.
std::vector<TText> programLines(int32_t lines) {
  std::vector<TText> program;
  const auto add = [&program](const std::string& line) { program.push_back(widen(line)); };
  for (int32_t i = 0; static_cast<int32_t>(program.size()) < lines; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: add("REM BLOCK " + n); break;
      case 1: add("FOR I" + n + " = 1 TO 10"); break;
      case 2: add("X = X + I" + n); break;
      case 3: add("IF X"); break;
      case 4: add("PRINTLINE \"THE TOTAL SO FAR IS NOW THE VALUE OF X, LINE " + n + "\""); break;
      case 5: add("ENDIF"); break;
      case 6: add("NEXT I" + n); break;
      default: add("Y = RESULT"); break;
    }
  }
  return program;
}

// A started window whose program has `lines` lines, with EDIT open on
// `line`.
template <class Platform>
struct OpenEditor {
  Platform platform;
  std::unique_ptr<TForm1> form;
  TEditorSystem* system = nullptr;
  TFullScreenEditor* editor = nullptr;

  explicit OpenEditor(int32_t lines, int32_t line = 0) {
    form = std::make_unique<TForm1>(platform, TStartOptions{1});
    form->FormPaint();
    system = form->editorSystem();
    system->store.assign(programLines(lines));
    system->executeLine(u"EDIT " + decimal(line));
    editor = dynamic_cast<TFullScreenEditor*>(system->mode());
  }

  bool open(benchmark::State& state) {
    if (editor == nullptr) state.SkipWithError("EDIT did not open");
    return editor != nullptr;
  }

  // The editor's own tick, as the window's timer calls it.
  void tick() { system->editorTimer(); }
};

constexpr int32_t fullProgram = TProgramStore::maxLines;

// After a benchmark whose iterations undo what they did: the program must be
// the one it started with.
template <class Platform>
void expectUnchanged(benchmark::State& state, const OpenEditor<Platform>& open, int32_t lines) {
  const std::vector<TText> expected = programLines(lines);
  const std::span<const TText> program = open.system->store.lines();
  if (!std::equal(program.begin(), program.end(), expected.begin(), expected.end())) {
    state.SkipWithError("the program was not put back as it was");
  }
}
constexpr TKeyEvent down{vk::down};
constexpr TKeyEvent up{vk::up};
constexpr TKeyEvent ctrlEnd{vk::end, false, true};
constexpr TKeyEvent ctrlHome{vk::home, false, true};
constexpr TKeyEvent ctrlZ{'Z', false, true};
constexpr TKeyEvent enter{vk::enter};
constexpr TKeyEvent backspace{vk::backspace};
constexpr TKeyEvent letterQ{'Q'};
constexpr TKeyEvent f3{vk::f1 + 2};

// ---------------------------------------------------------------- the tick

// No key held: the keys are polled, the editor draws its 22 rows, the text
// layer is composed into the 320 x 180 map and presented.
template <class Platform>
void idleTick(benchmark::State& state) {
  OpenEditor<Platform> open(fullProgram, static_cast<int32_t>(state.range(0)));
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.tick();
    benchmark::DoNotOptimize(open.system->fs->pixels().data());
  }
}

void BM_EditorIdleTick(benchmark::State& state) { idleTick<KeyPlatform>(state); }
BENCHMARK(BM_EditorIdleTick)->Arg(0)->Arg(9990)->Unit(benchmark::kMicrosecond);

// The same, presented the way the window does (scaled into 1280 x 720).
void BM_EditorIdleTickPicture(benchmark::State& state) { idleTick<PicturePlatform>(state); }
BENCHMARK(BM_EditorIdleTickPicture)->Arg(0)->Unit(benchmark::kMicrosecond);

// Two ticks: Down pressed, then released (nothing happens in the second).
void BM_EditorTickDownKey(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram);
  if (!open.open(state)) return;
  for (auto _ : state) {
    const int32_t before = open.editor->line();
    open.platform.held = {vk::down};
    open.tick();
    open.platform.held.clear();
    open.tick();
    if (open.editor->line() != before + 1) {
      state.SkipWithError("Down did not move the cursor");
      break;
    }
    if (open.editor->line() >= fullProgram - 1) open.editor->press(ctrlHome);
  }
}
BENCHMARK(BM_EditorTickDownKey)->Unit(benchmark::kMicrosecond);

// Four ticks: Ctrl+End pressed, released, Ctrl+Home pressed, released.
void BM_EditorTickCtrlEndCtrlHome(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.platform.held = {vk::control, vk::end};
    open.tick();
    open.platform.held.clear();
    open.tick();
    open.platform.held = {vk::control, vk::home};
    open.tick();
    open.platform.held.clear();
    open.tick();
  }
  if (open.editor->line() != 0) state.SkipWithError("Ctrl+Home did not reach the first line");
}
BENCHMARK(BM_EditorTickCtrlEndCtrlHome)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- moving

// One press of Down; back to the top with Ctrl+Home once every 9,999.
void BM_EditorDown(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.editor->press(down);
    if (open.editor->line() >= fullProgram - 1) open.editor->press(ctrlHome);
  }
}
BENCHMARK(BM_EditorDown);

// Down then Up: two one-line moves.
void BM_EditorDownUp(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram, 5000);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.editor->press(down);
    open.editor->press(up);
  }
}
BENCHMARK(BM_EditorDownUp);

// Ctrl+End then Ctrl+Home: to the last line and back to the first.
void BM_EditorCtrlEndCtrlHome(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.editor->press(ctrlEnd);
    open.editor->press(ctrlHome);
  }
}
BENCHMARK(BM_EditorCtrlEndCtrlHome);

// ---------------------------------------------------------------- editing

// A character typed into line 5000 (one undo step recorded), then Ctrl+Z.
void BM_EditorTypeAndUndo(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram, 5000);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.editor->press(letterQ);
    open.editor->press(ctrlZ);
  }
  expectUnchanged(state, open, fullProgram);
}
BENCHMARK(BM_EditorTypeAndUndo);

// A character typed, then Backspace: two changes, each an undo step (the
// undo list stays full at its 200 steps).
void BM_EditorTypeAndBackspace(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram, 5000);
  if (!open.open(state)) return;
  for (auto _ : state) {
    open.editor->press(letterQ);
    open.editor->press(backspace);
  }
  expectUnchanged(state, open, fullProgram);
}
BENCHMARK(BM_EditorTypeAndBackspace);

// 32 characters typed in a row into line 5000 (one undo step), then one
// Ctrl+Z takes them all back; the figure is per character.
void BM_EditorTypeRun(benchmark::State& state) {
  constexpr int typed = 32;
  OpenEditor<KeyPlatform> open(fullProgram, 5000);
  if (!open.open(state)) return;
  for (auto _ : state) {
    for (int i = 0; i < typed; ++i) open.editor->press(letterQ);
    open.editor->press(ctrlZ);
  }
  expectUnchanged(state, open, fullProgram);
  state.SetItemsProcessed(state.iterations() * typed);
  state.counters["ns_per_character"] = benchmark::Counter(static_cast<double>(state.iterations() * typed),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorTypeRun);

// Enter splitting line 10 of 9,999 (the program becomes 10,000 lines): the
// 9,989 lines below move down one. The undo that joins them again is not
// timed.
void BM_EditorSplitNearTop(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram - 1, 10);
  if (!open.open(state)) return;
  open.editor->press(TKeyEvent{vk::right});
  open.editor->press(TKeyEvent{vk::right});
  bool split = true;
  for (auto _ : state) {
    open.editor->press(enter);
    state.PauseTiming();
    split = split && open.system->store.count() == fullProgram;
    open.editor->press(ctrlZ);
    state.ResumeTiming();
  }
  if (!split) state.SkipWithError("the line was not split");
  expectUnchanged(state, open, fullProgram - 1);
}
BENCHMARK(BM_EditorSplitNearTop)->Unit(benchmark::kMicrosecond);

// Enter near the top, then Ctrl+Z: the lines move down and back up.
void BM_EditorSplitNearTopAndUndo(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram - 1, 10);
  if (!open.open(state)) return;
  open.editor->press(TKeyEvent{vk::right});
  open.editor->press(TKeyEvent{vk::right});
  for (auto _ : state) {
    open.editor->press(enter);
    open.editor->press(ctrlZ);
  }
  expectUnchanged(state, open, fullProgram - 1);
}
BENCHMARK(BM_EditorSplitNearTopAndUndo)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- find

// The key that types `c` (capitals, digits, space, = and +).
TKeyEvent keyTyping(char16_t c) {
  switch (c) {
    case u' ': return TKeyEvent{vk::space};
    case u'=': return TKeyEvent{vk::oemPlus};
    case u'+': return TKeyEvent{vk::oemPlus, true};
    default: return TKeyEvent{c};
  }
}

// F3 repeats a find that matches nowhere: every line is searched, round to
// the cursor. `state.range(0)` chooses the text: 0 one whose first
// character is rare, 1 one that starts as many lines do ("X = X + I"), so
// that every line is compared past its first character.
void BM_EditorFindNoMatch(benchmark::State& state) {
  const char16_t* wanted = state.range(0) == 0 ? u"WXYZ" : u"X = X + IQ";
  OpenEditor<KeyPlatform> open(fullProgram);
  if (!open.open(state)) return;
  open.editor->press(TKeyEvent{'F', false, true});
  for (const char16_t* c = wanted; *c != 0; ++c) open.editor->press(keyTyping(*c));
  open.editor->press(enter);
  if (open.editor->message() != u"NOT FOUND: " + TText(wanted)) {
    state.SkipWithError("the find text was not taken as typed");
    return;
  }
  for (auto _ : state) {
    open.editor->press(f3);
    benchmark::DoNotOptimize(open.editor->message().data());
  }
  state.SetItemsProcessed(state.iterations() * fullProgram);
}
BENCHMARK(BM_EditorFindNoMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the marks

// The tick in which the editor finds the marks again once typing has paused
// (CHECK's reading, a compile and a link of 10,000 lines): a character is
// typed into line 5000 and the quiet ticks before it pass untimed; the undo
// and its check are untimed too.
void BM_EditorMarksFoundAgain(benchmark::State& state) {
  OpenEditor<KeyPlatform> open(fullProgram, 5000);
  if (!open.open(state)) return;
  const auto quietTicks = [&open] {
    for (int n = 0; n < TFullScreenEditor::recheckAfterTicks; ++n) open.tick();
  };
  for (auto _ : state) {
    state.PauseTiming();
    open.editor->press(letterQ);
    quietTicks();
    state.ResumeTiming();
    open.tick();
    state.PauseTiming();
    open.editor->press(ctrlZ);
    quietTicks();
    open.tick();
    state.ResumeTiming();
  }
  state.counters["findings"] = static_cast<double>(open.editor->findings().size());
  expectUnchanged(state, open, fullProgram);
}
BENCHMARK(BM_EditorMarksFoundAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tundrix
