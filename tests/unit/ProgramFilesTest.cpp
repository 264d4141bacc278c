// Program files: SAVE, LOAD, the remembered name, NEW, EXIT and the autosave
// when the window closes, the file format and failed writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "platform/TextFiles.h"
#include "hosts/headless/HeadlessMain.h"

namespace tundrix {
namespace {

using Rows = std::vector<std::string>;
namespace fs = std::filesystem;
using testing::fileBytes;

// Puts exact bytes under a name before a command is typed; binary mode keeps line ends as given,
// and a file already there is replaced. The tests then usually fill the store with setProgram(),
// type a command through rowsAfter() and compare four things: the rows shown, the lines in the
// store, the remembered name in lastSave and the bytes on disk.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every path under a folder, relative to it.
std::set<std::string> everythingUnder(const fs::path& folder) {
  // Folders are listed as well as files, and the set is sorted, so it can be compared with a
  // literal whatever order the folder is read in.
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    paths.insert(fs::relative(entry.path(), folder).string());
  }
  return paths;
}

// Shares the work folder's path with its tests, which use it to plant files and to look at what a
// command left behind.
class ProgramFilesTest : public testing::EditorFixture<> {
 protected:
  void SetUp() override {
    // A fatal failure in the base only returns from the base, so without this check the next lines
    // would go on with an editor that may not exist.
    ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
    work = documents / "Tundrix Basic";
    // The path is built here by hand, so this makes sure that the tests look in the folder the
    // editor really uses.
    ASSERT_EQ(editor->workFolder, work);
  }

  void TearDown() override {
    form.reset();
    // A test may have taken away the right to write here, and entries of such a folder cannot be
    // removed. The owner's rights are added back before the base tears down. The call throws when
    // the folder is missing, so a test must leave it in place.
    fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
    EditorFixture::TearDown();
  }

  fs::path programFile(const std::string& name) const { return work / (name + ".TundrixBasic.txt"); }

  // Copies the store's lines into a plain vector, which a test can compare with a literal.
  std::vector<std::u16string> program() {
    return std::vector<std::u16string>(editor->store.lines().begin(), editor->store.lines().end());
  }

  // What LOAD prints over a program of `lines` lines: the autosave first.
  static Rows loadRows(int lines, const std::string& message) { return loadRows(lines, Rows{message}); }
  // The same with a message of several rows (a failure and its reason).
  static Rows loadRows(int lines, const Rows& message) {
    // For 5 lines and a message of one row this gives six rows: two blank, the autosave, a blank,
    // the message, a blank. It fits only a program with lines, since LOAD over an empty one
    // autosaves nothing; messageRows() is for that.
    Rows rows = {"", "", "AUTOSAVE SAVED. " + std::to_string(lines) + " LINES.", ""};
    rows.insert(rows.end(), message.begin(), message.end());
    rows.push_back("");
    return rows;
  }

  fs::path work;
};

// The message is wider than the screen and wraps, so it takes two rows here.
const Rows invalidFilename = {"", "", "INVALID FILENAME. (ONLY LETTERS AND", "NUMBERS ALLOWED.)", ""};

// ---------------------------------------------------------------- SAVE

TEST_F(ProgramFilesTest, SaveWritesEveryLineEndedByCrLf) {
  std::vector<std::u16string> lines;
  std::string bytes;
  for (int i = 0; i < 12; ++i) {
    // One empty line and runs of three spaces are part of the program, to show that SAVE writes
    // lines just as they are.
    const std::string line = i == 5 ? "" : "PRINT   " + std::to_string(i);
    lines.push_back(widen(line));
    bytes += line + "\r\n";
  }
  setProgram(lines);
  // Taken before the save, because only a rise in the count is checked and not its value.
  const uint64_t changesBefore = fileChanges();
  EXPECT_EQ(rowsAfter(u"SAVE GAME1"), messageRows("GAME1 SAVED. 12 LINES."));
  EXPECT_EQ(fileBytes(programFile("GAME1")), bytes);
  EXPECT_GT(fileChanges(), changesBefore) << "a host that keeps the files elsewhere would not hear of the save";
  EXPECT_EQ(editor->lastSave, u"GAME1");

  // SAVE alone saves under the same name again.
  editor->store.replace(0, u"CHANGED");
  EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("GAME1 SAVED. 12 LINES."));
  EXPECT_EQ(fileBytes(programFile("GAME1")), "CHANGED" + bytes.substr(bytes.find("\r\n")));

  // Lines taken out are no part of the program.
  editor->store.splice(2, 10, {});
  // Twelve lines less ten leave two. The name in small letters and quotes still means GAME1, and
  // the folder listing below shows that no second file was made for it.
  EXPECT_EQ(rowsAfter(u"save \"game1\""), messageRows("GAME1 SAVED. 2 LINES."));
  EXPECT_EQ(fileBytes(programFile("GAME1")), "CHANGED\r\nPRINT   1\r\n");
  EXPECT_EQ(everythingUnder(work), std::set<std::string>{"GAME1.TundrixBasic.txt"});
}

