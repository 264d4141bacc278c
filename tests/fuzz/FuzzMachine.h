#pragma once
// What the fuzz targets share: a documents folder of their own, emptied for
// every input and given the same few files each time; a headless machine
// started in it with a fixed random seed, driven by keys and ticks that the
// input spells; and bounds that keep every input short.
//
// Keys and ticks, one byte each:
//   0x20 to 0x7E   the key that types the character, held for one tick, then
//                  let go for one tick (with Shift where the character needs it)
//   \n or \r       Enter, the same way; \b Backspace; \t Tab; 0x7F Delete
//   0x1B           Escape, the same way (stops a run or a listing)
//   0x01 / 0x02    the window is minimised / restored
//   0x03           Print Screen, the same way
//   0x04           Alt+Tab, the same way
//   0x05 / 0x06    Space held down / let go, with no tick (pauses a listing)
//   0x07           every key let go
//   0x0E           the key of the next byte (any byte above that is a key)
//                  held down (with Shift where the
//                  character needs it), with no tick: ticks that follow
//                  bring the keyboard's auto-repeat
//   0x10           the window is closed by the desktop
//   0x11 to 0x14   Up, Down, Left, Right, typed as a character is
//   0x15 to 0x19   Home, End, Page Up, Page Down, Insert, the same way
//   0x1A           F1 to F12 by the next byte (its value modulo 12), the same way
//   0x1C / 0x1D    the key of the next byte typed with Control / Shift held
//                  (Ctrl+V pastes, Shift+Down marks a line)
//   0x1E           the bytes up to the next 0x1E are put on the text
//                  clipboard: one character each, 0x1F a character above
//                  255 (the line ends LF, CR LF and CR all become LF)
//   0x80 to 0xFF   that many ticks less 0x7F
// Any other byte does nothing.
//
// Bounds: a running program gets at most `timingCap` instructions per tick
// (SETTIMING may ask for more), large allocations during a run share a budget
// beyond which they fail as if memory ran out (the run then ends with "Out of
// memory.", as it would on a smaller machine), and ticking stops after
// `maxTicks` ticks or a second of work, whichever comes first.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Editor.h"
#include "editor/Loader.h"
#include "hosts/headless/HeadlessPlatform.h"
#include "hosts/headless/Script.h"
#include "values/Text.h"

namespace tundrix::fuzz {

// Made once per process under /tmp, named after the process; the folders of
// processes that have ended are removed by the next one.
const std::filesystem::path& documentsFolder();

// The folder that the editor keeps its files in, inside the documents folder.
std::filesystem::path workFolder();

// Empties the documents folder and puts into the work folder the files that
// programs of the seed corpus read: DATA.txt, PIC.bmp and GAME.TundrixBasic.txt.
void freshDocuments();

// Stops the process with the promise named when it is broken.
void require(bool promise, const char* what);

void writeFile(const std::filesystem::path& file, std::string_view bytes);
// The whole content of a file, byte for byte; empty if it cannot be read.
std::string fileBytes(const std::filesystem::path& file);

// What every run leaves behind when it ends, however it ends: no variables,
// no instructions, no switch state, the default timing and text mode.
void requireRunEnded(TEditorSystem& editor);

// The bytes of a file, split into lines as every reader of the system splits
// them (LF, CR LF or a lone CR), one character per byte.
std::vector<TText> splitLines(std::string_view bytes);

// A started window on the headless machine in the documents folder.
class TMachine {
 public:
  static constexpr int32_t timingCap = TProgramData::defaultTiming;
  static constexpr size_t largeAllocation = 64 * 1024;
  static constexpr size_t allocationBudget = 64 * 1024 * 1024;
  static constexpr std::chrono::milliseconds workLimit{1000};

  explicit TMachine(int maxTicks);
  ~TMachine();
  TMachine(const TMachine&) = delete;
  TMachine& operator=(const TMachine&) = delete;

  TEditorSystem& editor() { return *form_.editorSystem(); }
  TForm1& form() { return form_; }
  THeadlessPlatform& platform() { return platform_; }

  // Carries out the keys and ticks that the bytes spell. While the editor
  // waits inside a tick, each message call takes the next byte; with none
  // left, every key is let go.
  void play(std::string_view keys);
  // The same, but only as long as a program runs or a listing goes on.
  void playWhileWorking(std::string_view keys);
  // Ticks until nothing works any more.
  void idle();
  // No more ticks: the tick count or the time is used up, or the window is closing.
  bool over() const;

 private:
  void tick();
  // The text layer on standard error, when TUNDRIX_FUZZ_SHOW is set: a way
  // to see what a seed does.
  void showScreen();
  void playNext();
  void carryOut(uint8_t byte);
  void carryOutControl(uint8_t byte);
  void type(TKeyStroke stroke);
  // The key typed with `modifier` (Control or Shift) held around it.
  void typeWith(int modifier, TKeyStroke stroke);
  void hold(TKeyStroke stroke);
  void holdForOneTick(int key);
  void collectClipboardText(uint8_t byte);

  THeadlessPlatform platform_;
  TForm1 form_;
  int maxTicks_;
  int ticks_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::string_view keys_;
  bool whileWorking_ = false;
  bool holdNext_ = false;
  bool functionKeyNext_ = false;
  int modifierNext_ = 0;  // vk::control or vk::shift for the next key, or 0
  std::optional<TText> clipboardText_;  // the text being collected after a 0x1E
};

}  // namespace tundrix::fuzz
