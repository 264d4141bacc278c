/*
 * Drives the editor from one timer: editorTimer() picks a running program, a listing, a
 * full-screen mode or the command line, in that order, and gives it the tick. `busy` marks a tick
 * in progress, so a timer let through by a wait inside it does no work. formPainter() has to come
 * first, since it creates the screen, the data and the runner that the ticks use. A finished
 * command line goes to executeLine(), which starts what later ticks carry on. Leaving goes through
 * goodExit(), closeQuery() or closing(), which share `exited_` so that the save on leaving is not
 * repeated.
 */
#include "editor/Editor.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/Archive.h"
#include "editor/Tutorial.h"
#include "platform/Documents.h"
#include "platform/TextFiles.h"

namespace tundrix {

namespace {

// A save takes well under a second; a temporary file this old was left by
// one that was cut short.
constexpr std::chrono::seconds stalePartFileAge = std::chrono::minutes(10);

uint32_t clockSeed(TPlatform& platform) { return static_cast<uint32_t>(platform.wallTime().milliseconds); }

}  // namespace

TEditorSystem::TEditorSystem(TPlatform& platform, TStartOptions options)
    : editKeys_(platform), platform_(platform), options_(options) {}

// The runner was built on `*data` and `*fs`, and the help on `*fs`, so both go before them.
TEditorSystem::~TEditorSystem() {
  painted = false;
  runner_.reset();
  hs.reset();
  fs.reset();
  compiler.reset();
  data.reset();
}

std::string TEditorSystem::GetSpecialFolderPath() { return platform_.documentsPath(); }

// Sets the system up once; `painted` makes later calls return at once. The work folder is settled
// early because the data, the examples and the autosave hint depend on it.
void TEditorSystem::formPainter() {
  if (painted) return;
  busy = true;
  const uint32_t seed = options_.seed ? *options_.seed : clockSeed(platform_);
  s.clear();

  // Every file of the system lives in the work folder.
  const TProgramFolder folder = programFolder(GetSpecialFolderPath());
  if (!folder.warning.empty()) platform_.warn(folder.warning);
  workFolder = folder.path;
  removeStalePartFiles(workFolder, stalePartFileAge);
  // Only a folder made just now gets the examples, so ones deleted from an existing folder do not
  // come back at the next start.
  if (folder.made) TProgramStore::installExamples(workFolder);
  folderJustMade_ = folder.made;

  listPause = false;
  data = std::make_unique<TProgramData>();
  data->workFolder = workFolder;
  data->sound = &sound_;
  data->randomState = seed;
  compiler = std::make_unique<TCompiler>();
  lastSave.clear();
  fs = std::make_unique<TFullscreen>(platform_);
  fs->ClearScene(0, 0, 0);
  hs = std::make_unique<THelpSystem>(*fs);
  runner_ = std::make_unique<TRunner>(*data, *fs, platform_);
  prgRunning = false;
  prgListing = false;
  resetMode();
  printStartHints();
  painted = true;
  busy = false;
  if (options_.programFile) openStartFile(*options_.programFile);
}

// Gives the screen its start-up font, colours and banner; RESET uses it too, and the program lines
// in `store` stay as they are.
void TEditorSystem::resetMode() {
  fs->loadBuiltinFont();

  fs->defaultColor1 = colorYellow;
  fs->defaultColor2 = colorBlue;
  fs->cursorX = 0;
  fs->cursorY = 0;
  fs->clearMapLetter();
  blankRow();

  print(u"--- TUNDRIX BASIC ---");
  blankRow();
  print(u"\u0003 2026 TUNDRIX BASIC CONTRIBUTORS");
  print(u"FREE SOFTWARE UNDER THE MIT LICENSE.");
  blankRow();
  print(u"VERSION 0.3F (OPEN BETA)");
  blankRow();
  print(u"TYPE \"HELP\" FOR HELP.");
  print(u"TYPE \"BETA\" FOR KNOWN LIMITATIONS.");
  print(u"TYPE \"EXIT\" TO EXIT.");
  blankRow();
  print(u"EDITOR READY.");
  blankRow();
}

bool TEditorSystem::autosaveExists() const {
  std::error_code error;
  return std::filesystem::is_regular_file(TProgramStore::findProgram(workFolder, autosaveName), error);
}

void TEditorSystem::printStartHints() {
  if (folderJustMade_) {
    print(u"NEW HERE? TYPE TUTORIAL.");
    blankRow();
  }
  if (!options_.pageSession || !autosaveExists()) return;
  fs->txprintlnwrap(u"AUTOSAVE HOLDS YOUR LAST PROGRAM. TYPE LOAD AUTOSAVE.");
  blankRow();
}

void TEditorSystem::printBetweenBlankRows(TTextView message) {
  blankRow();
  print(message);
  blankRow();
}

// ---------------------------------------------------------------- the tick

void TEditorSystem::editorTimer() {
  // Read before the branches, since they change `busy`. When it is already set, the last branch
  // returns at once and the sound is left to the outer tick, so that one tick's samples are not
  // queued twice.
  const bool inTick = busy;  // a tick's wait let a timer through
  if (prgRunning && !busy) {
    runningTick();
  } else if (prgListing && !busy) {
    listingTick();
  } else if (mode_ && !busy) {
    modeTick();
  } else {
    commandLineTick();
  }
  if (!inTick && !exited_) playSound();
}

void TEditorSystem::playSound() {
  std::array<int16_t, samplesPerTick> samples;
  sound_.render(samples);
  platform_.queueSound(samples);
}

// A paused slice is taken up first, then a finished or failed program is ended, then Escape is
// obeyed; only after these does a new slice run. `busy` has to be cleared on each way out, or
// later ticks would do nothing.
void TEditorSystem::runningTick() {
  busy = true;
  if (runner_->paused()) {
    // The events have been let through: as inside a tick, Escape ends the
    // run and a close ends the slice; otherwise the slice goes on.
    if (platform_.keyHeld(vk::escape)) {
      runner_->dropPause();
      prgExit(TRunEnd::escape);
    } else if (platform_.closeRequested()) {
      runner_->dropPause();
    } else if (runner_->resumeSlice() == TRunner::TSliceEnd::runEnds) {
      prgExit(sliceEnd());
    }
    if (!runner_->paused()) fs->displayEngine();
    busy = false;
    return;
  }
  if (!data->runerror.empty() || data->now >= data->codes) {
    prgExit();
    busy = false;
    return;
  }
  if (platform_.keyHeld(vk::escape)) {
    prgExit(TRunEnd::escape);
    busy = false;
    return;
  }
  pollProgramKeys();
  if (runner_->runSlice() == TRunner::TSliceEnd::runEnds) prgExit(sliceEnd());
  if (!runner_->paused()) fs->displayEngine();
  busy = false;
}

// A running program gets the characters of keys pressed with Control as
// the key table gives them; the ones it leaves in the queue are marked, so
// that the command line after the run does not take a chord (Ctrl+C pressed
// to stop a program) as typing. Control with Alt is AltGr on some systems,
// which types.
void TEditorSystem::pollProgramKeys() {
  // Taken before the poll, so that only keys queued by this poll are marked and earlier ones stay
  // as they were.
  const uint8_t queued = fs->keyNext;
  fs->keyPoll();
  if (platform_.keyHeld(vk::control) && !platform_.keyHeld(vk::alt)) fs->markQueuedWithControl(queued);
}

void TEditorSystem::listingTick() {
  busy = true;
  // Nothing is listed while Space is down; one press flips the pause once, on release.
  if (spaceReleasePending_ || platform_.keyHeld(vk::space)) {
    if (!spaceLetGo()) {
      busy = false;
      return;
    }
    listPause = !listPause;
    platform_.processMessages();
  }
  // Moving to the end lets Escape finish through the same branch as a listing that ran out of
  // lines.
  if (platform_.keyHeld(vk::escape)) listnow = store.count();
  if (listnow >= store.count()) {
    prgListing = false;
    blankRow();
    fs->showMapLetter();
    fs->showMapPixel();
  } else if (!listPause) {
    printListedLine();
    fs->showMapLetter();
    fs->showMapPixel();
    ++listnow;
  }
  busy = false;
}

int32_t TEditorSystem::ticksUntilPictureChanges() const {
  // Sound counts too: its samples are rendered tick by tick, so ticks cannot be skipped while it
  // plays.
  if (prgRunning || prgListing || mode_ || busy || commandLine_.pasting() || sound_.sounding()) return 0;
  return fs->ticksUntilCursorChanges();
}

void TEditorSystem::commandLineTick() {
  if (busy) return;
  busy = true;
  fs->cursorX = 0;
  fs->keyPoll();
  editKeys_.poll(TEditKeys::lineKeys());
  if (platform_.keyHeld(vk::control)) takeControlKeys();
  while (const std::optional<TKeyEvent> key = editKeys_.next()) commandLine_.editKey(*key, *fs, s);
  if (commandLine_.pasting()) {
    if (servePaste()) return;  // the window closes; touch nothing more
  } else if (commandLine_.input(*fs, s)) {
    // The line is taken out of `s` before the command runs, so that whatever the command starts
    // finds an empty line.
    TText line = std::move(s);
    s.clear();
    commandLine_.remember(line);
    executeLine(std::move(line));
    // Returning with `busy` still set keeps later ticks off the screen while the window closes.
    if (platform_.closeRequested()) return;
  }
  fs->showMapLetter();
  fs->showMapPixel();
  busy = false;
}

// ---------------------------------------------------------------- commands

void TEditorSystem::executeLine(TText line) {
  fs->cursorHide();
  line = upperCase(trimSpaces(line));
  if (line.empty()) return;
  // Any command but EXIT takes back the leave to go unsaved: after a failed EXIT and then CLS, the
  // next EXIT that fails to save stays once more. An empty line has returned above and changes
  // nothing.
  const bool leaveUnsaved = std::exchange(leaveUnsaved_, false);

  if (line == u"EXIT") {
    leaveUnsaved_ = leaveUnsaved;
    goodExit();
  } else if (line == u"CLS") {
    fs->cursorX = 0;
    fs->cursorY = 0;
    fs->clearMapLetter();
  } else if (line == u"NEW") {
    commandNew();
  } else if (beginsWith(line, u"LIST")) {
    // Matched by prefix, so LISTX also lands here; EDIT must stand alone or be followed by a
    // space.
    commandList(line);
  } else if (line == u"RUN") {
    commandRun();
  } else if (line == u"CHECK") {
    commandCheck();
  } else if (line == u"TUTORIAL") {
    openMode(std::make_unique<TTutorial>(*fs, builtinLessons(), tutorialPlace_));
  } else if (line == u"EDIT" || beginsWith(line, u"EDIT ")) {
    commandEdit(line);
  } else if (line == u"ARCHIVE" || line == u"PLAY") {
    openMode(std::make_unique<TArchive>(*fs, workFolder, line == u"PLAY" ? TArchive::TKind::play
                                                                          : TArchive::TKind::archive));
  } else if (line == u"RESET") {
    resetMode();
  } else if (line == u"MEMORY") {
    commandMemory();
  } else if (beginsWith(line, u"HELP")) {
    hs->help(line);
  } else if (beginsWith(line, u"BETA")) {
    hs->news();
  } else if (beginsWith(line, u"DELETE ")) {
    commandDelete(line);
  } else if (beginsWith(line, u"INSERT ")) {
    commandInsert(line);
  } else if (beginsWith(line, u"LOAD")) {
    commandLoad(line);
  } else if (beginsWith(line, u"SAVE")) {
    commandSave(line);
  } else {
    commandProgramLine(line);
  }
}

void TEditorSystem::goodExit() {
  busy = true;
  sound_.silence();
  blankRow();
  const bool saved = printAutosave();
  blankRow();
  // The exchange runs only after a failed save: the first failure gets false back and stays, the
  // next gets true and leaves. An empty program counts as saved, since autosave() then sets no
  // failure.
  if (!saved && !std::exchange(leaveUnsaved_, true)) {
    printLeaveUnsavedHint();
    return;
  }
  exited_ = true;
  platform_.requestClose();
}

void TEditorSystem::printLeaveUnsavedHint() {
  print(u"Type EXIT again to leave without saving.");
  blankRow();
}

// The mode is told of leaving before autosave() but closed only after it, because programAsSaved()
// asks the open mode for the form its lines are kept in.
bool TEditorSystem::closeQuery() {
  if (exited_ || data == nullptr) return true;
  if (mode_) mode_->leaving();
  const TText message = autosave();
  if (saveFailure_.empty() || leaveUnsaved_) {
    exited_ = true;
    return true;
  }
  // The message has to be seen: the program or the listing stops for it.
  if (prgRunning) prgExit();
  prgListing = false;
  closeMode();
  fs->cursorHide();
  blankRow();
  printSaveMessage(message);
  blankRow();
  printLeaveUnsavedHint();
  leaveUnsaved_ = true;
  presentText();
  return false;
}

bool TEditorSystem::autosaveForLater() {
  if (exited_ || data == nullptr) return true;
  return autosaveUnlessKept();
}

void TEditorSystem::closing() {
  if (exited_ || data == nullptr) return;
  // Set before saving, so that a second call, or a closeQuery() that follows, does not save again.
  exited_ = true;
  if (mode_) mode_->leaving();
  if (options_.pageSession) {
    autosaveUnlessKept();
  } else {
    autosave();
  }
}

bool TEditorSystem::autosaveUnlessKept() {
  // With `keptRevision_` and the store both at 7 nothing is written; with the store at 8 the
  // program is autosaved.
  if (programKept()) return true;
  autosave();
  return saveFailure_.empty();
}

void TEditorSystem::stopEverything() {
  if (prgRunning) {
    if (runner_->paused()) runner_->dropPause();
    prgExit();
  }
  prgListing = false;
  // Otherwise the queued lines would be entered into whatever program comes next.
  commandLine_.dropPaste();
  closeMode();
  fs->cursorHide();
}

void TEditorSystem::commandMemory() {
  blankRow();
  fs->txprintlnwrap(decimal(fs->memoryAvail()));
  blankRow();
}

// A failed autosave keeps the program (and its name): replacing it would lose it.
bool TEditorSystem::autosaveOrKeep() {
  const bool saved = printAutosave();
  blankRow();
  if (!saved) print(u"Program kept.");
  return saved;
}

bool TEditorSystem::autosaveBeforeReplacing() { return store.empty() || programKept() || autosaveOrKeep(); }

bool TEditorSystem::emptyProgram(bool evenIfKept) {
  blankRow();
  // NEW passes true and so autosaves a kept program as well; a failure leaves the lines, the name
  // and the shared folder alone.
  if (!(evenIfKept ? autosaveOrKeep() : autosaveBeforeReplacing())) {
    blankRow();
    return false;
  }
  lastSave.clear();
  // Comes after the autosave, which goes to the shared folder as long as that is set.
  endSharedProgram();
  store.clear();
  print(u"New program ready.");
  blankRow();
  return true;
}

void TEditorSystem::commandProgramLine(const TText& line) {
  if (TVariable::getType(lineNumber(line)) != 1) {
    printBetweenBlankRows(u"Syntax error.");
    return;
  }
  // A bare `10` is passed on with a space behind it, so addLine() finds a space in every line
  // given from here.
  addLine(line.find(u' ') == TText::npos ? line + u" " : line);
}

}  // namespace tundrix