// The refusal comes before any file is opened: the old file keeps its bytes, no new one appears
// and the name is not remembered.
TEST_F(ProgramFilesTest, SaveWithoutLinesTouchesNoFile) {
  writeBytes(programFile("GAME1"), "OLD\r\n");
  setProgram({});
  EXPECT_EQ(rowsAfter(u"SAVE GAME1"), messageRows("NO PROGRAM TO SAVE."));
  EXPECT_EQ(rowsAfter(u"SAVE GAME2"), messageRows("NO PROGRAM TO SAVE."));
  EXPECT_EQ(fileBytes(programFile("GAME1")), "OLD\r\n");
  EXPECT_FALSE(fs::exists(programFile("GAME2")));
  EXPECT_EQ(editor->lastSave, u"");
}

TEST_F(ProgramFilesTest, SaveAutosaveKeepsTheRememberedName) {
  setProgram({u"A", u"B"});
  rowsAfter(u"SAVE GAME1");
  EXPECT_EQ(rowsAfter(u"SAVE AUTOSAVE"), messageRows("AUTOSAVE SAVED. 2 LINES."));
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\n");
  EXPECT_EQ(editor->lastSave, u"GAME1");

  // With no name remembered, SAVE AUTOSAVE does not supply one either, so a bare SAVE afterwards
  // has nothing to go by.
  editor->lastSave.clear();
  rowsAfter(u"SAVE AUTOSAVE");
  EXPECT_EQ(editor->lastSave, u"");
  EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("FILENAME NEEDED."));
}

// U+20AC does not fit in a byte and becomes a question mark, while U+00E9 is written as the single
// byte E9.
TEST_F(ProgramFilesTest, ACharacterAboveTwoHundredFiftyFiveIsWrittenAsAQuestionMark) {
  setProgram({u"A\u20ACB\u00E9"});
  rowsAfter(u"SAVE GAME1");
  EXPECT_EQ(fileBytes(programFile("GAME1")), "A?B\xE9\r\n");
}

// ---------------------------------------------------------------- LOAD

TEST_F(ProgramFilesTest, LoadTakesTheNameInEveryForm) {
  writeBytes(programFile("GAME1"), "PRINT 1\r\nPRINT 2\r\nEND\r\n");
  // The X in LOADXGAME1 only separates, as a space would, and quotes drop out even from the middle
  // of a name. Spaces around the name go too, inside the quotes as well as outside.
  const char16_t* lines[] = {
      u"LOAD GAME1",   u"LOAD \"GAME1\"", u"load game1",  u"  Load   Game1  ",
      u"LOAD\"GAME1\"", u"LOADXGAME1",     u"LOAD GA\"ME1", u"LOAD \"  GAME1  \"",
  };
  for (const char16_t* line : lines) {
    SCOPED_TRACE(narrow(line));
    // Five old lines against three in the file keep the two counts in the messages apart.
    setProgram({u"OLD 0", u"OLD 1", u"OLD 2", u"OLD 3", u"OLD 4"});
    // Cleared in every round, so that the name found afterwards was set by this LOAD and not by
    // the one before.
    editor->lastSave.clear();
    EXPECT_EQ(rowsAfter(line), loadRows(5, "GAME1 LOADED. 3 LINES."));
    EXPECT_EQ(program(), (std::vector<std::u16string>{u"PRINT 1", u"PRINT 2", u"END"}));
    EXPECT_EQ(editor->lastSave, u"GAME1");
    EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "OLD 0\r\nOLD 1\r\nOLD 2\r\nOLD 3\r\nOLD 4\r\n");
  }
}

// The file is read before the program is autosaved over it: the program
// saved before comes back, and the one on the screen is not lost either.
TEST_F(ProgramFilesTest, LoadAutosaveSwapsTheProgramWithTheAutosave) {
  writeBytes(programFile("AUTOSAVE"), "EARLIER\r\n");
  setProgram({u"NOW 1", u"NOW 2"});
  EXPECT_EQ(rowsAfter(u"LOAD AUTOSAVE"), loadRows(2, "AUTOSAVE LOADED. 1 LINES."));
  EXPECT_EQ(program(), std::vector<std::u16string>{u"EARLIER"});
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "NOW 1\r\nNOW 2\r\n");
}

// A LOAD without a name leaves the program alone but clears the remembered name, so the bare SAVE
// that follows is refused. In LOADX the X is taken as the separator and nothing is left for a
// name.
TEST_F(ProgramFilesTest, LoadWithoutANameForgetsTheRememberedName) {
  for (const char16_t* line : {u"LOAD", u"LOADX", u"load  "}) {
    SCOPED_TRACE(narrow(line));
    setProgram({u"PRINT 1"});
    rowsAfter(u"SAVE GAME1");
    ASSERT_EQ(editor->lastSave, u"GAME1");
    EXPECT_EQ(rowsAfter(line), messageRows("FILENAME NEEDED."));
    EXPECT_EQ(program(), std::vector<std::u16string>{u"PRINT 1"});
    EXPECT_EQ(editor->lastSave, u"");
    EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("FILENAME NEEDED."));
  }
}

