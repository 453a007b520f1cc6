// The rectangle packer: placements of the known cases, turned images, the
// order of the returned list, and that placements never overlap or leave the
// page.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/image/rectpacker.h"
#include "support/printers.h"

namespace {

using Records = std::vector<std::unique_ptr<TImageInfo>>;

// The size is handed over as a rectangle at the origin. PackImages reads it from there and writes
// the placement into the same field.
Records Sized(std::initializer_list<std::pair<int, int>> sizes) {
  Records records;
  for (auto [w, h] : sizes) {
    records.push_back(std::make_unique<TImageInfo>());
    records.back()->rect = TRect(0, 0, w, h);
  }
  return records;
}

TEST(RectPacker, KnownPagesPlaceAsExpected) {
  // Right and bottom edges are exclusive, and one column or row stays free between neighbours. In
  // 256 x 128 the second square thus starts at 101, and a third would have to end at 302, past the
  // page. In 256 x 256 the second goes below the first and the third beside it. No gap is needed
  // at the page edge, so 64 x 32 fills its page exactly.
  struct Case {
    const char* name;
    TRect page;
    std::initializer_list<std::pair<int, int>> sizes;
    unsigned placed;
    std::vector<TRect> rects;  // the list afterwards, placed ones first
  } cases[] = {
      {"100 x 100 cannot fit 64 rows", TRect(0, 0, 128, 64), {{100, 100}}, 0, {TRect(0, 0, 100, 100)}},
      {"two of three in 256 x 128", TRect(0, 0, 256, 128), {{100, 100}, {100, 100}, {100, 100}}, 2,
       {TRect(0, 0, 100, 100), TRect(101, 0, 201, 100), TRect(0, 0, 100, 100)}},
      {"three in 256 x 256", TRect(0, 0, 256, 256), {{100, 100}, {100, 100}, {100, 100}}, 3,
       {TRect(0, 0, 100, 100), TRect(0, 101, 100, 201), TRect(101, 0, 201, 100)}},
      {"exactly the page", TRect(0, 0, 64, 32), {{64, 32}}, 1, {TRect(0, 0, 64, 32)}},
      {"negative size never fits", TRect(0, 0, 64, 64), {{-5, 10}}, 0, {TRect(0, 0, -5, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records records = Sized(c.sizes);
    EXPECT_EQ(PackImages(c.page, records), c.placed);
    // Images that found no place stay in the list, so its length does not change.
    ASSERT_EQ(records.size(), c.rects.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i]->rect, c.rects[i]) << "record " << i;
      EXPECT_FALSE(records[i]->rotated);
    }
  }
}

TEST(RectPacker, AnImageMayLieTurned) {
  Records records = Sized({{30, 100}});
  // 100 rows do not fit into a page of 30, so the only way to place this image is on its side.
  ASSERT_EQ(PackImages(TRect(0, 0, 100, 30), records), 1u);
  // The rectangle holds the turned size, 100 x 30, and the flag alone tells that the image was
  // turned.
  EXPECT_EQ(records[0]->rect, TRect(0, 0, 100, 30));
  EXPECT_TRUE(records[0]->rotated);
}

TEST(RectPacker, PlacedComeFirstInTreeOrderThenFailuresLargestFirst) {
  // 280 x 4 and 300 x 5 are longer than the page in either direction and must fail; the other
  // three fit together.
  Records records = Sized({{10, 10}, {280, 4}, {200, 20}, {300, 5}, {100, 100}});
  // PackImages reorders the list, so plain pointers taken beforehand tell which record ended up
  // where. The records still own the objects.
  std::vector<TImageInfo*> original;
  for (auto& r : records) original.push_back(r.get());
  ASSERT_EQ(PackImages(TRect(0, 0, 256, 256), records), 3u);
  const std::pair<TImageInfo*, TRect> expected[] = {
      {original[2], TRect(0, 0, 200, 20)},     // the widest went first, into a 200-column strip
      {original[4], TRect(0, 21, 100, 121)},   // below it, past the gap row
      {original[0], TRect(101, 21, 111, 31)},  // beside that, past the gap column
      {original[3], TRect(0, 0, 300, 5)},      // failures: the largest first, untouched
      {original[1], TRect(0, 0, 280, 4)},
  };
  ASSERT_EQ(records.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].get(), expected[i].first) << i;
    EXPECT_EQ(records[i]->rect, expected[i].second) << i;
  }
}

TEST(RectPacker, CompareImageSizeOrdersByLongThenShortSide) {
  TImageInfo a, b;
  a.rect = TRect(0, 0, 10, 50);
  b.rect = TRect(0, 0, 60, 5);
  // The long sides decide, 50 against 60, whichever direction they lie in.
  EXPECT_TRUE(CompareImageSize(a, b));
  EXPECT_FALSE(CompareImageSize(b, a));
  b.rect = TRect(0, 0, 50, 20);
  // With equal long sides the short ones decide, 10 against 20.
  EXPECT_TRUE(CompareImageSize(a, b));
  b.rect = TRect(0, 0, 50, 10);
  // 10 x 50 and 50 x 10 count as equal, so neither comes before the other, which sorting requires
  // of a comparison.
  EXPECT_FALSE(CompareImageSize(a, b));
  EXPECT_FALSE(CompareImageSize(b, a));
}

TEST(RectPacker, RandomSetsNeverOverlapOrLeaveThePage) {
  // The fixed seed gives the same 50 sets in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Records records;
    std::vector<std::pair<int, int>> sizes;
    int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      // Sides run from 0 to 119, so images without any area take part too.
      int w = static_cast<int>(random() % 120), h = static_cast<int>(random() % 120);
      records.push_back(std::make_unique<TImageInfo>());
      records.back()->rect = TRect(0, 0, w, h);
    }
    // Keyed by the record's address, because packing changes both the order of the list and the
    // rectangles.
    std::map<TImageInfo*, std::pair<int, int>> before;
    for (auto& r : records) before[r.get()] = {r->rect.GetWidth(), r->rect.GetHeight()};
    TRect page(0, 0, 256, 256);
    unsigned placed = PackImages(page, records);
    ASSERT_EQ(records.size(), static_cast<size_t>(count));
    for (unsigned i = 0; i < placed; ++i) {
      const TImageInfo& r = *records[i];
      auto [w, h] = before[records[i].get()];
      // A turned image must have its two sides swapped, and any other must keep them.
      EXPECT_EQ(r.rect.GetWidth(), r.rotated ? h : w);
      EXPECT_EQ(r.rect.GetHeight(), r.rotated ? w : h);
      EXPECT_GE(r.rect.left, 0);
      EXPECT_GE(r.rect.top, 0);
      EXPECT_LE(r.rect.right, 256);
      EXPECT_LE(r.rect.bottom, 256);
      for (unsigned j = 0; j < i; ++j) {
        const TRect& o = records[j]->rect;
        // Two rectangles are apart when one ends at or before the start of the other along either
        // axis. Touching edges pass; the gap between neighbours is not checked here.
        bool apart = r.rect.right <= o.left || o.right <= r.rect.left || r.rect.bottom <= o.top || o.bottom <= r.rect.top;
        EXPECT_TRUE(apart) << i << " overlaps " << j;
      }
    }
    for (size_t i = placed; i < records.size(); ++i) {
      // An image that found no place keeps the rectangle it came with and is not marked as turned.
      EXPECT_EQ(records[i]->rect, TRect(0, 0, before[records[i].get()].first, before[records[i].get()].second));
      EXPECT_FALSE(records[i]->rotated);
    }
  }
}

}  // namespace
