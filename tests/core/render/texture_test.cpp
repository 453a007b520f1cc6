/*
 * Checks how a texture turns draw parameters into a quad, without a real device. The quad tests
 * call BuildQuad directly and compare corners and texture coordinates. The DrawAt test runs a
 * renderer on a fake backend and inspects what reaches Draw, and the last test checks how a
 * child's parameters combine with its parent's.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "renderfakes.h"

namespace {

using namespace renderfakes;

// Draw only records its parameters, so a test can see whether DrawAt got that far and with what.
class QuadTexture : public FakeTexture {
 public:
  QuadTexture(int w, int h) : FakeTexture(Kind::Surface, w, h) {}
  void Draw(const TDrawParams& params) override {
    ++draws;
    last = params;
  }
  int draws = 0;
  TDrawParams last;
};

struct QuadCase {
  int32_t flags;
  // Subtracted from the corners under kDrawByOrigin: (10, 5) puts corner 0 at (-10, -5).
  TVec2 origin;
  TVec2 corners[4];
};

// Mirroring swaps corners and leaves the texture coordinates at 0 to 1. By origin, kDrawMirrorX
// flips about the origin, so x runs from 0 to -100; with kDrawMirrorInBox the quad stays on 0 to
// 100 and only its corner order changes.
TEST(TextureQuadTest, CornersFollowTheFlags) {
  QuadTexture texture(100, 50);
  const QuadCase cases[] = {
      {0, {}, {{-50, -25}, {50, -25}, {50, 25}, {-50, 25}}},
      {kDrawMirrorX, {}, {{50, -25}, {-50, -25}, {-50, 25}, {50, 25}}},
      {kDrawMirrorX | kDrawMirrorInBox, {}, {{50, -25}, {-50, -25}, {-50, 25}, {50, 25}}},
      {kDrawByOrigin, {}, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
      {kDrawByOrigin | kDrawMirrorX, {}, {{0, 0}, {-100, 0}, {-100, 50}, {0, 50}}},
      {kDrawByOrigin | kDrawMirrorX | kDrawMirrorInBox, {}, {{100, 0}, {0, 0}, {0, 50}, {100, 50}}},
      {kDrawByOrigin | kDrawMirrorY | kDrawMirrorInBox, {}, {{0, 50}, {100, 50}, {100, 0}, {0, 0}}},
      {kDrawByOrigin, {10, 5}, {{-10, -5}, {90, -5}, {90, 45}, {-10, 45}}},
  };
  for (const QuadCase& c : cases) {
    TDrawParams params;
    params.flags = c.flags;
    params.origin = c.origin;
    TVec2 corners[4], uv[2];
    texture.BuildQuad(params, corners, uv);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], c.corners[i]) << "flags " << c.flags << " corner " << i;
    EXPECT_EQ(uv[0], TVec2(0, 0));
    EXPECT_EQ(uv[1], TVec2(1, 1));
  }
}

TEST(TextureQuadTest, ASourceRectangleSizesTheQuadAndItsCoordinates) {
  QuadTexture texture(100, 100);
  TDrawParams params(TVec2(200, 100), 1.0f, 2.0f, kDrawSourceRect);
  params.sourceRect = TRect(10, 20, 30, 60);
  TVec2 corners[4], uv[2];
  texture.BuildQuad(params, corners, uv);
  // 20 x 40, scaled by 2 and centred on (200, 100).
  EXPECT_EQ(corners[0], TVec2(180, 60));
  EXPECT_EQ(corners[2], TVec2(220, 140));
  // The rectangle's edges over the texture's 100 pixels; the scale has no part in it.
  EXPECT_FLOAT_EQ(uv[0].x, 0.1f);
  EXPECT_FLOAT_EQ(uv[0].y, 0.2f);
  EXPECT_FLOAT_EQ(uv[1].x, 0.3f);
  EXPECT_FLOAT_EQ(uv[1].y, 0.6f);
  // Stored a quarter turn round: 40 x 20, starting one corner later.
  params = TDrawParams();
  params.flags = kDrawSourceRect | kDrawSourceTurned;
  params.sourceRect = TRect(10, 20, 30, 60);
  texture.BuildQuad(params, corners, nullptr);
  // An unturned 40 x 20 quad would start at (-20, -10); here that is corner 3.
  EXPECT_EQ(corners[0], TVec2(20, -10));
  EXPECT_EQ(corners[3], TVec2(-20, -10));
}

TEST(TextureQuadTest, DrawAtOnlyInside2dAndRotatesTheQuad) {
  SetRendererBackendFactory([] { return std::make_unique<FakeBackend>(); });
  DestroyRenderer();
  TRenderer* renderer = GetRenderer();
  QuadTexture texture(10, 10);
  // Outside BeginDraw and Begin2d the call must not reach Draw.
  texture.DrawAt(5, 5, 1, 1, 0, 0);
  EXPECT_EQ(texture.draws, 0);
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  texture.DrawAt(5, 6, 0.5f, 2.0f, float(M_PI / 2), kDrawMirrorX);
  renderer->End2d();
  renderer->EndDraw();
  // Cleaned up before the ASSERT below, which would leave the test early and let the fake backend
  // reach later tests.
  DestroyRenderer();
  SetRendererBackendFactory(nullptr);
  ASSERT_EQ(texture.draws, 1);
  EXPECT_EQ(texture.last.flags, kDrawMirrorX);
  EXPECT_EQ(texture.last.alpha, 0.5f);
  TVec2 moved = TVec2(1, 0) * texture.last.transform;  // scaled by 2, turned a quarter, at (5, 6)
  // (1, 0) scales to (2, 0), turns to (0, 2) and moves to (5, 8).
  EXPECT_NEAR(moved.x, 5.0f, 1e-5f);
  EXPECT_NEAR(moved.y, 8.0f, 1e-5f);
}

TEST(DrawParamsTest, ChildrenInheritBlendModeAndToggleMirrors) {
  TDrawParams parent(TVec2(100, 50), 0.5f, 1.0f, kDrawMirrorX | kDrawByOrigin);
  parent.blendMode = 2;
  TDrawParams child(TVec2(10, 0), 0.5f, 2.0f, kDrawMirrorX | kDrawSourceRect);
  TDrawParams combined = child.Combine(parent);
  EXPECT_EQ(combined.blendMode, 2);
  EXPECT_EQ(combined.flags, kDrawSourceRect);  // both mirrored: they cancel; the parent's other bits stay out
  EXPECT_FLOAT_EQ(combined.alpha, 0.25f);
  // The child's transform applies first: (1, 0) becomes (2, 0), then (12, 0), and the parent adds
  // (100, 50).
  EXPECT_EQ(TVec2(1, 0) * combined.transform, TVec2(112, 50));
  child.blendMode = 4;
  EXPECT_EQ(child.Combine(parent).blendMode, 4);
}

}  // namespace