TEST_F(ProgramFilesTest, AFileThatCannotBeReadLeavesAnEmptyProgramUnderItsName) {
  setProgram({u"A", u"B", u"C"});
  // The order matters here: the three lines are autosaved first, and only then does the failed
  // LOAD empty the store.
  EXPECT_EQ(rowsAfter(u"LOAD NOSUCHNAME"), loadRows(3, Rows{"NOSUCHNAME LOADING ERROR.", "NO PROGRAM CALLED NOSUCHNAME. TYPE",
                                                            "ARCHIVE FOR YOURS."}));
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\nC\r\n") << "a mistyped name loses nothing";
  EXPECT_EQ(editor->store.count(), 0);
  // The name is remembered although nothing was loaded, so a program typed from here on can be
  // saved under it with a bare SAVE.
  EXPECT_EQ(editor->lastSave, u"NOSUCHNAME");
  EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("NO PROGRAM TO SAVE."));
  EXPECT_FALSE(fs::exists(programFile("NOSUCHNAME")));

  // One line is enough for the SAVE that was refused a moment ago to create the file.
  enter(u"0 PRINT");
  EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("NOSUCHNAME SAVED. 1 LINES."));
  EXPECT_EQ(fileBytes(programFile("NOSUCHNAME")), "PRINT\r\n");

  // A folder under a program's name cannot be read as a file.
  fs::create_directory(programFile("FOLDER"));
  setProgram({u"A"});
  EXPECT_EQ(rowsAfter(u"LOAD FOLDER"), loadRows(1, Rows{"FOLDER LOADING ERROR.", "NAME IS A FOLDER."}));
  EXPECT_EQ(editor->store.count(), 0);
  EXPECT_EQ(editor->lastSave, u"FOLDER");

  // A pipe under a program's name is refused at once: reading it would wait
  // for a writer that never comes.
  ASSERT_EQ(::mkfifo(programFile("PIPE").c_str(), 0600), 0);
  setProgram({u"A"});
  EXPECT_EQ(rowsAfter(u"LOAD PIPE"), loadRows(1, Rows{"PIPE LOADING ERROR.", "THE FILE COULD NOT BE READ."}));
  EXPECT_EQ(editor->store.count(), 0);
}

TEST_F(ProgramFilesTest, NamesWithOtherCharactersThanLettersAndDigitsNeverReachTheFiles) {
  // Files that a name escaping the work folder would find.
  writeBytes(documents / "X.TundrixBasic.txt", "OUTSIDE\r\n");
  // These files do exist under the refused names, so a name that slipped through would load
  // something and change the rows.
  writeBytes(work / "A.B.TundrixBasic.txt", "DOTTED\r\n");
  fs::create_directory(work / "A");
  writeBytes(work / "A" / "B.TundrixBasic.txt", "INSIDE A FOLDER\r\n");
  writeBytes(work / "A-B.TundrixBasic.txt", "DASHED\r\n");
  // The listing covers the documents folder and not just the work folder, so a file written
  // outside the latter would show as well.
  const std::set<std::string> before = everythingUnder(documents);

  const char16_t* lines[] = {
      u"LOAD GAME 1", u"LOAD ../X", u"LOAD A.B",   u"LOAD A/B",      u"LOAD \"A-B\"", u"LOAD CAF\u00C9",
      u"SAVE GAME 1", u"SAVE ../X", u"SAVE A.B",   u"SAVE A/B",      u"SAVE \"A-B\"", u"SAVE CAF\u00C9",
      u"SAVE ..",     u"LOAD A\tB",  u"SAVE GAME1 \"X\"",
  };
  for (const char16_t* line : lines) {
    SCOPED_TRACE(narrow(line));
    setProgram({u"PRINT 1"});
    // A known name is set in each round to tell the two commands apart: a refused LOAD clears it,
    // a refused SAVE leaves it.
    editor->lastSave = u"KEEP";
    EXPECT_EQ(rowsAfter(line), invalidFilename);
    EXPECT_EQ(program(), std::vector<std::u16string>{u"PRINT 1"});
    EXPECT_EQ(editor->lastSave, line[0] == u'L' ? u"" : u"KEEP");
    EXPECT_EQ(everythingUnder(documents), before);
  }
  // The listings compare only paths, so the content of the file outside is checked on its own.
  EXPECT_EQ(fileBytes(documents / "X.TundrixBasic.txt"), "OUTSIDE\r\n");
}

// An empty name in quotes is accepted, unlike a missing one. The message starts with a space
// because the name in front of it is empty.
TEST_F(ProgramFilesTest, TwoQuotesNameTheFileThatHasOnlyTheEnding) {
  setProgram({u"A"});
  EXPECT_EQ(rowsAfter(u"LOAD \"\""), loadRows(1, " LOADING ERROR."));
  EXPECT_EQ(editor->store.count(), 0);

  // With no lines there is nothing to autosave.
  writeBytes(work / ".TundrixBasic.txt", "hello\r\n");
  EXPECT_EQ(rowsAfter(u"LOAD \"\""), messageRows(" LOADED. 1 LINES."));
  EXPECT_EQ(program(), std::vector<std::u16string>{u"HELLO"});
  EXPECT_EQ(editor->lastSave, u"");
}

