// The course: TTutorial on lessons of the test's own, given keys through
// press() and read after draw(); what it asks of the command line when it
// leaves; and TUTORIAL through the editor system, where F5 saves the
// program as NEW does before the example takes its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "TypingFixture.h"
#include "editor/Lessons.h"
#include "editor/Tutorial.h"
#include "screen/Fullscreen320.h"
#include "values/Text.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;
using Lines = std::vector<std::u16string>;
using testing::fileBytes;


// A lesson whose page p has the rows "<name> P<p> R<r>".
TLesson lesson(const std::string& title, int pages, int rowsPerPage, Lines example) {
  // The example stays apart from the pages, and the course shows it on a page of its own after
  // them. A lesson made with 3 pages therefore counts 4 in its title bar.
  TLesson made;
  made.title = widen(title);
  for (int p = 1; p <= pages; ++p) {
    std::vector<TText> rows;
    for (int r = 1; r <= rowsPerPage; ++r) {
      rows.push_back(widen(title + " P" + std::to_string(p) + " R" + std::to_string(r)));
    }
    made.pages.push_back(std::move(rows));
  }
  made.example = std::move(example);
  return made;
}

// Each title repeats the lesson's place in the list, so the text of a row tells which lesson has
// been scrolled there.
std::vector<TLesson> manyLessons(int count) {
  std::vector<TLesson> lessons;
  for (int i = 1; i <= count; ++i) lessons.push_back(lesson("L" + std::to_string(i), 1, 1, {u"0 PRINT 1"}));
  return lessons;
}

// What the course asked of the command line once it had left.
class RecordingHost : public TModeHost {
 public:
  bool newProgramKept = false;  // NEW's autosave fails
  // Kept in the order of the calls, so a test can check that the new program comes before the run.
  std::vector<std::string> calls;
  std::vector<TText> stored;

  bool loadNamedProgram(const TText& name) override {
    calls.push_back("load " + narrow(name));
    return true;
  }
  void runProgram() override { calls.push_back("run"); }
  bool startNewProgram(const std::vector<TText>& lines) override {
    calls.push_back("new");
    // The call is already recorded when it is refused, and stored stays empty. A refusal thus
    // shows as "new" with no lines.
    if (newProgramKept) return false;
    stored = lines;
    return true;
  }
};

// Drives the course directly, with no editor around it. The three lessons differ in shape: several
// short pages, one page that fills the content rows, and two pages of a single row.
class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest()
      : lessons{lesson("FIRST STEPS", 3, 4, {u"0 PRINTLINE \"HI\"", u"1 PRINTLINE 2"}),
                lesson("SECOND", 1, 20, {u"0 X = 1"}),
                lesson("THIRD", 2, 1, {u"0 REM"})} {}

  void open() {
    // Opening again makes a new course on the same place, which is how the tests reopen it. The
    // old course is destroyed after the new one has been built.
    tutorial = std::make_unique<TTutorial>(screen, lessons, place);
    tutorial->draw();
  }

  TModeNext key(int k, bool control = false) {
    const TModeNext next = tutorial->press(TKeyEvent{k, false, control});
    // A course that has left is not drawn again, so after a leaving key the screen still holds
    // what the key before it drew.
    if (next == TModeNext::stay) tutorial->draw();
    return next;
  }

  std::string row(int y) const { return testing::screenRow(screen, y); }

  Rows content() const {
    Rows rows;
    for (int y = 1; y <= contentRows; ++y) rows.push_back(row(y));
    return rows;
  }

  // The content rows of a page: its rows, then empty rows.
  static Rows pageOf(const std::vector<std::string>& rows) {
    Rows all(rows.begin(), rows.end());
    // The added rows are empty strings, so a comparison with content() also requires the rows
    // below the text to be blank.
    all.resize(contentRows);
    return all;
  }

  bool reversed(int x, int y) const { return testing::reversedCell(screen, x, y); }
  std::vector<int> reversedContentRows() const { return testing::reversedContentRows(screen); }

  static std::string titleOf(const std::string& left, const std::string& right) {
    // Pads between the two parts to the full width: "3 THIRD" and "PAGE 1/3" take 7 and 8 of 40
    // columns, which leaves 25 spaces. Together the parts must fit the row, as the unsigned count
    // would wrap otherwise.
    return left + std::string(textColumns - left.size() - right.size(), ' ') + right;
  }

  testing::FakePlatform platform;
  // Built on the platform, so it must be declared after it. The course comes last of the members
  // and is destroyed first, while the screen, lessons and place still exist.
  TFullscreen screen{platform};
  std::vector<TLesson> lessons;
  TTutorialPlace place;
  std::unique_ptr<TTutorial> tutorial;
};

