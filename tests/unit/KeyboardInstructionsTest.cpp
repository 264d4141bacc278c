// INPUT and INPUTCODE take one character from the key queue that the
// keyboard poll fills; and a program that polls while the editor ticks.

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

constexpr int32_t lineNumber = 3;

class KeyboardInstructionsTest : public ::testing::Test {
 protected:
  const TVariable* var(const char16_t* name) { return data.vars.find(name); }

  void run(TKind kind) {
    std::unique_ptr<TInstruction> instruction = makeSimpleInstruction(kind, lineNumber, data, fs);
    instruction->run();
  }

  // One poll with the keys held, one with Shift alone (a key counts under
  // the character that the Shift state selects, so it is let go under the
  // same one), then one with nothing held.
  void press(std::initializer_list<int> keys) {
    platform.held = keys;
    fs.keyPoll();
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
    if (result == nullptr) return u"<none>";
    EXPECT_EQ(result->getGroup(), groupText);
    return result->toStr();
  }

  int64_t inputCode() {
    run(TKind::kINPUTCODE);
    const TVariable* result = var(u"RESULT");
    EXPECT_NE(result, nullptr);
    if (result == nullptr) return -1;
    EXPECT_EQ(result->getGroup(), groupInteger);
    return result->toInt();
  }

  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

TEST_F(KeyboardInstructionsTest, AnEmptyQueueGivesAnEmptyTextAndZero) {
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

TEST_F(KeyboardInstructionsTest, InputAndInputcodeTakeOneKeyEach) {
  press({vk::digit0 + 7});
  press({vk::letterA + 25});
  EXPECT_EQ(input(), u"7");
  EXPECT_EQ(inputCode(), 'Z');
  EXPECT_EQ(inputCode(), 0);
}

struct TKeyCase {
  const char* what;
  std::initializer_list<int> keys;
  int64_t code;
};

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
    press(c.keys);
    EXPECT_EQ(input(), TText(1, static_cast<char16_t>(c.code)));
  }
}

// A program that prints every key it reads, polling each tick.
class KeyboardInTheEditorTest : public testing::EditorFixture<> {};

TEST_F(KeyboardInTheEditorTest, AProgramReadsKeysTypedWhileItRuns) {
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

}  // namespace
}  // namespace tundrix
