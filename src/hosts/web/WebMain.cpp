// The browser edition's main loop: ticks every 15 ms from the page's
// animation frames, the page's key events, and what the page bar asks of the
// machine (files in and out, the page hidden or left).

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/Loader.h"
#include "hosts/web/WebFiles.h"
#include "hosts/web/WebKeys.h"
#include "hosts/web/WebPlatform.h"
#include "platform/TextFiles.h"
#include "platform/TickDriver.h"
#include "screen/Fullscreen320.h"
#include "values/MemoryBudget.h"

// The page's side (tundrix-page.js).
EM_JS(int, jsStorageKept, (), { return TundrixPage.storageKept ? 1 : 0; });
EM_JS(void, jsSaveToStorage, (), { TundrixPage.saveToStorage(); });
EM_JS(void, jsSwitchFullscreen, (), { TundrixPage.switchFullscreen(); });
EM_JS(void, jsShowTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, jsEnded, (), { TundrixPage.ended(); });
EM_JS(void, jsShowShared, (int shared), { if (TundrixPage.showShared) TundrixPage.showShared(shared != 0); });
// The screen's text for a screen reader (access.js): 22 rows of 40
// characters, the cursor's row, and whether the machine waits at the command
// line.
EM_JS(void, jsShowText, (const char* rows, int cursorRow, int atCommandLine), {
  if (TundrixPage.showText) TundrixPage.showText(UTF8ToString(rows), cursorRow, atCommandLine != 0);
});
EM_JS(void, jsTicked, (double ticks, int working, int resting), {
  TundrixPage.ticks = ticks;
  TundrixPage.working = working != 0;
  TundrixPage.resting = resting != 0;
});

