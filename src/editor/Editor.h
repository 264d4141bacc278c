#pragma once
// The editor system: owns the program, the screen and the help, and does one
// thing per timer tick: run a slice of the program, print a listed line, or
// serve the command line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Platform.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"
#include "values/Text.h"
#include "values/Variable.h"

namespace tundrix {

class TForm1;

struct TStartOptions {
  std::optional<uint32_t> seed;  // the random generator's state instead of one from the clock
};

class TEditorSystem {
 public:
  TEditorSystem(TForm1* f1, TForm1* f2, TPlatform& platform, TStartOptions options = {});
  TEditorSystem(const TEditorSystem&) = delete;
  TEditorSystem& operator=(const TEditorSystem&) = delete;
  virtual ~TEditorSystem();

  TForm1* form1;
  TForm1* form2;
  bool prgRunning = false;
  bool prgListing = false;
  bool listPause = false;
  int32_t listnow = 0;
  std::unique_ptr<TVariable> hack;
  std::unique_ptr<TProgramData> data;
  TText s;
  TText lastSave;
  bool busy = false;
  std::unique_ptr<TFullscreen> fs;
  bool painted = false;
  int32_t count = 0;

  // The folder that programs and data files live in.
  std::filesystem::path workFolder;
  // The random generator's state (seeded at start-up).
  uint32_t randomState = 0;

  void formPainter();
  void resetMode();
  std::string GetSpecialFolderPath();
  void goodExit();
  void editorTimer();

  // Carries out a finished command line (already taken from `s`).
  void executeLine(TText line);

 private:
  void runningTick();
  void listingTick();
  void commandLineTick();

  void blankRow() { fs->txprintnext(); }
  void print(TTextView message) { fs->txprintln(message); }
  void printBetweenBlankRows(TTextView message);

  void commandMemory();
  void commandProgramLine(const TText& line);

  TPlatform& platform_;
  TStartOptions options_;
};

}  // namespace tundrix
