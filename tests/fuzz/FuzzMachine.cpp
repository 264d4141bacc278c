/*
 * Turns each byte of a fuzz input into key presses, window events or ticks of a headless editor,
 * and makes large allocations fail once a running program has spent its budget. play() hands bytes
 * one at a time to carryOut(), which types a key, ticks, or remembers a prefix that changes the
 * meaning of the next byte. A tick can itself ask for messages, and the handler set in the
 * constructor then plays further bytes from the same keys_, so playing is re-entrant. The replaced
 * operator new reads two globals that the constructor sets, so one machine may exist at a time.
 */
#include "FuzzMachine.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace tundrix::fuzz {

namespace {

// The editor whose runs the allocation budget watches, and what they spent.
const TEditorSystem* watchedEditor = nullptr;
size_t budgetSpent = 0;

// Small requests, and those made while no program runs, are neither counted nor refused.
// budgetSpent grows only after the check, so it stays within the budget and the subtraction cannot
// wrap. With 60 MB of the 64 MB spent, a request for 5 MB is refused and costs nothing, and one
// for 4 MB still fits.
bool beyondBudget(size_t size) {
  if (size < TMachine::largeAllocation || watchedEditor == nullptr || !watchedEditor->prgRunning) return false;
  if (size > TMachine::allocationBudget - budgetSpent) return true;
  budgetSpent += size;
  return false;
}

void* allocate(size_t size) {
  if (beyondBudget(size)) return nullptr;
  // malloc(0) may return null, which operator new would take for a failure, so an empty request
  // asks for one byte.
  return std::malloc(size == 0 ? 1 : size);
}

constexpr const char* folderPrefix = "tundrix-fuzz-";

// The pid in the name of a documents folder, or 0 for another name.
pid_t ownerOf(const std::string& folderName) {
  if (!folderName.starts_with(folderPrefix)) return 0;
  const std::string digits = folderName.substr(std::string_view(folderPrefix).size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The number must reach the end of the name: "tundrix-fuzz-12x" gives 0, and so its folder is
  // left alone.
  return error == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

// libFuzzer ends its process with _Exit, so no exit handler can remove the
// folder: each process removes those of the processes that have ended.
void removeFoldersOfEndedProcesses(const std::filesystem::path& temporary) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
    const pid_t owner = ownerOf(entry.path().filename().string());
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH means that
    // it has ended; a live process of another user gives EPERM and keeps its folder. Zero and
    // negative pids are ruled out first because kill() takes them for process groups.
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), error);
  }
}

std::filesystem::path makeDocumentsFolder() {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  removeFoldersOfEndedProcesses(temporary);
  const std::filesystem::path folder = temporary / (folderPrefix + std::to_string(::getpid()));
  std::error_code error;
  // An ended process may have had the same pid. Its folder survives the sweep above, since that
  // pid is alive again, and create_directory returns false for a folder that exists.
  std::filesystem::remove_all(folder, error);
  if (!std::filesystem::create_directory(folder, error)) std::abort();
  return folder;
}

// A 2 x 2 bitmap of 24 bits: a blue and a green pixel in the bottom row, a
// red and a white one in the top row.
std::string smallBitmap() {
  constexpr std::array<uint8_t, 70> bytes = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                             // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,               // information header
      16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
      255, 0, 0, 0, 255, 0, 0, 0,                                                 // bottom row, padded
      0, 0, 255, 255, 255, 255, 0, 0,                                             // top row, padded
  };
  // The range constructor keeps the zero bytes, where one taking a C string would stop at the
  // first.
  return std::string(bytes.begin(), bytes.end());
}

// The key, and whether Shift goes with it, of a byte that stands for a key.
std::optional<TKeyStroke> strokeOf(uint8_t byte) {
  switch (byte) {
    case '\n':
    case '\r': return TKeyStroke{vk::enter};
    case '\b': return TKeyStroke{vk::backspace};
    case '\t': return TKeyStroke{vk::tab};
    case 0x7F: return TKeyStroke{vk::del};
    case 0x1B: return TKeyStroke{vk::escape};
    case 0x03: return TKeyStroke{vk::printScreen};
    case 0x11: return TKeyStroke{vk::up};
    case 0x12: return TKeyStroke{vk::down};
    case 0x13: return TKeyStroke{vk::left};
    case 0x14: return TKeyStroke{vk::right};
    case 0x15: return TKeyStroke{vk::home};
    case 0x16: return TKeyStroke{vk::end};
    case 0x17: return TKeyStroke{vk::pageUp};
    case 0x18: return TKeyStroke{vk::pageDown};
    case 0x19: return TKeyStroke{vk::insert};
    // An empty result tells carryOut() that the byte is no key but a tick count or a control.
    default: return byte >= 0x20 && byte < 0x7F ? keyStrokeFor(static_cast<char>(byte)) : std::nullopt;
  }
}

}  // namespace

