/*
 * Turns the text of a script into a flat list of TStep values, stopping at the first mistake,
 * which is kept with its line number. parseScript hands the text to a fresh TScriptReader, whose
 * read cuts it into lines; readLine splits off the command word, and readCommand picks the method
 * that checks the arguments and appends steps. One script line can become many steps, since typed
 * text and key strokes are spelled out as presses, ticks and releases. The methods share result_:
 * steps grow in script order, and an error set through fail ends the reading after the current
 * line.
 */
#include "hosts/headless/Script.h"

#include <array>
#include <charconv>

#include "platform/Platform.h"
#include "platform/TypedKeys.h"
#include "screen/Fullscreen320.h"

namespace tundrix {

namespace {

struct TKeyName {
  std::string_view name;
  int key;
};

// Names match exactly, upper case included. Single capital letters and digits are absent because
// keyNamed answers them before it searches here. F2 to F12 rely on the function keys having
// consecutive codes from vk::f1.
constexpr TKeyName namedKeys[] = {
    {"ESC", vk::escape},     {"ENTER", vk::enter},   {"BACKSPACE", vk::backspace},
    {"SPACE", vk::space},    {"SHIFT", vk::shift},   {"ALT", vk::alt},
    {"TAB", vk::tab},        {"PRTSCR", vk::printScreen}, {"DELETE", vk::del},
    {"SEMICOLON", vk::oem1}, {";", vk::oem1},       {"=", vk::oemPlus},     {",", vk::oemComma},
    {"-", vk::oemMinus},     {".", vk::oemPeriod},   {"/", vk::oem2},
    {"`", vk::oem3},         {"[", vk::oem4},        {"\\", vk::oem5},
    {"]", vk::oem6},         {"'", vk::oem7},
    // The keys the full-screen modes and the command line's editing read.
    {"UP", vk::up},          {"DOWN", vk::down},     {"LEFT", vk::left},
    {"RIGHT", vk::right},    {"HOME", vk::home},     {"END", vk::end},
    {"PGUP", vk::pageUp},    {"PGDN", vk::pageDown}, {"INSERT", vk::insert},
    {"CTRL", vk::control},   {"F1", vk::f1},         {"F2", vk::f1 + 1},
    {"F3", vk::f1 + 2},      {"F4", vk::f1 + 3},     {"F5", vk::f1 + 4},
    {"F6", vk::f1 + 5},      {"F7", vk::f1 + 6},     {"F8", vk::f1 + 7},
    {"F9", vk::f1 + 8},      {"F10", vk::f1 + 9},    {"F11", vk::f1 + 10},
    {"F12", vk::f1 + 11},
};

constexpr int shiftedPass = 1;

// One script line being read: the command word and what follows it.
struct TCommandLine {
  int number = 0;
  std::string_view command;
  // Unset when the line has no space at all, empty when the space is the last character. Like the
  // words, it points into the script text and owns nothing.
  std::optional<std::string_view> rest;  // everything after the first space
  std::vector<std::string_view> words;   // `rest` split at spaces
};

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t begin = text.find_first_not_of(' ', at);
    if (begin == std::string_view::npos) break;
    const size_t end = std::min(text.find(' ', begin), text.size());
    words.push_back(text.substr(begin, end - begin));
    at = end;
  }
  return words;
}

