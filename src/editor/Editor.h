#pragma once
// The editor system: owns the program, the screen, the help and the run loop
// (src/machine), and does one thing per timer tick: have the runner take a
// slice of the program, print a listed line, serve a full-screen mode, or
// serve the command line. It carries out the commands and prints every
// message, a run's end and its error among them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compiler/Check.h"
#include "compiler/Compiler.h"
#include "editor/CommandLine.h"
#include "editor/FullScreenMode.h"
#include "editor/StartOptions.h"
#include "editor/Tutorial.h"
#include "help/HelpSystem.h"
#include "machine/ProgramStore.h"
#include "machine/Runner.h"
#include "platform/Platform.h"
#include "screen/EditKeys.h"
#include "screen/Fullscreen320.h"
#include "sound/SoundChip.h"
#include "values/Data.h"
#include "values/Text.h"
#include "values/Variable.h"

namespace tundrix {

class TEditorSystem : public TModeHost {
 public:
  explicit TEditorSystem(TPlatform& platform, TStartOptions options = {});
  TEditorSystem(const TEditorSystem&) = delete;
  TEditorSystem& operator=(const TEditorSystem&) = delete;
  ~TEditorSystem() override;

  bool prgRunning = false;
  bool prgListing = false;
  bool listPause = false;
  int32_t listnow = 0;
  std::unique_ptr<TProgramData> data;
  TProgramStore store;  // the program's lines
  std::unique_ptr<TCompiler> compiler;
  TText s;
  TText lastSave;
  bool busy = false;
  std::unique_ptr<TFullscreen> fs;
  std::unique_ptr<THelpSystem> hs;
  bool painted = false;

  // The folder that programs and data files live in.
  std::filesystem::path workFolder;

  static constexpr const char16_t* autosaveName = TProgramStore::autosaveName;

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
  // How a run came to its end: by itself (its last line, EXIT, a run
  // error, a close), or stopped by Escape, which says where.
  enum class TRunEnd { ended, escape };
  void prgExit(TRunEnd end = TRunEnd::ended);
  void editorTimer();

  // The desktop asks the window to close (its close button): true when it
  // may close. The program is saved first, as EXIT saves it; when that
  // fails, the window stays open once and says so, and a second close (or
  // EXIT) in a row leaves without saving.
  bool closeQuery();
  // Saves the program as AUTOSAVE, as closing the window would, unless it
  // is as it was last loaded, saved or autosaved, and goes on (a browser
  // page that is hidden). False when the save failed.
  bool autosaveForLater();
  // The program is as it was last loaded, saved or autosaved.
  bool programKept() const { return store.revision() == keptRevision_; }
  // The program's lines as SAVE writes them.
  std::vector<TText> programAsSaved() const;

  // A program that comes from someone else (a shared link) becomes the
  // program in memory, without a name, and runs. Whatever runs, lists, is
  // pasted or has the screen stops first, and the program in memory is
  // autosaved as LOAD would. Until SAVE NAME keeps it, or LOAD or NEW
  // replaces it, the program's data files and its autosaves live in
  // `folder`, a folder of its own: it never reads or changes the files of
  // the work folder. False, and nothing changes, when the autosave failed.
  bool takeSharedProgram(std::vector<TText> lines, const std::filesystem::path& folder);
  // The program in memory is a shared one, in the folder of its own.
  bool holdsSharedProgram() const { return !sharedFolder_.empty(); }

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
  // The run loop, once the window has been painted.
  TRunner& runner() { return *runner_; }
  const TRunner& runner() const { return *runner_; }
  // The machine's sound chip, which the sound words play on.
  TSoundChip& sound() { return sound_; }

  // What a full-screen mode has the command line do once it has left.
  bool loadNamedProgram(const TText& name) override;
  bool loadEarlierAutosave(const std::filesystem::path& file, const TText& when) override;
  void runProgram() override;
  void runKeptProgram() override;
  bool startNewProgram(const std::vector<TText>& lines) override;

 private:
  void runningTick();
  // The keyboard poll of a running program's tick.
  void pollProgramKeys();
  // A slice ends the run with a run error, or because Escape was held while
  // it ran long.
  TRunEnd sliceEnd() const { return data->runerror.empty() ? TRunEnd::escape : TRunEnd::ended; }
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
  // Rows under the banner at start-up that the session asks for.
  void printStartHints();
  bool autosaveExists() const;

