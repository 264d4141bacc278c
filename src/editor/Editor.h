#pragma once
// The editor system: owns the program, the screen and the help, and does one
// thing per timer tick: run a slice of the program, print a listed line, or
// serve the command line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "compiler/Compiler.h"
#include "editor/CommandLine.h"
#include "editor/FullScreenMode.h"
#include "editor/StartOptions.h"
#include "editor/Tutorial.h"
#include "help/HelpSystem.h"
#include "machine/ProgramStore.h"
#include "platform/Platform.h"
#include "screen/EditKeys.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"
#include "values/Text.h"
#include "values/Variable.h"

namespace tundrix {

class TForm1;

class TEditorSystem : public TModeHost {
 public:
  TEditorSystem(TForm1* f1, TForm1* f2, TPlatform& platform, TStartOptions options = {});
  TEditorSystem(const TEditorSystem&) = delete;
  TEditorSystem& operator=(const TEditorSystem&) = delete;
  ~TEditorSystem() override;

  TForm1* form1;
  TForm1* form2;
  bool prgRunning = false;
  // Whether RUN lets the slice take fused runs of instructions (Fusion.h) in
  // one step; they behave as the instructions one by one do, which tests
  // check by turning them off.
  bool fusesRuns = true;
  size_t fusedRunCount() const { return fusedRuns_.size(); }
  // Whether the slice takes the commonest instructions by a switch rather
  // than by a call through a pointer: the cheaper in the browser, where such
  // a call costs several times a native one; natively the call is. Tests
  // check the switch natively by turning it on.
#ifdef __EMSCRIPTEN__
  bool dispatchesBySwitch = true;
#else
  bool dispatchesBySwitch = false;
#endif
  size_t switchedEntryCount() const;
  bool prgListing = false;
  bool listPause = false;
  int32_t listnow = 0;
  std::unique_ptr<TVariable> hack;
  std::unique_ptr<TProgramData> data;
  TProgramStore store;  // the program's lines
  std::unique_ptr<TCompiler> compiler;
  TText s;
  TText lastSave;
  bool busy = false;
  std::unique_ptr<TFullscreen> fs;
  std::unique_ptr<THelpSystem> hs;
  bool painted = false;
  int32_t count = 0;

  // The folder that programs and data files live in.
  std::filesystem::path workFolder;

  static constexpr const char16_t* autosaveName = u"AUTOSAVE";

  void formPainter();
  void resetMode();
  std::string GetSpecialFolderPath();
  TText loadProgram(const TText& name);
  TText saveProgram(const TText& name);
  static TText skip(size_t b, TTextView s);
  void goodExit();
  void invalidLineNumber();
  static TText lineNumber(TTextView line);
  void addLine(TTextView line);
  void loadVars();
  void prgExit();
  void editorTimer();

  // The desktop asks the window to close (its close button): true when it
  // may close. The program is saved first, as EXIT saves it; when that
  // fails, the window stays open once and says so, and a second close (or
  // EXIT) in a row leaves without saving.
  bool closeQuery();
  // Saves the program as AUTOSAVE, as closing the window would, and goes on
  // (a browser page that is hidden or left). False when the save failed.
  bool autosaveForLater();
  // The program's lines as SAVE writes them.
  std::vector<TText> programAsSaved() const;

  // The window closes by any other way than EXIT: the program is saved as
  // EXIT would save it, so that nothing typed is lost.
  void closing();

  // Carries out a finished command line (already taken from `s`).
  void executeLine(TText line);

  // The full-screen mode that has the screen (the editor), or none.
  TFullScreenMode* mode() const { return mode_.get(); }
  const TCommandLine& commandLine() const { return commandLine_; }
  // Without a key, the ticks from now to the first one that may change the
  // picture: at the command line, waiting, the cursor's blink. 0 where that
  // cannot be told (a run, a listing, a paste, a full-screen mode).
  int32_t ticksUntilPictureChanges() const;
  // Whether the run's slice stopped to let events through and goes on at
  // the next tick (only where the platform does not wait inside a tick).
  bool slicePaused() const { return pausedSlice_.has_value(); }

  // What a full-screen mode has the command line do once it has left.
  bool loadNamedProgram(const TText& name) override;
  void runProgram() override;
  void runKeptProgram() override;
  bool startNewProgram(const std::vector<TText>& lines) override;

 private:
  void runningTick();
  void listingTick();
  void commandLineTick();
  void modeTick();

  // Full-screen modes take the screen and give it back as they found it.
  void openMode(std::unique_ptr<TFullScreenMode> mode);
  // Gives the screen back; the mode that was left, or none.
  std::unique_ptr<TFullScreenMode> closeMode();
  void commandEdit(const TText& line);
  // The keys typed with Control held at the command line: Ctrl+V pastes.
  void takeControlKeys();
  // Enters the lines of a paste, as many as a tick allows; true when the
  // window is closing.
  bool servePaste();

  void blankRow() { fs->txprintnext(); }
  void print(TTextView message) { fs->txprintln(message); }
  void printBetweenBlankRows(TTextView message);

