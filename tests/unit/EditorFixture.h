#pragma once
// The editor as a test sees it: a started window on a fake platform whose
// documents folder is a fresh temporary folder, with readers of the text
// layer and ways to type lines and to tick. A test fixture derives from it
// and adds what is its own; the platform may be a subclass of FakePlatform.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "ScreenText.h"
#include "editor/Editor.h"
#include "editor/Loader.h"
#include "values/Text.h"

namespace tundrix::testing {

// The whole content of a file, byte for byte; empty if it cannot be read.
inline std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Platform = FakePlatform>
class EditorFixture : public ::testing::Test {
 protected:
  using Rows = std::vector<std::string>;

  // `seed` is the random generator's state at the start.
  explicit EditorFixture(uint32_t seed = 7) : seed_(seed) {}

  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tundrix-") + test->test_suite_name() + "-" + std::to_string(::getpid()) + "-" +
                       test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    documents = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(documents);
    // An existing program folder: a new one would receive the examples.
    std::filesystem::create_directories(documents / "Tundrix Basic");
    beforeStart(documents / "Tundrix Basic");
    platform.documents = documents.string();
    form = std::make_unique<TForm1>(platform, startOptions());
    form->FormPaint();
    editor = form->editorSystem();
    ASSERT_NE(editor, nullptr);
  }

  void TearDown() override {
    form.reset();
    std::filesystem::remove_all(documents);
  }

  // What the machine is started with, and what its folder holds before.
  virtual TStartOptions startOptions() const { return TStartOptions{.seed = seed_}; }
  virtual void beforeStart(const std::filesystem::path& /*programFolder*/) {}

  TFullscreen& screen() { return *editor->fs; }

  const TLetter& cell(int x, int y) { return screen().mapLetter[static_cast<size_t>(x + textColumns * y)]; }

  // Row y of the text layer without its trailing spaces; '?' stands for a
  // glyph outside printable ASCII.
  std::string row(int y) { return screenRow(screen(), y); }

  // The rows from `first` on, up to the cursor row.
  Rows rowsFrom(int first) {
    Rows rows;
    for (int y = first; y < screen().cursorY; ++y) rows.push_back(row(y));
    return rows;
  }

  // The line as textInput hands it over: the cursor already on the next row.
  void enter(const std::u16string& line) {
    screen().txprintnext();
    editor->executeLine(line);
  }

  // The rows of a one-line message: the typed row, an empty row, the message
  // and the empty row after it.
  static Rows messageRows(const std::string& message) { return {"", "", message, ""}; }

  // The rows a line leaves on a cleared screen; row 0 is the typed row.
  Rows rowsAfter(const std::u16string& line) {
    enter(u"CLS");
    enter(line);
    return rowsFrom(0);
  }

  void setProgram(const std::vector<std::u16string>& lines) {
    editor->store.assign(std::vector<TText>(lines.begin(), lines.end()));
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) form->Timer3Timer();
  }

  // A tick with the keys held, then one with every key let go.
  void tickWithKeys(std::initializer_list<int> keys) {
    platform.held = keys;
    tick();
    platform.held.clear();
    tick();
  }

  std::filesystem::path documents;
  Platform platform;
  std::unique_ptr<TForm1> form;
  TEditorSystem* editor = nullptr;

 private:
  uint32_t seed_;
};

}  // namespace tundrix::testing