namespace tundrix::web {

namespace {

constexpr double tickMilliseconds = TForm1::timerInterval;
// A frame runs at most this many ticks: a page that was in the background
// (whose frames stop) or a slow frame does not run a burst afterwards.
constexpr int mostTicksAFrame = 4;
// A machine that waits for keys (nothing runs, lists or pastes, no key is
// down) rests: the page stops drawing frames, which costs a browser far more
// than the ticks, and a timer runs the ticks owed in batches instead. Any key
// wakes it, after the ticks owed up to that moment have run, so it sees the
// same ticks in the same order as if it had never rested. A batch ends with
// the tick that next changes the picture (the cursor's blink), which is then
// shown when it happens; where the machine cannot tell, a batch is as long
// as a phase of the blink.
constexpr int quietFramesBeforeRest = 8;
constexpr double restingBatchMilliseconds = 24 * tickMilliseconds;
// A timer may fire a little early by the page's clock: it is set this much
// after the tick is due, so that the tick runs in that batch.
constexpr double timerMarginMilliseconds = 1;
// A resting page's timer may be held back for long (a hidden page's timers
// run once a second or less); what it owes beyond this is dropped, as frames
// dropped by a hidden page are.
constexpr double mostOwedWhileResting = 1000;
// Far less than the budget a desktop gives a run: the page has at most 2 GB,
// and the machine itself needs some of it.
constexpr uint64_t runMemory = uint64_t{1} << 30;
constexpr const char* canvasSelector = "#screen";
// The text field under the screen that phones type into (input.js).
constexpr const char* fieldSelector = "#typing";

TStartOptions pageOptions() {
  TStartOptions options;
  options.pageSession = true;
  return options;
}

struct TMachine {
  TWebPlatform platform;
  TForm1 form{platform, pageOptions()};
  TTickDriver<double> owedTicks{tickMilliseconds};  // by the page's clock
  int quietFrames = 0;
  bool resting = false;
  long restingTimer = 0;
  uint64_t savedChanges = 0;
  double ticks = 0;
  std::string title;
  bool shared = false;  // the page has been told a shared program is in memory
  // The text last sent to the page, with the cursor's row and whether the
  // machine waited at the command line.
  std::string shownText;
  int shownCursorRow = -1;
  bool shownAtCommandLine = false;
  bool ended = false;
};

TMachine* machine = nullptr;

void saveChangesToStorage() {
  if (fileChanges() == machine->savedChanges) return;
  machine->savedChanges = fileChanges();
  jsSaveToStorage();
}

void showTitle() {
  const TEditorSystem* editor = machine->form.editorSystem();
  std::string title = "Tundrix Basic";
  if (editor != nullptr && !editor->lastSave.empty()) title += " - " + narrow(editor->lastSave);
  const bool shared = editor != nullptr && editor->holdsSharedProgram();
  if (shared) title += " - a shared program: SAVE NAME keeps it";
  if (shared != machine->shared) {
    machine->shared = shared;
    jsShowShared(shared ? 1 : 0);
  }
  if (title == machine->title) return;
  machine->title = title;
  jsShowTitle(title.c_str());
}

// Nothing runs, lists or pastes, and no full-screen mode is open: the
// machine waits for a command.
bool atCommandLine() {
  const TEditorSystem* editor = machine->form.editorSystem();
  return editor != nullptr && !machine->form.working() && editor->mode() == nullptr;
}

// The font's one sign beyond ASCII is the copyright sign; the page takes
// UTF-8. Other glyphs are a program's own pictures.
void appendReadable(std::string& text, uint8_t glyph) {
  constexpr uint8_t copyrightGlyph = 3;
  if (glyph >= 32 && glyph <= 126) {
    text.push_back(static_cast<char>(glyph));
  } else if (glyph == copyrightGlyph) {
    text += "\u00A9";
  } else {
    text.push_back('?');
  }
}

// The page gets the screen's text only when it, the cursor's row or the
// command line's waiting changed. The blinking cursor ('_') is not text.
void showText() {
  constexpr uint8_t cursorGlyph = '_';
  const TEditorSystem* editor = machine->form.editorSystem();
  if (editor == nullptr) return;
  const TFullscreen& screen = *editor->fs;
  const size_t cursorCell = static_cast<size_t>(screen.cursorY) * textColumns + static_cast<size_t>(screen.cursorX);
  std::string text;
  text.reserve(screen.mapLetter.size());
  for (size_t cell = 0; cell < screen.mapLetter.size(); ++cell) {
    const uint8_t glyph = screen.mapLetter[cell].b;
    appendReadable(text, cell == cursorCell && glyph == cursorGlyph ? ' ' : glyph);
  }
  const int cursorRow = screen.cursorY;
  const bool waiting = atCommandLine();
  if (text == machine->shownText && cursorRow == machine->shownCursorRow && waiting == machine->shownAtCommandLine) {
    return;
  }
  machine->shownText = std::move(text);
  machine->shownCursorRow = cursorRow;
  machine->shownAtCommandLine = waiting;
  jsShowText(machine->shownText.c_str(), cursorRow, waiting ? 1 : 0);
}

// The machine closes as a window does (saving the program unless EXIT has),
// and the storage takes what it wrote.
void closeMachine() {
  machine->ended = true;
  machine->form.FormClose();
  saveChangesToStorage();
}

// EXIT: the page offers to start again.
void end() {
  closeMachine();
  jsEnded();
}

// Runs the ticks owed up to `now` (milliseconds, the page's clock), owing
// at most `mostOwed`; false when the machine has ended.
bool runOwedTicks(double now, double mostOwed) {
  machine->owedTicks.count(now, mostOwed);
  while (machine->owedTicks.takeTick()) {
    machine->platform.keysForTick();
    machine->form.Timer3Timer();
    machine->platform.keysRead();
    machine->ticks += 1;
    if (machine->platform.closeRequested()) {
      end();
      return false;
    }
  }
  if (machine->platform.showPresented()) showText();
  saveChangesToStorage();
  showTitle();
  return true;
}

bool waitsForKeys() { return !machine->form.working() && !machine->platform.anyKeyHeld(); }

void reportTicks() { jsTicked(machine->ticks, machine->form.working() ? 1 : 0, machine->resting ? 1 : 0); }

EM_BOOL onFrame(double time, void*);

void tickEveryFrame() {
  machine->resting = false;
  emscripten_request_animation_frame_loop(onFrame, nullptr);
}

void restingBatch(void*);

// Until the tick that may next change the picture is due.
void waitForNextChange() {
  const int ticks = machine->form.ticksUntilPictureChanges();
  const double wait = ticks > 0 ? ticks * tickMilliseconds - machine->owedTicks.owed() + timerMarginMilliseconds
                                : restingBatchMilliseconds;
  machine->restingTimer = emscripten_set_timeout(restingBatch, std::min(wait, mostOwedWhileResting), nullptr);
}

void restingBatch(void*) {
  if (machine->ended || !machine->resting) return;
  if (!runOwedTicks(emscripten_get_now(), mostOwedWhileResting)) return;
  if (waitsForKeys()) {
    waitForNextChange();
  } else {
    tickEveryFrame();
  }
  reportTicks();
}

void rest() {
  machine->resting = true;
  waitForNextChange();
}

// Something for the machine happened: it catches up with the ticks it owes
// and goes back to a tick every frame.
void wake() {
  machine->quietFrames = 0;
  if (!machine->resting || machine->ended) return;
  emscripten_clear_timeout(machine->restingTimer);
  if (!runOwedTicks(emscripten_get_now(), mostOwedWhileResting)) return;
  tickEveryFrame();
  reportTicks();
}

EM_BOOL onFrame(double time, void*) {
  if (machine->ended || machine->resting) return EM_FALSE;
  if (!runOwedTicks(time, mostTicksAFrame * tickMilliseconds)) return EM_FALSE;
  machine->quietFrames = waitsForKeys() ? machine->quietFrames + 1 : 0;
  if (machine->quietFrames >= quietFramesBeforeRest) rest();
  reportTicks();
  return machine->resting ? EM_FALSE : EM_TRUE;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  wake();  // which may end the machine: a tick it owed may have run EXIT
  if (machine->ended) return EM_FALSE;
  switch (pageKeyOf(event->code, event->altKey)) {
    case TPageKey::fullscreen:
      if (!event->repeat) jsSwitchFullscreen();
      return EM_TRUE;
    case TPageKey::unused: return EM_TRUE;
    case TPageKey::none: break;
  }
  // At the command line Tab is the page's: the focus goes on to the page bar.
  if (std::string_view(event->code) == "Tab" && atCommandLine()) return EM_FALSE;
  const bool known =
      machine->platform.pressKey(event->code, event->key, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0);
  // Ctrl+V goes on to the browser, whose paste event brings the text.
  const bool paste = event->ctrlKey && std::string_view(event->code) == "KeyV";
  return known && !paste ? EM_TRUE : EM_FALSE;
}

// A key of an on-screen keyboard or of a word being composed has no place:
// the field's text brings what it types.
EM_BOOL onFieldKeyDown(int type, const EmscriptenKeyboardEvent* event, void* data) {
  if (event->code[0] == '\0' || event->keyCode == 229) return EM_FALSE;
  return onKeyDown(type, event, data);
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
  wake();
  machine->platform.releaseKey(event->code);
  return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  machine->platform.releaseAllKeys();
  return EM_FALSE;
}

}  // namespace

}  // namespace tundrix::web

