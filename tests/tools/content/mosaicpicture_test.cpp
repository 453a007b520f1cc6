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

// Neighbouring parts continue each other across their shared edge, while no
// two parts are alike.
TEST(MosaicPicture, NeighbouringPartsLineUpIntoOnePicture) {
  content::Look look;
  look.shape = content::Shape::kMosaic;
  look.outline = 0;  // no rim, so that the edges meet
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
  // Across column edges (parts 1 and 2, 5 and 6) and row edges (2 and 8,
  // 15 and 21) the pixels on either side are neighbours in the whole
  // picture: the step between them is like the steps beside them.
  long seam = 0, beside = 0;
  auto column = [&](const content::Image& a, const content::Image& b) {
    for (int y = 0; y < h; ++y) {
      seam += distance(a.At(w - 1, y), b.At(0, y));
      beside += distance(a.At(w - 2, y), a.At(w - 1, y)) + distance(b.At(0, y), b.At(1, y));
    }
  };
  auto row = [&](const content::Image& a, const content::Image& b) {
    for (int x = 0; x < w; ++x) {
      seam += distance(a.At(x, h - 1), b.At(x, 0));
      beside += distance(a.At(x, h - 2), a.At(x, h - 1)) + distance(b.At(x, 0), b.At(x, 1));
    }
  };
  column(parts[0], parts[1]);
  column(parts[4], parts[5]);
  row(parts[1], parts[7]);
  row(parts[14], parts[20]);
  EXPECT_LE(seam, beside + 2 * (2 * w + 2 * h)) << "seam " << seam << ", beside " << beside;
  // Part 1 laid where part 3 belongs would show a seam.
  seam = beside = 0;
  column(parts[0], parts[2]);
  EXPECT_GT(seam, beside + 2 * (2 * h));
}

}  // namespace
