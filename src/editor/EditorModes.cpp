// The full-screen modes as states of the tick, and what the command line
// does beyond typing: the editor (EDIT), Control keys and pasted text.

#include <algorithm>
#include <utility>

#include "editor/Editor.h"
#include "editor/FullScreenEditor.h"
#include "editor/PastedText.h"

namespace tundrix {

namespace {

// A paste of a whole program is entered over a few ticks, not in one.
constexpr int pastedLinesPerTick = 200;

}  // namespace

void TEditorSystem::openMode(std::unique_ptr<TFullScreenMode> mode) {
  modeScreen_.emplace(*fs);
  sound_.silence();
  fs->displayMode = 0;
  fs->offscreen = false;
  editKeys_.ignoreHeldKeys();
  mode_ = std::move(mode);
  mode_->tick(editKeys_);
}

// leaving() runs before the screen is restored. Moving mode_ out leaves it null, so the caller
// owns the mode and the editor has none.
std::unique_ptr<TFullScreenMode> TEditorSystem::closeMode() {
  if (!mode_) return nullptr;
  mode_->leaving();
  modeScreen_->restore(*fs);
  modeScreen_.reset();
  return std::move(mode_);
}

void TEditorSystem::modeTick() {
  busy = true;
  if (platform_.deviceReady()) fs->serveSystemKeys();
  editKeys_.poll(TEditKeys::modeKeys());
  // The returned mode lives until this statement ends, so afterLeaving() can still use it while it
  // starts a run with mode_ already empty.
  if (mode_->tick(editKeys_) == TModeNext::leave) closeMode()->afterLeaving(*this);
  presentText();
  busy = false;
}

// commandLoad() skips five characters, the length of "LOAD ". An empty name makes a line shorter
// than six and gets "Filename needed."
bool TEditorSystem::loadNamedProgram(const TText& name) { return commandLoad(u"LOAD " + name); }

void TEditorSystem::runProgram() { commandRun(); }

void TEditorSystem::runKeptProgram() { commandRun(false); }

// The lesson's example is kept in the lesson: the next F5, LOAD or PLAY
// leaves it without an autosave, so that AUTOSAVE goes on holding the
// user's own program.
bool TEditorSystem::startNewProgram(const std::vector<TText>& lines) {
  if (!emptyProgram(false)) return false;
  for (const TText& line : lines) commandProgramLine(upperCase(trimSpaces(line)));
  keptRevision_ = store.revision();
  return true;
}

// A bare EDIT after a failed run opens at the failing line, with the
// message, while the program is as it was then.
void TEditorSystem::commandEdit(const TText& line) {
  const int32_t last = TFullScreenEditor::lastPosition(store);
  int64_t start = 0;
  TText notice;
  if (line.size() <= 4 && lastFailure_ && lastFailure_->revision == store.revision()) {
    start = std::min(lastFailure_->line.value_or(0), last);
    notice = lastFailure_->message;
  } else if (line.size() > 4) {
    const TText e = trimSpaces(skip(5, line));
    if (TVariable::getType(e) != 1) {
      printBetweenBlankRows(u"Requires a valid line number.");
      return;
    }
    start = TVariable::unStringInt(e);
    if (start < 0 || start > last) {
      printBetweenBlankRows(u"Line number out of range.");
      return;
    }
  }
  openMode(std::make_unique<TFullScreenEditor>(
      *fs, platform_, store, lastSave, static_cast<int32_t>(start), std::move(notice),
      [this](std::span<const TText> lines) { return editorFindings(lines); }));
}

void TEditorSystem::takeControlKeys() {
  for (uint8_t ch = fs->keyPress(); ch != 0; ch = fs->keyPress()) {
    if (ch == 'V' || ch == 'v') commandLine_.paste(platform_.clipboardText(), *fs, s);
  }
}

bool TEditorSystem::servePaste() {
  for (int n = 0; n < pastedLinesPerTick; ++n) {
    std::optional<TText> line = commandLine_.nextPastedLine();
    if (!line) break;
    fs->cursorX = 0;
    fs->txprintln(*line);
    executeLine(std::move(*line));
    if (platform_.closeRequested()) return true;
    // The line may have started a run, a listing or a mode, which must have the next ticks; the
    // rest of the paste waits.
    if (prgRunning || prgListing || mode_) return false;
  }
  if (const std::optional<size_t> refused = commandLine_.takeRefusal()) {
    blankRow();
    fs->txprintlnwrap(u"Pasted line " + decimal(static_cast<int64_t>(*refused) + 1) +
                      u" has a character outside Latin-1; it and the lines after it were not entered.");
    blankRow();
  }
  return false;
}

}  // namespace tundrix