using namespace tundrix;
using namespace tundrix::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void tundrix_paste(const char* utf8) {
  if (machine == nullptr) return;
  wake();
  machine->platform.pasted(utf8);
}

// A character typed into the page's text field.
EMSCRIPTEN_KEEPALIVE void tundrix_type_character(int codePoint) {
  if (machine == nullptr || machine->ended || codePoint < 0) return;
  wake();  // which may end the machine
  if (machine->ended) return;
  machine->platform.typeCharacter(static_cast<char32_t>(codePoint));
}

// The page's audio started or stopped playing the machine's sound (sound.js).
EMSCRIPTEN_KEEPALIVE void tundrix_sound_heard(int heard) {
  if (machine == nullptr) return;
  machine->platform.hearSound(heard != 0);
}

// A key of the page's pad went down (`down` set) or up.
EMSCRIPTEN_KEEPALIVE void tundrix_pad_key(const char* code, int down) {
  if (machine == nullptr || machine->ended) return;
  wake();
  if (machine->ended) return;
  machine->platform.padKey(code, down != 0);
}

// The page is hidden (another tab, minimised): a program changed since it
// was last loaded or saved is kept as AUTOSAVE and the storage brought up to
// date, in case the page is never shown again.
EMSCRIPTEN_KEEPALIVE void tundrix_page_hidden() {
  if (machine == nullptr || machine->ended) return;
  machine->platform.releaseAllKeys();
  if (TEditorSystem* editor = machine->form.editorSystem()) editor->autosaveForLater();
  saveChangesToStorage();
}

EMSCRIPTEN_KEEPALIVE void tundrix_page_shown() {
  if (machine == nullptr || machine->ended) return;
  machine->form.FormResize(TWindowState::normal);
  machine->owedTicks.forgetClock();
}

