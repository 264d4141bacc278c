// The program archive (ARCHIVE) on a folder of 1,000 programs of 20 to 400
// lines: reading the list (every file's lines counted as LOAD reads them,
// and its time of last change), the whole ARCHIVE command (the list read,
// the screen kept and the first picture drawn, then Escape), and one tick of
// the open list with Page Down held. The files are in the page cache after
// the first run, as they are for a person who opens the list twice. Beside
// them, the autosave with a full history and the list of earlier autosaves.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "BenchPlatform.h"
#include "editor/Archive.h"
#include "editor/Loader.h"
#include "machine/ProgramStore.h"
#include "values/Text.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using bench::BenchPlatform;

constexpr int programCount = 1000;

class KeyPlatform : public BenchPlatform {
 public:
  bool keyHeld(int key) override { return held.contains(key); }
  std::set<int> held;
};

// The documents folder of these benchmarks, its program folder made once
// with the programs in it and removed when the benchmarks end.
struct Documents {
  fs::path folder = fs::temp_directory_path() / "tundrix-bench-archive";

  Documents() {
    const fs::path programs = folder / "Tundrix Basic";
    fs::remove_all(folder);
    fs::create_directories(programs);
    for (int i = 0; i < programCount; ++i) {
      std::ofstream out(programs / ("GAME" + std::to_string(i) + ".TundrixBasic.txt"), std::ios::binary);
      const int lines = 20 + (i * 37) % 381;
      for (int line = 0; line < lines; ++line) out << "PRINTLINE \"LINE " << line << " OF GAME " << i << "\"\r\n";
    }
  }
  ~Documents() {
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

const fs::path& documentsFolder() {
  static const Documents documents;
  return documents.folder;
}

void BM_ReadArchive(benchmark::State& state) {
  const fs::path programs = documentsFolder() / "Tundrix Basic";
  for (auto _ : state) {
    const std::vector<TArchiveEntry> entries = readArchive(programs);
    if (entries.size() != programCount) state.SkipWithError("the list does not hold every program");
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMillisecond);

// An autosave of other lines than AUTOSAVE holds, with the history full:
// the old AUTOSAVE compared, moved into Autosaves/, the new one written and
// the oldest of the 201 earlier autosaves dropped.
void BM_AutosaveWithAFullHistory(benchmark::State& state) {
  const fs::path folder = documentsFolder() / "History";
  fs::create_directories(folder);
  std::vector<TText> lines(200, u"PRINTLINE \"A LINE OF THE PROGRAM\"");
  for (size_t n = 0; n <= TProgramStore::autosavesKept; ++n) {
    lines[0] = u"REM " + decimal(static_cast<int64_t>(n));
    TProgramStore::saveProgramFile(folder, u"AUTOSAVE", lines);
  }
  int64_t n = 0;
  for (auto _ : state) {
    lines[0] = u"REM AGAIN " + decimal(++n);
    if (!TProgramStore::saveProgramFile(folder, u"AUTOSAVE", lines)) state.SkipWithError("the autosave failed");
  }
  if (TProgramStore::earlierAutosaves(folder).size() != TProgramStore::autosavesKept) {
    state.SkipWithError("the history does not hold 200");
  }
}
BENCHMARK(BM_AutosaveWithAFullHistory)->Unit(benchmark::kMicrosecond);

// The earlier autosaves' list, 200 of them: each file read as LOAD reads it.
void BM_ReadEarlierAutosaves(benchmark::State& state) {
  const fs::path folder = documentsFolder() / "History";
  for (auto _ : state) {
    const std::vector<TArchiveEntry> entries = readEarlierAutosaves(folder);
    if (entries.size() != TProgramStore::autosavesKept) state.SkipWithError("the history does not hold 200");
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ReadEarlierAutosaves)->Unit(benchmark::kMillisecond);

struct Machine {
  KeyPlatform platform;
  std::unique_ptr<TForm1> form;
  TEditorSystem* system = nullptr;

  Machine() {
    platform.folder = documentsFolder();
    form = std::make_unique<TForm1>(platform, TStartOptions{1});
    form->FormPaint();
    system = form->editorSystem();
  }

  // Escape held for one tick, let go for one.
  void escape() {
    platform.held = {vk::escape};
    system->editorTimer();
    platform.held.clear();
    system->editorTimer();
  }
};

// ARCHIVE typed: the list read and drawn, the screen kept; Escape gives the
// screen back.
void BM_ArchiveCommand(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    machine.system->executeLine(u"ARCHIVE");
    if (machine.system->mode() == nullptr) state.SkipWithError("ARCHIVE did not open");
    machine.escape();
  }
}
BENCHMARK(BM_ArchiveCommand)->Unit(benchmark::kMillisecond);

// A tick of the open list with Page Down held (it repeats from the 37th
// tick): keys polled, the list drawn and presented.
void BM_ArchiveTick(benchmark::State& state) {
  Machine machine;
  machine.system->executeLine(u"ARCHIVE");
  if (machine.system->mode() == nullptr) state.SkipWithError("ARCHIVE did not open");
  machine.platform.held = {vk::pageDown};
  for (auto _ : state) machine.system->editorTimer();
}
BENCHMARK(BM_ArchiveTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tundrix
