// INPUT and INPUTCODE take one character from the key queue that the
// keyboard poll fills; KEYHELD asks whether a key is down; and a program
// that polls while the editor ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "EditorFixture.h"
#include "FakePlatform.h"
#include "instructions/Instructions.h"

namespace tundrix {
namespace {

// Checks how a program gets at the keyboard, first one instruction at a time and then in programs
// run by the editor. Key presses go through the fake platform and the poll into the screen
// object's queue, from which INPUT and INPUTCODE each take one key into RESULT, as text or as a
// number. KEYHELD instead takes a name from the variable KEY and answers from the keys held at
// that moment, without a poll and without touching the queue. The instructions share only the
// program data and the screen, so a test sets KEY or the keys first, runs the instruction and then
// reads RESULT or the run error.
constexpr int32_t lineNumber = 3;

class KeyboardInstructionsTest : public ::testing::Test {
 protected:
  // Null when the variable does not exist, which some tests expect.
  const TVariable* var(const char16_t* name) { return data.vars.find(name); }

  void run(TKind kind) {
    // A new instruction for every run, so nothing carries over between runs except what is in the
    // data and the screen.
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, lineNumber, data, fs);
    instruction->run();
  }

  // One poll with the keys held, one with Shift alone (a key counts under
  // the character that the Shift state selects, so it is let go under the
  // same one), then one with nothing held.
  void press(std::initializer_list<int> keys) {
    platform.held = keys;
    fs.keyPoll();
    // Has to be read before the keys are cleared. For Shift+A the three polls see {Shift, A},
    // {Shift} and nothing.
    const bool shifted = platform.held.count(vk::shift) != 0;
    platform.held.clear();
    if (shifted) platform.held.insert(vk::shift);
    fs.keyPoll();
    platform.held.clear();
    fs.keyPoll();
  }

  TText input() {
    run(TKind::kINPUT);
    const TVariable* result = var(u"RESULT");
    EXPECT_NE(result, nullptr);
    // A fatal assertion cannot be used in a function that returns a value, so the null check is
    // repeated here to keep the next lines from reading through it.
    if (result == nullptr) return u"<none>";
    EXPECT_EQ(result->getGroup(), groupText);
    return result->toStr();
  }

  int64_t inputCode() {
    run(TKind::kINPUTCODE);
    const TVariable* result = var(u"RESULT");
    EXPECT_NE(result, nullptr);
    // Not 0, which is the proper answer for an empty queue.
    if (result == nullptr) return -1;
    EXPECT_EQ(result->getGroup(), groupInteger);
    return result->toInt();
  }