// ---------------------------------------------------------------- the file format

TEST_F(ProgramFilesTest, LoadTrimsSpacesAndCapitalisesEveryLine) {
  writeBytes(programFile("GAME1"), "   print x = 1  \r\n\t indented\r\n  Hello World\r\n      \r\ncaf\xE9 \xE0 la carte");
  EXPECT_EQ(rowsAfter(u"LOAD GAME1"), messageRows("GAME1 LOADED. 5 LINES."));
  EXPECT_EQ(program(), (std::vector<std::u16string>{u"PRINT X = 1", u"\t INDENTED", u"HELLO WORLD", u"",
                                                    u"CAF\u00E9 \u00E0 LA CARTE"}));
}

// CR followed by LF is one line end, but LF followed by CR is two, so "A\n\rB" has an empty line
// in the middle. A line end at the very end opens no further line: "A\r\n\n" gives A and one empty
// line.
TEST_F(ProgramFilesTest, LinesMayEndInLfCrLfOrALoneCr) {
  const struct {
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"A\nB\n", {u"A", u"B"}},
      {"A\r\nB\r\n", {u"A", u"B"}},
      {"A\rB\r", {u"A", u"B"}},
      {"A\nB", {u"A", u"B"}},
      {"A\r\nB", {u"A", u"B"}},
      {"A\rB", {u"A", u"B"}},
      {"A\r\n\r\nB\r\n", {u"A", u"", u"B"}},
      {"A\r\rB", {u"A", u"", u"B"}},
      {"A\n\nB", {u"A", u"", u"B"}},
      {"A\n\rB", {u"A", u"", u"B"}},
      {"A\r\n\n", {u"A", u""}},
      {"\r\n", {u""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Line ends are spelled out, since they would otherwise break up the trace of a failing case.
    for (const char ch : c.bytes) shown += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : std::string(1, ch);
    SCOPED_TRACE(shown);
    writeBytes(programFile("GAME1"), c.bytes);
    // With no program there is no autosave, so LOAD shows only its own message.
    setProgram({});
    EXPECT_EQ(rowsAfter(u"LOAD GAME1"), messageRows("GAME1 LOADED. " + std::to_string(c.lines.size()) + " LINES."));
    EXPECT_EQ(program(), c.lines);
  }
}

// A longer file loads its first 9999 lines, says so, and forgets its name:
// a bare SAVE must not cut the file back to what was loaded.
TEST_F(ProgramFilesTest, AtMostNineThousandNineHundredNinetyNineLinesAreRead) {
  const Rows cutShort = {"", "", "BIG LOADED. 9999 LINES.", "ONLY THE FIRST 9999 LINES WERE LOADED.", ""};
  const struct {
    int lines;
    const char* ending;  // after the last line
    bool whole;
  } cases[] = {
      {12000, "\r\n", false}, {10000, "", false}, {9999, "\r\n\r\n", false}, {9999, "\r\n", true}, {9999, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + (c.whole ? " lines, whole" : " lines and more"));
    std::string bytes;
    // Each line but the last ends in CR LF; the last takes the ending of the case.
    for (int i = 0; i < c.lines; ++i) bytes += "l" + std::to_string(i) + (i + 1 < c.lines ? "\r\n" : c.ending);
    writeBytes(programFile("BIG"), bytes);
    setProgram({});
    EXPECT_EQ(rowsAfter(u"LOAD BIG"), c.whole ? messageRows("BIG LOADED. 9999 LINES.") : cutShort);
    ASSERT_EQ(editor->store.count(), 9999);
    EXPECT_EQ(editor->store.line(0), u"L0");
    // Lines count from zero, so 9998 is the last one loaded, and its text shows that none was
    // skipped on the way.
    EXPECT_EQ(editor->store.line(9998), u"L9998");
    if (c.whole) {
      EXPECT_EQ(editor->lastSave, u"BIG");
      continue;
    }
    EXPECT_EQ(editor->lastSave, u"");
    EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("FILENAME NEEDED."));
    // The refused SAVE has not touched the file, so the lines that were not loaded are still in
    // it.
    EXPECT_EQ(fileBytes(programFile("BIG")), bytes);
  }
}

