#pragma once
// The fishing net without its pictures: up to ten knots, each with up to four
// ropes to other knots. Every rope is listed by both its knots and shown by
// one of them. A shown rope turns red when it crosses another rope that
// shares no knot with it, or when one of its knots lies within 20 pixels of
// another knot; the net is untangled when no shown rope is red. Positions are
// the knots' top-left corners, as the crossing test has always used them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/base/mathtypes.h"

inline constexpr int32_t kFishingnetKnotSlots = 10;
inline constexpr int32_t kFishingnetRopesPerKnot = 4;
inline constexpr int32_t kFishingnetKnotCount = 7;
// Knots closer than this (squared, in pixels) tangle their ropes.
inline constexpr float kFishingnetTouchSquared = 400;

// One knot of the starting layout.
struct FishingnetKnotSpec {
  int32_t id;  // index + 1: also the value the knot paints into the click plane
  int32_t x, y;
  uint8_t disabled;
  int32_t links[kFishingnetRopesPerKnot];  // the knot at the rope's other end, -1 for none
  uint8_t ropeShown[kFishingnetRopesPerKnot];
};

// Every visit starts from this tangle: twelve ropes, 0-3, 0-4, 0-1, 1-3, 1-5,
// 1-2, 2-4, 2-5, 3-4, 4-5, 6-3 and 6-5.
inline constexpr FishingnetKnotSpec gFishingnetLayout[kFishingnetKnotCount] = {
    {1, 160, 105, 0, {3, 4, 1, -1}, {1, 1, 1, 0}},
    {2, 409, 205, 0, {0, 3, 5, 2}, {0, 1, 1, 1}},
    {3, 698, 105, 0, {1, 4, 5, -1}, {0, 1, 1, 0}},
    {4, 137, 295, 0, {0, 1, 4, 6}, {0, 0, 1, 0}},
    {5, 409, 295, 0, {0, 2, 3, 5}, {0, 0, 0, 1}},
    {6, 698, 295, 0, {4, 1, 2, 6}, {0, 0, 0, 0}},
    {7, 409, 105, 0, {3, 5, -1, -1}, {1, 1, 0, 0}},
};

// Whether the segments p1-p2 and p3-p4 cross. Segments that share an end
// never do. A vertical segment is tilted by one pixel and parallel ones are
// given a small slope difference, so those cases follow that arithmetic.
bool SegmentsIntersect(TVec2 p1, TVec2 p2, TVec2 p3, TVec2 p4);

class C_FishingnetBoard {
 public:
  struct Knot {
    TVec2 position;
    std::array<int32_t, kFishingnetRopesPerKnot> links{-1, -1, -1, -1};
    std::array<bool, kFishingnetRopesPerKnot> shown{};
    std::array<bool, kFishingnetRopesPerKnot> red{};
  };

  // No knots in use, every link -1, every rope hidden.
  void Reset();
  // The knots of the layout, in use from index 0; the rest stay empty.
  void Build(const FishingnetKnotSpec* layout, int32_t count);

  int32_t GetKnotCount() const { return mKnotCount; }
  const Knot& GetKnot(int32_t index) const { return mKnots[static_cast<size_t>(index)]; }
  // Moves a knot; the ropes keep their colours until CheckCrossings.
  void SetKnotPosition(int32_t index, TVec2 position);

  // Every rope back to normal, then crossing ropes and the ropes of knots
  // that touch turned red.
  void CheckCrossings();
  // Whether no shown rope is red.
  bool IsUntangled() const;
  // The knot a rope leads to (-1 for none).
  int32_t LinkOf(int32_t knot, int32_t rope) const { return GetKnot(knot).links[static_cast<size_t>(rope)]; }
  bool IsRopeShown(int32_t knot, int32_t rope) const { return GetKnot(knot).shown[static_cast<size_t>(rope)]; }
  bool IsRopeRed(int32_t knot, int32_t rope) const { return GetKnot(knot).red[static_cast<size_t>(rope)]; }
  // Shown ropes that lead to a knot.
  bool IsLiveRope(int32_t knot, int32_t rope) const;

  // The top-left corner a dragged knot may take: the drag area's bounds.
  static TVec2 ClampToDragArea(TVec2 position);

 private:
  void CheckKnotOverlaps();
  void MarkKnotRopes(int32_t a, int32_t b);

  std::array<Knot, kFishingnetKnotSlots> mKnots{};
  int32_t mKnotCount = 0;
};