  // Polls nothing itself: tests set the held keys and call it directly.
  bool keyHeld() {
    run(TKind::kKEYHELD);
    const TVariable* result = var(u"RESULT");
    EXPECT_NE(result, nullptr);
    if (result == nullptr) return false;
    EXPECT_EQ(result->getGroup(), groupBoolean);
    return result->toBoolean();
  }

  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

TEST_F(KeyboardInstructionsTest, AnEmptyQueueGivesAnEmptyTextAndZero) {
  // With an old value in place, the instruction must overwrite RESULT even when there is no key to
  // give. It is put back before the second read so that INPUTCODE is tested the same way.
  data.vars.put(u"RESULT", TVariable(u"OLD"));
  EXPECT_EQ(input(), u"");
  data.vars.put(u"RESULT", TVariable(u"OLD"));
  EXPECT_EQ(inputCode(), 0);
  EXPECT_EQ(fs.keyNext, 0);
  EXPECT_EQ(data.runerror, u"");
}

TEST_F(KeyboardInstructionsTest, KeysComeOutInTheOrderTheyWereTyped) {
  press({vk::letterA});
  press({vk::letterA + 1});
  EXPECT_EQ(input(), u"A");
  EXPECT_EQ(input(), u"B");
  EXPECT_EQ(input(), u"");
}

// Both instructions draw on the same queue: INPUT takes the 7 as a text, INPUTCODE then gets Z as
// 90, and the third read finds nothing.
TEST_F(KeyboardInstructionsTest, InputAndInputcodeTakeOneKeyEach) {
  press({vk::digit0 + 7});
  press({vk::letterA + 25});
  EXPECT_EQ(input(), u"7");
  EXPECT_EQ(inputCode(), 'Z');
  EXPECT_EQ(inputCode(), 0);
}

struct TKeyCase {
  const char* what;
  // An initializer_list only refers to its values, so cases are written in place with braces,
  // which keeps the values alive as long as the array of cases.
  std::initializer_list<int> keys;
  int64_t code;
};

// Letters are the reverse of a usual keyboard: A alone gives 65, the capital, and with Shift 97,
// the small letter.
TEST_F(KeyboardInstructionsTest, CodesAreThoseOfTheKeyTable) {
  const TKeyCase cases[] = {
      {"A", {vk::letterA}, 'A'},
      {"Shift+A", {vk::shift, vk::letterA}, 'a'},
      {"Enter", {vk::enter}, 13},
      {"Backspace", {vk::backspace}, 8},
      {"space", {vk::space}, 32},
      {"Shift+1", {vk::shift, vk::digit0 + 1}, '!'},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    press(c.keys);
    EXPECT_EQ(inputCode(), c.code);
    // Pressed again because the read above took the key out of the queue.
    press(c.keys);
    EXPECT_EQ(input(), TText(1, static_cast<char16_t>(c.code)));
  }
}

struct TKeyNameCase {
  const char16_t* name;
  int virtualKey;
};

// Names match in capitals, small letters or a mix, and letters and digits stand for their own
// keys.
TEST_F(KeyboardInstructionsTest, KeyheldSeesTheKeyEachNameStandsFor) {
  const TKeyNameCase cases[] = {
      {u"LEFT", vk::left},   {u"RIGHT", vk::right},     {u"UP", vk::up},         {u"DOWN", vk::down},
      {u"SPACE", vk::space}, {u"ENTER", vk::enter},     {u"SHIFT", vk::shift},   {u"CTRL", vk::control},
      {u"A", vk::letterA},   {u"Z", vk::letterA + 25},  {u"0", vk::digit0},      {u"9", vk::digit0 + 9},
      {u"left", vk::left},   {u"Ctrl", vk::control},    {u"q", vk::letterA + 16},
  };
  for (const TKeyNameCase& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    data.vars.put(u"KEY", TVariable(TText(c.name)));
    platform.held = {c.virtualKey};
    EXPECT_TRUE(keyHeld());
    // Some other key must be down here, so Left serves for every name but its own, where Right
    // takes over. This catches an answer that only says that some key is held.
    platform.held = {c.virtualKey == vk::left ? vk::right : vk::left};
    EXPECT_FALSE(keyHeld()) << "another key held";
    platform.held.clear();
    EXPECT_FALSE(keyHeld());
    EXPECT_EQ(data.runerror, u"");
  }
}

TEST_F(KeyboardInstructionsTest, KeyheldTakesADigitGivenAsANumber) {
  // An integer, not a text: it has to be read as the name "7".
  data.vars.put(u"KEY", TVariable(int64_t{7}));
  platform.held = {vk::digit0 + 7};
  EXPECT_TRUE(keyHeld());
}

TEST_F(KeyboardInstructionsTest, KeyheldRefusesANameOfNoKey) {
  // Near misses as well as unknown names: a space before a letter is not trimmed, and two digits
  // are no key although one is.
  for (const char16_t* name : {u"", u"LEFTY", u"AB", u"F1", u"ESCAPE", u"ESC", u"-", u" A", u"12"}) {
    SCOPED_TRACE(narrow(name));
    data.runerror.clear();
    data.vars.put(u"RESULT", TVariable(u"OLD"));
    data.vars.put(u"KEY", TVariable(TText(name)));
    // Keys that several of these names suggest are really down, so the refusal must come from the
    // name and not from a key that is up.
    platform.held = {vk::escape, vk::letterA, vk::f1};
    run(TKind::kKEYHELD);
    EXPECT_EQ(data.runerror, u"Unknown key name. Line 3.");
    // A refused name ends the instruction before it writes RESULT.
    EXPECT_EQ(var(u"RESULT")->toStr(), u"OLD");
  }
}

TEST_F(KeyboardInstructionsTest, KeyheldWithoutKeyNamesTheVariable) {
  run(TKind::kKEYHELD);
  EXPECT_EQ(data.runerror, u"KEY not declared. Line 3.");
  // RESULT is not even created when KEY is missing.
  EXPECT_EQ(var(u"RESULT"), nullptr);
}

TEST_F(KeyboardInstructionsTest, KeyheldLeavesTheQueueAlone) {
  press({vk::letterA});
  press({vk::space});
  data.vars.put(u"KEY", TVariable(u"A"));
  // Held without a poll, so this adds nothing to the queue; the two keys pressed before are still
  // counted after both questions, and come out in order.
  platform.held = {vk::letterA};
  EXPECT_TRUE(keyHeld());
  EXPECT_TRUE(keyHeld());
  platform.held.clear();
  EXPECT_EQ(fs.keyNext, 2);
  EXPECT_EQ(input(), u"A");
  EXPECT_EQ(inputCode(), 32);
  EXPECT_EQ(inputCode(), 0);
}

// A program that prints every key it reads, polling each tick.
class KeyboardInTheEditorTest : public testing::EditorFixture<> {};

TEST_F(KeyboardInTheEditorTest, AProgramReadsKeysTypedWhileItRuns) {
  // INPUTCODE gives 0 when no key waits, which IF takes as false, so idle rounds of the loop print
  // nothing.
  setProgram({u"WHILE TRUE", u"INPUTCODE", u"IF RESULT", u"PRINTLINE RESULT", u"ENDIF", u"ENDWHILE"});
  editor->executeLine(u"CLS");
  editor->executeLine(u"RUN");
  tick();
  const int firstRow = screen().cursorY;
  tickWithKeys({vk::letterA + 7});
  tickWithKeys({vk::shift, vk::letterA + 8});
  tickWithKeys({vk::enter});
  EXPECT_TRUE(editor->prgRunning);
  EXPECT_EQ(row(firstRow), "72");
  EXPECT_EQ(row(firstRow + 1), "105");
  EXPECT_EQ(row(firstRow + 2), "13");
  EXPECT_EQ(screen().cursorY, firstRow + 3);
}

TEST_F(KeyboardInTheEditorTest, AProgramAsksWhetherAnArrowIsHeld) {
  setProgram({u"KEY = \"LEFT\"", u"WHILE TRUE", u"KEYHELD", u"IF RESULT", u"PRINTLINE \"LEFT\"", u"ENDIF",
              u"ENDWHILE"});
  editor->executeLine(u"CLS");
  editor->executeLine(u"RUN");
  tick();
  ASSERT_TRUE(editor->prgRunning);
  const int firstRow = screen().cursorY;
  tick(3);
  EXPECT_EQ(screen().cursorY, firstRow) << "nothing held, nothing printed";
  platform.held = {vk::left};
  tick(2);  // a slice ends before the PRINTLINE, which the next one runs
  // Only some progress is asked for, since the loop may print more than one row in these ticks.
  EXPECT_GT(screen().cursorY, firstRow);
  EXPECT_EQ(row(firstRow), "LEFT");
  EXPECT_EQ(screen().keyNext, 0) << "an arrow never enters the queue";
}

// KEYHELD is no reserved word: a program's own SUB of that name is called,
// wherever it is declared.
TEST_F(KeyboardInTheEditorTest, AProgramsOwnSubKeyheldIsCalled) {
  // The first program calls its SUB before declaring it, the second from inside another SUB
  // declared later. The built-in instruction would fail in both, as neither sets KEY.
  const std::vector<std::u16string> programs[] = {
      {u"KEYHELD", u"PRINTLINE RESULT", u"SUB KEYHELD", u"RESULT = \"OWN\""},
      {u"GO", u"SUB KEYHELD", u"RESULT = \"OWN\"", u"SUB GO", u"KEYHELD", u"PRINTLINE RESULT"},
  };
  for (const auto& program : programs) {
    setProgram(program);
    editor->executeLine(u"CLS");
    screen().txprintnext();
    editor->executeLine(u"RUN");
    const int firstRow = screen().cursorY;
    // The bound makes a program that never ends fail the checks below instead of hanging the test.
    for (int i = 0; i < 50 && editor->prgRunning; ++i) tick();
    EXPECT_EQ(narrow(editor->compiler->error), "");
    EXPECT_EQ(row(firstRow), "OWN");
  }
}

TEST_F(KeyboardInTheEditorTest, ABadKeyNameEndsTheRun) {
  setProgram({u"", u"KEY = \"ESC\"", u"KEYHELD", u"PRINTLINE \"AFTER\""});
  editor->executeLine(u"CLS");
  editor->executeLine(u"RUN");
  for (int i = 0; i < 50 && editor->prgRunning; ++i) tick();
  ASSERT_FALSE(editor->prgRunning);
  EXPECT_EQ(narrow(editor->data->runerror), "Unknown key name. Line 2.");
}

}  // namespace
}  // namespace tundrix