TEST_F(ProgramFilesTest, EveryByteSurvivesLoadThenSave) {
  // Byte lines as a file holds them, and as LOAD leaves them (trimmed, a-z capitalised).
  std::vector<std::string> lines(4);
  // The first line holds the 128 bytes from 128 to 255, each of which must become the character of
  // the same number.
  for (int b = 128; b < 256; ++b) lines[0].push_back(static_cast<char>(b));
  lines[1] = "X";
  // CR and LF are left out because they would end the line. The X before the control bytes puts
  // NUL at index 1, inside the line, where text that stopped at a NUL would be cut.
  for (int b = 0; b < 32; ++b) {
    if (b != '\r' && b != '\n') lines[1].push_back(static_cast<char>(b));
  }
  lines[1] += "X";
  // Starts at 33 because 32 is the space, which LOAD would trim from the start of the line.
  for (int b = 33; b < 128; ++b) lines[2].push_back(static_cast<char>(b));
  // The spaces at both ends go, but the byte A0, a no-break space, is not trimmed and so stops the
  // trimming there.
  lines[3] = "   \xA0 padded \xFF   ";

  std::string file;
  std::string saved;
  for (const std::string& line : lines) {
    file += line + "\r\n";
    // Works out by itself what LOAD should leave. Every line here has a character other than a
    // space, so both searches find one.
    std::string cleaned = line.substr(line.find_first_not_of(' '));
    cleaned.erase(cleaned.find_last_not_of(' ') + 1);
    for (char& c : cleaned) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    saved += cleaned + "\r\n";
  }
  writeBytes(programFile("BYTES"), file);

  EXPECT_EQ(rowsAfter(u"LOAD BYTES"), messageRows("BYTES LOADED. 4 LINES."));
  ASSERT_EQ(editor->store.count(), 4);
  EXPECT_EQ(editor->store.line(0).size(), 128u);
  EXPECT_EQ(editor->store.line(0)[0], u'\u0080');
  EXPECT_EQ(editor->store.line(0)[127], u'\u00FF');
  EXPECT_EQ(editor->store.line(1)[1], u'\0');
  EXPECT_EQ(editor->store.line(3), u"\u00A0 PADDED \u00FF");

  EXPECT_EQ(rowsAfter(u"SAVE COPY"), messageRows("COPY SAVED. 4 LINES."));
  EXPECT_EQ(fileBytes(programFile("COPY")), saved);
  // A second round starts from text that is already trimmed and capitalised, so it must give the
  // same bytes again.
  rowsAfter(u"LOAD COPY");
  rowsAfter(u"SAVE AGAIN");
  EXPECT_EQ(fileBytes(programFile("AGAIN")), saved);
}

