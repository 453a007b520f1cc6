/*
 * Checks the arithmetic that fits a game picture to a monitor: a back buffer grown to the
 * desktop's aspect, the offset that centres the picture in it, and whether a window fits on the
 * desktop.
 */
#include <gtest/gtest.h>

#include "platform/letterbox.h"
#include "support/printers.h"

namespace {

TEST(Letterbox, BackBufferAndOffset) {
  struct Case {
    int w, h, desktopW, desktopH;
    TPoint backBuffer, offset;
  } cases[] = {
      {800, 600, 1280, 800, {960, 600}, {80, 0}},   // wider monitor: widened
      {800, 600, 1024, 768, {800, 600}, {0, 0}},    // same aspect
      {800, 600, 1280, 1024, {800, 640}, {0, 20}},  // narrower monitor: taller
      {800, 600, 1920, 1080, {1066, 600}, {133, 0}},
      {800, 600, 820, 600, {800, 600}, {0, 0}},     // within 0.05 of the aspect
      {800, 600, 0, 0, {800, 600}, {0, 0}},         // no desktop size known
  };
  for (const Case& c : cases) {
    // For 1920x1080 the width becomes 600 * 1920 / 1080 = 1066, cut down from 1066.67, and the
    // offset (1066 - 800) / 2 = 133.
    TPoint size = LetterboxBackBuffer(c.w, c.h, c.desktopW, c.desktopH);
    EXPECT_EQ(size, c.backBuffer) << c.desktopW << "x" << c.desktopH;
    EXPECT_EQ(LetterboxOffset(size.x, size.y, c.w, c.h), c.offset) << c.desktopW << "x" << c.desktopH;
  }
  EXPECT_EQ(LetterboxOffset(700, 700, 800, 600), TPoint(0, 0)) << "a smaller back buffer has no offset";
}

TEST(Letterbox, WindowMustFitInsideTheDesktop) {
  EXPECT_TRUE(WindowFits(800, 600, 1024, 768, 10, 40));
  EXPECT_FALSE(WindowFits(1024, 768, 1024, 768, 0, 0)) << "an exact fit is not enough";
  // The last two arguments add to the window's size: 1000 + 30 exceeds 1024.
  EXPECT_FALSE(WindowFits(1000, 600, 1024, 768, 30, 40));
  EXPECT_FALSE(WindowFits(800, 740, 1024, 768, 10, 30));
}

}  // namespace
