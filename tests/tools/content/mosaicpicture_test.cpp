// Mosaic pictures: the parts of one landscape, each found by the number in
// its name, that line up into the whole picture again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mosaicpicture.h"
#include "picture.h"

namespace {

TEST(MosaicPicture, ThePartIsTheLastNumberOfTheName) {
  const struct {
    const char* name;
    int part;
  } cases[] = {{"graphics/mg_shuffle/mg_shuffle_mosaic_01", 1}, {"graphics/a/b_24.png", 24}, {"graphics/a/b_7", 7},
               {"graphics/a2/plain", 1},  {"graphics/a/b_000000000031", 31}, {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(content::MosaicPartNumber(c.name), c.part) << c.name;
}

// Neighbouring parts continue each other across their shared edge, inside
// their rims, while no two parts are alike.
TEST(MosaicPicture, NeighbouringPartsLineUpIntoOnePicture) {
  content::Look look;
  look.shape = content::Shape::kMosaic;
  look.outline = 2;
  look.drawsLabel = false;
  content::LabelFont font;  // no label drawn
  const int w = 50, h = 40;
  std::vector<content::Image> parts;
  for (int n = 1; n <= content::kMosaicColumns * content::kMosaicRows; ++n)
    parts.push_back(content::DrawMosaicPicture(look, "graphics/m/part_" + std::to_string(n), "", w, h, font));
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255));
    return d;
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    ASSERT_EQ(parts[i].width, w);
    ASSERT_EQ(parts[i].height, h);
    for (uint32_t pixel : parts[i].pixels) ASSERT_EQ(pixel >> 24, 255u) << "part " << i + 1 << " is opaque";
    for (size_t j = 0; j < i; ++j) EXPECT_NE(parts[i].pixels, parts[j].pixels) << i + 1 << " and " << j + 1;
  }
  // Across a column edge (parts 1 and 2) and a row edge (parts 2 and 8):
  // the pixels beside the rims lie 5 pixels apart in the whole picture.
  long across = 0, down = 0, far = 0;
  for (int y = 2; y < h - 2; ++y) {
    across += distance(parts[0].At(w - 3, y), parts[1].At(2, y));
    far += distance(parts[0].At(2, y), parts[5].At(2, y));
  }
  for (int x = 2; x < w - 2; ++x) down += distance(parts[1].At(x, h - 3), parts[7].At(x, 2));
  EXPECT_LT(across / (h - 4), 40);
  EXPECT_LT(down / (w - 4), 40);
  EXPECT_GT(far, across) << "the far end of the picture looks different";
}

}  // namespace
