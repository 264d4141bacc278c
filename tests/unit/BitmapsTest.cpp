// The bitmap reader and BITMAPLOAD, on bitmap files made by the tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "instructions/BitMapper.h"
#include "instructions/Instructions.h"
#include "screen/Fullscreen320.h"
#include "values/Data.h"

namespace tundrix {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, the order bitmap headers use: 0x4D42 goes in as 0x42, 0x4D, which is
// "BM". It overwrites in place, so both bytes must already be within the file.
void put16(Bytes& file, size_t at, uint16_t value) {
  file[at] = static_cast<uint8_t>(value);
  file[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(Bytes& file, size_t at, uint32_t value) {
  // Byte i takes bits 8 * i and up, so 54 is stored as 36 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Byte positions counted from the start of the file. bitmapFile writes these fields, and tests
// patch the same ones to break a single field of a good file.
constexpr size_t widthAt = 18;
constexpr size_t heightAt = 22;
constexpr size_t bppAt = 28;
constexpr size_t offsetAt = 10;
constexpr uint8_t fillByte = 0xEE;  // in the row fill, so that reading it shows

// A 24-bit bitmap file with a 54-byte header; `stored` holds the colours
// 0xRRGGBB in file order, |width| to a row, each row filled to 4 bytes.
Bytes bitmapFile(int32_t width, int32_t height, const std::vector<uint32_t>& stored) {
  // Starting from zeros matters: header fields that are not set below, such as the compression
  // field at 30, then read as 0.
  Bytes file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  put32(file, offsetAt, 54);
  put32(file, 14, 40);
  // The cast keeps the two's complement bits, so a width of -2 is stored as 0xFFFFFFFE and a
  // signed read gives -2 again.
  put32(file, widthAt, static_cast<uint32_t>(width));
  put32(file, heightAt, static_cast<uint32_t>(height));
  put16(file, 26, 1);
  put16(file, bppAt, 24);
  // Widened to 64 bits before the sign is turned, because headerOnly passes INT32_MIN, whose
  // positive counterpart does not fit in 32 bits.
  const size_t columns = static_cast<size_t>(width < 0 ? -int64_t{width} : int64_t{width});
  // Colours go out as blue, green, red. With no stored colours the loop body is skipped, so a
  // width of 0 would reach the modulo below only if colours were given with it.
  for (size_t i = 0; i < stored.size(); ++i) {
    file.push_back(static_cast<uint8_t>(stored[i]));
    file.push_back(static_cast<uint8_t>(stored[i] >> 8));
    file.push_back(static_cast<uint8_t>(stored[i] >> 16));
    // A row has just ended. The 54 header bytes are taken off because 54 is itself no multiple of
    // 4: a row of 3 pixels has 9 bytes and gets 3 fill bytes, a row of 2 has 6 and gets 2.
    if ((i + 1) % columns == 0) {
      while ((file.size() - 54) % 4 != 0) file.push_back(fillByte);
    }
  }
  // The file's length is known only once the rows and their fill are in.
  put32(file, 2, static_cast<uint32_t>(file.size()));
  return file;
}

// A valid header for width x height with no pixel rows at all.
Bytes headerOnly(int32_t width, int32_t height) { return bitmapFile(width, height, {}); }

// Takes the file by value, so the caller's copy stays as it was and calls can be nested to patch
// several fields.
Bytes with32(Bytes file, size_t at, uint32_t value) {
  put32(file, at, value);
  return file;
}

Bytes with16(Bytes file, size_t at, uint16_t value) {
  put16(file, at, value);
  return file;
}

// Joins each blue, green, red triple to 0xRRGGBB: the bytes 56 34 12 give 0x123456. The bound is
// written as i + 2 < size because size - 2 would wrap around for empty data.
std::vector<uint32_t> colours(const TTundrixBitMap& bitmap) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < bitmap.data.size(); i += 3) {
    out.push_back(bitmap.data[i] | bitmap.data[i + 1] << 8 | static_cast<uint32_t>(bitmap.data[i + 2]) << 16);
  }
  return out;
}

constexpr uint32_t blue = 0x0000FF, green = 0x00FF00, red = 0xFF0000, white = 0xFFFFFF;

// Gives each test an empty folder of its own. The process number and the test's name in the path
// keep test processes that run side by side out of each other's files.
class BitmapFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("tundrix-bitmaps-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process number can come round again, so a folder left by a run that was cut off is cleared
    // first. remove_all does not fail when there is nothing to remove.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  // GoogleTest calls this after a failed ASSERT too, so the folder goes either way.
  void TearDown() override { std::filesystem::remove_all(folder); }

  void write(const std::string& name, const Bytes& bytes) {
    // Binary mode keeps the bytes unchanged. The stream closes when the function returns, so a
    // reader started afterwards finds the whole file.
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path folder;
};

// ---------------------------------------------------------------- the reader

struct TRowOrderCase {
  const char* name;
  int32_t width;
  int32_t height;
  // In file order, as bitmapFile takes it; `image` is what colours() must return for the bitmap
  // read from it.
  std::vector<uint32_t> stored;
  std::vector<uint32_t> image;  // top row first
};

TEST(BitMapReader, RowsComeOutTopFirstWithoutTheirFill) {
  // With a positive height the first stored row is the bottom one: blue, green is stored first, so
  // the image starts with red, white. Fill that slipped into the result would show up as 0xEE
  // bytes.
  const TRowOrderCase cases[] = {
      {"bottom-up 2 x 2", 2, 2, {blue, green, red, white}, {red, white, blue, green}},
      {"3 wide: 9 bytes a row, 3 fill bytes", 3, 2, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
      {"1 wide: 3 bytes a row, 1 fill byte", 1, 3, {1, 2, 3}, {3, 2, 1}},
      {"negative height is top-down", 2, -2, {blue, green, red, white}, {blue, green, red, white}},
      {"negative width is top-down too", -2, 2, {blue, green, red, white}, {blue, green, red, white}},
      {"both negative", -3, -2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
  };
  for (const TRowOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed ASSERT leaves the whole test, so the cases after it are not run.
    const TTundrixBitMap bitmap(bitmapFile(c.width, c.height, c.stored));
    ASSERT_EQ(bitmap.error, u"");
    EXPECT_EQ(colours(bitmap), c.image);
    // The signs only choose the row order; the head holds the plain side lengths.
    EXPECT_EQ(bitmap.head.width, std::abs(c.width));
    EXPECT_EQ(bitmap.head.height, std::abs(c.height));
    // Three bytes a pixel without fill: the 3 x 2 case must give 18, although its file is 54 + 2 *
    // 12 = 78 bytes long.
    EXPECT_EQ(bitmap.head.size, c.image.size() * 3) << "the file's own size is replaced";
  }
}

TEST(BitMapReader, TheLastRowNeedsNoFillButEveryByteOfItsPixels) {
  // 78 bytes: the header, a row of 9 + 3 and another of 9 + 3. Without the last fill 75 remain,
  // which still holds both rows' pixels; the pop_back below makes it 74 and cuts into the last
  // pixel.
  Bytes file = bitmapFile(3, 2, {1, 2, 3, 4, 5, 6});
  file.erase(file.end() - 3, file.end());  // the last stored row's fill
  EXPECT_EQ(TTundrixBitMap(file).error, u"");
  file.pop_back();
  const TTundrixBitMap shortFile(file);
  EXPECT_EQ(shortFile.error, TTundrixBitMap::cannotOpen);
  EXPECT_TRUE(shortFile.data.empty());
}

TEST(BitMapReader, PixelsAreReadFromTheHeadersOffset) {
  Bytes file = bitmapFile(1, 1, {red});
  // Moves the only pixel from 54 to 62. A reader that took the pixels to follow the header
  // directly would return 0x090909 instead of red.
  file.insert(file.begin() + 54, {9, 9, 9, 9, 9, 9, 9, 9});
  put32(file, offsetAt, 62);
  const TTundrixBitMap bitmap(file);
  ASSERT_EQ(bitmap.error, u"");
  EXPECT_EQ(colours(bitmap), std::vector<uint32_t>{red});
}

struct TRefusalCase {
  const char* name;
  Bytes file;
  const char16_t* error;
};

TEST(BitMapReader, RefusesWhatItCannotRead) {
  // 70 bytes: the header and two rows of 6 pixel bytes and 2 fill bytes. Most cases below spoil
  // one field of it, so that the refusal can be tied to that field.
  const Bytes good = bitmapFile(2, 2, {blue, green, red, white});
  // The lengths 34 and 35 lie on either side of the shortest header accepted. Offset 57 is exact
  // too: the rows need 8 + 6 = 14 bytes, the last one without fill, and 70 - 57 leaves 13. Where
  // two things are wrong at once, as with "BA" and 32 bits, the expected error fixes which check
  // comes first.
  const TRefusalCase cases[] = {
      {"34 bytes", Bytes(good.begin(), good.begin() + 34), TTundrixBitMap::invalidFile},
      {"empty", Bytes(), TTundrixBitMap::invalidFile},
      {"35 bytes: a header but no rows", Bytes(good.begin(), good.begin() + 35), TTundrixBitMap::cannotOpen},
      {"no rows after a whole header", headerOnly(2, 2), TTundrixBitMap::cannotOpen},
      {"not BM", with16(good, 0, 0x4D42 + 1), TTundrixBitMap::notABitmap},
      {"BM checked before the format", with16(with16(good, 0, 0x4142), bppAt, 32), TTundrixBitMap::notABitmap},
      {"32 bits", with16(good, bppAt, 32), TTundrixBitMap::unsupported},
      {"8 bits", with16(good, bppAt, 8), TTundrixBitMap::unsupported},
      {"compressed", with32(good, 30, 1), TTundrixBitMap::unsupported},
      {"two planes", with16(good, 26, 2), TTundrixBitMap::unsupported},
      {"width 0", with32(good, widthAt, 0), TTundrixBitMap::tooLarge},
      {"height 0", with32(good, heightAt, 0), TTundrixBitMap::tooLarge},
      {"1281 x 1", headerOnly(1281, 1), TTundrixBitMap::tooLarge},
      {"1 x 1281", headerOnly(1, 1281), TTundrixBitMap::tooLarge},
      {"-1281 x 1", headerOnly(-1281, 1), TTundrixBitMap::tooLarge},
      {"smallest width", headerOnly(INT32_MIN, 1), TTundrixBitMap::tooLarge},
      {"smallest height", headerOnly(1, INT32_MIN), TTundrixBitMap::tooLarge},
      {"largest width", headerOnly(INT32_MAX, 1), TTundrixBitMap::tooLarge},
      // 65536 x 65536 x 3 wraps to 0 in 32 bits; the sides refuse it first.
      {"size wrapping to 0", headerOnly(65536, 65536), TTundrixBitMap::tooLarge},
      {"offset beyond the file", with32(good, offsetAt, 0xFFFFFFFF), TTundrixBitMap::cannotOpen},
      {"the last row one byte short of its pixels", with32(good, offsetAt, 57), TTundrixBitMap::cannotOpen},
      {"1280 x 1280 claimed, 2 x 2 stored", with32(with32(good, widthAt, 1280), heightAt, 1280),
       TTundrixBitMap::cannotOpen},
  };
  for (const TRefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TTundrixBitMap bitmap(c.file);
    EXPECT_EQ(bitmap.error, c.error);
    // A refused file must not leave part of a picture behind.
    EXPECT_TRUE(bitmap.data.empty());
  }
}

TEST(BitMapReader, TheLargestBitmapLoads) {
  // A negative height stores the top row first, and 1280 * 3 = 3840 is a multiple of 4, so there
  // is no fill. The file's pixel bytes and the reader's data therefore run in the same order.
  Bytes file = headerOnly(1280, -1280);
  file.resize(file.size() + 1280 * 1280 * 3, 0x11);
  // A last byte unlike the rest shows that the reader got to the very end.
  file[file.size() - 1] = 0x77;
  const TTundrixBitMap bitmap(file);
  ASSERT_EQ(bitmap.error, u"");
  ASSERT_EQ(bitmap.data.size(), 1280u * 1280u * 3u);
  EXPECT_EQ(bitmap.data.back(), 0x77);
}

TEST_F(BitmapFolder, TheFileIsNameDotBmpInTheFolder) {
  write("PIC.bmp", bitmapFile(1, 1, {red}));
  // A second bitmap in another colour, so that taking just some file from the folder would be
  // noticed.
  write("other.bmp", bitmapFile(1, 1, {green}));
  EXPECT_EQ(colours(TTundrixBitMap(folder, u"PIC")), std::vector<uint32_t>{red});
  EXPECT_EQ(TTundrixBitMap(folder, u"PICT").error, TTundrixBitMap::notFound);
  // The ending is added to the name given, so this asks for PIC.bmp.bmp.
  EXPECT_EQ(TTundrixBitMap(folder, u"PIC.bmp").error, TTundrixBitMap::notFound);
}

TEST_F(BitmapFolder, ANameDifferingOnlyInCaseIsFound) {
  // Needs a file system that tells case apart; elsewhere the second write would replace this file.
  // PIC has no exact match and fits both names when case is ignored, so the last check also fixes
  // which of the two is taken.
  write("Pic.BMP", bitmapFile(1, 1, {red}));
  write("pic.bmp", bitmapFile(1, 1, {green}));
  EXPECT_EQ(colours(TTundrixBitMap(folder, u"pic")), std::vector<uint32_t>{green}) << "the exact name first";
  EXPECT_EQ(colours(TTundrixBitMap(folder, u"PIC")), std::vector<uint32_t>{red});
}

TEST_F(BitmapFolder, FilesThatAreNoBitmapsAreRefused) {
  write("small.bmp", Bytes(34, 'B'));
  std::filesystem::create_directory(folder / "dir.bmp");
  // The link exists but its target does not, and that counts as not found, not as an invalid file.
  std::filesystem::create_symlink(folder / "gone.bin", folder / "dangling.bmp");
  // A plain open of a FIFO for reading waits until somebody opens it for writing. Nobody does
  // here, so a reader that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
  EXPECT_EQ(TTundrixBitMap(folder, u"small").error, TTundrixBitMap::invalidFile);
  EXPECT_EQ(TTundrixBitMap(folder, u"dir").error, TTundrixBitMap::invalidFile);
  EXPECT_EQ(TTundrixBitMap(folder, u"dangling").error, TTundrixBitMap::notFound);
  EXPECT_EQ(TTundrixBitMap(folder, u"pipe").error, TTundrixBitMap::invalidFile) << "and it does not block";
}

TEST_F(BitmapFolder, AnUnreadableFileCannotBeOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write("locked.bmp", bitmapFile(1, 1, {red}));
  // The folder can still be removed afterwards: deleting a file depends on the rights of its
  // directory, not on those of the file.
  std::filesystem::permissions(folder / "locked.bmp", std::filesystem::perms::none);
  EXPECT_EQ(TTundrixBitMap(folder, u"locked").error, TTundrixBitMap::cannotOpen);
}

// ---------------------------------------------------------------- BITMAPLOAD

class BitmapLoad : public BitmapFolder {
 protected:
  // The base class goes first because it sets and creates the folder that the program is then
  // pointed to.
  void SetUp() override {
    BitmapFolder::SetUp();
    data.workFolder = folder;
  }

  // Puts a new variable in place of one with the same name. An ARRAY linked to the old one loses
  // its link, so tests call linkArray again after it.
  void put(const char16_t* name, TVariable v) { data.vars.put(name, std::move(v)); }
  // Gives nullptr for a name that is not declared. Many checks use the result directly, so they
  // rely on the variable being there.
  TVariable* var(const char16_t* name) { return data.vars.find(name); }
  // ARRAY = name, as the assignment from a variable makes it.
  void linkArray(const char16_t* name) { data.vars.put(u"ARRAY", data.vars.copyOf(name)); }

  // Sets FILENAME only; ARRAY must have been linked before.
  void load(const char16_t* filename) {
    put(u"FILENAME", TVariable(TText(filename)));
    run();
  }
  // 12 is the program line that the expected messages end with.
  void run() { makeSimpleInstruction(TKind::kBITMAPLOAD, 12, data, fs)->run(); }

  std::vector<int64_t> elements(const char16_t* name) {
    std::vector<int64_t> out;
    // -999 marks an element that is not an integer. No colour is negative, so it cannot be
    // mistaken for a pixel.
    for (const TValue& e : var(name)->a) out.push_back(e.group == groupInteger ? e.d1 : -999);
    return out;
  }

  // Declared before `fs`, which is built on it: members are made in this order and destroyed in
  // reverse.
  testing::FakePlatform platform;
  TFullscreen fs{platform};
  TProgramData data;
};

TEST_F(BitmapLoad, FillsTheArrayBehindArrayAndSetsWidthAndResult) {
  write("PIC.bmp", bitmapFile(2, 2, {blue, green, red, white}));
  put(u"PIC", TVariable(TText(u"old")));
  // An old size and a current index other than 0, so that the checks below can tell a fresh array
  // from leftovers.
  var(u"PIC")->dimArray(7);
  var(u"PIC")->d1 = 5;
  linkArray(u"PIC");
  load(u"PIC");
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(elements(u"PIC"), (std::vector<int64_t>{0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}));
  EXPECT_TRUE(var(u"PIC")->dim);
  EXPECT_EQ(var(u"PIC")->d1, 0) << "the current index starts again";
  EXPECT_EQ(var(u"PIC")->group, groupText) << "the holder's own group stays";
  EXPECT_EQ(var(u"WIDTH")->getGroup(), groupInteger);
  EXPECT_EQ(var(u"WIDTH")->toInt(), 2);
  EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
  // RESULT is the number of pixels, 2 * 2, and not a mere sign of success.
  EXPECT_EQ(var(u"RESULT")->toInt(), 4);
}

TEST_F(BitmapLoad, AFailureLeavesArrayAndWidthAndGivesResultZero) {
  write("BAD.bmp", with16(bitmapFile(1, 1, {red}), bppAt, 32));
  write("SHORT.bmp", Bytes(34, 0));
  struct Case {
    const char16_t* filename;
    const char16_t* error;
  };
  // No file exists under the first five names either, yet they do not give "not found": the name
  // is checked before the folder is searched.
  const Case cases[] = {
      {u"MY_PIC", u"INVALID FILENAME."},
      {u"PIC.BMP", u"INVALID FILENAME."},
      {u"", u"INVALID FILENAME."},
      {u"..", u"INVALID FILENAME."},
      {u"P\u00C4", u"INVALID FILENAME."},
      {u"NOPE", u"BITMAP FILE NOT FOUND."},
      {u"SHORT", u"INVALID BITMAP FILE."},
      {u"BAD", u"UNSUPPORTED BITMAP FORMAT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.filename));
    // A message from the case before must not pass for this one's.
    data.runerror.clear();
    put(u"PIC", TVariable(int64_t{5}));
    var(u"PIC")->dimArrayZero(3);
    linkArray(u"PIC");
    // WIDTH gets a value no load here would give, and RESULT a text, so that the checks show WIDTH
    // untouched and RESULT replaced by an integer.
    put(u"WIDTH", TVariable(int64_t{77}));
    put(u"RESULT", TVariable(TText(u"before")));
    load(c.filename);
    EXPECT_EQ(data.runerror, c.error) << "with no line suffix";
    EXPECT_EQ(elements(u"PIC"), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(var(u"WIDTH")->toInt(), 77);
    EXPECT_EQ(var(u"RESULT")->getGroup(), groupInteger);
    EXPECT_EQ(var(u"RESULT")->toInt(), 0);
  }
}

// Only a missing file gets the row after the message that names the line
// and the file looked for.
TEST_F(BitmapLoad, AMissingFileIsNamedWithItsLineOnARowOfItsOwn) {
  write("SHORT.bmp", Bytes(34, 0));
  const struct {
    const char16_t* filename;
    const char16_t* row;
  } cases[] = {
      {u"NOPE", u"LINE 12: NO FILE CALLED NOPE.bmp."},
      {u"SHORT", u""},
      {u"MY_PIC", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.filename));
    data.runerror.clear();
    // The row from NOPE must not be there when SHORT expects an empty one.
    data.runerrorRow.clear();
    put(u"PIC", TVariable(int64_t{5}));
    linkArray(u"PIC");
    load(c.filename);
    EXPECT_FALSE(data.runerror.empty());
    EXPECT_EQ(data.runerrorRow, c.row);
  }
}

TEST_F(BitmapLoad, ArrayMustLinkToALiveVariable) {
  write("PIC.bmp", bitmapFile(1, 1, {red}));
  put(u"ARRAY", TVariable(int64_t{1}));  // a literal: no sender
  load(u"PIC");
  EXPECT_EQ(data.runerror, u"ARRAY requires a variable instead of a value. Line 12.");
  EXPECT_EQ(var(u"RESULT")->toInt(), 0);

  data.runerror.clear();
  put(u"PIC", TVariable(int64_t{1}));
  linkArray(u"PIC");
  // ARRAY is tied to the variable itself and not to its name, so a new PIC does not bring the link
  // back, and it must not be turned into an array.
  put(u"PIC", TVariable(int64_t{2}));  // the linked variable is replaced
  load(u"PIC");
  EXPECT_EQ(data.runerror, u"ARRAY requires a variable instead of a value. Line 12.");
  EXPECT_FALSE(var(u"PIC")->dim);
}

TEST_F(BitmapLoad, TheArrayMayBeTheVariableUnderWidth) {
  write("PIC.bmp", bitmapFile(3, 1, {1, 2, 3}));
  put(u"WIDTH", TVariable(int64_t{0}));
  // The load writes to one variable twice. If WIDTH were put first, the variable behind ARRAY
  // would be gone, as in the test above, and there would be nothing to fill.
  linkArray(u"WIDTH");
  load(u"PIC");
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(var(u"WIDTH")->toInt(), 3) << "WIDTH is replaced after the array was filled";
  EXPECT_EQ(var(u"RESULT")->toInt(), 3);
}

TEST_F(BitmapLoad, MissingVariablesAreReportedInOrder) {
  // run() and not load(), which would declare FILENAME.
  run();
  EXPECT_EQ(data.runerror, u"FILENAME not declared. Line 12.");
  data.runerror.clear();
  put(u"FILENAME", TVariable(TText(u"PIC")));
  run();
  EXPECT_EQ(data.runerror, u"ARRAY not declared. Line 12.");
  EXPECT_EQ(var(u"RESULT"), nullptr) << "nothing is set before both are read";
}

TEST_F(BitmapLoad, TheLargestBitmapFillsOneElementAPixel) {
  Bytes file = headerOnly(1280, 1280);
  file.resize(file.size() + 1280 * 1280 * 3, 0);
  // The top image row is stored last: its first pixel's bytes.
  const size_t topLeft = 54 + 1279u * 1280u * 3u;
  // Blue, green, red: 01 02 03 must come out as 0x030201 in element 0. The row starts at 54 + 1279
  // * 3840 = 4911414.
  file[topLeft] = 0x01;
  file[topLeft + 1] = 0x02;
  file[topLeft + 2] = 0x03;
  write("BIG.bmp", file);
  put(u"PIC", TVariable(int64_t{0}));
  linkArray(u"PIC");
  load(u"BIG");
  ASSERT_EQ(data.runerror, u"");
  EXPECT_EQ(var(u"RESULT")->toInt(), 1638400);
  ASSERT_EQ(var(u"PIC")->a.size(), 1638400u);
  EXPECT_EQ(var(u"PIC")->a[0].d1, 0x030201);
  EXPECT_EQ(var(u"PIC")->a[1].d1, 0);
}

// ---------------------------------------------------------------- BITMAPSAVE and SCREENCAPTURE

class BitmapSave : public BitmapLoad {
 protected:
  // Builds the array in a variable and links ARRAY to it last, because the put at the start would
  // break an earlier link.
  void pixelArray(const char16_t* name, const std::vector<TValue>& values) {
    put(name, TVariable(int64_t{0}));
    var(name)->a.refill(values);
    var(name)->becomeArrayHolder();
    linkArray(name);
  }
  void pixelArray(const char16_t* name, const std::vector<int64_t>& colours) {
    std::vector<TValue> values;
    for (const int64_t c : colours) values.emplace_back(c);
    pixelArray(name, values);
  }
  // ARRAY must already be linked, usually by pixelArray. FILENAME and WIDTH are replaced here.
  void save(const char16_t* filename, int64_t width) {
    put(u"FILENAME", TVariable(TText(filename)));
    put(u"WIDTH", TVariable(width));
    runKind(TKind::kBITMAPSAVE);
  }
  void capture() { runKind(TKind::kSCREENCAPTURE); }
  void runKind(TKind kind) { makeSimpleInstruction(kind, 12, data, fs)->run(); }
  // BITMAPLOAD of the file into BACK.
  std::vector<int64_t> loadBack(const char16_t* filename) {
    // BACK is separate from the saved array, so the two can be compared. Afterwards ARRAY is
    // linked to BACK, and FILENAME, WIDTH and RESULT are those of the load; a test that goes on
    // with its own array must link it again.
    put(u"BACK", TVariable(int64_t{0}));
    linkArray(u"BACK");
    load(filename);
    EXPECT_EQ(data.runerror, u"");
    return elements(u"BACK");
  }
  bool exists(const std::string& name) { return std::filesystem::exists(folder / name); }
};

TEST_F(BitmapSave, BitmapLoadReadsBackExactlyWhatWasSaved) {
  std::vector<int64_t> widest(1280), tallest(1280);
  // Element 1 is 0x010203, with three different bytes, so swapped colour parts would show. The
  // modulo keeps the later products within 24 bits: element 256 is 0x020300.
  for (size_t i = 0; i < widest.size(); ++i) widest[i] = tallest[i] = static_cast<int64_t>(i * 0x010203 % 0x1000000);
  const struct {
    const char* name;
    std::vector<int64_t> colours;
    int64_t width;
  } cases[] = {
      {"one pixel", {0x123456}, 1},
      {"rows of 3: 9 bytes and 3 fill bytes", {1, 2, 3, 0xFFFFFF, 0, 0x808080}, 3},
      {"rows of 2: 6 bytes and 2 fill bytes", {red, green, blue, white, 0x010101, 0xFEFEFE}, 2},
      {"rows of 4: no fill", {1, 2, 3, 4, 5, 6, 7, 8}, 4},
      {"the widest row", widest, 1280},
      {"the tallest column", tallest, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.runerror.clear();
    pixelArray(u"PIC", c.colours);
    // A value other than 1, so that the 1 checked below must come from the save.
    put(u"RESULT", TVariable(int64_t{7}));
    save(u"PIC", c.width);
    ASSERT_EQ(data.runerror, u"");
    EXPECT_EQ(var(u"RESULT")->toInt(), 1);
    // Rounds up to a multiple of 4: 3 pixels give (9 + 3) / 4 * 4 = 12 and 2 give (6 + 3) / 4 * 4
    // = 8. The last row's fill is written as well, so six pixels in rows of 3 make a file of 54 +
    // 24 = 78 bytes.
    const size_t bytesARow = (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(std::filesystem::file_size(folder / "PIC.bmp"), 54 + bytesARow * (c.colours.size() / c.width));
    EXPECT_EQ(loadBack(u"PIC"), c.colours);
    EXPECT_EQ(var(u"WIDTH")->toInt(), c.width);
  }
}

// An element is the colour ARRAYDRAW would draw for it; what ARRAYDRAW leaves
// undrawn (a negative element) is black, and only the colour's 24 bits count.
TEST_F(BitmapSave, EachElementIsSavedAsTheColourArrayDrawTakesItFor) {
  // Elements 0, 2 and 8 are checked against fixed colours at the end; the text, real and boolean
  // ones only against what ARRAYDRAW makes of them. 0x7F123456 must lose its top byte and give
  // 0x123456.
  const std::vector<TValue> values = {TValue(int64_t{-1}),          TValue(int64_t{-0x123456}),
                                      TValue(int64_t{0x7F123456}),  TValue(int64_t{0x1FFFFFFFF}),
                                      TValue(TText(u"255")),        TValue(TText(u"RED")),
                                      TValue(3.9),                  TValue(true),
                                      TValue(int64_t{0xABCDEF})};
  pixelArray(u"PIC", values);
  save(u"PIC", 3);
  ASSERT_EQ(data.runerror, u"");
  const std::vector<int64_t> back = loadBack(u"PIC");

  fs.switchMode(1);
  // A pixel that ARRAYDRAW skips keeps this 0, which is the black expected from the file.
  fs.mapGraphics.fill(0);
  // loadBack left ARRAY linked to BACK. Without this line ARRAYDRAW would draw the colours just
  // loaded, and the comparison would only test them against themselves.
  linkArray(u"PIC");
  put(u"X", TVariable(int64_t{0}));
  put(u"Y", TVariable(int64_t{0}));
  put(u"WIDTH", TVariable(int64_t{3}));
  runKind(TKind::kARRAYDRAW);
  ASSERT_EQ(data.runerror, u"");
  ASSERT_EQ(back.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    // Turns an element's index into its place on the screen: with rows of 3, element 5 is in row
    // 1, column 2, at screenWidth + 2.
    const uint32_t drawn = fs.mapGraphics[(i / 3) * screenWidth + i % 3];
    EXPECT_EQ(back[i], int64_t{drawn & 0xFFFFFF});
  }
  EXPECT_EQ(back[0], 0) << "undrawn is black";
  EXPECT_EQ(back[2], 0x123456);
  EXPECT_EQ(back[8], 0xABCDEF);
}

TEST_F(BitmapSave, WhatBitmapLoadCouldNotReadBackStopsTheRunAndWritesNothing) {
  // Each `arrange` sets up ARRAY when its turn comes, since the cases share one set of variables.
  // Several are chosen so that a single rule refuses them: 1281 elements divide evenly by both
  // 1281 and 1, which leaves the size limit, and 2 elements divide evenly by -2, so the row check
  // alone would not stop that width.
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char16_t* filename;
    int64_t width;
    const char16_t* error;
  } cases[] = {
      {"a name with a dot", [&] { pixelArray(u"PIC", std::vector<int64_t>{1}); }, u"PIC.BMP", 1,
       u"INVALID FILENAME."},
      {"an empty name", [&] { pixelArray(u"PIC", std::vector<int64_t>{1}); }, u"", 1, u"INVALID FILENAME."},
      {"a literal", [&] { put(u"ARRAY", TVariable(int64_t{3})); }, u"PIC", 1,
       u"ARRAY for BITMAPSAVE must contain an array."},
      {"a scalar", [&] { put(u"PIC", TVariable(int64_t{3})), linkArray(u"PIC"); }, u"PIC", 1,
       u"ARRAY for BITMAPSAVE must contain an array."},
      {"no pixels (0 x 0)", [&] { pixelArray(u"PIC", std::vector<int64_t>{}); }, u"PIC", 1,
       u"ARRAY for BITMAPSAVE holds no pixels."},
      {"WIDTH 0", [&] { pixelArray(u"PIC", std::vector<int64_t>{1, 2}); }, u"PIC", 0,
       u"WIDTH for BITMAPSAVE must be at least 1."},
      {"WIDTH below 0", [&] { pixelArray(u"PIC", std::vector<int64_t>{1, 2}); }, u"PIC", -2,
       u"WIDTH for BITMAPSAVE must be at least 1."},
      {"WIDTH whose low 32 bits are 0", [&] { pixelArray(u"PIC", std::vector<int64_t>{1}); }, u"PIC",
       int64_t{1} << 32, u"WIDTH for BITMAPSAVE must be at least 1."},
      {"a short last row", [&] { pixelArray(u"PIC", std::vector<int64_t>{1, 2, 3, 4, 5}); }, u"PIC", 2,
       u"ARRAY for BITMAPSAVE must hold whole rows of WIDTH."},
      {"WIDTH above the array", [&] { pixelArray(u"PIC", std::vector<int64_t>{1, 2}); }, u"PIC", 3,
       u"ARRAY for BITMAPSAVE must hold whole rows of WIDTH."},
      {"1281 wide", [&] { pixelArray(u"PIC", std::vector<int64_t>(1281, 0)); }, u"PIC", 1281,
       u"BITMAP TOO LARGE."},
      {"1281 tall", [&] { pixelArray(u"PIC", std::vector<int64_t>(1281, 0)); }, u"PIC", 1, u"BITMAP TOO LARGE."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.runerror.clear();
    c.arrange();
    put(u"RESULT", TVariable(TText(u"before")));
    save(c.filename, c.width);
    EXPECT_EQ(data.runerror, c.error) << "with no line suffix, as ARRAYDRAW's and BITMAPLOAD's";
    EXPECT_EQ(var(u"RESULT")->toInt(), 0);
    // Holds for the whole loop because no case may write; one file from an earlier case would fail
    // the later ones too.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no file, no temporary file";
  }
}

TEST_F(BitmapSave, MissingVariablesAreReportedInOrder) {
  runKind(TKind::kBITMAPSAVE);
  EXPECT_EQ(data.runerror, u"FILENAME not declared. Line 12.");
  const struct {
    const char16_t* name;
    const char16_t* next;
  } steps[] = {{u"FILENAME", u"ARRAY not declared. Line 12."}, {u"ARRAY", u"WIDTH not declared. Line 12."}};
  for (const auto& step : steps) {
    data.runerror.clear();
    // A text is enough even for ARRAY: the message must move on to WIDTH, so all three names are
    // looked up before any value is judged.
    put(step.name, TVariable(TText(u"PIC")));
    runKind(TKind::kBITMAPSAVE);
    EXPECT_EQ(data.runerror, step.next);
  }
  EXPECT_EQ(var(u"RESULT"), nullptr) << "nothing is set before all three are read";
}

// A write that fails does not stop the run: RESULT is 0 and TEXT says why,
// in SAVE's words; a file saved before stays whole.
TEST_F(BitmapSave, AFailedWriteGivesResultZeroAndTheReasonInText) {
  // One pixel makes OLD.bmp 54 + 4 = 58 bytes long. The failing saves below use two pixels in a
  // row, which would make 62, so an overwritten file would show in its size.
  pixelArray(u"PIC", std::vector<int64_t>{red});
  save(u"OLD", 1);
  ASSERT_EQ(var(u"RESULT")->toInt(), 1);
  const auto old = std::filesystem::file_size(folder / "OLD.bmp");
  std::filesystem::create_directory(folder / "DIR.bmp");
  const struct {
    const char* name;
    std::filesystem::path workFolder;
    const char16_t* filename;
    const char16_t* reason;
  } cases[] = {
      {"a folder of that name", folder, u"DIR", u"NAME IS A FOLDER."},
      {"no program folder", folder / "GONE", u"OLD", u"NO SUCH FILE OR DIRECTORY."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.workFolder = c.workFolder;
    pixelArray(u"PIC", std::vector<int64_t>{red, green});
    put(u"TEXT", TVariable(TText(u"before")));
    save(c.filename, 2);
    EXPECT_EQ(data.runerror, u"");
    EXPECT_EQ(var(u"RESULT")->toInt(), 0);
    EXPECT_EQ(var(u"TEXT")->toStr(), c.reason);
  }
  EXPECT_EQ(std::filesystem::file_size(folder / "OLD.bmp"), old);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "DIR.bmp"));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  // The two are OLD.bmp and DIR.bmp.
  EXPECT_EQ(entries, 2u) << "no temporary file is left";

  // The last case left the program pointed at GONE.
  data.workFolder = folder;
  put(u"TEXT", TVariable(TText(u"kept")));
  save(u"NEW", 1);
  EXPECT_EQ(var(u"RESULT")->toInt(), 1);
  EXPECT_EQ(var(u"TEXT")->toStr(), u"kept") << "a save that works leaves TEXT alone";
}

// Drops the top 8 bits, leaving the 0xRRGGBB form that array elements have, in the map's own
// order.
std::vector<int64_t> asElements(const TPixelMap& map) {
  std::vector<int64_t> out;
  for (const uint32_t p : map) out.push_back(int64_t{p & 0xFFFFFF});
  return out;
}

// SCREENCAPTURE takes the picture as the screen shows it once the
// instruction is done, in either mode; while SCREENHIDE holds the screen,
// the picture frozen there.
TEST_F(BitmapSave, ScreenCaptureTakesThePictureShown) {
  fs.switchMode(0);
  fs.txprint(u"HELLO");
  fs.mapLetter[1].bck = red;  // as COLORXY colours a cell, drawn at the next presentation
  put(u"SHOT", TVariable(int64_t{0}));
  linkArray(u"SHOT");
  capture();
  ASSERT_EQ(data.runerror, u"");
  // Presented only after the capture, so that the capture cannot lean on a picture that was
  // already up to date.
  fs.displayEngine();
  EXPECT_EQ(elements(u"SHOT"), asElements(fs.pixels())) << "the text as the next presentation shows it";
  EXPECT_EQ(var(u"WIDTH")->toInt(), 320);
  EXPECT_EQ(var(u"SHOT")->a.size(), 57600u);

  fs.switchMode(1);
  // The largest product, 57599 * 77, stays below 0x1000000, so all pixels differ and a shifted or
  // repeated one would be seen.
  for (size_t i = 0; i < fs.mapGraphics.size(); ++i) fs.mapGraphics[i] = static_cast<uint32_t>(i * 77 % 0x1000000);
  const TPixelMap drawn = fs.mapGraphics;
  linkArray(u"SHOT");
  capture();
  EXPECT_EQ(elements(u"SHOT"), asElements(drawn)) << "graphics drawn in this slice are shown after it";

  // Brings the drawn picture to the screen before it is held. The red fill after it changes the
  // map only, so any red screen in the capture would mean it was read from the wrong place.
  fs.displayEngine();
  const TPixelMap frozen = fs.pixels();
  fs.offscreen = true;
  fs.mapGraphics.fill(red);
  linkArray(u"SHOT");
  capture();
  EXPECT_EQ(elements(u"SHOT"), asElements(frozen)) << "SCREENHIDE's frozen picture";
}

// What SCREENCAPTURE takes, BITMAPSAVE writes and BITMAPLOAD reads back is
// the same picture, and ARRAYDRAW draws it back as it was.
TEST_F(BitmapSave, ACapturedScreenRoundTripsThroughABitmapAndArrayDraw) {
  fs.switchMode(1);
  // The factor is odd, so its products modulo 0x1000000 do not repeat: each of the 57600 pixels
  // has its own colour.
  for (size_t i = 0; i < fs.mapGraphics.size(); ++i) fs.mapGraphics[i] = static_cast<uint32_t>(i * 0x9E3779 % 0x1000000);
  const TPixelMap drawn = fs.mapGraphics;
  put(u"SHOT", TVariable(int64_t{0}));
  linkArray(u"SHOT");
  capture();
  // Only FILENAME is set. WIDTH comes from the capture and is what BITMAPSAVE must cut the rows
  // by; save() would put its own value there.
  put(u"FILENAME", TVariable(TText(u"SHOT")));
  runKind(TKind::kBITMAPSAVE);
  ASSERT_EQ(data.runerror, u"");
  ASSERT_EQ(var(u"RESULT")->toInt(), 1);
  EXPECT_EQ(loadBack(u"SHOT"), asElements(drawn));

  // Without clearing it, the map would still hold the drawn picture and the last check would pass
  // even if nothing were drawn. WIDTH is the one loaded from the file.
  fs.mapGraphics.fill(0);
  linkArray(u"BACK");
  put(u"X", TVariable(int64_t{0}));
  put(u"Y", TVariable(int64_t{0}));
  runKind(TKind::kARRAYDRAW);
  EXPECT_EQ(fs.mapGraphics, drawn);
}

TEST_F(BitmapSave, ScreenCaptureNeedsAVariableBehindArray) {
  capture();
  EXPECT_EQ(data.runerror, u"ARRAY not declared. Line 12.");
  data.runerror.clear();
  put(u"ARRAY", TVariable(int64_t{1}));
  // A value the capture would not give, to show that the refusal comes before WIDTH is set.
  put(u"WIDTH", TVariable(int64_t{5}));
  capture();
  EXPECT_EQ(data.runerror, u"ARRAY requires a variable instead of a value. Line 12.");
  EXPECT_EQ(var(u"WIDTH")->toInt(), 5);
}

}  // namespace
}  // namespace tundrix
