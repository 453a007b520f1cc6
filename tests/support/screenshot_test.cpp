// The screenshot comparison: tolerances, the pictures a failure leaves beside
// the expected one, and the refresh of the expected picture.
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/tempdir.h"

namespace {

// A 16 x 8 picture: a left half of one colour, a right half of another.
Screenshot Halves(uint32_t left, uint32_t right) {
  Screenshot shot{16, 8, std::vector<uint32_t>(16 * 8)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) shot.pixels[size_t(y * 16 + x)] = x < 8 ? left : right;
  return shot;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QZ_REFRESH_EXPECTED");
    ASSERT_TRUE(WritePngFile(expected, Halves(0xFF204060, 0xFFC0A080)));
  }
  void TearDown() override { unsetenv("QZ_REFRESH_EXPECTED"); }
  static bool Exists(const std::string& file) { return std::filesystem::exists(file); }

  TempDir dir;
  const std::string expected = dir / "shot.png";
};

TEST_F(ScreenshotTest, MatchesWithinTheTolerances) {
  Screenshot read;
  ASSERT_TRUE(ReadPngFile(expected, read));
  EXPECT_EQ(read.pixels, Halves(0xFF204060, 0xFFC0A080).pixels) << "the file keeps every pixel";

  EXPECT_TRUE(MatchesExpected(Halves(0xFF204060, 0xFFC0A080), expected, {0, 0}));
  // Every pixel of one half off by 10 in one channel.
  const Screenshot near = Halves(0xFF2A4060, 0xFFC0A080);
  EXPECT_TRUE(MatchesExpected(near, expected, {10, 0}));
  EXPECT_FALSE(MatchesExpected(near, expected, {9, 63}));
  EXPECT_TRUE(MatchesExpected(near, expected, {9, 64}));
  EXPECT_FALSE(Exists(ActualPictureFile(expected)));
  EXPECT_FALSE(Exists(DiffPictureFile(expected)));
}

TEST_F(ScreenshotTest, AChangedPictureFailsAndLeavesTheActualAndTheDifferences) {
  const Screenshot changed = Halves(0xFF204060, 0xFF000000);
  const ::testing::AssertionResult result = MatchesExpected(changed, expected, {16, 10});
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("64 pixels differ by more than 16"), std::string::npos)
      << result.message();
  EXPECT_EQ(ActualPictureFile(expected), dir / "shot.actual.png");
  EXPECT_EQ(DiffPictureFile(expected), dir / "shot.diff.png");
  Screenshot actual, diff;
  ASSERT_TRUE(ReadPngFile(dir / "shot.actual.png", actual));
  EXPECT_EQ(actual.pixels, changed.pixels);
  ASSERT_TRUE(ReadPngFile(dir / "shot.diff.png", diff));
  ASSERT_EQ(diff.width, 16);
  // The changed half in red, the rest dimmed.
  EXPECT_EQ(diff.At(12, 3), 0xFFFF0000u);
  EXPECT_NE(diff.At(3, 3), 0xFFFF0000u);

  // A picture of another size fails without a difference picture; a passing
  // run clears what a failed one left.
  EXPECT_FALSE(MatchesExpected(Shrink(changed, 2), expected, {255, 1000}));
  EXPECT_TRUE(Exists(dir / "shot.actual.png"));
  EXPECT_FALSE(Exists(dir / "shot.diff.png"));
  EXPECT_TRUE(MatchesExpected(Halves(0xFF204060, 0xFFC0A080), expected, {0, 0}));
  EXPECT_FALSE(Exists(dir / "shot.actual.png"));
  // No expected picture: a failure that names it.
  EXPECT_FALSE(MatchesExpected(changed, dir / "missing.png", {255, 1000}));
  EXPECT_TRUE(Exists(dir / "missing.actual.png"));
}

TEST_F(ScreenshotTest, RefreshRewritesTheExpectedPicture) {
  const Screenshot changed = Halves(0xFF000000, 0xFFFFFFFF);
  setenv("QZ_REFRESH_EXPECTED", "1", 1);
  EXPECT_TRUE(MatchesExpected(changed, expected, {0, 0}));
  unsetenv("QZ_REFRESH_EXPECTED");
  EXPECT_TRUE(MatchesExpected(changed, expected, {0, 0}));
}

TEST(Screenshot, ShrinkTakesTheMeanOfEachBlock) {
  Screenshot shot{5, 3, {0xFF000000, 0xFF0C0000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,  //
                         0xFF000000, 0xFF00FF00, 0xFF000010, 0xFF000020, 0xFFFFFFFF,  //
                         0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
  const Screenshot small = Shrink(shot, 2);
  ASSERT_EQ(small.width, 2);
  ASSERT_EQ(small.height, 1);
  EXPECT_EQ(small.pixels, (std::vector<uint32_t>{0xFF033F00, 0xFF00000C}));
}

}  // namespace