  void commandMemory();
  // True when the program was emptied (its autosave did not fail).
  bool commandNew() { return emptyProgram(true); }
  // NEW; unless `evenIfKept`, a program as it was loaded or saved is not
  // autosaved (a lesson's F5).
  bool emptyProgram(bool evenIfKept);
  // The autosave's rows; false, after "Program kept.", when it failed.
  bool autosaveOrKeep();
  // The autosave before LOAD, PLAY, a lesson's F5 or a shared link replaces
  // the program; none for a program as it was loaded or saved, which is in
  // its file already.
  bool autosaveBeforeReplacing();
  void commandRun(bool autosave = true);
  void startRun();
  void presentText();
  void commandList(const TText& line);
  void commandCheck();
  // Compiles and links the lines as RUN would and frees what that made: the
  // error RUN would stop at (empty for none), its row and its line.
  struct TTrialBuild {
    TText error;
    TText row;
    std::optional<int32_t> line;
  };
  TTrialBuild trialBuild(std::span<const TText> lines);
  // What EDIT marks: CHECK's findings, and the error RUN would stop at as
  // the finding of its line when CHECK names that line not already.
  std::vector<TFinding> editorFindings(std::span<const TText> lines);
  // The program line of the instruction the run is at, while it has one.
  std::optional<int32_t> runningLine() const;
  // A run or a RUN that stopped with an error: a bare EDIT opens at its line
  // with the message while the program is as it was then.
  void rememberFailure(std::optional<int32_t> line, TText message);
  // The tick's samples, to the platform.
  void playSound();
  // A line being typed when the run ends stays as typed, without the cursor.
  void leaveTypedLine();
  // "STOPPED AT LINE n.", or at the end when what would run next is no line
  // of the program (its closing step).
  void printStoppedAt(std::optional<int32_t> line);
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
  TText loadFailureReason(const TText& name) const;
  // The program file given at start-up, with LOAD's message.
  void openStartFile(const std::filesystem::path& path);
  // Prints the message of saving under `name`, and the reason on a row of
  // its own when the file could not be written. False after a failure.
  bool printSave(const TText& name);
  bool printSaveMessage(const TText& message);
  bool printAutosave();
  // Saves the program as AUTOSAVE: into the shared program's own folder
  // while it is in memory, into the work folder otherwise.
  TText autosave();
  TText saveProgramIn(const std::filesystem::path& folder, const TText& name);
  // The shared program is kept or replaced: its files are the work folder's again.
  void endSharedProgram();
  // Stops a run, a listing, a paste and a full-screen mode, as a close does.
  void stopEverything();
  void printLeaveUnsavedHint();
  void printInvalidFilename();
  void printListedLine();
  // True once Space, pressed during LIST, has been let go.
  bool spaceLetGo();
  // Whether Space, pressed during LIST, still has to be let go (on a
  // platform that does not wait inside a tick).
  bool spaceReleasePending_ = false;

  // The program folder was made by this start: a newcomer's first.
  bool folderJustMade_ = false;
  bool exited_ = false;  // EXIT has saved the program already
  // The last autosave before leaving failed; the next EXIT or close, if it
  // comes right after, leaves anyway.
  bool leaveUnsaved_ = false;
  TText saveFailure_;  // why the last save failed, or empty
  // The store's revision when the program was last loaded or written to a
  // file that stays; none after an earlier autosave was loaded, whose file
  // the history may drop.
  std::optional<uint64_t> keptRevision_ = 0;
  // A page session's autosave, which leaves a kept program alone.
  bool autosaveUnlessKept();
  // The folder of the shared program in memory; empty when there is none.
  std::filesystem::path sharedFolder_;

  struct TFailure {
    std::optional<int32_t> line;
    TText message;
    uint64_t revision;  // the program's, when it failed
  };
  std::optional<TFailure> lastFailure_;

  std::unique_ptr<TRunner> runner_;
  TEditKeys editKeys_;
  TSoundChip sound_;
  TCommandLine commandLine_;
  std::unique_ptr<TFullScreenMode> mode_;
  std::optional<TSavedScreen> modeScreen_;
  TTutorialPlace tutorialPlace_;

  TPlatform& platform_;
  TStartOptions options_;
};

}  // namespace tundrix
