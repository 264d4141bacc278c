// Running a program: RUN, the start of a run (the runner takes its slices,
// src/machine), its end with the messages, and the predefined colour
// variables.

#include "compiler/Check.h"
#include "editor/Editor.h"
#include "editor/FullScreenEditor.h"
#include "machine/Runner.h"
#include "values/MemoryBudget.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tundrix {

namespace {

// Each colour is 0xRRGGBB: COLORORANGE, 0xC08000, is red 192, green 128 and blue 0.
struct TPredefined {
  const char16_t* name;
  uint32_t colour;
};

// TEXTCOLOR and BACKCOLOR come first, from the screen's current colours.
constexpr TPredefined colourConstants[] = {
    {u"COLORBLACK", 0x000000},        {u"COLORWHITE", 0xFFFFFF},        {u"COLORRED", 0xFF0000},
    {u"COLORYELLOW", 0xFFFF00},       {u"COLORGREEN", 0x00FF00},        {u"COLORBLUE", 0x0000FF},
    {u"COLORVIOLET", 0xFF00FF},       {u"COLORPURPLE", 0xA000FF},       {u"COLORORANGE", 0xC08000},
    {u"COLORBROWN", 0x5C3000},        {u"COLORINDIGO", 0x00FFFF},       {u"COLORCYAN", 0xC0FFFF},
    {u"COLORGREY", 0x808080},         {u"COLORPINK", 0xFF80C0},         {u"COLORLIGHTGREY", 0xC0C0C0},
    {u"COLORDARKGREY", 0x404040},     {u"COLORPASTELBLUE", 0xD0D1F0},   {u"COLORPASTELGREEN", 0xD1F0D0},
    {u"COLORPASTELYELLOW", 0xEFEFCF}, {u"COLORPASTELRED", 0xF0D0D1},
};

// A message and the row printed after it, as EDIT's title bar shows them:
// the row starts a piece of its own.
TText withRow(const TText& message, const TText& row) {
  return row.empty() ? message : message + TFullScreenEditor::pieceBreak + row;
}

}  // namespace

void TEditorSystem::presentText() {
  fs->showMapLetter();
  fs->showMapPixel();
}

// The whole build happens inside this call, and an empty compiler->error is the sign that a stage
// succeeded. A good build stays in the compiler for the run, and prgExit releases it; a failed one
// is printed, remembered for EDIT and released here.
void TEditorSystem::commandRun(bool autosave) {
  if (store.empty()) {
    print(u"No Program to Run.");
    blankRow();
    return;
  }
  // Without the autosave, the run follows the blank row of the command
  // that loaded the program.
  if (autosave) {
    blankRow();
    printAutosave();
    blankRow();
  }
  print(u"Compiling...");
  // compile does its work before this call returns, so the row is put on the screen first;
  // otherwise it could not be seen while the compiler works.
  presentText();
  compiler->compile(store.lines(), *data, *fs);
  if (compiler->error.empty()) {
    print(u"Linking...");
    presentText();
    compiler->linker();
  }
  // Tested again because the linker reports through the same field; an error from either stage
  // ends up below.
  if (compiler->error.empty()) {
    lastFailure_.reset();
    startRun();
    return;
  }
  blankRow();
  fs->txprintlnwrap(compiler->error);
  if (!compiler->errorRow.empty()) fs->txprintlnwrap(compiler->errorRow);
  blankRow();
  rememberFailure(compiler->errorLine, withRow(compiler->error, compiler->errorRow));
  compiler->releaseProgram();
  presentText();
}

void TEditorSystem::rememberFailure(std::optional<int32_t> line, TText message) {
  lastFailure_ = TFailure{line, std::move(message), store.revision()};
}

// The findings, then the message RUN would stop at; the program, its
// variables and AUTOSAVE stay as they are.
void TEditorSystem::commandCheck() {
  blankRow();
  if (store.empty()) {
    print(u"No Program to Check.");
    blankRow();
    return;
  }
  const std::vector<TFinding> findings = checkProgram(store.lines());
  for (const TFinding& finding : findings) fs->txprintlnwrap(findingRow(finding));
  const TTrialBuild build = trialBuild(store.lines());
  if (!build.error.empty()) fs->txprintlnwrap(build.error);
  const bool rowListed = std::any_of(findings.begin(), findings.end(),
                                     [&](const TFinding& finding) { return findingRow(finding) == build.row; });
  if (!build.row.empty() && !rowListed) fs->txprintlnwrap(build.row);
  if (findings.empty() && build.error.empty()) print(u"No problems found.");
  blankRow();
  presentText();
}