// ---------------------------------------------------------------- the index

TEST_F(TutorialTest, TheIndexListsTheLessonsByNumber) {
  open();
  EXPECT_EQ(row(0), "TUTORIAL  3 LESSONS");
  EXPECT_EQ(content(), pageOf({" 1 FIRST STEPS", " 2 SECOND", " 3 THIRD"}));
  EXPECT_EQ(row(21), "ESC BACK ENTER READ F5 RUN THE EXAMPLE");
  for (int x = 0; x < textColumns; ++x) EXPECT_TRUE(reversed(x, titleRow) && reversed(x, keyBarRow)) << x;
  EXPECT_EQ(reversedContentRows(), std::vector<int>{1});
}

// 25 lessons: the index scrolls to keep the chosen one in view.
TEST_F(TutorialTest, TheIndexMovesByRowsPagesAndEnds) {
  lessons = manyLessons(25);
  open();
  const struct {
    int key;
    int chosen;
    int firstShown;
  } steps[] = {
      {vk::up, 0, 0},      {vk::down, 1, 0},      {vk::end, 24, 5},      {vk::down, 24, 5},
      {vk::pageDown, 24, 5}, {vk::pageUp, 4, 4},  {vk::pageUp, 0, 0},    {vk::pageDown, 20, 1},
      {vk::home, 0, 0},    {vk::left, 0, 0},      {vk::space, 0, 0},     {'A', 0, 0},
  };
  // Each step starts where the one before ended. With 20 content rows, End shows lessons 5 to 24.
  // Page Up then goes from 24 to 4 and scrolls just far enough to show it, and Page Down from 0
  // reaches 20 with row 1 on top.
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " to " << step.chosen);
    EXPECT_EQ(key(step.key), TModeNext::stay);
    EXPECT_EQ(place.lesson, step.chosen);
    EXPECT_FALSE(place.reading);
    const std::string number = std::to_string(step.firstShown + 1);
    // Numbers are set right in two columns: with lesson 5 on top the first row reads " 6 L6".
    EXPECT_EQ(row(1), std::string(number.size() < 2 ? " " : "") + number + " L" + number);
    // Content starts at screen row 1, so lesson 24 with lesson 5 on top is marked at 1 + 24 - 5 =
    // 20, the last content row.
    EXPECT_EQ(reversedContentRows(), std::vector<int>{1 + step.chosen - step.firstShown});
  }
}

// ---------------------------------------------------------------- a lesson

TEST_F(TutorialTest, EnterOrRightOpensTheChosenLessonAtItsFirstPage) {
  for (const int opening : {vk::enter, vk::right}) {
    SCOPED_TRACE(opening);
    // The place outlives a course. Without this reset the second round would open inside THIRD,
    // and Right would turn its page instead of opening it.
    place = TTutorialPlace{};
    open();
    key(vk::down);
    key(vk::down);
    key(opening);
    EXPECT_TRUE(place.reading);
    EXPECT_EQ(place.lesson, 2);
    EXPECT_EQ(place.page, 0);
    // Lessons are numbered from 1 on the screen and from 0 in the place. THIRD has two pages of
    // text, and its example makes the third.
    EXPECT_EQ(row(0), titleOf("3 THIRD", "PAGE 1/3"));
    EXPECT_EQ(content(), pageOf({"THIRD P1 R1"}));
    EXPECT_EQ(row(21), "ESC INDEX LEFT/RIGHT PAGE F5 EXAMPLE");
    EXPECT_TRUE(reversedContentRows().empty());
  }
}