TEST_F(ProgramFilesTest, HugeAndStrangeFilesLoadWithoutACrash) {
  std::string binary;
  // Each block of 256 bytes holds one LF and one CR that do not touch, which makes two line ends.
  // The 20000 blocks have 40000, far more than the 9999 lines that are read.
  for (int i = 0; i < 20000; ++i) {
    for (int b = 0; b < 256; ++b) binary.push_back(static_cast<char>(b));
  }
  const struct {
    const char* what;
    std::string bytes;
    int lines;
  } cases[] = {
      {"one line of two million letters", std::string(2000000, 'q'), 1},
      {"nothing but NUL bytes", std::string(100000, '\0'), 1},
      {"every byte over and over", binary, 9999},
      {"fifty thousand empty lines", std::string(50000, '\n'), 9999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(programFile("ODD"), c.bytes);
    setProgram({});
    Rows rows = messageRows("ODD LOADED. " + std::to_string(c.lines) + " LINES.");
    // The second row of the message belongs in front of the blank row that closes it. No case here
    // has exactly 9999 lines, so this count means the file was cut short.
    if (c.lines == 9999) rows.insert(rows.end() - 1, "ONLY THE FIRST 9999 LINES WERE LOADED.");
    EXPECT_EQ(rowsAfter(u"LOAD ODD"), rows);
    EXPECT_EQ(editor->store.count(), c.lines);
  }
  EXPECT_EQ(editor->store.line(0), u"");
  // The two million letters came in whole, capitalised.
  writeBytes(programFile("ODD"), std::string(2000000, 'q'));
  setProgram({});
  rowsAfter(u"LOAD ODD");
  EXPECT_EQ(editor->store.line(0), TText(2000000, u'Q'));
}

// ---------------------------------------------------------------- failed writes

// Lowers the largest file this process may write; put back when it goes.
class TFileSizeLimit {
 public:
  // Writing past the limit normally raises SIGXFSZ, which ends the process. With the signal
  // ignored the write fails with an error instead, and the code under test can report it.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    // Only the soft limit goes down. The hard one stays, because a process without special rights
    // could not raise it again.
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  // The limit goes back before the handler does, so no write can meet the low limit while the
  // signal would again end the process.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  // A copy would put the old limit and handler back a second time, perhaps while the original is
  // still in use.
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// With CR LF each line takes 62 bytes, 18600 in all, well past the limit of 4096 bytes that the
// tests below set.
std::vector<std::u16string> longProgram() {
  return std::vector<std::u16string>(300, TText(60, u'Z'));  // about 19 kB
}

TEST_F(ProgramFilesTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
  writeBytes(programFile("GAME1"), "OLD\r\n");
  setProgram(longProgram());
  Rows rows;
  {
    const TFileSizeLimit limit(4096);
    rows = rowsAfter(u"SAVE GAME1");
  }
  EXPECT_EQ(rows, (Rows{"", "", "GAME1 SAVING ERROR.", "FILE TOO LARGE.", ""}));
  EXPECT_EQ(fileBytes(programFile("GAME1")), "OLD\r\n");
  EXPECT_EQ(everythingUnder(work), std::set<std::string>{"GAME1.TundrixBasic.txt"}) << "no temporary file is left";
  // A failed SAVE does not remember its name, unlike a failed LOAD.
  EXPECT_EQ(editor->lastSave, u"");

  // The same save goes through once writing works again.
  EXPECT_EQ(rowsAfter(u"SAVE GAME1"), messageRows("GAME1 SAVED. 300 LINES."));
  // Sixty letters and CR LF make 62 bytes for each of the 300 lines.
  EXPECT_EQ(fileBytes(programFile("GAME1")).size(), 300u * 62u);
  EXPECT_EQ(editor->lastSave, u"GAME1");
}

// A save killed halfway (here by the file-size limit's signal) leaves its
// temporary file; the name marks it as one, and it goes once it is stale.
TEST_F(ProgramFilesTest, ASaveCutShortLeavesAFileThatIsKnownAndRemovedOnceStale) {
  // The save has to die by a signal, so it runs in a child process and the test lives on to look
  // at the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ending by SIGXFSZ may write a core file, which a limit of zero prevents.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    // Both limits can be lowered for good here, as they hold for the child alone.
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    writeTextLines(programFile("GAME1"), longProgram());
    // Reached only if the save was not cut short, and the check of the signal then fails. _Exit
    // leaves without running the exit handlers that the child copied from the test program.
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not cut short";
  const std::set<std::string> left = everythingUnder(work);
  // A single entry means that GAME1 itself was never begun: the bytes went to the temporary file.
  ASSERT_EQ(left.size(), 1u);
  const std::string name = *left.begin();
  EXPECT_TRUE(name.starts_with(".GAME1.TundrixBasic.txt.") && name.ends_with(".part")) << name;

  removeStalePartFiles(work, std::chrono::minutes(10));
  EXPECT_EQ(everythingUnder(work), left) << "a young one may belong to a save going on";
  // The file's time is set back by 11 minutes, just past the limit of 10, so the test need not
  // wait.
  fs::last_write_time(work / name, fs::file_time_type::clock::now() - std::chrono::minutes(11));
  removeStalePartFiles(work, std::chrono::minutes(10));
  EXPECT_EQ(everythingUnder(work), std::set<std::string>{});
}

TEST_F(ProgramFilesTest, ASaveOverAFolderFailsAndLeavesIt) {
  fs::create_directory(programFile("GAME2"));
  // A file inside the folder shows afterwards that the folder is still the same one and was not
  // emptied or replaced.
  writeBytes(programFile("GAME2") / "KEEP", "KEEP");
  setProgram({u"PRINT 1"});
  EXPECT_EQ(rowsAfter(u"SAVE GAME2"), (Rows{"", "", "GAME2 SAVING ERROR.", "NAME IS A FOLDER.", ""}));
  EXPECT_EQ(fileBytes(programFile("GAME2") / "KEEP"), "KEEP");
  EXPECT_EQ(everythingUnder(work), (std::set<std::string>{"GAME2.TundrixBasic.txt", "GAME2.TundrixBasic.txt/KEEP"}));
  EXPECT_EQ(editor->lastSave, u"");
}

TEST_F(ProgramFilesTest, AReadOnlyWorkFolderGivesASavingError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  writeBytes(programFile("GAME1"), "OLD\r\n");
  // Nobody may write, but reading and entering stay allowed so that the checks can still list the
  // folder. GAME1 keeps its own rights; what the folder refuses is the new temporary file.
  // TearDown() gives the owner's rights back.
  fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  setProgram({u"PRINT 1"});
  EXPECT_EQ(rowsAfter(u"SAVE GAME1"), (Rows{"", "", "GAME1 SAVING ERROR.", "NO PERMISSION.", ""}));
  EXPECT_EQ(fileBytes(programFile("GAME1")), "OLD\r\n");
  EXPECT_EQ(everythingUnder(work), std::set<std::string>{"GAME1.TundrixBasic.txt"});
}

// The autosave cannot be written (a folder stands under its name): nothing
// that would throw the program away goes ahead.
class FailedAutosaveTest : public ProgramFilesTest {
 protected:
  // The base has to run first, since it sets the work folder that the path is built from. The
  // program and the name set here are what expectProgramKept() compares with.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramFilesTest::SetUp());
    fs::create_directory(programFile("AUTOSAVE"));
    setProgram({u"PRINT 1"});
    editor->lastSave = u"GAME1";
  }

  void expectProgramKept() {
    EXPECT_EQ(program(), std::vector<std::u16string>{u"PRINT 1"});
    EXPECT_EQ(editor->lastSave, u"GAME1");
  }

  // The first row belongs to the typed command, so refusedClose() leaves it out.
  const Rows failure = {"", "", "AUTOSAVE SAVING ERROR.", "NAME IS A FOLDER.", ""};
  const Rows kept = {"PROGRAM KEPT.", ""};
  const Rows leaveHint = {"TYPE EXIT AGAIN TO LEAVE WITHOUT SAVING.", ""};

  // The first list is taken by value and added to, so the constant lists above stay as they are.
  static Rows joined(Rows first, const Rows& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }

  // The rows a line leaves, without clearing the screen first (CLS is a
  // command of its own: it would come between two EXITs).
  Rows rowsOf(const std::u16string& line) {
    // Read before the line is typed, because the command moves the cursor down past its own
    // output.
    const int first = screen().cursorY;
    enter(line);
    return rowsFrom(first);
  }

  // The close button; the rows it leaves from the cursor's row on.
  bool closeButton(Rows& rows) {
    // As in rowsOf(), the row is noted first. The caller's rows are replaced on each call, whether
    // or not the close is allowed.
    const int first = screen().cursorY;
    const bool closes = form->FormCloseQuery();
    rows = rowsFrom(first);
    return closes;
  }

  // What a refused close shows: the failure and the hint, with no typed row.
  Rows refusedClose() const { return joined(Rows(failure.begin() + 1, failure.end()), leaveHint); }
};

TEST_F(FailedAutosaveTest, NewKeepsTheProgram) {
  EXPECT_EQ(rowsAfter(u"NEW"), joined(failure, kept));
  expectProgramKept();
}

TEST_F(FailedAutosaveTest, LoadKeepsTheProgram) {
  // OTHER can be read, so the failed autosave is the only thing that holds this LOAD back.
  writeBytes(programFile("OTHER"), "OTHER\r\n");
  EXPECT_EQ(rowsAfter(u"LOAD OTHER"), joined(failure, kept));
  expectProgramKept();
}

// RUN does not replace the program, so a failed autosave is reported but does not stop it.
TEST_F(FailedAutosaveTest, RunGoesOnWithTheReasonShown) {
  const Rows rows = rowsAfter(u"RUN");
  ASSERT_GE(rows.size(), 5u);
  // Only the first five rows are compared, since the program's own output may follow them.
  EXPECT_EQ(Rows(rows.begin(), rows.begin() + 5), failure);
  EXPECT_TRUE(editor->prgRunning);
}

TEST_F(FailedAutosaveTest, ExitStaysOpenOnceThenLeaves) {
  EXPECT_EQ(rowsAfter(u"EXIT"), joined(failure, leaveHint));
  EXPECT_FALSE(platform.closing);
  // The second EXIT goes through rowsOf() because the CLS of rowsAfter() would count as a command
  // in between. The autosave is tried and fails again, but the hint is gone and the window is
  // asked to close.
  EXPECT_EQ(rowsOf(u"EXIT"), failure);
  EXPECT_TRUE(platform.closing);
  expectProgramKept();
}

TEST_F(FailedAutosaveTest, OnlyASecondExitRightAfterTheFirstLeaves) {
  rowsAfter(u"EXIT");
  // Any command will do here. It makes the editor forget the first EXIT, so the next one is
  // refused with the hint again.
  rowsOf(u"LIST 99");
  EXPECT_EQ(rowsOf(u"EXIT"), joined(failure, leaveHint));
  EXPECT_FALSE(platform.closing);
}

TEST_F(FailedAutosaveTest, TheCloseButtonIsRefusedOnceThenLeaves) {
  // Clears the screen, so that the rows read after the close hold only what it printed.
  enter(u"CLS");
  Rows rows;
  EXPECT_FALSE(closeButton(rows));
  EXPECT_EQ(rows, refusedClose());
  EXPECT_TRUE(closeButton(rows));
}

// EXIT and the close button share one warning: once either has been refused, the other leaves.
TEST_F(FailedAutosaveTest, ACloseRightAfterARefusedExitLeaves) {
  rowsAfter(u"EXIT");
  EXPECT_TRUE(form->FormCloseQuery());
}

TEST_F(FailedAutosaveTest, TheCloseButtonStopsARunningProgramToShowWhy) {
  // An endless loop, so the program is sure to be running still when the window is closed.
  setProgram({u"WHILE TRUE", u"ENDWHILE"});
  rowsAfter(u"RUN");
  tick();
  ASSERT_TRUE(editor->prgRunning);
  Rows rows;
  EXPECT_FALSE(closeButton(rows));
  // The run has to end, or the failure and the hint would not be left standing on the editor's
  // screen.
  EXPECT_FALSE(editor->prgRunning);
  ASSERT_GE(rows.size(), refusedClose().size());
  // Only the last rows are compared, because the end of the run may print rows of its own above
  // them.
  EXPECT_EQ(Rows(rows.end() - static_cast<ptrdiff_t>(refusedClose().size()), rows.end()), refusedClose());
}

// When the autosave succeeds there is nothing to warn about, and the first request is granted.
TEST_F(ProgramFilesTest, AClosingThatSavesClosesAtOnce) {
  setProgram({u"A"});
  EXPECT_TRUE(form->FormCloseQuery());
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\n");
}

// ---------------------------------------------------------------- NEW, EXIT and closing

TEST_F(ProgramFilesTest, NewSavesTheProgramThenEmptiesItAndTheName) {
  setProgram({u"A", u"B", u"C"});
  // Gives the editor a name to remember, so that the empty name after NEW is known to be its
  // doing.
  rowsAfter(u"SAVE GAME1");
  EXPECT_EQ(rowsAfter(u"NEW"), (Rows{"", "", "AUTOSAVE SAVED. 3 LINES.", "", "NEW PROGRAM READY.", ""}));
  EXPECT_EQ(editor->store.count(), 0);
  EXPECT_EQ(editor->lastSave, u"");
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\nC\r\n");
  EXPECT_EQ(rowsAfter(u"SAVE"), messageRows("FILENAME NEEDED."));

  // With nothing to save the autosave file stays as it was.
  EXPECT_EQ(rowsAfter(u"NEW"), (Rows{"", "", "NO PROGRAM TO SAVE.", "", "NEW PROGRAM READY.", ""}));
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\nC\r\n");
}

TEST_F(ProgramFilesTest, ExitSavesOnceAndAsksTheWindowToClose) {
  // EXIT only asks the platform to close. The form is still there afterwards, and FormClose() has
  // to be called on its own.
  setProgram({u"A", u"B"});
  EXPECT_EQ(rowsAfter(u"EXIT"), messageRows("AUTOSAVE SAVED. 2 LINES."));
  EXPECT_TRUE(platform.closing);
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\n");

  // With the file gone, a second autosave during FormClose() would bring it back and be seen.
  fs::remove(programFile("AUTOSAVE"));
  form->FormClose();
  EXPECT_EQ(form->editorSystem(), nullptr);
  EXPECT_FALSE(fs::exists(programFile("AUTOSAVE"))) << "closing after EXIT saves nothing more";
}

TEST_F(ProgramFilesTest, ClosingTheWindowSavesTheProgram) {
  setProgram({u"A", u"B"});
  form->FormClose();
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "A\r\nB\r\n");
  EXPECT_EQ(form->editorSystem(), nullptr);
  // The first close has already let go of the editor, so a second one finds nothing to save and
  // must not create the file again.
  fs::remove(programFile("AUTOSAVE"));
  form->FormClose();
  EXPECT_FALSE(fs::exists(programFile("AUTOSAVE")));
}

