/*
 * Feeds script text to parseScript and compares the outcome with tables of expected results. Good
 * scripts are turned back into one line of text by render, so a whole list of steps can be
 * compared as a single string; bad scripts must give exactly one line number and message. The
 * lookups behind the commands, keyNamed and keyStrokeFor, are also tested directly, because the
 * script tables touch only some of the keys. Nothing is run here: only the parsed steps are
 * examined.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "hosts/headless/Script.h"
#include "screen/Fullscreen320.h"

namespace tundrix {
namespace {

// "press 16, press 65, tick 1, release all, tick 1"
std::string render(const std::vector<TStep>& steps) {
  // A separator goes in only once there is text, and each case adds at least one character, so an
  // empty script renders as "" and the separators always match the steps.
  std::string text;
  for (const TStep& step : steps) {
    if (!text.empty()) text += ", ";
    // Only the field that belongs to the kind is shown: key for a key step, count for a wait, file
    // for a file step. A new kind needs its own case here, or it would leave nothing but a
    // separator.
    switch (step.kind) {
      case TStepKind::press: text += "press " + std::to_string(step.key); break;
      case TStepKind::release: text += "release " + std::to_string(step.key); break;
      case TStepKind::releaseAll: text += "release all"; break;
      case TStepKind::tick: text += "tick " + std::to_string(step.count); break;
      case TStepKind::idle: text += "idle " + std::to_string(step.count); break;
      case TStepKind::screen: text += "screen"; break;
      case TStepKind::screenshot: text += "screenshot " + step.file; break;
      case TStepKind::clipboard: text += "clipboard " + step.file; break;
      case TStepKind::setTextClip: text += "settextclip " + step.file; break;
      case TStepKind::textClip: text += "textclip " + step.file; break;
      case TStepKind::sound: text += "sound " + step.file; break;
      case TStepKind::minimize: text += "minimize"; break;
      case TStepKind::restore: text += "restore"; break;
      case TStepKind::close: text += "close"; break;
    }
  }
  return text;
}

// The views point at string literals, which live as long as the program, so the cases can be
// copied and kept by the test framework.
struct TStepsCase {
  std::string_view script;
  std::string_view steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const TStepsCase& c, std::ostream* out) { *out << "'" << c.script << "'"; }

class ScriptSteps : public ::testing::TestWithParam<TStepsCase> {};

TEST_P(ScriptSteps, ParsesInto) {
  const TParsedScript parsed = parseScript(GetParam().script);
  // The message is built only when the assertion fails, so the empty optional of a good script is
  // not dereferenced.
  ASSERT_FALSE(parsed.error) << describe(*parsed.error);
  EXPECT_EQ(render(parsed.steps), GetParam().steps);
}

// An upper-case letter needs no Shift, a lower-case one does: "type a" holds 16 around 65 and lets
// it go last, after a tick of its own. The count of "key" is the ticks between press and release,
// so "key ESC 0" has none there but still the one after it. Only one blank after "type" is the
// separator: in "type  \"" the second is typed as 32. File names keep their blanks, and CRLF ends
// a line like LF.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ScriptSteps,
    ::testing::Values(
        TStepsCase{"", ""},
        TStepsCase{"type A", "press 65, tick 1, release all, tick 1"},
        TStepsCase{"type a", "press 16, press 65, tick 1, release 65, tick 1, release 16"},
        TStepsCase{"type [1", "press 219, tick 1, release all, tick 1, press 49, tick 1, release all, tick 1"},
        TStepsCase{"type  \"",
                   "press 32, tick 1, release all, tick 1, press 16, press 222, tick 1, release 222, tick 1, release 16"},
        TStepsCase{"enter", "press 13, tick 1, release 13, tick 1"},
        TStepsCase{"line Q", "press 81, tick 1, release all, tick 1, press 13, tick 1, release 13, tick 1"},
        TStepsCase{"key A", "press 65, tick 1, release 65, tick 1"},
        TStepsCase{"key A 2", "press 65, tick 2, release 65, tick 1"},
        TStepsCase{"key ESC 0", "press 27, release 27, tick 1"},
        TStepsCase{"hold SHIFT", "press 16"},
        TStepsCase{"release PRTSCR", "release 44"},
        TStepsCase{"tick", "tick 1"},
        TStepsCase{"tick 250", "tick 250"},
        TStepsCase{"tick 0", "tick 0"},
        TStepsCase{"idle", "idle 1000000"},
        TStepsCase{"idle 30", "idle 30"},
        TStepsCase{"screen", "screen"},
        TStepsCase{"screenshot out/the banner.png", "screenshot out/the banner.png"},
        TStepsCase{"clipboard c.png", "clipboard c.png"},
        TStepsCase{"settextclip in put.txt\ntextclip out.txt", "settextclip in put.txt, textclip out.txt"},
        TStepsCase{"hold UP\nhold PGDN\nhold CTRL\nkey F1 0\nkey F12 0\nrelease INSERT",
                   "press 38, press 34, press 17, press 112, release 112, tick 1, press 123, release 123, tick 1, "
                   "release 45"},
        TStepsCase{"minimize\nrestore\nclose", "minimize, restore, close"},
        TStepsCase{"# a remark\n\n   \n\ttick 2\n  # indented remark\nscreen", "tick 2, screen"},
        TStepsCase{"tick 3\r\nscreen\r\n", "tick 3, screen"},
        TStepsCase{"key 7  4", "press 55, tick 4, release 55, tick 1"}));

TEST(ScriptLines, EveryStepNamesTheLineItComesFrom) {
  const TParsedScript parsed = parseScript("# start\ntick\n\nkey B\nscreen");
  ASSERT_FALSE(parsed.error);
  std::vector<int> lines;
  for (const TStep& step : parsed.steps) lines.push_back(step.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 4, 4, 4, 5}));
}

struct TKeyNameCase {
  std::string_view name;
  int key;
};

void PrintTo(const TKeyNameCase& c, std::ostream* out) { *out << "'" << c.name << "'"; }

// The table's tests are registered as EveryKind/ScriptKeyNames, so the plain TEST further down can
// use the same suite name.
class ScriptKeyNames : public ::testing::TestWithParam<TKeyNameCase> {};

TEST_P(ScriptKeyNames, NameTheVirtualKey) {
  const std::optional<int> key = keyNamed(GetParam().name);
  // Stops the test before an empty optional would be dereferenced.
  ASSERT_TRUE(key.has_value()) << GetParam().name;
  EXPECT_EQ(*key, GetParam().key);
}

// One key may have two names: SEMICOLON and ";" both give vk::oem1. Punctuation is named by the
// character its key gives without Shift.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ScriptKeyNames,
    ::testing::Values(TKeyNameCase{"ESC", vk::escape}, TKeyNameCase{"ENTER", vk::enter},
                      TKeyNameCase{"BACKSPACE", vk::backspace}, TKeyNameCase{"SPACE", vk::space},
                      TKeyNameCase{"SHIFT", vk::shift}, TKeyNameCase{"ALT", vk::alt}, TKeyNameCase{"TAB", vk::tab},
                      TKeyNameCase{"PRTSCR", vk::printScreen}, TKeyNameCase{"DELETE", vk::del},
                      TKeyNameCase{"SEMICOLON", vk::oem1}, TKeyNameCase{";", vk::oem1}, TKeyNameCase{"A", 65}, TKeyNameCase{"Z", 90},
                      TKeyNameCase{"0", 48}, TKeyNameCase{"9", 57}, TKeyNameCase{"=", vk::oemPlus},
                      TKeyNameCase{",", vk::oemComma}, TKeyNameCase{"-", vk::oemMinus},
                      TKeyNameCase{".", vk::oemPeriod}, TKeyNameCase{"/", vk::oem2}, TKeyNameCase{"`", vk::oem3},
                      TKeyNameCase{"[", vk::oem4}, TKeyNameCase{"\\", vk::oem5}, TKeyNameCase{"]", vk::oem6},
                      TKeyNameCase{"'", vk::oem7}));

// Names are matched exactly: case counts, a trailing blank is not trimmed, function keys end at
// F12, and a character that needs Shift, such as ":" or "+", names no key.
TEST(ScriptKeyNames, OthersAreUnknown) {
  for (const std::string_view name : {"", "a", "esc", "F0", "F13", "f1", "up", "AA", "10", ":", "+", "\"", "SHIFT "}) {
    EXPECT_FALSE(keyNamed(name).has_value()) << "'" << name << "'";
  }
}

TEST(ScriptTyping, ShiftGoesWithExactlyTheCharactersThatNeedIt) {
  // Lower-case letters are in the list and capitals are not, because the unshifted letter keys
  // give capitals.
  const std::string_view shifted = "abcdefghijklmnopqrstuvwxyz!@#$%^&*()+<_>?~|\":{}";
  // The key table types brackets on the brackets' keys with Shift too: the
  // braces there are the layout's characters of those keys.
  const std::string_view byLayout = "{}";
  // Walks all 95 printable ASCII characters, so a character without a stroke, or with a needless
  // Shift, is found.
  for (int code = 32; code <= 126; ++code) {
    const char c = static_cast<char>(code);
    const std::optional<TKeyStroke> stroke = keyStrokeFor(c);
    ASSERT_TRUE(stroke.has_value()) << c;
    EXPECT_EQ(stroke->shifted, shifted.find(c) != std::string_view::npos) << c;
    if (byLayout.find(c) != std::string_view::npos) {
      EXPECT_EQ(stroke->character, c);
    } else {
      EXPECT_EQ(stroke->character, 0) << c;
      // A round trip: with no character of its own, the stroke must give the same code back
      // through the screen's key table. For 'a' that is key 65 with Shift, giving 97.
      EXPECT_EQ(TFullscreen::keyCharacter(stroke->key, stroke->shifted), code) << c;
    }
  }
  // The loop checks only the character of a brace and not its key, so the two keys are pinned
  // here.
  EXPECT_EQ(keyStrokeFor('{')->key, vk::oem4);
  EXPECT_EQ(keyStrokeFor('}')->key, vk::oem6);
  EXPECT_EQ(keyStrokeFor(';')->key, vk::oem1);
}

TEST(ScriptTyping, ControlAndNonAsciiCharactersHaveNoKey) {
  // '\xe9' is negative where char is signed, so the lookup has to cope with values below zero too.
  // int{c} prints the code instead of an unprintable character.
  for (const char c : {'\t', '\r', '\b', '\x7f', '\xe9'}) EXPECT_FALSE(keyStrokeFor(c).has_value()) << int{c};
}

struct TErrorCase {
  std::string_view script;
  int line;
  std::string_view message;
};

void PrintTo(const TErrorCase& c, std::ostream* out) { *out << "'" << c.script << "'"; }

class ScriptErrors : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(ScriptErrors, AreFoundBeforeAnythingRuns) {
  const TParsedScript parsed = parseScript(GetParam().script);
  ASSERT_TRUE(parsed.error.has_value());
  EXPECT_EQ(*parsed.error, (TScriptError{GetParam().line, std::string(GetParam().message)}));
}

// 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, and must be refused, not
// wrapped to 0. Characters are reported as unsigned bytes, so 0xc3 is 195 and not -61. A command
// followed only by blanks counts as having no argument.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ScriptErrors,
    ::testing::Values(
        TErrorCase{"tick\nfoo", 2, "unknown command 'foo'"},
        TErrorCase{"TICK", 1, "unknown command 'TICK'"},
        TErrorCase{"screen\n\n# x\nkey FOO", 4, "unknown key name 'FOO'"},
        TErrorCase{"hold a", 1, "unknown key name 'a'"},
        TErrorCase{"key", 1, "'key' needs a key name"},
        TErrorCase{"hold", 1, "'hold' needs a key name"},
        TErrorCase{"release   ", 1, "'release' needs a key name"},
        TErrorCase{"tick x", 1, "bad number 'x'"},
        TErrorCase{"tick -1", 1, "bad number '-1'"},
        TErrorCase{"tick +1", 1, "bad number '+1'"},
        TErrorCase{"idle 1.5", 1, "bad number '1.5'"},
        TErrorCase{"key A 2x", 1, "bad number '2x'"},
        TErrorCase{"tick 18446744073709551616", 1, "bad number '18446744073709551616'"},
        TErrorCase{"key A 2 3", 1, "too many arguments for 'key'"},
        TErrorCase{"hold A B", 1, "too many arguments for 'hold'"},
        TErrorCase{"tick 1 2", 1, "too many arguments for 'tick'"},
        TErrorCase{"screen now", 1, "too many arguments for 'screen'"},
        TErrorCase{"enter 2", 1, "too many arguments for 'enter'"},
        TErrorCase{"type", 1, "'type' needs a text"},
        TErrorCase{"type ", 1, "'type' needs a text"},
        TErrorCase{"line", 1, "'line' needs a text"},
        TErrorCase{"screenshot", 1, "'screenshot' needs a file name"},
        TErrorCase{"clipboard ", 1, "'clipboard' needs a file name"},
        TErrorCase{"settextclip", 1, "'settextclip' needs a file name"},
        TErrorCase{"key F13", 1, "unknown key name 'F13'"},
        TErrorCase{"tick\ntype PRINT A\x7f", 2, "no key types the character code 127"},
        TErrorCase{"line X\xc3\xa9", 1, "no key types the character code 195"},
        TErrorCase{"type a\tb", 1, "no key types the character code 9"},
        TErrorCase{"foo\nbar", 1, "unknown command 'foo'"}));

TEST(ScriptErrors, DescribeNamesTheLine) {
  EXPECT_EQ(describe(TScriptError{7, "unknown key name 'FOO'"}), "script line 7: unknown key name 'FOO'");
}

}  // namespace
}  // namespace tundrix