  void commandMemory();
  // True when the program was emptied (its autosave did not fail).
  bool commandNew();
  void commandRun(bool autosave = true);
  void startRun();
  // Runs the tick's slice, or the rest of one that stopped to let events
  // through (`resumed`).
  void runSlice(bool resumed);
  enum class TChunkEnd { done, slowWaits, runError };
  // Runs instructions from `now` while they are fast (or the screen is
  // hidden), until `counter` reaches the slice's size or `chunkEnd`. Apart
  // from runSlice, so that no handler of its surrounds each instruction (in
  // the browser, every call made inside a try goes through the page's
  // script), and so that the loop has the registers to itself.
  // `bySwitch`: the commonest instructions taken by a switch (TDispatch).
  template <bool bySwitch>
  [[gnu::noinline]] TChunkEnd runChunk(int32_t& now, int32_t& counter, int32_t chunkEnd);
  // A chunk's place, room and size limit as the slow way changes them.
  struct TChunk {
    int32_t now;
    int32_t room;
    int32_t limit;
    int32_t chunkEnd;  // the counter's value where the chunk ends
    TChunkEnd ended;
  };
  [[gnu::noinline]] bool takeSlowly(TChunk& chunk);
  // Ends the run inside a slice, the position kept at `now`.
  void endRunAt(int32_t now);
  void presentText();
  void commandList(const TText& line);
  void commandDelete(const TText& line);
  void commandInsert(const TText& line);
  // True when a program was loaded.
  bool commandLoad(const TText& line);
  void commandSave(const TText& line);
  void commandProgramLine(const TText& line);
  // The program as a file holds it, before it replaces the one in memory.
  struct TProgramRead {
    bool readable = false;
    bool cutShort = false;  // the file has more lines than a program can
    std::vector<TText> lines;
  };
  TProgramRead readNamedProgram(const TText& name) const;
  TText installProgram(const TText& name, TProgramRead read);
  bool loadNamed(const TText& name, const TText& remembered);
  // The program file given at start-up, with LOAD's message.
  void openStartFile(const std::filesystem::path& path);
  // Prints the message of saving under `name`, and the reason on a row of
  // its own when the file could not be written. False after a failure.
  bool printSave(const TText& name);
  bool printSaveMessage(const TText& message);
  bool printAutosave();
  void printLeaveUnsavedHint();
  void printInvalidFilename();
  void printListedLine();
  // True once Space, pressed during LIST, has been let go.
  bool spaceLetGo();
  // Whether Space, pressed during LIST, still has to be let go (on a
  // platform that does not wait inside a tick).
  bool spaceReleasePending_ = false;
  // The instructions run so far in a slice that stopped to let events
  // through, when one did (on a platform that does not wait inside a tick).
  std::optional<int32_t> pausedSlice_;

  bool exited_ = false;  // EXIT has saved the program already
  // The last autosave before leaving failed; the next EXIT or close, if it
  // comes right after, leaves anyway.
  bool leaveUnsaved_ = false;
  TText saveFailure_;  // why the last save failed, or empty

  // How the run loop takes an entry: the commonest instructions by a switch
  // into their steps, inlined into the loop where they are small; the others
  // by a call through `step`.
  enum class TDispatch : uint8_t {
    byPointer, assign, next, ifTrue, ifFalse, whileTrue, untilTrue, jumpBack, marker, exit, call
  };
  // The program as the slice reads it: at each place, what the slice runs
  // there and how many instructions that counts as (more than one for a
  // fused run, whose first instruction alone is kept for the end of a
  // slice), and whether it may go the fast way. An instruction that sets the
  // slice's size and a run that repeats itself count as not fast here and are
  // told apart in the slow path, so that the loop need not read the size or
  // the room for repeats after every instruction. Two entries past the
  // program's end never fit, so that the loop need not compare its place with
  // the end.
  struct TCode {
    TStepFunction step;
    TInstruction* instruction;
    TStepFunction firstStep;
    TInstruction* first;
    int32_t span;
    // `span` where the chunk may take the entry its fast way, `neverFits`
    // where it may not (a slow instruction, SETTIMING, a run that repeats,
    // the entry after the program's end).
    int32_t fastSpan;
    bool setsTiming;
    bool repeats;
    TDispatch dispatch;
    static constexpr int32_t neverFits = INT32_MAX;
    bool fast() const { return fastSpan != neverFits; }
  };
  static TDispatch dispatchOf(TKind kind, TStepFunction step);
  template <bool bySwitch>
  static int32_t take(const TCode& entry, int32_t now);
  std::vector<TCode> code_;
  std::vector<std::unique_ptr<TInstruction>> fusedRuns_;

  TEditKeys editKeys_;
  TCommandLine commandLine_;
  std::unique_ptr<TFullScreenMode> mode_;
  std::optional<TSavedScreen> modeScreen_;
  TTutorialPlace tutorialPlace_;

  TPlatform& platform_;
  TStartOptions options_;
};

}  // namespace tundrix