// An empty program does not overwrite the autosave, so the last program with lines in it can still
// be loaded.
TEST_F(ProgramFilesTest, ClosingWithAnEmptyProgramLeavesTheAutosaveFile) {
  writeBytes(programFile("AUTOSAVE"), "OLD\r\n");
  setProgram({});
  form->FormClose();
  EXPECT_EQ(fileBytes(programFile("AUTOSAVE")), "OLD\r\n");
}

TEST_F(ProgramFilesTest, AHeadlessScriptSavesTheProgramWhenTheWindowCloses) {
  // Both close and EXIT end the script, so END is missing from the second and third results. In
  // the last case NEW autosaves two lines, and the close at the end of the script writes X over
  // them.
  const struct {
    const char* script;
    const char* autosave;
  } cases[] = {
      {"line 0 PRINT 1\nline 1 END\n", "PRINT 1\r\nEND\r\n"},
      {"line 0 PRINT 1\nclose\nline 1 END\n", "PRINT 1\r\n"},
      {"line 0 PRINT 1\nline EXIT\nline 1 END\n", "PRINT 1\r\n"},
      {"line 0 PRINT 1\nline 1 END\nline NEW\nline 0 X\n", "X\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const fs::path folder = documents / "headless";
    // Each round starts from an empty folder, so the autosave that is read comes from this script.
    fs::remove_all(folder);
    fs::create_directories(folder / "documents");
    writeBytes(folder / "test.script", c.script);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runHeadless(THeadlessOptions{(folder / "test.script").string(), (folder / "documents").string(), 1},
                          out, err),
              0)
        << err.str();
    EXPECT_EQ(fileBytes(folder / "documents" / "Tundrix Basic" / "AUTOSAVE.TundrixBasic.txt"), c.autosave);
  }
}