// Three pages of text and the example's page; the keys stop at both ends.
TEST_F(TutorialTest, PagesTurnForwardAndBackWithinTheLesson) {
  open();
  key(vk::enter);
  const struct {
    int key;
    int page;
  } steps[] = {
      {vk::left, 0},     {vk::pageUp, 0}, {vk::right, 1},    {vk::space, 2},     {vk::pageDown, 3},
      {vk::right, 3},    {vk::space, 3},  {vk::left, 2},     {vk::pageUp, 1},    {vk::backspace, 0},
      {vk::end, 3},      {vk::home, 0},   {vk::enter, 1},    {vk::up, 1},        {vk::down, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " to page " << step.page + 1);
    EXPECT_EQ(key(step.key), TModeNext::stay);
    EXPECT_EQ(place.page, step.page);
    EXPECT_EQ(row(0), titleOf("1 FIRST STEPS", "PAGE " + std::to_string(step.page + 1) + "/4"));
    // Page 3 is the example's and has other rows, which the next test checks.
    if (step.page < 3) {
      const std::string p = " P" + std::to_string(step.page + 1);
      EXPECT_EQ(content(), pageOf({"FIRST STEPS" + p + " R1", "FIRST STEPS" + p + " R2", "FIRST STEPS" + p + " R3",
                                   "FIRST STEPS" + p + " R4"}));
    }
  }
}

TEST_F(TutorialTest, TheLastPageShowsTheExample) {
  open();
  key(vk::enter);
  key(vk::end);
  const Rows heading = {"THE EXAMPLE OF THIS LESSON. F5 SAVES", "YOUR PROGRAM AS AUTOSAVE, PUTS THIS ONE",
                        "IN ITS PLACE AND RUNS IT.", ""};
  Rows wanted = heading;
  wanted.insert(wanted.end(), {"0 PRINTLINE \"HI\"", "1 PRINTLINE 2"});
  EXPECT_EQ(content(), pageOf(wanted));

  // An example longer than the page has room for ends in "...".
  Lines example;
  // More lines than fit: the heading takes 4 of the 20 rows, and the last of the other 16 goes to
  // the dots. That leaves 15 lines, numbered 0 to 14.
  for (int i = 0; i < 30; ++i) example.push_back(decimal(i) + u" REM " + decimal(i));
  lessons = {lesson("LONG", 1, 1, example)};
  place = TTutorialPlace{};
  open();
  key(vk::enter);
  key(vk::right);
  const Rows shown = content();
  EXPECT_TRUE(std::equal(heading.begin(), heading.end(), shown.begin()));
  EXPECT_EQ(shown[4], "0 REM 0");
  EXPECT_EQ(shown.back(), "...");
  EXPECT_EQ(shown[contentRows - 2], "14 REM 14");
}

TEST_F(TutorialTest, ALongTitleLeavesRoomForThePageNumber) {
  lessons = {lesson("A TITLE FAR TOO LONG FOR THE TITLE BAR OF A LESSON", 2, 1, {u"0 REM"})};
  open();
  key(vk::enter);
  const std::string title = row(0);
  // Must hold before the checks below, since a title shorter than 8 characters would make the
  // start given to substr wrap round and throw.
  ASSERT_EQ(title.size(), 40u);
  EXPECT_EQ(title.substr(title.size() - 8), "PAGE 1/3");
  EXPECT_EQ(title.substr(0, 10), "1 A TITLE ");
}

// ---------------------------------------------------------------- leaving

