// A program folder made at start-up receives the example programs and their
// data files, byte for byte; an existing folder is never touched.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FakePlatform.h"
#include "editor/Loader.h"
#include "resources/Embedded.h"

namespace tundrix {
namespace {

namespace fs = std::filesystem;

// Each test builds the editor form on a fake platform whose documents path is a new temporary
// folder, paints the form once, and reads the result back from disk. One test starts without a
// program folder and compares each installed file with its embedded bytes. The other makes the
// folder first and checks that nothing in it was replaced or added.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExamplesInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time in separate folders.
    documents = fs::temp_directory_path() / ("tundrix-examples-" + std::to_string(::getpid()));
    fs::remove_all(documents);
    fs::create_directories(documents);
    platform.documents = documents.string();
  }
  void TearDown() override { fs::remove_all(documents); }

  void start() {
    TForm1 form(platform, TStartOptions{1});
    form.FormPaint();
  }

  fs::path documents;
  testing::FakePlatform platform;
};

TEST_F(ExamplesInstallTest, ANewProgramFolderReceivesEveryExample) {
  // With an empty list the loop below would compare nothing and still pass.
  ASSERT_FALSE(exampleFiles().empty());
  start();
  const fs::path folder = documents / "Tundrix Basic";
  for (const TEmbeddedFile& file : exampleFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(contents(folder / file.name), file.bytes);
  }
  EXPECT_TRUE(fs::exists(folder / "BALL.TundrixBasic.txt"));
  EXPECT_TRUE(fs::exists(folder / "PICTURE.bmp")) << "the data files come along";
}

TEST_F(ExamplesInstallTest, AnExistingFolderIsLeftAlone) {
  const fs::path folder = documents / "Tundrix Basic";
  fs::create_directories(folder);
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
  // start().
  std::ofstream(folder / "BALL.TundrixBasic.txt") << "PRINTLINE \"MINE\"\r\n";
  start();
  EXPECT_EQ(contents(folder / "BALL.TundrixBasic.txt"), "PRINTLINE \"MINE\"\r\n");
  EXPECT_FALSE(fs::exists(folder / "TABLES.TundrixBasic.txt"));
}

}  // namespace
}  // namespace tundrix
