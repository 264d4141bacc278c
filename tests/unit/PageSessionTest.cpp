// The machine in a browser page, which is hidden, shown, reloaded and left
// many times a day: its autosave leaves alone a program that is in its file
// already, and a start that finds an AUTOSAVE says so.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;

// Each test works the editor through typed lines and then compares the bytes of the AUTOSAVE file,
// or the rows on the screen, with what it expects. Two flags shape a start: the start options
// carry the session flag to the editor, and the other one decides whether an AUTOSAVE is put in
// the work folder first. Both are read while the machine starts, so a test that wants other values
// has to go through restart(), which sets them between one machine and the next.
class PageSessionTest : public testing::EditorFixture<> {
 protected:
  TStartOptions startOptions() const override {
    TStartOptions options = EditorFixture::startOptions();
    options.pageSession = pageSession;
    return options;
  }

  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the editor looks for it.
  void beforeStart(const fs::path& work) override {
    if (autosaveBefore) std::ofstream(work / "AUTOSAVE.TundrixBasic.txt", std::ios::binary) << "PRINTLINE 1\r\n";
  }

  fs::path programFile(const std::string& name) const {
    return documents / "Tundrix Basic" / (name + ".TundrixBasic.txt");
  }
  std::string autosave() const { return fileBytes(programFile("AUTOSAVE")); }

  // Restarts the machine with the session and folder asked for.
  void restart(bool session, bool withAutosave) {
    // The old form goes first, and the flags are set before SetUp() because the new start reads
    // them through the two hooks above.
    form.reset();
    pageSession = session;
    autosaveBefore = withAutosave;
    TearDown();
    SetUp();
  }

  // These values hold for a test that never calls restart(): a page session with no AUTOSAVE
  // waiting.
  bool pageSession = true;
  bool autosaveBefore = false;
};

TEST_F(PageSessionTest, HidingOrLeavingAutosavesOnlyAProgramChangedSinceItWasLoadedOrSaved) {
  std::ofstream(programFile("BALL"), std::ios::binary) << "PRINTLINE \"BALL\"\r\n";
  setProgram({u"PRINTLINE \"MY WORK\""});
  enter(u"LOAD BALL");  // autosaves MY WORK first
  ASSERT_EQ(autosave(), "PRINTLINE \"MY WORK\"\r\n");

  // The program is now the same as its file BALL, so the call succeeds without writing and the
  // text from before LOAD stays.
  EXPECT_TRUE(editor->autosaveForLater());
  EXPECT_EQ(autosave(), "PRINTLINE \"MY WORK\"\r\n") << "hidden with the loaded program as it was";

  // BALL has one line, so this adds a second, and the next autosave has something new to write.
  enter(u"2 PRINTLINE 2");
  EXPECT_TRUE(editor->autosaveForLater());
  EXPECT_EQ(autosave(), "PRINTLINE \"BALL\"\r\nPRINTLINE 2\r\n") << "hidden after a change";

  // Text the editor never held serves as a marker: any autosave after this would overwrite it and
  // be seen.
  std::ofstream(programFile("AUTOSAVE"), std::ios::binary) << "PRINTLINE \"ELSEWHERE\"\r\n";
  EXPECT_TRUE(editor->autosaveForLater());
  EXPECT_EQ(autosave(), "PRINTLINE \"ELSEWHERE\"\r\n") << "nothing changed since the last autosave";

  // SAVE also counts as keeping the program, so closing straight after it leaves the marker alone.
  enter(u"SAVE KEPT");
  form->FormClose();
  EXPECT_EQ(autosave(), "PRINTLINE \"ELSEWHERE\"\r\n") << "left right after SAVE";
}

TEST_F(PageSessionTest, EveryWayOfChangingTheProgramCountsAsAChange) {
  std::ofstream(programFile("TWO"), std::ios::binary) << "PRINTLINE 1\r\nPRINTLINE 2\r\n";
  const std::vector<std::u16string> changes = {u"1 PRINTLINE 9", u"INSERT 1", u"DELETE 1", u"3 PRINTLINE 3"};
  for (const std::u16string& change : changes) {
    enter(u"LOAD TWO");
    // An AUTOSAVE may be left from LOAD or from the round before. With it gone, a file found at
    // the end of the round can only come from autosaveForLater().
    fs::remove(programFile("AUTOSAVE"));
    ASSERT_TRUE(editor->programKept());
    enter(change);
    EXPECT_FALSE(editor->programKept()) << narrow(change);
    editor->autosaveForLater();
    EXPECT_TRUE(fs::exists(programFile("AUTOSAVE"))) << narrow(change);
  }
}

// Without a page session, closing writes the autosave even when the program is just as it was
// loaded.
TEST_F(PageSessionTest, TheWindowStillAutosavesOnClosingAsBefore) {
  restart(false, false);
  std::ofstream(programFile("BALL"), std::ios::binary) << "PRINTLINE \"BALL\"\r\n";
  enter(u"LOAD BALL");
  form->FormClose();
  EXPECT_EQ(autosave(), "PRINTLINE \"BALL\"\r\n");
}

TEST_F(PageSessionTest, AStartThatFindsAnAutosaveSaysSoUnderTheBanner) {
  // The hint, wrapped at a word, then a blank row before the command line.
  const Rows hintRows = {"EDITOR READY.", "", "AUTOSAVE HOLDS YOUR LAST PROGRAM. TYPE", "LOAD AUTOSAVE.", ""};
  struct Case {
    bool session;
    bool withAutosave;
    bool hint;
  };
  // The hint needs both a session and an AUTOSAVE; each of the other two cases takes one of them
  // away.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    restart(c.session, c.withAutosave);
    const Rows shown = rowsFrom(0);
    // Without the hint the screen ends with the first two of these rows, the banner and a blank
    // one.
    const Rows expectedEnd = c.hint ? hintRows : Rows(hintRows.begin(), hintRows.begin() + 2);
    // The comparison below steps back from the end by this many rows, which must not go past the
    // beginning.
    ASSERT_GE(shown.size(), expectedEnd.size());
    EXPECT_EQ(Rows(shown.end() - static_cast<std::ptrdiff_t>(expectedEnd.size()), shown.end()), expectedEnd)
        << "session " << c.session << ", autosave " << c.withAutosave;
  }
}

}  // namespace
}  // namespace tundrix
