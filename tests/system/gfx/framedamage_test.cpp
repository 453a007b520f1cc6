// The damage between two frames holds every pixel where their pictures can
// differ: outside it each pixel is reached by the same calls in the same
// order in both frames. It stays a few rectangles and leaves alone what did
// not change.
#include "system/gfx/framedamage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sys::gfx {
namespace {

CallMark Mark(uint64_t id, Rect reach) { return CallMark{Digest{id, ~id}, reach}; }

bool Covers(const Damage& damage, int x, int y) {
  for (const Rect& r : damage.Rects())
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The calls of a frame that reach the pixel, in their order.
std::vector<const CallMark*> Reaching(const std::vector<CallMark>& frame, int x, int y) {
  std::vector<const CallMark*> reaching;
  for (const CallMark& mark : frame)
    if (x >= mark.reach.left && x < mark.reach.right && y >= mark.reach.top && y < mark.reach.bottom)
      reaching.push_back(&mark);
  return reaching;
}

bool SameCalls(const std::vector<const CallMark*>& a, const std::vector<const CallMark*>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(*a[i] == *b[i])) return false;
  return true;
}

// Every pixel of a w x h target that the damage leaves out gets the same
// calls in both frames; false names the first that does not.
::testing::AssertionResult HoldsEveryChange(const std::vector<CallMark>& was, const std::vector<CallMark>& now,
                                            const Damage& damage, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!Covers(damage, x, y) && !SameCalls(Reaching(was, x, y), Reaching(now, x, y)))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside the damage";
  return ::testing::AssertionSuccess();
}

struct Case {
  std::string name;
  std::vector<CallMark> was, now;
  int64_t most;  // pixels the damage may cover
};

TEST(FrameDamage, HoldsWhatChangedWhereItWasAndWhereItIsAndLittleElse) {
  const Rect whole{0, 0, 200, 100};
  const CallMark clear = Mark(1, whole), background = Mark(2, whole);
  const CallMark a = Mark(3, {10, 10, 30, 30}), b = Mark(4, {100, 50, 120, 70}), c = Mark(5, {170, 80, 190, 90});
  const CallMark aMoved = Mark(6, {14, 12, 34, 32}), bRecoloured = Mark(7, b.reach);
  const std::vector<Case> cases = {
      {"the same calls", {clear, background, a, b, c}, {clear, background, a, b, c}, 0},
      {"one moved", {clear, background, a, b, c}, {clear, background, aMoved, b, c}, 24 * 22},
      {"one changed in place", {clear, background, a, b, c}, {clear, background, a, bRecoloured, c}, 400},
      {"one put in", {clear, background, a, c}, {clear, background, a, b, c}, 400},
      {"one taken out", {clear, background, a, b, c}, {clear, background, a, c}, 400},
      {"the first taken out", {clear, background, a, b, c}, {clear, background, b, c}, 400},
      {"two swapped", {clear, background, a, b, c}, {clear, background, b, a, c}, 800},
      {"one put in, one taken out", {clear, background, a, b}, {clear, background, b, c}, 600},
      {"the background changed", {clear, background, a}, {clear, Mark(8, whole), a}, 200 * 100},
      {"nothing drawn now", {clear, a}, {}, 200 * 100},
  };
  for (const Case& test : cases) {
    Damage damage;
    FindDamage(test.was, test.now, damage);
    EXPECT_TRUE(HoldsEveryChange(test.was, test.now, damage, 200, 100)) << test.name;
    EXPECT_LE(damage.Pixels(), test.most) << test.name;
    EXPECT_EQ(damage.Empty(), test.most == 0) << test.name;
  }
}

// Frames of many calls, a few of them changed, put in, taken out or moved
// from one frame to the next, some the same call drawn twice.
TEST(FrameDamage, EveryPixelOutsideTheDamageGetsTheSameCalls) {
  std::mt19937 random(20240611);
  constexpr int kWidth = 256, kHeight = 160;
  auto someRect = [&] {
    const int x = int(random() % kWidth), y = int(random() % kHeight);
    return Rect{x, y, x + 1 + int(random() % 24), y + 1 + int(random() % 18)};
  };
  uint64_t nextId = 10;
  int64_t damaged = 0, pixels = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<CallMark> was{Mark(1, {0, 0, kWidth, kHeight})};
    const int count = 1 + int(random() % 40);
    for (int i = 0; i < count; ++i) was.push_back(random() % 8 == 0 && was.size() > 1 ? was.back() : Mark(nextId++, someRect()));
    std::vector<CallMark> now;
    for (const CallMark& mark : was) {
      switch (random() % 24) {
        case 0: break;                                             // taken out
        case 1: now.push_back(Mark(nextId++, someRect())); [[fallthrough]];  // put in before it
        default: now.push_back(mark); break;
        case 2: now.push_back(Mark(nextId++, mark.reach)); break;  // changed in place
        case 3: now.push_back(Mark(nextId++, someRect())); break;  // moved
      }
    }
    if (random() % 4 == 0 && now.size() > 3) std::swap(now[1], now[2]);
    Damage damage;
    FindDamage(was, now, damage);
    ASSERT_TRUE(HoldsEveryChange(was, now, damage, kWidth, kHeight)) << "round " << round;
    EXPECT_LE(damage.Rects().size(), Damage::kMostRects);
    damaged += damage.Pixels();
    pixels += kWidth * kHeight;
  }
  // A few calls in forty change: most of the picture stays.
  EXPECT_LT(damaged, pixels / 3) << damaged << " of " << pixels;
}

TEST(FrameDamage, RectanglesThatMeetBecomeOneAndManyBecomeAFew) {
  Damage damage;
  damage.Add({0, 0, 10, 10});
  damage.Add({5, 5, 15, 15});
  ASSERT_EQ(damage.Rects().size(), 1u) << "close and overlapping";
  damage.Add({300, 300, 310, 310});
  EXPECT_EQ(damage.Rects().size(), 2u) << "far apart";
  damage.Add({});
  EXPECT_EQ(damage.Rects().size(), 2u) << "an empty rectangle adds nothing";
  // A grid of small squares far apart: more than the most kept.
  Damage grid;
  std::vector<Rect> squares;
  for (int i = 0; i < 30; ++i) squares.push_back(Rect{(i % 6) * 200, (i / 6) * 200, (i % 6) * 200 + 8, (i / 6) * 200 + 8});
  for (const Rect& square : squares) grid.Add(square);
  EXPECT_LE(grid.Rects().size(), Damage::kMostRects);
  for (const Rect& square : squares)
    for (int y = square.top; y < square.bottom; ++y)
      for (int x = square.left; x < square.right; ++x) ASSERT_TRUE(Covers(grid, x, y)) << x << ", " << y;
}

}  // namespace
}  // namespace sys::gfx
