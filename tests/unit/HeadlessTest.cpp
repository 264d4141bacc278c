/*
 * Checks the headless host by running small scripts and looking at what they leave behind: exit
 * status, printed text, error text, PNG and WAV files. The HeadlessRun tests pass a script file to
 * runHeadless, which makes a new start on each call, while the documents folder stays for the next
 * call in the same test. The ScriptRunnerTest tests keep one window and platform for the whole
 * test and run parsed steps on them, so held keys, the screen and the clipboard carry over from
 * one part to the next. Both fixtures work in a folder made by freshFolder and removed with the
 * test.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/Loader.h"
#include "hosts/headless/HeadlessMain.h"
#include "hosts/headless/HeadlessPlatform.h"
#include "hosts/headless/Script.h"
#include "sound/SoundChip.h"

namespace tundrix {
namespace {

// Packed as 0xRRGGBB, the form that TPng::at returns.
constexpr uint32_t black = 0x000000;
// In a program folder made by this start, the prompt is under the banner
// and the newcomer's row with the blank row after it.
constexpr size_t firstPromptRow = 16;

// A fresh folder for one test, removed afterwards.
std::filesystem::path freshFolder() {
  // Needs a running test, since current_test_info() is null outside one. The process id and both
  // test names keep test processes that run side by side out of each other's folders.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("tundrix-headless-") + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                     "-" + test->name();
  // Parameterised tests have names like Scripts/HeadlessStatus and EndsWith/0. A slash left in
  // would nest folders, and removing the returned one would leave its parents behind.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  // Process ids come round again, so a folder left by a killed run could hold a program folder and
  // change what the next start shows.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// getline drops the LF and gives no extra line after the last one, so 22 rows that each end in LF
// count as 22. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A decoded picture, three bytes a pixel, rows from the top down with no padding. The other fields
// mean something only when read is true.
struct TPng {
  bool read = false;
  bool eightBitRgb = false;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  uint32_t at(int x, int y) const {
    // x must be below width and y below height, neither negative. In a picture 1280 wide, at(2, 1)
    // starts at byte 3 * (1 * 1280 + 2) = 3846.
    const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
};

TPng readPng(const std::filesystem::path& file) {
  TPng png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return png;
  // The file's own format has to be noted before the next line replaces it with the wanted one.
  // After that, libpng converts the pixels and the difference can no longer be seen.
  png.eightBitRgb = image.format == PNG_FORMAT_RGB;
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format set above, so it is taken only now: 1280 x 720 pixels need
  // 2,764,800 bytes.
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  png.read = png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  png_image_free(&image);
  return png;
}

// ---------------------------------------------------------------- runHeadless

class HeadlessRun : public ::testing::Test {
 protected:
  struct TRun {
    int status = 0;
    std::string out;
    std::string err;
  };

  void SetUp() override { folder = freshFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  TRun run(const std::string& script) {
    const std::filesystem::path file = folder / "test.script";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before runFile reads it. Binary mode keeps its line ends as the test wrote them.
    std::ofstream(file, std::ios::binary) << script;
    return runFile(file.string());
  }

  // Takes the path as it is, so a test can name a script that cannot be read. A second call in one
  // test finds the documents folder as the first left it.
  TRun runFile(const std::string& file) {
    std::ostringstream out;
    std::ostringstream err;
    const THeadlessOptions options{file, (folder / "documents").string(), 1};
    std::filesystem::create_directories(folder / "documents");
    const int status = runHeadless(options, out, err);
    return TRun{status, out.str(), err.str()};
  }

  std::string path(const char* name) const { return (folder / name).string(); }

  std::filesystem::path folder;
};

TEST_F(HeadlessRun, ScreenPrintsTwentyTwoRowsOfFortyCharacters) {
  // No tick comes first: the banner is in the text from the start, though the picture is still
  // black then.
  const TRun result = run("screen\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = linesOf(result.out);
  ASSERT_EQ(rows.size(), 22u);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 40u) << row;
  EXPECT_EQ(rows[1].substr(0, 21), "--- TUNDRIX BASIC ---");
  EXPECT_EQ(rows[3][0], '?') << "glyph 3 is outside 32-126";
}

struct TStatusCase {
  const char* script;
  int status;
  const char* out;  // what standard output begins with
  const char* err;  // what standard error holds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TStatusCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TStatusCase& c, std::ostream* out) { *out << "'" << c.script << "'"; }

class HeadlessStatus : public HeadlessRun, public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(HeadlessStatus, EndsWith) {
  const TRun result = run(GetParam().script);
  EXPECT_EQ(result.status, GetParam().status);
  const std::string outStart = GetParam().out;
  // An empty string is a prefix of any output, so the comparison below would pass whatever was
  // printed.
  if (outStart.empty()) {
    EXPECT_EQ(result.out, "");
  } else {
    EXPECT_EQ(result.out.substr(0, outStart.size()), outStart);
  }
  EXPECT_EQ(result.err, GetParam().err);
}

// EXIT and close end the script with status 0, and the empty output shows that the screen after
// them was not carried out. A missing picture is found only when its step runs, so there the first
// screen is already out, beginning with a blank row. Blank script lines count in the line numbers.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeadlessStatus,
    ::testing::Values(
        TStatusCase{"", 0, "", ""},
        TStatusCase{"tick 3\nidle\n", 0, "", ""},
        TStatusCase{"line EXIT\nscreen\n", 0, "", ""},
        TStatusCase{"close\nscreen\n", 0, "", ""},
        TStatusCase{"tick\nclose\n", 0, "", ""},
        // Nothing runs when a later line is wrong, not even the first screen.
        TStatusCase{"screen\ntick\nkey FOO\n", 2, "", "script line 3: unknown key name 'FOO'\n"},
        TStatusCase{"screen\nclipboard never.png\nscreen\n", 2, "                                        \n",
                    "script line 2: no picture on the clipboard (Print Screen was never pressed)\n"},
        TStatusCase{"tick\n\nscreenshot /nonexistent-folder/x.png\nscreen\n", 2, "",
                    "script line 3: cannot write the picture to '/nonexistent-folder/x.png'\n"}));

TEST_F(HeadlessRun, AnUnreadableScriptIsAnError) {
  // The second path exists but is a folder, so the script has to be read, not just found, to pass
  // the check.
  for (const std::string& file : {path("missing.script"), folder.string()}) {
    const TRun result = runFile(file);
    EXPECT_EQ(result.status, 2) << file;
    EXPECT_NE(result.err.find("cannot read the script '" + file + "'"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(HeadlessRun, TheWorkFolderIsMadeInTheDocumentsFolder) {
  ASSERT_EQ(run("tick\n").status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "documents" / "Tundrix Basic"));
}

TEST_F(HeadlessRun, OnlyTheStartThatMakesTheProgramFolderWelcomesANewcomer) {
  const std::string newcomer = "NEW HERE? TYPE TUTORIAL.";
  const TRun first = run("tick\nscreen\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> firstRows = linesOf(first.out);
  ASSERT_EQ(firstRows.size(), 22u);
  // The text has 24 characters, so 16 blanks fill the row.
  EXPECT_EQ(firstRows[14], newcomer + std::string(40 - newcomer.size(), ' '));
  EXPECT_EQ(firstRows[15], std::string(40, ' '));
  EXPECT_EQ(firstRows[firstPromptRow].substr(0, 1), "_");

  // Uses the same documents folder, where the program folder now exists. Without the newcomer's
  // row and the blank one after it, the prompt moves up from row 16 to row 14.
  const TRun later = run("tick\nscreen\n");
  ASSERT_EQ(later.status, 0) << later.err;
  const std::vector<std::string> laterRows = linesOf(later.out);
  ASSERT_EQ(laterRows.size(), 22u);
  EXPECT_EQ(laterRows[14].substr(0, 1), "_") << "a later start shows the banner alone";
  EXPECT_EQ(later.out.find(newcomer), std::string::npos);
}

TEST_F(HeadlessRun, MemoryPrintsANumberBetweenBlankRows) {
  const TRun result = run("line MEMORY\nscreen\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = linesOf(result.out);
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[firstPromptRow].substr(0, 7), "MEMORY ");
  EXPECT_EQ(rows[firstPromptRow + 1], std::string(40, ' '));
  // The index of the first character that is no digit, which is also the number of leading digits.
  // For "1234" and 36 blanks it is 4, and from there on only blanks may follow.
  const size_t digits = rows[firstPromptRow + 2].find_first_not_of("0123456789");
  EXPECT_GT(digits, 0u) << rows[firstPromptRow + 2];
  EXPECT_EQ(rows[firstPromptRow + 2].find_first_not_of(' ', digits), std::string::npos) << rows[firstPromptRow + 2];
  EXPECT_EQ(rows[firstPromptRow + 3], std::string(40, ' '));
}

TEST_F(HeadlessRun, ScreenshotOfTheBannerIsTheScreenScaledByFour) {
  const TRun result = run("tick\nscreenshot " + path("banner.png") + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const TPng png = readPng(folder / "banner.png");
  ASSERT_TRUE(png.read);
  EXPECT_TRUE(png.eightBitRgb);
  ASSERT_EQ(png.width, 1280);
  ASSERT_EQ(png.height, 720);

  for (int y = 0; y < 720; y += 4) {
    for (int x = 0; x < 1280; x += 4) {
      // k walks the 4 x 4 block row by row: k = 6 is the pixel 2 to the right and 1 down. Each
      // must equal the block's top left pixel.
      for (int k = 0; k < 16; ++k) {
        ASSERT_EQ(png.at(x + k % 4, y + k / 4), png.at(x, y)) << "block at " << x << "," << y;
      }
    }
  }
  // Text row 1 ("--- TUNDRIX BASIC ---", 21 cells) starts 2 + 8 screen pixels down.
  int yellow = 0;
  // The row is 8 screen pixels high, so it covers picture rows 40 to 71; 21 cells of 8 pixels
  // cover columns 0 to 671.
  for (int y = 4 * 10; y < 4 * 18; ++y) {
    for (int x = 0; x < 4 * 8 * 21; ++x) {
      const uint32_t color = png.at(x, y);
      ASSERT_TRUE(color == colorBlue || color == colorYellow) << std::hex << color;
      yellow += color == colorYellow ? 1 : 0;
    }
  }
  // Without this, a banner row that is blue all over would pass the loop.
  EXPECT_GT(yellow, 0);
  // Screen pixel (300, 100) lies in column 37 of text row 12, away from the banner's text.
  EXPECT_EQ(png.at(4 * 300, 4 * 100), colorBlue) << "an empty cell";
}

TEST_F(HeadlessRun, BeforeTheFirstTickThePictureIsTheClearedScene) {
  ASSERT_EQ(run("screenshot " + path("start.png") + "\n").status, 0);
  const TPng png = readPng(folder / "start.png");
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.at(0, 0), black);
  EXPECT_EQ(png.at(640, 360), black);
}

TEST_F(HeadlessRun, PrintScreenPutsTheScreenOnTheClipboard) {
  const TRun result =
      run("tick\nkey PRTSCR\nscreenshot " + path("shot.png") + "\nclipboard " + path("clip.png") + "\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const TPng clip = readPng(folder / "clip.png");
  const TPng shot = readPng(folder / "shot.png");
  ASSERT_TRUE(clip.read);
  EXPECT_TRUE(clip.eightBitRgb);
  EXPECT_EQ(clip.width, 1280);
  EXPECT_EQ(clip.height, 720);
  // No tick step stands between the key and the screenshot, so the two pictures must agree in
  // every byte.
  EXPECT_EQ(clip.rgb, shot.rgb);
  EXPECT_EQ(clip.at(4 * 300, 4 * 100), colorBlue);
}

TEST_F(HeadlessRun, AMinimisedWindowTakesNoKeysUntilRestored) {
  const TRun result = run("minimize\nkey A 3\nscreen\nrestore\nkey B\nscreen\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = linesOf(result.out);
  // Two screens of 22 rows, so the second one's prompt is at row 22 + 16 = 38. "B_" there shows
  // that the A presses were dropped and did not arrive late.
  ASSERT_EQ(rows.size(), 44u);
  EXPECT_EQ(rows[firstPromptRow], "_" + std::string(39, ' '));
  EXPECT_EQ(rows[22 + firstPromptRow].substr(0, 2), "B_");
}

// ---------------------------------------------------------------- the runner

// Like the editor waiting inside a tick, lets messages through while it
// presents (the editor is busy then).
class TWaitingPlatform : public THeadlessPlatform {
 public:
  using THeadlessPlatform::THeadlessPlatform;
  void present(const uint32_t* screen) override {
    THeadlessPlatform::present(screen);
    for (int i = 0; i < messageCallsPerPresent; ++i) processMessages();
  }
  // How many script steps each presented picture may take from inside its tick. At 0 steps are
  // taken only by runSteps or by a test's own call of processMessages.
  int messageCallsPerPresent = 0;
};

// A started window on the headless machine; scripts run on it in parts, so
// that a test can look at the machine between them.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  ScriptRunnerTest() : folder(freshFolder()), platform(folder.string()), form(platform, TStartOptions{1}) {}
  ~ScriptRunnerTest() override { std::filesystem::remove_all(folder); }

  void SetUp() override {
    form.FormPaint();
    // editor() dereferences this pointer unchecked. A fatal failure here keeps the test body from
    // running.
    ASSERT_NE(form.editorSystem(), nullptr);
  }

  std::vector<TStep> steps(const char* script) {
    TParsedScript parsed = parseScript(script);
    // The message is evaluated only when the check fails, so the error holds a value whenever it
    // is dereferenced.
    EXPECT_FALSE(parsed.error) << describe(*parsed.error);
    return parsed.steps;
  }

  // Returns nothing on success, so tests assert that the result is false. The runner lives only
  // for this call, but held keys stay down on the platform for the next part. finish() is not
  // called.
  std::optional<TScriptError> runPart(const char* script) {
    TScriptRunner runner(form, platform, steps(script), out);
    runner.runSteps();
    return runner.error();
  }

  TEditorSystem& editor() { return *form.editorSystem(); }

  // Reads the letter map, not the picture or the printed screen, so glyph numbers come through
  // unchanged, without the '?' that the screen step prints for glyph 3.
  std::string row(int y) {
    std::string text;
    for (int x = 0; x < textColumns; ++x) {
      text.push_back(static_cast<char>(editor().fs->mapLetter[static_cast<size_t>(y * textColumns + x)].b));
    }
    return text;
  }

  // Members are built in this order and destroyed in reverse: platform needs the folder's path and
  // form needs platform.
  std::filesystem::path folder;
  TWaitingPlatform platform;
  TForm1 form;
  std::ostringstream out;
};

// The editor waits inside a tick (busy) and lets messages through: each call
// carries out one step.
TEST_F(ScriptRunnerTest, EachMessageCallInsideATickTakesTheNextStep) {
  TScriptRunner runner(form, platform, steps("hold A\ntick\nrelease A\ntick\nscreen"), out);
  // Set by hand to stand for a tick in progress. The three calls below take the hold, the first
  // tick and the release.
  editor().busy = true;

  platform.processMessages();
  EXPECT_TRUE(platform.keyHeld('A'));
  platform.processMessages();
  EXPECT_TRUE(editor().s.empty()) << "a nested tick does nothing";
  EXPECT_TRUE(platform.keyHeld('A'));
  platform.processMessages();
  EXPECT_FALSE(platform.keyHeld('A')) << "the release takes effect at once";

  editor().busy = false;
  // Goes on where the message calls stopped, with the second tick and the screen.
  runner.runSteps();
  EXPECT_EQ(linesOf(out.str()).size(), 22u);
  EXPECT_EQ(row(firstPromptRow).substr(0, 1), "_") << "A was never polled";
}

TEST_F(ScriptRunnerTest, TheStepAfterATickIsTakenInsideIt) {
  // The first tick's present takes the hold, so the second tick is the first that can see A down.
  platform.messageCallsPerPresent = 1;
  TScriptRunner runner(form, platform, steps("tick\nhold A\ntick"), out);
  runner.runSteps();
  EXPECT_EQ(editor().s, u"A") << "the second tick polled A";
}

TEST_F(ScriptRunnerTest, ATickStepIsSharedWithTheTicksNestedInIt) {
  platform.messageCallsPerPresent = 1;
  const int presents = platform.presentCount();
  ASSERT_FALSE(runPart("tick 3"));
  // The first tick takes the second as a nested tick, which does nothing; the
  // third runs after it.
  EXPECT_EQ(platform.presentCount(), presents + 2);
}

TEST_F(ScriptRunnerTest, WithNoStepsLeftAMessageCallLetsEveryKeyGo) {
  TScriptRunner runner(form, platform, steps("hold A\nhold SHIFT"), out);
  runner.runSteps();
  // Running out of steps does not let the keys go by itself; the next message call does.
  ASSERT_TRUE(platform.keyHeld('A'));
  platform.processMessages();
  EXPECT_FALSE(platform.keyHeld('A'));
  EXPECT_FALSE(platform.keyHeld(vk::shift));
}

TEST_F(ScriptRunnerTest, ACloseInsideATickWaitsForTheTickToReturn) {
  // The first call inside the tick takes the close. The second would take the screen if the close
  // had not ended the script.
  platform.messageCallsPerPresent = 2;
  TScriptRunner runner(form, platform, steps("tick\nclose\nscreen"), out);
  runner.runSteps();
  EXPECT_TRUE(platform.closeRequested());
  EXPECT_NE(form.editorSystem(), nullptr);
  EXPECT_EQ(out.str(), "") << "the script ended at close";
  // The window is closed only here, after the tick has returned, and the editor system goes with
  // it.
  runner.finish();
  EXPECT_EQ(form.editorSystem(), nullptr);
}

// The text clipboard: a file's lines come in with LF ends, whatever ended
// them; a picture put there later takes its place, and a text the picture's.
TEST_F(ScriptRunnerTest, TheTextClipboardHoldsAFileUntilAPictureTakesItsPlace) {
  const std::filesystem::path in = folder / "in.txt";
  // Has a CRLF, a lone CR, a lone LF and a last line with no end. Byte E9 becomes U+00E9 on the
  // clipboard and is written back as one byte.
  std::ofstream(in, std::ios::binary) << "10 PRINT 1\r\n20 END\rcaf\xE9\nlast";
  const std::string out1 = (folder / "out1.txt").string();
  const std::string out2 = (folder / "out2.txt").string();
  const std::string script = "settextclip " + in.string() + "\ntextclip " + out1 + "\nkey PRTSCR\ntextclip " + out2 +
                             "\nsettextclip " + in.string() + "\nclipboard " + (folder / "no.png").string() + "\n";
  // The error is expected from the sixth line, which asks for a picture after the text has
  // replaced it. The five steps before it have run, so their files can be checked.
  const std::optional<TScriptError> error = runPart(script.c_str());
  EXPECT_EQ(testing::fileBytes(out1), "10 PRINT 1\n20 END\ncaf\xE9\nlast");
  EXPECT_EQ(platform.clipboardText(), u"10 PRINT 1\n20 END\ncaf\u00E9\nlast");
  EXPECT_EQ(testing::fileBytes(out2), "") << "Print Screen took the text's place";
  ASSERT_TRUE(error);
  EXPECT_EQ(error->line, 6) << "the text took the picture's place";
}

TEST_F(ScriptRunnerTest, AnErrorInsideATickEndsTheScript) {
  TScriptRunner runner(form, platform, steps("hold A\nclipboard x.png\nscreen"), out);
  editor().busy = true;
  platform.processMessages();
  platform.processMessages();
  ASSERT_TRUE(runner.error().has_value());
  EXPECT_EQ(runner.error()->line, 2);
  // The error lets the keys go at once, without waiting for another message call.
  EXPECT_FALSE(platform.keyHeld('A'));
  editor().busy = false;
  runner.runSteps();
  EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, NothingIsPresentedOrQueuedWhileMinimised) {
  ASSERT_FALSE(runPart("tick"));
  const int presents = platform.presentCount();

  // A goes down while the window is minimised and is still held when the next part restores it.
  ASSERT_FALSE(runPart("minimize\nhold A\ntick 3"));
  EXPECT_FALSE(platform.deviceReady());
  EXPECT_EQ(platform.presentCount(), presents);
  EXPECT_TRUE(editor().s.empty());
  EXPECT_EQ(row(firstPromptRow).substr(0, 1), "_");

  ASSERT_FALSE(runPart("restore\ntick"));
  EXPECT_TRUE(platform.deviceReady());
  EXPECT_EQ(platform.presentCount(), presents + 1);
  EXPECT_EQ(row(firstPromptRow).substr(0, 2), "A_") << "the key held all along counts from its first poll";
}

// A long run of a program that plays must not pile its sound up unless the
// script writes it; one that does gets every tick from its start.
TEST_F(ScriptRunnerTest, OnlyAScriptThatWritesTheSoundKeepsIt) {
  // The loop never ends, so the program is still running when the next part starts.
  ASSERT_FALSE(runPart("line 0 MUSIC \"L1 CEG\"\nline 1 WHILE TRUE\nline 2 ENDWHILE\nline RUN\ntick 20"));
  EXPECT_EQ(platform.sound().sampleCount(), 0U);

  const std::string wav = (folder / "kept.wav").string();
  // The sound step comes after the ticks, yet their samples must all be kept, so keeping has to
  // begin before that step is reached.
  ASSERT_FALSE(runPart(("tick 3\nsound " + wav).c_str()));
  EXPECT_EQ(platform.sound().sampleCount(), 3U * samplesPerTick);
  const std::vector<int16_t> samples = platform.sound().samples();
  EXPECT_TRUE(std::ranges::any_of(samples, [](int16_t sample) { return sample != 0; })) << "the tune goes on";
  // A WAV header of 44 bytes, then two bytes for each 16-bit sample.
  EXPECT_EQ(std::filesystem::file_size(wav), 44U + 3U * samplesPerTick * 2);
}

TEST_F(ScriptRunnerTest, AltTabLosesTheDeviceUntilRestored) {
  // Releasing both keys and running two more ticks does not bring the device back.
  ASSERT_FALSE(runPart("hold ALT\nhold TAB\ntick\nrelease ALT\nrelease TAB\ntick 2"));
  EXPECT_FALSE(platform.deviceReady());
  ASSERT_FALSE(runPart("restore"));
  EXPECT_TRUE(platform.deviceReady());
}

TEST_F(ScriptRunnerTest, IdleRunsNoTickWhenNothingWorks) {
  const int presents = platform.presentCount();
  // idle 0 allows no tick at all and still succeeds, so having no work left counts before the
  // limit does.
  ASSERT_FALSE(runPart("idle 0\nidle"));
  EXPECT_EQ(platform.presentCount(), presents);
}

TEST_F(ScriptRunnerTest, IdleEndsWhenTheWorkEnds) {
  editor().prgRunning = true;  // Escape ends a run at its next tick
  // Had the work outlasted the two ticks, idle would have failed and ESC would not have been
  // released by its step.
  ASSERT_FALSE(runPart("hold ESC\nidle 2\nrelease ESC"));
  EXPECT_FALSE(form.working());
  EXPECT_FALSE(platform.keyHeld(vk::escape)) << "the step after idle ran";
}

TEST_F(ScriptRunnerTest, IdleFailsWhenItsTicksRunOut) {
  editor().prgRunning = true;
  editor().busy = true;  // every tick does nothing: the work never ends
  const std::optional<TScriptError> error = runPart("tick\nidle 5\nscreen");
  ASSERT_TRUE(error.has_value());
  // The error names the line of the idle step and the limit it was given; the screen after it is
  // not printed.
  EXPECT_EQ(*error, (TScriptError{2, "still working after 5 ticks"}));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace tundrix
