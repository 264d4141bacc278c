#include "editor/Editor.h"

#include <chrono>
#include <system_error>

#include "screen/Font8x8.h"

namespace tundrix {

namespace {

constexpr const char16_t* workFolderName = u"Tundrix Basic";

TText trimmedSpaces(TTextView line) {
  const size_t first = line.find_first_not_of(u' ');
  if (first == TTextView::npos) return TText();
  const size_t last = line.find_last_not_of(u' ');
  return TText(line.substr(first, last - first + 1));
}

TText upperCased(TText line) {
  for (char16_t& c : line) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return line;
}

bool beginsWith(TTextView line, TTextView word) { return line.substr(0, word.size()) == word; }

uint32_t clockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TEditorSystem::TEditorSystem(TForm1* f1, TForm1* f2, TPlatform& platform, TStartOptions options)
    : form1(f1), form2(f2), platform_(platform), options_(options) {}

TEditorSystem::~TEditorSystem() { painted = false; }

std::string TEditorSystem::GetSpecialFolderPath() { return platform_.documentsPath(); }

void TEditorSystem::formPainter() {
  if (painted) return;
  busy = true;
  randomState = options_.seed.value_or(clockSeed());
  s.clear();

  // Every file of the system lives in the work folder; if it cannot be made,
  // the documents folder itself (or the current folder) serves.
  const std::filesystem::path documents(GetSpecialFolderPath());
  std::error_code error;
  std::filesystem::create_directory(documents / narrow(workFolderName), error);
  if (std::filesystem::is_directory(documents / narrow(workFolderName), error)) {
    workFolder = documents / narrow(workFolderName);
  } else if (std::filesystem::is_directory(documents, error)) {
    workFolder = documents;
  } else {
    workFolder = ".";
  }

  listPause = false;
  hack = std::make_unique<TVariable>(int64_t{0});
  data = std::make_unique<TProgramData>();
  lastSave.clear();
  fs = std::make_unique<TFullscreen>(platform_);
  fs->ClearScene(0, 0, 0);
  prgRunning = false;
  prgListing = false;
  resetMode();
  painted = true;
  busy = false;
}

void TEditorSystem::resetMode() {
  const TText blank(TFontType::glyphPixels, u'.');
  for (int code = 0; code < 256; ++code) fs->font.set(code, blank);
  for (const TBuiltinGlyph& glyph : builtinFont) fs->font.set(glyph.code, widen(glyph.pattern));
  for (int code = 'a'; code <= 'z'; ++code) fs->font.set(code, fs->font[code - 32]);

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

void TEditorSystem::printBetweenBlankRows(TTextView message) {
  blankRow();
  print(message);
  blankRow();
}

// ---------------------------------------------------------------- the tick

void TEditorSystem::editorTimer() {
  if (prgRunning && !busy) {
    runningTick();
  } else if (prgListing && !busy) {
    listingTick();
  } else {
    commandLineTick();
  }
}

void TEditorSystem::runningTick() {
  busy = true;
  if (platform_.keyHeld(vk::escape) || !data->runerror.empty() || data->now >= data->codes) {
    prgRunning = false;
    busy = false;
    return;
  }
  fs->keyPoll();
  fs->displayEngine();
  busy = false;
}

void TEditorSystem::listingTick() {
  busy = true;
  prgListing = false;
  busy = false;
}

void TEditorSystem::commandLineTick() {
  if (busy) return;
  busy = true;
  fs->cursorX = 0;
  fs->keyPoll();
  if (fs->textInput(s)) {
    TText line = std::move(s);
    s.clear();
    executeLine(std::move(line));
    if (platform_.closeRequested()) return;  // the window closes; touch nothing more
  }
  fs->showMapLetter();
  fs->showMapPixel();
  busy = false;
}

// ---------------------------------------------------------------- commands

void TEditorSystem::executeLine(TText line) {
  fs->cursorHide();
  line = upperCased(trimmedSpaces(line));
  if (line.empty()) return;

  if (line == u"EXIT") {
    goodExit();
  } else if (line == u"CLS") {
    fs->cursorX = 0;
    fs->cursorY = 0;
    fs->clearMapLetter();
  } else if (line == u"NEW") {
    // The program store arrives with the files; until then there is nothing to erase.
  } else if (beginsWith(line, u"LIST")) {
  } else if (line == u"RUN") {
  } else if (line == u"TUTORIAL") {
    print(u"TUTORIAL UNDER DEVELOPMENT.");
    blankRow();
  } else if (line == u"EDIT") {
    print(u"FULLSCREEN EDITOR UNDER DEVELOPMENT.");
    blankRow();
  } else if (line == u"ARCHIVE" || line == u"PLAY") {
    print(u"ARCHIVE SYSTEM UNDER DEVELOPMENT.");
    blankRow();
  } else if (line == u"RESET") {
    resetMode();
  } else if (line == u"MEMORY") {
    commandMemory();
  } else if (beginsWith(line, u"HELP")) {
  } else if (beginsWith(line, u"BETA")) {
  } else if (beginsWith(line, u"DELETE ")) {
  } else if (beginsWith(line, u"INSERT ")) {
  } else if (beginsWith(line, u"LOAD")) {
  } else if (beginsWith(line, u"SAVE")) {
  } else {
    commandProgramLine(line);
  }
}

void TEditorSystem::goodExit() {
  busy = true;
  blankRow();
  blankRow();
  platform_.requestClose();
}

void TEditorSystem::commandMemory() {
  blankRow();
  fs->txprintlnwrap(widen(std::to_string(TFullscreen::memoryAvail())));
  blankRow();
}

void TEditorSystem::commandProgramLine(const TText& line) {
  const size_t space = line.find(u' ');
  const TText number = trimmedSpaces(TTextView(line).substr(0, space));
  if (TVariable::getType(number) == 1) return;  // stored by the line store
  printBetweenBlankRows(u"Syntax error.");
}

}  // namespace tundrix
