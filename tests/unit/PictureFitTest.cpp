#include "hosts/sdl/PictureFit.h"

#include <gtest/gtest.h>

namespace tundrix {
namespace {

struct FitCase {
  int windowWidth;
  int windowHeight;
  TPictureRect picture;
};

class PictureFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTest, TakesTheLargestWholeScaleThatFitsCentred) {
  const FitCase& c = GetParam();
  EXPECT_EQ(fitPicture(c.windowWidth, c.windowHeight), c.picture) << c.windowWidth << "x" << c.windowHeight;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PictureFitTest,
    ::testing::Values(
        // Exact multiples fill the window.
        FitCase{320, 180, {0, 0, 320, 180}}, FitCase{1280, 720, {0, 0, 1280, 720}},
        FitCase{1920, 1080, {0, 0, 1920, 1080}},
        // The smaller of the two scales wins; the rest is border on both sides.
        FitCase{1000, 700, {20, 80, 960, 540}}, FitCase{1366, 768, {43, 24, 1280, 720}},
        FitCase{2560, 1600, {0, 80, 2560, 1440}}, FitCase{639, 2000, {159, 910, 320, 180}},
        FitCase{3000, 359, {1340, 89, 320, 180}},
        // Smaller than the screen: shrunk by a fraction, keeping its shape.
        FitCase{160, 90, {0, 0, 160, 90}}, FitCase{200, 200, {0, 44, 200, 112}},
        FitCase{319, 50, {115, 0, 88, 50}},
        // Nothing to draw on.
        FitCase{0, 0, {0, 0, 0, 0}}, FitCase{-5, 100, {0, 50, 0, 0}}));

}  // namespace
}  // namespace tundrix