// Compiles and links with the same compiler and data a run uses, but starts nothing. It belongs
// between runs, since the release at its end is the one that ends a run. The error, its row and
// its line are moved out, which leaves the compiler's own fields empty.
TEditorSystem::TTrialBuild TEditorSystem::trialBuild(std::span<const TText> lines) {
  compiler->compile(lines, *data, *fs);
  if (compiler->error.empty()) compiler->linker();
  TTrialBuild build{std::exchange(compiler->error, TText()), std::exchange(compiler->errorRow, TText()),
                    std::exchange(compiler->errorLine, std::nullopt)};
  compiler->releaseProgram();
  return build;
}

// The editor finds its marks by binary search, so the list has to stay sorted by line. With
// findings at 3 and 8, a build error at 5 goes in between them, while one at 8 is dropped because
// that line already has a mark. A build error with no line is left out, as there is no row to
// mark.
std::vector<TFinding> TEditorSystem::editorFindings(std::span<const TText> lines) {
  std::vector<TFinding> findings = checkProgram(lines);
  const TTrialBuild build = trialBuild(lines);
  if (!build.line) return findings;
  const auto at = std::lower_bound(findings.begin(), findings.end(), *build.line,
                                   [](const TFinding& finding, int32_t line) { return finding.line < line; });
  if (at != findings.end() && at->line == *build.line) return findings;
  findings.insert(at, TFinding{*build.line, withRow(build.error, build.row)});
  return findings;
}

// Executes nothing itself: it resets what the last run may have left, hands the compiled program
// to the runner and sets prgRunning. removeVars has to come before loadVars, or the predefined
// colours would be removed too.
void TEditorSystem::startRun() {
  memory::beginRun();
  print(u"Running...");
  data->removeVars();
  data->switchStack.clear();
  loadVars();
  data->switchValue.reset();
  data->stack.clear();
  fs->offscreen = false;
  fs->validMaps.fill(-1);
  sound_.reset();
  data->now = 0;
  data->runerror.clear();
  data->runerrorRow.clear();
  blankRow();
  presentText();
  fs->saveLastScreen();
  runner_->load(compiler->prg);
  prgRunning = true;
}

// On a row of its own, wherever the program left the cursor.
void TEditorSystem::printStoppedAt(std::optional<int32_t> line) {
  if (fs->cursorX > 0) blankRow();
  print(line ? u"STOPPED AT LINE " + decimal(*line) + u"." : TText(u"STOPPED AT THE END OF THE PROGRAM."));
}

void TEditorSystem::loadVars() {
  data->vars.putScalar(data->fixed.TEXTCOLOR, TValue(int64_t{fs->defaultColor1}));
  data->vars.putScalar(data->fixed.BACKCOLOR, TValue(int64_t{fs->defaultColor2}));
  for (const TPredefined& constant : colourConstants) {
    data->vars.putScalar(data->vars.slotOf(constant.name), TValue(int64_t{constant.colour}));
  }
}

// now indexes compiler->prg, and ln is the program line of that instruction. A position past the
// last instruction, or a line outside the store, gives no line; printStoppedAt then reports the
// end of the program.
std::optional<int32_t> TEditorSystem::runningLine() const {
  if (data->now < 0 || data->now >= data->codes || static_cast<size_t>(data->now) >= compiler->prg.size()) {
    return std::nullopt;
  }
  const int32_t line = compiler->prg[static_cast<size_t>(data->now)]->ln;
  if (line < 0 || line >= store.count()) return std::nullopt;
  return line;
}

// A line being typed stays as typed, and what is printed next goes below it.
void TEditorSystem::leaveTypedLine() {
  if (data->now < 0 || static_cast<size_t>(data->now) >= compiler->prg.size()) return;
  TInstruction& at = *compiler->prg[static_cast<size_t>(data->now)];
  if (at.kind == TKind::kINPUTLINE) static_cast<TInstructionINPUTLINE&>(at).abandon();
}

// leaveTypedLine and runningLine read compiler->prg, so they come before releaseProgram. An error
// outranks Escape: with both, the error is printed and no STOPPED row.
void TEditorSystem::prgExit(TRunEnd end) {
  memory::endRun();
  sound_.silence();
  leaveTypedLine();
  prgRunning = false;
  data->timing = TProgramData::defaultTiming;
  fs->displayMode = 0;
  fs->clearMapPixel();
  if (!data->runerror.empty()) {
    fs->txprintlnwrap(data->runerror);
    if (!data->runerrorRow.empty()) fs->txprintlnwrap(data->runerrorRow);
    rememberFailure(runningLine(), withRow(data->runerror, data->runerrorRow));
  } else if (end == TRunEnd::escape) {
    printStoppedAt(runningLine());
  }
  data->switchValue.reset();
  data->switchStack.clear();
  data->switchStack.shrink_to_fit();
  data->stack.clear();
  data->stack.shrink_to_fit();
  runner_->unload();
  compiler->releaseProgram();
  data->removeVars();
  fs->dropQueuedWithControl();
  blankRow();
  print(u"EDITOR READY.");
  blankRow();
}

}  // namespace tundrix
