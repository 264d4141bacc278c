// Running a program: RUN, the start of a run (the runner takes its slices,
// src/machine), its end with the messages, and the predefined colour
// variables.

#include "compiler/Check.h"
#include "editor/Editor.h"
#include "machine/Runner.h"
#include "values/MemoryBudget.h"

#include <utility>
#include <vector>

namespace tundrix {

namespace {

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

}  // namespace

void TEditorSystem::presentText() {
  fs->showMapLetter();
  fs->showMapPixel();
}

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
  presentText();
  compiler->compile(store.lines(), *data, *fs);
  if (compiler->error.empty()) {
    print(u"Linking...");
    presentText();
    compiler->linker();
  }
  if (compiler->error.empty()) {
    startRun();
    return;
  }
  blankRow();
  fs->txprintlnwrap(compiler->error);
  blankRow();
  compiler->releaseProgram();
  presentText();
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
  compiler->compile(store.lines(), *data, *fs);
  if (compiler->error.empty()) compiler->linker();
  const TText error = std::exchange(compiler->error, TText());
  compiler->releaseProgram();
  if (!error.empty()) fs->txprintlnwrap(error);
  if (findings.empty() && error.empty()) print(u"No problems found.");
  blankRow();
  presentText();
}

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
  data->now = 0;
  data->runerror.clear();
  blankRow();
  presentText();
  fs->saveLastScreen();
  runner_->load(compiler->prg);
  prgRunning = true;
}

void TEditorSystem::loadVars() {
  data->vars.putScalar(data->fixed.TEXTCOLOR, TValue(int64_t{fs->defaultColor1}));
  data->vars.putScalar(data->fixed.BACKCOLOR, TValue(int64_t{fs->defaultColor2}));
  for (const TPredefined& constant : colourConstants) {
    data->vars.putScalar(data->vars.slotOf(constant.name), TValue(int64_t{constant.colour}));
  }
}

void TEditorSystem::prgExit() {
  memory::endRun();
  prgRunning = false;
  data->timing = TProgramData::defaultTiming;
  fs->displayMode = 0;
  fs->clearMapPixel();
  if (!data->runerror.empty()) fs->txprintlnwrap(data->runerror);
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