void require(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Call it only once prgRunning is false, since a program still running rightly holds variables and
// instructions.
void requireRunEnded(TEditorSystem& editor) {
  const TProgramData& data = *editor.data;
  require(data.vars.empty(), "a run leaves no variables behind");
  require(editor.compiler->prg.empty(), "a run leaves no instructions behind");
  require(data.switchStack.empty() && !data.switchValue, "a run leaves no switch state behind");
  require(data.timing == TProgramData::defaultTiming, "a run leaves the default timing behind");
  require(editor.fs->displayMode == 0, "a run leaves text mode behind");
}

const std::filesystem::path& documentsFolder() {
  // The sweep and the creation happen on the first call only; later calls return the same path.
  static const std::filesystem::path folder = makeDocumentsFolder();
  return folder;
}

std::filesystem::path workFolder() { return documentsFolder() / "Tundrix Basic"; }

void freshDocuments() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(documentsFolder(), error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
  std::filesystem::create_directory(workFolder(), error);
  // The lines cover text, a whole number, a fraction, a truth value, an empty line and a last line
  // without a line end.
  writeFile(workFolder() / "DATA.txt", "HELLO\r\n42\r\n2.5\r\nTRUE\r\n\r\nlast line");
  writeFile(workFolder() / "PIC.bmp", smallBitmap());
  writeFile(workFolder() / "GAME.TundrixBasic.txt", "PRINTLINE \"GAME\"\r\nX = 1\r\nX+1\r\nPRINTLINE RESULT\r\n");
}

std::vector<TText> splitLines(std::string_view bytes) {
  std::vector<TText> lines;
  TText line;
  bool lineOpen = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is cleared before the next line is
      // collected.
      line.clear();
      lineOpen = false;
      // CR LF ends one line, but LF CR ends two: "A\n\rB" gives "A", an empty line and "B".
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      // Where char is signed, a direct conversion would turn the byte 0xE9 into 0xFFE9 instead of
      // 0x00E9.
      line.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
      lineOpen = true;
    }
  }
  if (lineOpen) lines.push_back(std::move(line));
  return lines;
}

// ---------------------------------------------------------------- machine

TMachine::TMachine(int maxTicks)
    : platform_(documentsFolder().string()),
      form_(platform_, TStartOptions{.seed = 12345}),
      maxTicks_(maxTicks),
      start_(std::chrono::steady_clock::now()) {
  form_.FormPaint();
  // From here on the allocation budget applies to this editor, and each machine starts with the
  // whole of it.
  watchedEditor = form_.editorSystem();
  budgetSpent = 0;
  platform_.onMessages([this] {
    if (keys_.empty() || over()) {
      platform_.releaseAllKeys();
    } else {
      playNext();
    }
  });
}

TMachine::~TMachine() {
  if (std::getenv("TUNDRIX_FUZZ_SHOW") != nullptr) showScreen();
  // operator new reads this pointer on every large request, so it must be cleared before form_ and
  // its editor are destroyed.
  watchedEditor = nullptr;
  // The handler captures this; once it is removed, closing the form cannot play any more keys.
  platform_.onMessages(nullptr);
  form_.FormClose();
}

void TMachine::showScreen() {
  std::fprintf(stderr, "after %d ticks:\n", ticks_);
  if (form_.editorSystem() == nullptr) return;
  const TLetterMap& letters = editor().fs->mapLetter;
  for (size_t first = 0; first < letters.size(); first += textColumns) {
    std::string row;
    for (size_t x = 0; x < textColumns; ++x) {
      const uint8_t glyph = letters[first + x].b;
      row.push_back(glyph >= 32 && glyph <= 126 ? static_cast<char>(glyph) : '?');
    }
    std::fprintf(stderr, "|%s|\n", row.c_str());
  }
}

bool TMachine::over() const {
  // The time counts from construction, not from the start of play(). The limits are looked at
  // between ticks, so a tick under way is not cut short.
  return ticks_ >= maxTicks_ || platform_.closeRequested() || std::chrono::steady_clock::now() - start_ > workLimit;
}

void TMachine::play(std::string_view keys) {
  // keys_ is only a view, so the caller's bytes must outlive the call. Message calls inside a tick
  // take bytes from it too.
  keys_ = keys;
  while (!keys_.empty() && !over() && (!whileWorking_ || form_.working())) playNext();
  // Bytes left over are dropped, or the message handler would play them during a later idle().
  keys_ = {};
}

void TMachine::playWhileWorking(std::string_view keys) {
  whileWorking_ = true;
  play(keys);
  whileWorking_ = false;
}

void TMachine::idle() {
  while (form_.working() && !over()) tick();
}

void TMachine::tick() {
  ++ticks_;
  TProgramData& data = *editor().data;
  // The program can change its timing at any moment of the run, so the cap is applied anew before
  // every tick.
  if (data.timing > timingCap) data.timing = timingCap;
  form_.Timer3Timer();
  // A request to close is taken up after the tick, and the form is asked only if there was one. If
  // it agrees, the platform is told to close.
  if (platform_.takeCloseRequest() && form_.FormCloseQuery()) platform_.requestClose();
}