std::string_view withoutLeadingBlanks(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

std::string characterName(char c) {
  // A plain char may be negative for bytes above 127, so the range test needs the unsigned value.
  // A tab is reported as "code 9", an x as 'x' in quotes.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 32 && code <= 126) return quoted(std::string_view(&c, 1));
  return "code " + std::to_string(code);
}

class TScriptReader {
 public:
  TParsedScript read(std::string_view text) {
    int number = 0;
    size_t at = 0;
    while (at <= text.size() && !result_.error) {
      const size_t end = std::min(text.find('\n', at), text.size());
      std::string_view line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++number;
      readLine(number, line);
      // Steps past the newline; after the last line `at` is size + 1, which ends the loop. A text
      // that ends in a newline yields one more empty line, which readLine skips.
      at = end + 1;
    }
    return std::move(result_);
  }

 private:
  void readLine(int number, std::string_view text) {
    text = withoutLeadingBlanks(text);
    // '#' starts a comment only as the first non-blank character: `tick 5 # wait` fails with too
    // many arguments, and `type a # b` types all of it.
    if (text.empty() || text.front() == '#') return;
    TCommandLine line;
    line.number = number;
    const size_t space = text.find(' ');
    line.command = text.substr(0, space);
    if (space != std::string_view::npos) {
      // Drops just one space, so `type  x` with two spaces types a space and then x. A tab after
      // the command does not split it off and gives an unknown command.
      line.rest = text.substr(space + 1);
      line.words = splitWords(*line.rest);
    }
    readCommand(line);
  }

  void readCommand(const TCommandLine& line) {
    const std::string_view c = line.command;
    if (c == "type") {
      readType(line);
    } else if (c == "enter") {
      if (takesNoArguments(line)) addKeyStroke(line.number, vk::enter, 1);
    } else if (c == "line") {
      if (readType(line)) addKeyStroke(line.number, vk::enter, 1);
    } else if (c == "key") {
      readKey(line);
    } else if (c == "hold" || c == "release") {
      readHoldOrRelease(line);
    } else if (c == "tick" || c == "idle") {
      readTicks(line);
    } else if (c == "screenshot" || c == "clipboard" || c == "settextclip" || c == "textclip" || c == "sound") {
      readFileStep(line);
    } else if (c == "screen" || c == "minimize" || c == "restore" || c == "close") {
      if (takesNoArguments(line)) add(line.number, simpleKind(c));
    } else {
      fail(line.number, "unknown command " + quoted(c));
    }
  }

  // Whatever is not matched becomes close, so a command added to the list in readCommand needs its
  // own line here too; fileStepKind falls through to textClip in the same way.
  static TStepKind simpleKind(std::string_view command) {
    if (command == "screen") return TStepKind::screen;
    if (command == "minimize") return TStepKind::minimize;
    if (command == "restore") return TStepKind::restore;
    return TStepKind::close;
  }

  // Types every character of the rest of the line, trailing spaces included, with a tick after
  // each press and each release so that the machine sees both. Text outside ASCII fails at its
  // first byte. The result tells `line` whether to add Enter.
  bool readType(const TCommandLine& line) {
    if (!line.rest || line.rest->empty()) return fail(line.number, quoted(line.command) + " needs a text");
    for (const char c : *line.rest) {
      const std::optional<TKeyStroke> stroke = keyStrokeFor(c);
      if (!stroke) return fail(line.number, "no key types the character " + characterName(c));
      if (stroke->shifted) {
        // Shift stays down while the key is seen released, as a typist's does.
        addKey(line.number, TStepKind::press, vk::shift);
        addKey(line.number, TStepKind::press, stroke->key).character = stroke->character;
        addTicks(line.number, 1);
        addKey(line.number, TStepKind::release, stroke->key);
        addTicks(line.number, 1);
        addKey(line.number, TStepKind::release, vk::shift);
      } else {
        addKey(line.number, TStepKind::press, stroke->key).character = stroke->character;
        addTicks(line.number, 1);
        // Lets go of every key, including ones an earlier `hold` put down: after `hold CTRL`, the
        // first unshifted character typed also ends the hold. The shifted branch releases just its
        // own two keys.
        add(line.number, TStepKind::releaseAll);
        addTicks(line.number, 1);
      }
    }
    return true;
  }

  void readKey(const TCommandLine& line) {
    if (line.words.empty()) {
      fail(line.number, "'key' needs a key name");
      return;
    }
    if (line.words.size() > 2) {
      tooManyArguments(line);
      return;
    }
    const std::optional<int> key = knownKey(line.number, line.words[0]);
    if (!key) return;
    uint64_t ticks = 1;
    if (line.words.size() == 2 && !readNumber(line.number, line.words[1], ticks)) return;
    addKeyStroke(line.number, *key, ticks);
  }

  void readHoldOrRelease(const TCommandLine& line) {
    // Neither command adds a tick, so several keys can be put down together before the machine
    // runs again.
    if (line.words.size() != 1) {
      if (line.words.empty()) fail(line.number, quoted(line.command) + " needs a key name");
      else tooManyArguments(line);
      return;
    }
    const std::optional<int> key = knownKey(line.number, line.words[0]);
    if (key) addKey(line.number, line.command == "hold" ? TStepKind::press : TStepKind::release, *key);
  }

  void readTicks(const TCommandLine& line) {
    if (line.words.size() > 1) {
      tooManyArguments(line);
      return;
    }
    const bool idle = line.command == "idle";
    uint64_t count = idle ? 1000000 : 1;
    if (line.words.size() == 1 && !readNumber(line.number, line.words[0], count)) return;
    add(line.number, idle ? TStepKind::idle : TStepKind::tick).count = count;
  }

  void readFileStep(const TCommandLine& line) {
    if (!line.rest || line.rest->empty()) {
      fail(line.number, quoted(line.command) + " needs a file name");
      return;
    }
    // The whole rest of the line is the name, spaces included, and it is copied because the step
    // outlives the script text.
    add(line.number, fileStepKind(line.command)).file = std::string(*line.rest);
  }

  static TStepKind fileStepKind(std::string_view command) {
    if (command == "screenshot") return TStepKind::screenshot;
    if (command == "clipboard") return TStepKind::clipboard;
    if (command == "sound") return TStepKind::sound;
    if (command == "settextclip") return TStepKind::setTextClip;
    return TStepKind::textClip;
  }

  bool takesNoArguments(const TCommandLine& line) {
    if (line.words.empty()) return true;
    return tooManyArguments(line);
  }

  bool tooManyArguments(const TCommandLine& line) {
    return fail(line.number, "too many arguments for " + quoted(line.command));
  }

  std::optional<int> knownKey(int number, std::string_view name) {
    const std::optional<int> key = keyNamed(name);
    if (!key) fail(number, "unknown key name " + quoted(name));
    return key;
  }

  // Accepts plain decimal digits that fill the whole word. `12x` fails because the parse stops
  // before the x, `-1` because the type is unsigned, and a number too large for 64 bits by its
  // error code.
  bool readNumber(int number, std::string_view word, uint64_t& value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
      return fail(number, "bad number " + quoted(word));
    }
    return true;
  }

  // Hold the key for `ticks` ticks, then let it go and run one tick.
  void addKeyStroke(int number, int key, uint64_t ticks) {
    addKey(number, TStepKind::press, key);
    // `key ESC 5` becomes press, 5 ticks, release, 1 tick. With `key ESC 0` the press and the
    // release follow each other with no tick between them.
    if (ticks > 0) addTicks(number, ticks);
    addKey(number, TStepKind::release, key);
    addTicks(number, 1);
  }

  TStep& addKey(int number, TStepKind kind, int key) {
    TStep& step = add(number, kind);
    step.key = key;
    return step;
  }

  void addTicks(int number, uint64_t count) {
    add(number, TStepKind::tick).count = count;
  }

  // The reference points into the steps vector and may dangle after the next add, so callers fill
  // in the step's fields at once.
  TStep& add(int number, TStepKind kind) {
    TStep& step = result_.steps.emplace_back();
    step.kind = kind;
    step.line = number;
    return step;
  }

  bool fail(int number, std::string message) {
    // Keeps the first error and returns false, so that a checking method can report and refuse in
    // one return statement.
    if (!result_.error) result_.error = TScriptError{number, std::move(message)};
    return false;
  }

  TParsedScript result_;
};

}  // namespace