// The page is left: the machine closes as a window does, saving first.
EMSCRIPTEN_KEEPALIVE void tundrix_page_left() {
  if (machine == nullptr || machine->ended) return;
  closeMachine();
}

// A file dropped on the page or picked: "" when it is in the program folder
// now, else why not. An existing file is replaced only when `replace` is set
// ("EXISTS" otherwise).
EMSCRIPTEN_KEEPALIVE const char* tundrix_import(const char* name, const uint8_t* bytes, int size, int replace) {
  static std::string answer;
  const TEditorSystem* editor = machine != nullptr ? machine->form.editorSystem() : nullptr;
  if (editor == nullptr) return "THE MACHINE HAS ENDED.";
  answer = importFile(editor->workFolder, name, std::string_view(reinterpret_cast<const char*>(bytes),
                                                                 static_cast<size_t>(std::max(size, 0))),
                      replace != 0);
  saveChangesToStorage();
  return answer.c_str();
}

// Why a file of this name and size cannot come in, before its bytes are
// read ("" when it may); the size is a double, as large as a page's File.
EMSCRIPTEN_KEEPALIVE const char* tundrix_import_refusal(const char* name, double size) {
  static std::string answer;
  answer = importRefusal(name, size < 0 ? 0 : static_cast<uint64_t>(size));
  return answer.c_str();
}

// A name the machine could use for a file a browser named, or "".
EMSCRIPTEN_KEEPALIVE const char* tundrix_offered_name(const char* name) {
  static std::string answer;
  answer = offeredName(name);
  return answer.c_str();
}

// A file of a zip of the program folder, by its path in the zip; answers as
// tundrix_import does.
EMSCRIPTEN_KEEPALIVE const char* tundrix_import_zip_entry(const char* path, const uint8_t* bytes, int size,
                                                          int replace) {
  static std::string answer;
  const TEditorSystem* editor = machine != nullptr ? machine->form.editorSystem() : nullptr;
  if (editor == nullptr) return "THE MACHINE HAS ENDED.";
  answer = importZipEntry(editor->workFolder, path,
                          std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(size, 0))),
                          replace != 0);
  saveChangesToStorage();
  return answer.c_str();
}

// A program from a shared link, as SAVE wrote it: it becomes the program in
// memory and runs, with a folder of its own. "" when it runs, else why not.
EMSCRIPTEN_KEEPALIVE const char* tundrix_take_shared(const uint8_t* bytes, int size) {
  static std::string answer;
  TEditorSystem* editor = machine != nullptr && !machine->ended ? machine->form.editorSystem() : nullptr;
  if (editor == nullptr) return "THE MACHINE HAS ENDED.";
  wake();
  answer = takeSharedProgram(*editor, std::string_view(reinterpret_cast<const char*>(bytes),
                                                       static_cast<size_t>(std::max(size, 0))));
  machine->platform.showPresented();
  saveChangesToStorage();
  showTitle();
  return answer.c_str();
}

// The program in memory as SAVE would write it, into a file of its name
// outside the program folder; its path, or "" when there is no program.
EMSCRIPTEN_KEEPALIVE const char* tundrix_export_program() {
  static std::string path;
  const TEditorSystem* editor = machine != nullptr ? machine->form.editorSystem() : nullptr;
  path = editor != nullptr ? exportProgram(*editor) : std::string();
  return path.c_str();
}

}  // extern "C"

int main() {
  memory::setRunLimit(runMemory);
  machine = new TMachine;
  machine->savedChanges = fileChanges();
  emscripten_set_keydown_callback(canvasSelector, nullptr, EM_FALSE, onKeyDown);
  emscripten_set_keyup_callback(canvasSelector, nullptr, EM_FALSE, onKeyUp);
  emscripten_set_blur_callback(canvasSelector, nullptr, EM_FALSE, onBlur);
  emscripten_set_keydown_callback(fieldSelector, nullptr, EM_FALSE, onFieldKeyDown);
  emscripten_set_keyup_callback(fieldSelector, nullptr, EM_FALSE, onKeyUp);
  emscripten_set_blur_callback(fieldSelector, nullptr, EM_FALSE, onBlur);
  machine->form.FormPaint();
  machine->platform.showPresented();
  saveChangesToStorage();  // a new program folder and its examples
  if (jsStorageKept() == 0) machine->platform.warn("this browser does not let the page keep files");
  emscripten_request_animation_frame_loop(onFrame, nullptr);
  return 0;
}
