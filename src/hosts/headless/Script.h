#pragma once
// A headless script turned into steps: a key press, a key release, one tick,
// a print of the screen, and so on. The whole script is read before anything
// runs, so a mistake anywhere in it is reported before the machine starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tundrix {

enum class TStepKind {
  press,       // key held from now on
  release,     // key let go
  releaseAll,  // every key let go
  tick,        // `count` ticks
  idle,        // ticks until nothing works any more; at most `count`
  screen,      // print the text layer
  screenshot,  // write the last presented picture to `file`
  clipboard,   // write the clipboard picture to `file`
  setTextClip, // put the text of `file` on the clipboard
  textClip,    // write the clipboard's text to `file`
  sound,       // write the sound made so far to `file` (WAV)
  minimize,
  restore,
  close,
};

struct TStep {
  TStepKind kind = TStepKind::tick;
  int line = 0;        // the script line it comes from
  int key = 0;         // press, release
  // press: what the key types by the layout of the keyboard that typed the
  // text (a brace on a bracket's key); 0 where the key table decides.
  char character = 0;
  uint64_t count = 1;  // tick, idle
  std::string file;    // screenshot, clipboard, setTextClip, textClip, sound

  friend bool operator==(const TStep&, const TStep&) = default;
};

struct TScriptError {
  int line = 0;
  std::string message;

  friend bool operator==(const TScriptError&, const TScriptError&) = default;
};

struct TParsedScript {
  std::vector<TStep> steps;
  std::optional<TScriptError> error;  // the first mistake; `steps` is then incomplete
};

TParsedScript parseScript(std::string_view text);

// The virtual key of a script key name (ESC, A, 7, [ ...), if there is one.
std::optional<int> keyNamed(std::string_view name);

struct TKeyStroke {
  int key = 0;
  bool shifted = false;
  char character = 0;  // what the key types by the layout (TStep::character)
};

// The key (and whether Shift goes with it) that types a character, if any
// key of a US keyboard does: by the key table, or else as the layout's
// character of the key that has it (the braces).
std::optional<TKeyStroke> keyStrokeFor(char c);

// "script line 7: unknown key name 'FOO'"
std::string describe(const TScriptError& error);

}  // namespace tundrix