TParsedScript parseScript(std::string_view text) { return TScriptReader().read(text); }

std::optional<int> keyNamed(std::string_view name) {
  // Case matters: `A` gives 65 and `7` gives 55, the characters' own codes, while `a` is found
  // neither here nor in the table.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    return name[0];  // letters and digits are their own virtual keys
  }
  for (const TKeyName& named : namedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

std::optional<TKeyStroke> keyStrokeFor(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 32 || code > 126) return std::nullopt;
  // A key that gives the character without Shift is preferred: '[' is typed
  // with or without it.
  for (int pass = 0; pass <= shiftedPass; ++pass) {
    // The lowest key number that gives the character wins within a pass. A stroke found here
    // leaves `character` at 0, so the key table decides what the press types.
    for (int key = 1; key < 256; ++key) {
      if (TFullscreen::keyCharacter(key, pass == shiftedPass) == code) return TKeyStroke{key, pass == shiftedPass};
    }
  }
  const std::optional<TTypedKey> typed = typedKeyOf(static_cast<char32_t>(code));
  if (!typed) return std::nullopt;
  // Here the key table has no key for the character, so the stroke carries the character itself,
  // and readType copies it into the press step.
  return TKeyStroke{typed->key, typed->shift, c};
}

std::string describe(const TScriptError& error) {
  return "script line " + std::to_string(error.line) + ": " + error.message;
}

}  // namespace tundrix