// A file is written with the usual permissions of the user's mask, but never
// without its owner's reading and writing.
TEST(WrittenFilePermissions, FollowTheMaskButTheOwnerAlwaysReadsAndWrites) {
  // The process number in the name keeps test programs running side by side from using the same
  // file.
  const fs::path file = fs::temp_directory_path() / ("tundrix-mode-" + std::to_string(::getpid()));
  struct Case {
    mode_t mask;
    fs::perms expected;
  };
  using P = fs::perms;
  // The result is 0666 less the mask, with 0600 always added: 022 gives 0644, 077 gives 0600, and
  // 0777 would leave nothing but still gives 0600.
  const Case cases[] = {
      {022, P::owner_read | P::owner_write | P::group_read | P::others_read},
      {077, P::owner_read | P::owner_write},
      {0777, P::owner_read | P::owner_write},
      {0, P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read | P::others_write},
  };
  for (const Case& c : cases) {
    // The mask belongs to the whole process. It is put back before the assertion, which returns
    // from the test on failure and would otherwise leave the changed mask to the tests that
    // follow.
    const mode_t before = ::umask(c.mask);
    const bool written = static_cast<bool>(writeFileBytes(file, "X"));
    ::umask(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(file).permissions(), c.expected) << "mask " << std::oct << c.mask;
    // The next round has to create the file anew, so that its permissions come from its own mask.
    fs::remove(file);
  }
}

}  // namespace
}  // namespace tundrix