TEST_F(TutorialTest, EscapeGoesToTheIndexThenLeaves) {
  open();
  key(vk::down);
  key(vk::enter);
  key(vk::right);
  EXPECT_EQ(key(vk::escape), TModeNext::stay);
  EXPECT_FALSE(place.reading);
  EXPECT_EQ(row(0), "TUTORIAL  3 LESSONS");
  EXPECT_EQ(reversedContentRows(), std::vector<int>{2}) << "the lesson that was read is chosen";
  EXPECT_EQ(key(vk::escape), TModeNext::leave);
  RecordingHost host;
  tutorial->afterLeaving(host);
  EXPECT_TRUE(host.calls.empty());
}

// The place is kept outside the course: a new course opens where the last
// one was left, at a page of a lesson or at the index.
TEST_F(TutorialTest, ItReopensWhereItWasLeft) {
  open();
  key(vk::end);
  key(vk::enter);
  key(vk::right);
  // Taken while the course is still on the screen, as the reference for the reopened one.
  const Rows lessonScreen = [&] {
    Rows rows;
    for (int y = 0; y < textRows; ++y) rows.push_back(row(y));
    return rows;
  }();
  EXPECT_EQ(key(vk::f5), TModeNext::leave);

  // Wiped so that the rows compared next must come from the new course's own drawing and not be
  // left over from the old one.
  screen.clearMapLetter();
  open();
  for (int y = 0; y < textRows; ++y) EXPECT_EQ(row(y), lessonScreen[static_cast<size_t>(y)]) << y;
  EXPECT_EQ(row(0), titleOf("3 THIRD", "PAGE 2/3"));

  // The first Escape goes back to the index and the second leaves, so the place now says index,
  // with THIRD still chosen.
  key(vk::escape);
  key(vk::escape);
  open();
  EXPECT_EQ(row(0), "TUTORIAL  3 LESSONS");
  EXPECT_EQ(reversedContentRows(), std::vector<int>{3});

  // A place beyond the lessons is brought within them.
  place = TTutorialPlace{7, 9, true};
  open();
  // Lesson 7 becomes 2, the last one, and page 9 becomes 2, its example page. The checks below
  // show that the corrected numbers are written back to the place.
  EXPECT_EQ(row(0), titleOf("3 THIRD", "PAGE 3/3"));
  EXPECT_EQ(place.lesson, 2);
  EXPECT_EQ(place.page, 2);
}