void TMachine::playNext() {
  const auto key = static_cast<uint8_t>(keys_.front());
  // The byte is removed before it is carried out, because its ticks may lead back here through the
  // message handler and would otherwise play it again.
  keys_.remove_prefix(1);
  carryOut(key);
}

void TMachine::holdForOneTick(int key) {
  platform_.setKey(key, true);
  tick();
  // This lets go of every key, including a modifier set by the caller or a Space held since 0x05.
  platform_.releaseAllKeys();
  tick();
}

// As a person types: Shift goes down before the key and comes up after it.
void TMachine::type(TKeyStroke stroke) {
  if (!stroke.shifted) {
    holdForOneTick(stroke.key);
    return;
  }
  platform_.setKey(vk::shift, true);
  platform_.setKey(stroke.key, true, stroke.character);
  tick();
  platform_.setKey(stroke.key, false);
  tick();
  platform_.setKey(vk::shift, false);
}

void TMachine::typeWith(int modifier, TKeyStroke stroke) {
  platform_.setKey(modifier, true);
  type(stroke);
  // An unshifted key has already released the modifier through holdForOneTick(); after a shifted
  // one, Control is still down until here.
  platform_.setKey(modifier, false);
}

void TMachine::hold(TKeyStroke stroke) {
  if (stroke.shifted) platform_.setKey(vk::shift, true);
  platform_.setKey(stroke.key, true, stroke.character);
}

void TMachine::collectClipboardText(uint8_t byte) {
  if (byte == 0x1E) {
    platform_.setClipboardText(withLfLineEnds(*clipboardText_));
    clipboardText_.reset();
  } else {
    // Every byte but 0x1E is text here, control bytes and tick counts included. Without a closing
    // 0x1E the clipboard stays unchanged and collecting goes on.
    clipboardText_->push_back(byte == 0x1F ? u'\u20ac' : static_cast<char16_t>(byte));
  }
}

void TMachine::carryOut(uint8_t byte) {
  if (clipboardText_) {
    collectClipboardText(byte);
    return;
  }
  // The flag is cleared before typing, since the ticks of type() may carry out further bytes. The
  // byte 'A' is 65, and 65 % 12 is 5, which gives F6.
  if (std::exchange(functionKeyNext_, false)) {
    type(TKeyStroke{vk::f1 + byte % 12});
    return;
  }
  const std::optional<TKeyStroke> stroke = strokeOf(byte);
  // A prefix uses up the next byte even if that is no key, so prefixes do not combine: after 0x1C,
  // a 0x0E is swallowed and the byte that follows is typed plainly.
  if (holdNext_) {
    holdNext_ = false;
    if (stroke) hold(*stroke);
  } else if (const int modifier = std::exchange(modifierNext_, 0); modifier != 0) {
    if (stroke) typeWith(modifier, *stroke);
  } else if (stroke) {
    type(*stroke);
  } else if (byte >= 0x80) {
    // 0x80 gives one tick and 0xFF gives 128, fewer if a bound is reached on the way.
    for (int n = byte - 0x7F; n > 0 && !over(); --n) tick();
  } else {
    carryOutControl(byte);
  }
}

void TMachine::carryOutControl(uint8_t byte) {
  switch (byte) {
    case 0x01:
      platform_.loseDevice();
      form_.FormResize(TWindowState::minimized);
      break;
    case 0x02: form_.FormResize(TWindowState::normal); break;
    case 0x04:
      platform_.setKey(vk::alt, true);
      // Alt needs no release of its own, as holdForOneTick() lets go of all keys after its first
      // tick.
      holdForOneTick(vk::tab);
      break;
    case 0x05: platform_.setKey(vk::space, true); break;
    case 0x06: platform_.setKey(vk::space, false); break;
    case 0x07: platform_.releaseAllKeys(); break;
    case 0x0E: holdNext_ = true; break;
    case 0x10: platform_.askToClose(); break;
    case 0x1A: functionKeyNext_ = true; break;
    case 0x1C: modifierNext_ = vk::control; break;
    case 0x1D: modifierNext_ = vk::shift; break;
    // The mere presence of the text, even empty, sends the following bytes to
    // collectClipboardText(), so the closing 0x1E does not arrive here.
    case 0x1E: clipboardText_.emplace(); break;
    default: break;
  }
}

}  // namespace tundrix::fuzz

// Every allocation of a fuzz target goes through here, so that a running
// program's large allocations can be held to the budget. Freed blocks are
// not given back to the budget: it bounds the work of an input, not only
// its memory.
void* operator new(size_t size) {
  if (void* block = tundrix::fuzz::allocate(size)) return block;
  throw std::bad_alloc();
}
// Passing the request on to the single form charges it to the budget once and throws in the same
// way.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return tundrix::fuzz::allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return tundrix::fuzz::allocate(size); }
// Blocks come from malloc, so every form of delete is replaced along with new and ends in free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
