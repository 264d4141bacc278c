#include "hosts/headless/HeadlessPlatform.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/Signals.h"
#include "hosts/png/PngWriter.h"
#include "sound/SoundChip.h"

namespace tundrix {

namespace {

char printable(uint8_t glyph) { return glyph >= 32 && glyph <= 126 ? static_cast<char>(glyph) : '?'; }

constexpr int screenshotKey = vk::f1 + 7;
constexpr int recordingKey = vk::f1 + 8;
constexpr int muteKey = vk::f1 + 9;  // mutes the window; the headless machine keeps the sound made
constexpr int fullscreenKey = vk::f1 + 10;

// The keys of the desktop, which the machine never sees.
bool isDesktopKey(int virtualKey) {
  return virtualKey == screenshotKey || virtualKey == recordingKey || virtualKey == muteKey ||
         virtualKey == fullscreenKey;
}

}  // namespace

// ---------------------------------------------------------------- platform

THeadlessPlatform::THeadlessPlatform(std::string documents) : documents_(std::move(documents)) {}

bool THeadlessPlatform::keyHeld(int virtualKey) { return !isDesktopKey(virtualKey) && keyDown(virtualKey); }

bool THeadlessPlatform::keyDown(int virtualKey) const {
  return virtualKey >= 0 && virtualKey < static_cast<int>(keys_.size()) && keys_[static_cast<size_t>(virtualKey)];
}

void THeadlessPlatform::setKey(int virtualKey, bool held, char character) {
  if (virtualKey < 0 || virtualKey >= static_cast<int>(keys_.size())) return;
  keys_[static_cast<size_t>(virtualKey)] = held;
  layoutCharacters_[static_cast<size_t>(virtualKey)] = held ? character : 0;
}

std::optional<uint8_t> THeadlessPlatform::layoutCharacter(int virtualKey) {
  if (!keyHeld(virtualKey)) return std::nullopt;
  const char character = layoutCharacters_[static_cast<size_t>(virtualKey)];
  if (character == 0) return std::nullopt;
  return static_cast<uint8_t>(character);
}

void THeadlessPlatform::present(const uint32_t* screen) {
  std::copy(screen, screen + screenPixels, picture_.begin());
  ++presentCount_;
}

void THeadlessPlatform::clearScene(uint32_t color) { picture_.fill(color); }

void THeadlessPlatform::setClipboardText(const std::u16string& text) {
  clipboard_.reset();
  clipboardText_ = text;
}

void THeadlessPlatform::setClipboardImage(const uint32_t* screen) {
  clipboardText_.reset();
  clipboard_.emplace();
  std::copy(screen, screen + screenPixels, clipboard_->begin());
}

void THeadlessPlatform::processMessages() {
  if (messageHandler_) messageHandler_();
}

// ---------------------------------------------------------------- runner

TScriptRunner::TScriptRunner(TForm1& form, THeadlessPlatform& platform, std::vector<TStep> steps, std::ostream& out)
    : form_(form), platform_(platform), steps_(std::move(steps)), out_(out) {
  platform_.onMessages([this] { nestedStep(); });
  if (std::ranges::any_of(steps_, [](const TStep& step) { return step.kind == TStepKind::sound; })) {
    platform_.keepSound();
  }
}

TScriptRunner::~TScriptRunner() { platform_.onMessages(nullptr); }

bool TScriptRunner::run() {
  start();
  runSteps();
  finish();
  return !error_;
}

void TScriptRunner::start() { form_.FormPaint(); }

// A close of the desktop's waits until the tick it came in has returned; the
// form may refuse it, and then the script goes on.
void TScriptRunner::runSteps() {
  while (!ended()) {
    stepOnce();
    if (platform_.takeCloseRequest() && form_.FormCloseQuery()) platform_.requestClose();
  }
}

void TScriptRunner::finish() { form_.FormClose(); }

void TScriptRunner::nestedStep() {
  if (ended() || platform_.closeAsked()) {
    platform_.releaseAllKeys();
  } else {
    stepOnce();
  }
}

bool TScriptRunner::ended() const {
  return error_ || next_ >= steps_.size() || platform_.closeRequested() || endSignal() != 0;
}

// The position moves on before a tick runs, so that a message call inside the
// tick takes the step after it.
void TScriptRunner::stepOnce() {
  const TStep& step = steps_[next_];
  if (step.kind == TStepKind::idle) {
    if (tickOfIdle(step)) tick();
    return;
  }
  if (step.kind == TStepKind::tick && ticksIntoStep_ + 1 < step.count) {
    ++ticksIntoStep_;
  } else {
    ++next_;
    ticksIntoStep_ = 0;
  }
  if (step.kind == TStepKind::tick) {
    if (step.count > 0) tick();
  } else {
    carryOut(step);
  }
}

// Whether one more tick of the idle step is due; the step ends when nothing
// works any more and fails when its ticks run out first.
bool TScriptRunner::tickOfIdle(const TStep& step) {
  if (!form_.working()) {
    ++next_;
    ticksIntoStep_ = 0;
    return false;
  }
  if (ticksIntoStep_ >= step.count) {
    fail(step, "still working after " + std::to_string(step.count) + " ticks");
    return false;
  }
  ++ticksIntoStep_;
  return true;
}

void TScriptRunner::carryOut(const TStep& step) {
  switch (step.kind) {
    case TStepKind::press: pressKey(step.key, step.character); break;
    case TStepKind::release: platform_.setKey(step.key, false); break;
    case TStepKind::releaseAll: platform_.releaseAllKeys(); break;
    case TStepKind::screen: printScreen(); break;
    case TStepKind::screenshot: writePicture(step, platform_.picture()); break;
    case TStepKind::clipboard:
      if (platform_.clipboardImage()) {
        writePicture(step, *platform_.clipboardImage());
      } else {
        fail(step, "no picture on the clipboard (Print Screen was never pressed)");
      }
      break;
    case TStepKind::setTextClip: putTextOnClipboard(step); break;
    case TStepKind::textClip: writeClipboardText(step); break;
    case TStepKind::sound: writeSound(step); break;
    case TStepKind::minimize:
      platform_.loseDevice();
      form_.FormResize(TWindowState::minimized);
      break;
    case TStepKind::restore: form_.FormResize(TWindowState::normal); break;
    case TStepKind::close: platform_.askToClose(); break;
    case TStepKind::tick:
    case TStepKind::idle: break;
  }
}

// A recording takes what the display shows after every tick.
void TScriptRunner::tick() {
  form_.Timer3Timer();
  if (const std::optional<TCaptureNotice> ended = capture_.tick(platform_.picture().data())) {
    if (ended->failed) platform_.warn(ended->text);
  }
}

// F8 and F9 act as they go down, as in the window; only a failure is told.
void TScriptRunner::pressKey(int key, char character) {
  const bool wasHeld = platform_.keyDown(key);
  platform_.setKey(key, true, character);
  const TEditorSystem* editor = form_.editorSystem();
  if (wasHeld || editor == nullptr || (key != screenshotKey && key != recordingKey)) return;
  const TCaptureNotice notice = key == screenshotKey
                                    ? capture_.screenshot(editor->workFolder, platform_.picture().data())
                                    : capture_.switchRecording(editor->workFolder);
  if (notice.failed) platform_.warn(notice.text);
}

void TScriptRunner::printScreen() {
  TEditorSystem* editor = form_.editorSystem();
  if (editor == nullptr) return;
  const TLetterMap& letters = editor->fs->mapLetter;
  for (size_t first = 0; first < letters.size(); first += textColumns) {
    std::string row(textColumns, ' ');
    for (size_t x = 0; x < row.size(); ++x) row[x] = printable(letters[first + x].b);
    out_ << row << '\n';
  }
  out_.flush();
}

void TScriptRunner::writePicture(const TStep& step, const TPixelMap& screen) {
  std::vector<uint32_t> picture(static_cast<size_t>(pictureWidth) * pictureHeight);
  scalePicture(screen.data(), picture.data());
  if (!writePngFile(step.file, picture.data(), pictureWidth, pictureHeight)) {
    fail(step, "cannot write the picture to '" + step.file + "'");
  }
}

// The file's bytes as Latin-1 characters, its lines ending in LF whatever
// ended them in the file (LF, CR LF or a lone CR).
void TScriptRunner::putTextOnClipboard(const TStep& step) {
  std::ifstream file(step.file, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file) {
    fail(step, "cannot read the text file '" + step.file + "'");
    return;
  }
  platform_.setClipboardText(withLfLineEnds(widen(bytes.str())));
}

// One byte a character, a character above 255 as '?'.
void TScriptRunner::writeClipboardText(const TStep& step) {
  std::ofstream file(step.file, std::ios::binary);
  file << narrow(platform_.clipboardText());
  if (!file) fail(step, "cannot write the clipboard's text to '" + step.file + "'");
}

void TScriptRunner::writeSound(const TStep& step) {
  if (!writeWavFile(step.file, platform_.sound().samples(), soundSampleRate)) {
    fail(step, "cannot write the sound to '" + step.file + "'");
  }
}

void TScriptRunner::fail(const TStep& step, std::string message) {
  error_ = TScriptError{step.line, std::move(message)};
  platform_.releaseAllKeys();
}

}  // namespace tundrix