// F5 from a lesson's page or from the index: the chosen lesson's example
// in place of the program, then a run; none when NEW keeps the program.
TEST_F(TutorialTest, F5StoresTheExampleAndRunsItUnlessTheProgramIsKept) {
  const struct {
    const char* what;
    bool reading;
    bool kept;
    std::vector<std::string> calls;
  } cases[] = {
      {"from a lesson", true, false, {"new", "run"}},
      {"from the index", false, false, {"new", "run"}},
      {"NEW keeps the program", true, true, {"new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place = TTutorialPlace{};
    open();
    // Chooses SECOND, whose example is the single line expected in stored below.
    key(vk::down);
    if (c.reading) key(vk::enter);
    EXPECT_EQ(key(vk::f5, true), TModeNext::stay) << "Ctrl+F5 does nothing";
    EXPECT_EQ(key(vk::f5), TModeNext::leave);
    RecordingHost host;
    host.newProgramKept = c.kept;
    tutorial->afterLeaving(host);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(host.stored, c.kept ? Lines{} : Lines{u"0 X = 1"});
  }
}

TEST_F(TutorialTest, WithoutLessonsOnlyEscapeDoesAnything) {
  lessons.clear();
  // With no lesson to bring it to, a place that says reading must still open on the index.
  place = TTutorialPlace{3, 4, true};
  open();
  EXPECT_EQ(row(0), "TUTORIAL");
  EXPECT_EQ(content(), pageOf({"NO LESSONS."}));
  EXPECT_EQ(row(21), "ESC BACK");
  for (const int k : {vk::enter, vk::down, vk::right, vk::f5}) EXPECT_EQ(key(k), TModeNext::stay) << k;
  EXPECT_EQ(key(vk::escape), TModeNext::leave);
  RecordingHost host;
  tutorial->afterLeaving(host);
  EXPECT_TRUE(host.calls.empty());
}

// ---------------------------------------------------------------- through the editor

class TutorialCommandTest : public testing::TypingFixture<> {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp ends this one too. The skip matters because the tests
    // below take the first built-in lesson without checking that there is one.
    ASSERT_NO_FATAL_FAILURE(TypingFixture::SetUp());
    if (builtinLessons().empty()) GTEST_SKIP() << "no lessons are built in";
  }

  fs::path autosaveFile() const { return documents / "Tundrix Basic" / "AUTOSAVE.TundrixBasic.txt"; }
  Lines program() const {
    return Lines(editor->store.lines().begin(), editor->store.lines().end());
  }
  bool shown(const std::string& text) {
    // Compares whole rows, so a message with anything before or after it on its row does not
    // count.
    const Rows rows = rowsFrom(0);
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  }

  // Escape held for one tick: the course has been left when it returns, and
  // the command line has not had a tick yet.
  void escape() {
    platform.held = {vk::escape};
    tick();
    platform.held.clear();
  }

  // The program that typing the lines after NEW makes.
  Lines typed(const std::vector<TText>& lines) {
    // The expected program is what the editor makes of the lines when they are entered, not the
    // lesson's raw text. It replaces the stored program, so a test sets its own afterwards.
    setProgram({});
    for (const TText& line : lines) enter(line);
    const Lines made = program();
    enter(u"CLS");
    return made;
  }
};

TEST_F(TutorialCommandTest, F5SavesTheProgramThenRunsTheExampleInItsPlace) {
  const TLesson& first = builtinLessons().front();
  const Lines example = typed(first.example);
  // An empty expectation would let the comparison below pass on a program that had merely been
  // cleared.
  ASSERT_FALSE(example.empty());
  setProgram({u"PRINTLINE \"MINE\"", u"X = 1"});
  enter(u"CLS");
  enter(u"TUTORIAL");
  ASSERT_NE(dynamic_cast<TTutorial*>(editor->mode()), nullptr);
  press({vk::enter});
  press({vk::f5});
  EXPECT_EQ(editor->mode(), nullptr);
  // The file holding the old lines while the store holds the example shows that the save came
  // before the replacement.
  EXPECT_EQ(fileBytes(autosaveFile()), "PRINTLINE \"MINE\"\r\nX = 1\r\n") << "the user's program, not the example";
  EXPECT_EQ(program(), example);
  EXPECT_EQ(editor->lastSave, u"");
  EXPECT_TRUE(shown("NEW PROGRAM READY."));
  EXPECT_TRUE(shown("RUNNING...")) << "the example compiles and runs";
  press({vk::escape});
}

TEST_F(TutorialCommandTest, F5WhenNewKeepsTheProgramStoresAndRunsNothing) {
  // A folder under the file's own name makes the write fail, which is the error the rows below
  // report.
  fs::create_directory(autosaveFile());  // the autosave cannot be written
  setProgram({u"PRINTLINE \"MINE\""});
  editor->lastSave = u"GAME";
  enter(u"CLS");
  enter(u"TUTORIAL");
  press({vk::enter});
  press({vk::f5});
  EXPECT_EQ(editor->mode(), nullptr);
  EXPECT_EQ(program(), Lines{u"PRINTLINE \"MINE\""});
  EXPECT_EQ(editor->lastSave, u"GAME");
  EXPECT_FALSE(editor->prgRunning);
  // Comparing the complete list of rows also shows that neither the ready message nor the running
  // message was printed.
  EXPECT_EQ(rowsFrom(0), (Rows{"", "", "AUTOSAVE SAVING ERROR.", "NAME IS A FOLDER.", "", "PROGRAM KEPT.", ""}));
}

// After F5 and the run, TUTORIAL is back at the page it was left on.
TEST_F(TutorialCommandTest, TutorialReopensAtTheLastPageSeen) {
  enter(u"TUTORIAL");
  press({vk::down});
  press({vk::enter});
  press({vk::right});
  const std::string title = row(0);
  // The total is left open because it depends on the built-in lesson.
  ASSERT_NE(title.find("PAGE 2/"), std::string::npos) << title;
  press({vk::f5});
  ASSERT_EQ(editor->mode(), nullptr);
  // The example may still be running, so Escape is pressed until it stops. The bound of 200
  // presses, two ticks each, makes a run that does not stop fail the test instead of hanging it.
  for (int n = 0; n < 200 && editor->prgRunning; ++n) press({vk::escape});
  ASSERT_FALSE(editor->prgRunning);
  enter(u"TUTORIAL");
  EXPECT_EQ(row(0), title);
}

TEST_F(TutorialCommandTest, EscapeGivesBackTheScreenAndTheProgramIsUntouched) {
  // This name hides the namespace alias of the same name for ordinary use, but before :: the
  // compiler looks for namespaces and types, so fs::exists below still means the filesystem.
  TFullscreen& fs = screen();
  for (size_t i = 0; i < fs.mapLetter.size(); ++i) {
    // Gives the cells a pattern in which a misplaced one shows. Characters repeat every 90 cells
    // but the colours differ: cells 1 and 91 both hold character 33, with first colours 7919 and
    // 720629.
    fs.mapLetter[i] = TLetter{static_cast<uint8_t>(32 + i % 90), static_cast<uint32_t>(i * 7919 & 0xFFFFFF),
                              static_cast<uint32_t>(i * 104729 & 0xFFFFFF)};
  }
  fs.cursorX = 10;
  fs.cursorY = 2;
  fs.defaultColor1 = 0x123456;
  fs.defaultColor2 = 0x654321;
  const TLetterMap letters = fs.mapLetter;
  setProgram({u"PRINTLINE 1"});
  // Executed directly and not typed, so that no typing changes the letters after they were copied.
  editor->executeLine(u"TUTORIAL");
  press({vk::enter});
  press({vk::right});
  // Makes sure the course really drew over the pattern; otherwise the comparison after leaving
  // would prove nothing.
  EXPECT_NE(fs.mapLetter, letters);
  press({vk::escape});
  ASSERT_NE(editor->mode(), nullptr) << "the first Escape goes to the index";
  // One tick instead of the two of press(), so the command line has no chance to write before the
  // screen is compared.
  escape();
  ASSERT_EQ(editor->mode(), nullptr);
  EXPECT_TRUE(fs.mapLetter == letters);
  EXPECT_EQ(fs.cursorX, 10);
  EXPECT_EQ(fs.cursorY, 2);
  EXPECT_EQ(fs.defaultColor1, 0x123456u);
  EXPECT_EQ(fs.defaultColor2, 0x654321u);
  EXPECT_EQ(program(), Lines{u"PRINTLINE 1"});
  // Leaving by Escape writes no autosave, unlike F5.
  EXPECT_FALSE(fs::exists(autosaveFile()));
}

TEST_F(TutorialCommandTest, ClosingTheWindowInTheCourseSavesTheProgram) {
  for (const bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton ? "close button" : "closed");
    // Gives each round a fresh editor and window. The first round discards the one the framework
    // has just set up, and the framework's own TearDown ends the last.
    TearDown();
    SetUp();
    setProgram({u"MINE 1", u"MINE 2"});
    enter(u"TUTORIAL");
    press({vk::enter});
    if (closeButton) {
      EXPECT_TRUE(form->FormCloseQuery());
    }
    // Closed with the lesson still open, both after the query and without it, so the save must not
    // depend on leaving the course first.
    form->FormClose();
    EXPECT_EQ(fileBytes(autosaveFile()), "MINE 1\r\nMINE 2\r\n");
  }
}

}  // namespace
}  // namespace tundrix
