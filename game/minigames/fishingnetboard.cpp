/*
 * Keeps the net's knots and ropes and decides which ropes are tangled. Build fills the knots from
 * a layout, SetKnotPosition moves one, and CheckCrossings works out the red flags that IsUntangled
 * reads. A move leaves the flags as they were, so a caller runs CheckCrossings between moving a
 * knot and asking for the result.
 */
#include "game/minigames/fishingnetboard.h"

#include <algorithm>

#include "game/shell/screens/screenconstants.h"

bool SegmentsIntersect(TVec2 p1, TVec2 p2, TVec2 p3, TVec2 p4) {
  if (p1 == p3 || p1 == p4 || p2 == p3 || p2 == p4) return false;
  if (p1.x == p2.x) p2.x += 1;
  if (p3.x == p4.x) p4.x += 1;
  const float m1 = (p2.y - p1.y) / (p2.x - p1.x);
  const float m2 = (p4.y - p3.y) / (p4.x - p3.x);
  const float b1 = p1.y - p1.x * m1;
  const float b2 = p3.y - p3.x * m2;
  float d = m1 - m2;
  if (d == 0) d = 0.1f;
  const float x = -(b1 - b2) / d;
  const float y = b1 + m1 * x;
  // Each product is negative when the lines' meeting point lies outside that segment on that axis.
  // For (0,0)-(10,10) and (0,10)-(10,0) the slopes are 1 and -1, d is 2 and the point is (5,5):
  // all four products are 25, so the segments cross.
  return (p1.x - x) * (x - p2.x) >= 0 && (p3.x - x) * (x - p4.x) >= 0 && (p1.y - y) * (y - p2.y) >= 0 &&
         (p3.y - y) * (y - p4.y) >= 0;
}

void C_FishingnetBoard::Reset() {
  mKnots.fill(Knot{});
  mKnotCount = 0;
}

void C_FishingnetBoard::Build(const FishingnetKnotSpec* layout, int32_t count) {
  Reset();
  mKnotCount = std::clamp(count, 0, kFishingnetKnotSlots);
  for (int32_t k = 0; k < mKnotCount; ++k) {
    const FishingnetKnotSpec& spec = layout[k];
    Knot& knot = mKnots[static_cast<size_t>(k)];
    knot.position = TVec2(static_cast<float>(spec.x), static_cast<float>(spec.y));
    for (size_t j = 0; j < kFishingnetRopesPerKnot; ++j) {
      // A link outside the knots in use would index past them: no rope.
      const int32_t link = spec.links[j];
      knot.links[j] = link >= 0 && link < mKnotCount ? link : -1;
      knot.shown[j] = spec.ropeShown[j] != 0 && knot.links[j] >= 0;
    }
  }
}

void C_FishingnetBoard::SetKnotPosition(int32_t index, TVec2 position) {
  if (index < 0 || index >= kFishingnetKnotSlots) return;
  mKnots[static_cast<size_t>(index)].position = position;
}

bool C_FishingnetBoard::IsLiveRope(int32_t knot, int32_t rope) const {
  return LinkOf(knot, rope) >= 0 && IsRopeShown(knot, rope);
}

void C_FishingnetBoard::CheckCrossings() {
  for (Knot& knot : mKnots) knot.red.fill(false);
  for (int32_t i = 0; i < kFishingnetKnotSlots; ++i)
    for (int32_t j = 0; j < kFishingnetRopesPerKnot; ++j) {
      if (!IsLiveRope(i, j)) continue;
      for (int32_t k = i + 1; k < kFishingnetKnotSlots; ++k)
        for (int32_t l = 0; l < kFishingnetRopesPerKnot; ++l) {
          // Two ropes to the same knot share an end. A rope that leads to the other rope's owner
          // passes this test, and SegmentsIntersect rejects it by its equal points.
          if (!IsLiveRope(k, l) || LinkOf(k, l) == LinkOf(i, j)) continue;
          if (SegmentsIntersect(GetKnot(i).position, GetKnot(LinkOf(i, j)).position, GetKnot(k).position,
                                GetKnot(LinkOf(k, l)).position)) {
            mKnots[static_cast<size_t>(i)].red[static_cast<size_t>(j)] = true;
            mKnots[static_cast<size_t>(k)].red[static_cast<size_t>(l)] = true;
          }
        }
    }
  // Has to follow the clearing above, since it adds to the same flags.
  CheckKnotOverlaps();
}

void C_FishingnetBoard::CheckKnotOverlaps() {
  for (int32_t i = 0; i < kFishingnetKnotSlots; ++i)
    for (int32_t j = i + 1; j < kFishingnetKnotSlots; ++j) {
      const TVec2 d = GetKnot(i).position - GetKnot(j).position;
      // Strictly less: offsets of 12 and 16 pixels give 144 + 256 = 400, which is not a touch.
      if (d.x * d.x + d.y * d.y < kFishingnetTouchSquared) MarkKnotRopes(i, j);
    }
}

void C_FishingnetBoard::MarkKnotRopes(int32_t a, int32_t b) {
  for (int32_t o = 0; o < kFishingnetKnotSlots; ++o)
    for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) {
      if (!IsRopeShown(o, r)) continue;
      const int32_t link = LinkOf(o, r);
      // The link is compared too because only one knot shows a rope: in the starting layout knot 3
      // shows just its rope to 4, and 0-3, 1-3 and 6-3 are found by their links.
      if (o == a || o == b || link == a || link == b) mKnots[static_cast<size_t>(o)].red[static_cast<size_t>(r)] = true;
    }
}

bool C_FishingnetBoard::IsUntangled() const {
  for (int32_t i = 0; i < kFishingnetKnotSlots; ++i)
    for (int32_t j = 0; j < kFishingnetRopesPerKnot; ++j)
      if (IsLiveRope(i, j) && IsRopeRed(i, j)) return false;
  return true;
}

TVec2 C_FishingnetBoard::ClampToDragArea(TVec2 position) {
  const TRect& area = kFishingnetBoardRect;
  return TVec2(std::clamp(position.x, static_cast<float>(area.left), static_cast<float>(area.right)),
               std::clamp(position.y, static_cast<float>(area.top), static_cast<float>(area.bottom)));
}
