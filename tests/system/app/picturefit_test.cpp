// The fit of the back buffer into a window of any size, and the pointer's
// way back through it.
#include <gtest/gtest.h>

#include "appprinters.h"
#include "system/app/picturefit.h"

using namespace sys::app;

namespace {

// The smaller of the two scales wins, the other side is rounded to whole pixels and the leftover
// is halved downwards. For 1066 x 600 in 1920 x 1080, 1066 * 1.8 = 1918.8 gives 1919, and the one
// spare column leaves x at 0. A window without area has an empty picture, but a back buffer
// without area takes the whole window.
TEST(PictureFit, TheBackBufferFillsTheWindowAsFarAsItsAspectAllows) {
  struct Case {
    const char* what;
    int backWidth, backHeight, windowWidth, windowHeight;
    PictureRect picture;
  } cases[] = {
      {"the game's own size", 800, 600, 800, 600, {0, 0, 800, 600}},
      {"a display of the same aspect", 800, 600, 1024, 768, {0, 0, 1024, 768}},
      {"a wider window: bars left and right", 800, 600, 1000, 500, {166, 0, 667, 500}},
      {"a taller window: bars above and below", 800, 600, 800, 800, {0, 100, 800, 600}},
      {"a smaller window", 800, 600, 400, 300, {0, 0, 400, 300}},
      {"a letterbox-widened back buffer on its display", 960, 600, 1280, 800, {0, 0, 1280, 800}},
      {"widening truncated to whole pixels", 1066, 600, 1920, 1080, {0, 0, 1919, 1080}},
      {"a one-row window", 800, 600, 3000, 1, {1499, 0, 1, 1}},
      {"a window without area", 800, 600, 0, 0, {}},
      {"a back buffer without area", 0, 0, 640, 480, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.backWidth, c.backHeight, c.windowWidth, c.windowHeight), c.picture) << c.what;
    // With stretching off, PlacePicture must agree with FitPicture in every case, the empty ones
    // included.
    EXPECT_EQ(PlacePicture(c.backWidth, c.backHeight, c.windowWidth, c.windowHeight, false), c.picture) << c.what;
  }
}

// Each axis has its own scale here: 1280 / 800 = 1.6 across and 800 / 600 = 1.33 down, so window
// point (160, 600) is back-buffer point (100, 450).
TEST(PictureFit, AStretchedPictureCoversTheWholeWindowAndThePointerMapsBackPerAxis) {
  EXPECT_EQ(PlacePicture(800, 600, 1280, 800, true), (PictureRect{0, 0, 1280, 800}));
  EXPECT_EQ(PlacePicture(800, 600, 1000, 500, true), (PictureRect{0, 0, 1000, 500}));
  // One side of zero is enough to make the picture empty.
  EXPECT_EQ(PlacePicture(800, 600, 0, 768, true), PictureRect{}) << "a window without area";
  const PictureRect picture = PlacePicture(800, 600, 1280, 800, true);
  EXPECT_EQ(WindowToBackBuffer({0, 0}, picture, 800, 600), (Point{0, 0}));
  EXPECT_EQ(WindowToBackBuffer({1279, 799}, picture, 800, 600), (Point{799, 599}));
  EXPECT_EQ(WindowToBackBuffer({640, 400}, picture, 800, 600), (Point{400, 300}));
  EXPECT_EQ(WindowToBackBuffer({160, 600}, picture, 800, 600), (Point{100, 450}));
}

TEST(PictureFit, ThePointerMapsBackToTheBackBufferPixelUnderIt) {
  const PictureRect picture = FitPicture(800, 600, 1000, 500);  // (166, 0) 667x500
  struct Case {
    const char* what;
    Point window, backBuffer;
  } cases[] = {
      {"the picture's first pixel", {166, 0}, {0, 0}},
      {"its last pixel", {832, 499}, {799, 599}},
      {"its middle", {499, 250}, {400, 300}},
      {"the left bar's last column", {165, 250}, {-1, 300}},
      {"the right bar's first column", {833, 250}, {800, 300}},
      {"the window's corner", {0, 0}, {-199, 0}},
  };
  // The expected values follow from the pixel's centre, rounded down. Column 165 gives (165.5 -
  // 166) * 800 / 667 = -0.6 and so -1; cutting towards zero would put the bar's last column on the
  // picture's column 0.
  for (const Case& c : cases) EXPECT_EQ(WindowToBackBuffer(c.window, picture, 800, 600), c.backBuffer) << c.what;

  // Placing the pointer finds the same back-buffer pixel again wherever the
  // picture is larger than the back buffer.
  for (const PictureRect& larger : {FitPicture(800, 600, 1024, 768), FitPicture(800, 600, 1920, 1080)})
    for (Point p : {Point{0, 0}, Point{1, 1}, Point{250, 150}, Point{799, 599}, Point{400, 300}})
      EXPECT_EQ(WindowToBackBuffer(BackBufferToWindow(p, larger, 800, 600), larger, 800, 600), p) << ::testing::PrintToString(larger);
  // This picture is smaller than the back buffer, so only its first pixel is checked.
  EXPECT_EQ(BackBufferToWindow({0, 0}, FitPicture(800, 600, 1000, 500), 800, 600), (Point{166, 0}));

  // Without a picture the pointer is taken as it is.
  EXPECT_EQ(WindowToBackBuffer({12, 34}, PictureRect{}, 800, 600), (Point{12, 34}));
  // Here the picture has an area but the back buffer has none, so there is no ratio to scale by.
  EXPECT_EQ(BackBufferToWindow({12, 34}, picture, 0, 0), (Point{12, 34}));
}

}  // namespace
