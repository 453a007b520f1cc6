// Imported Collada documents drawn at 256 x 192 on the offscreen device and
// compared with expected pictures (on a half-size copy, as the model
// screenshots are): the lit triangle textured with a checker through its
// phong material, and the quad whose vertices carry only colours. The
// checker is written by the test where the container looks for it.
#include <cmath>
#include <memory>
#include <string>

#include "core/files/assetindex.h"
#include "core/models/mesh.h"
#include "core/render/effect3d.h"
#include "core/render/renderstate.h"
#include "core/render/texture.h"
#include "daedevicetest.h"
#include "support/joined.h"
#include "support/screenshot.h"

namespace {

using gfxtest::Channel;

constexpr int kShrink = 2;
constexpr uint32_t kBackground = 0xFF204020;
// The checker's texels: a light yellow and a dark blue.
constexpr uint32_t kLightTexel = Argb(255, 230, 200, 60), kDarkTexel = Argb(255, 40, 60, 170);

// The camera 3 units from the origin on the z axis, looking at it: from -z
// (x to the right) or from +z (x to the left).
TMat4 View(bool fromFront) {
  const float turn = fromFront ? 1.0f : -1.0f;
  return TMat4(turn, 0, 0, 0, 0, 1, 0, 0, 0, 0, turn, 0, 0, 0, 3, 1);
}

class DaeShot : public DaeDeviceTest {
 protected:
  DaeShot() {
    screenWidth = 256;
    screenHeight = 192;
  }
  void SetUp() override {
    DaeDeviceTest::SetUp();
    PutDocument("triangle.dae", "models/triangle.dae");
    PutDocument("colours.dae", "models/colours.dae");
    PutChecker("models/textures/check.png", kLightTexel, kDarkTexel);
    IndexAssetFolder("assets", TString());
  }
  // 2.5 units high, as wide as the screen's shape asks.
  TMat4 Projection() const {
    const float h = 1.25f, w = h * float(screenWidth) / float(screenHeight);
    return TMat4::OrthoOffCenter(-w, w, -h, h, 0.5f, 10);
  }

  // The mesh drawn with the effect (none: the renderer's 3D defaults) in a
  // 3D block under one light from the upper left, behind the camera, over
  // a dim ambient light.
  Screenshot Shoot(TMesh& mesh, const std::shared_ptr<TEffect>& effect, bool fromFront) {
    EXPECT_TRUE(renderer->BeginDraw());
    EXPECT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, kBackground, 1.0f, 0), sys::kDeviceOk);
    EXPECT_TRUE(renderer->Begin3d());
    TRenderState& scene = renderer->GetData().sceneState;
    TLight light;
    light.direction = TVec3(0.3f, -0.4f, 0.87f);
    light.diffuse = TColor(1, 1, 1, 1);
    scene.lights = {light};
    scene.ambient = TColor(0.25f, 0.25f, 0.25f, 1);
    mView = View(fromFront);
    renderer->SetViewMatrix(mView);
    renderer->SetProjectionMatrix(Projection());
    renderer->SetWorldMatrix(TMat4());
    renderer->SetEffect(effect);
    mesh.Draw();
    renderer->SetEffect(nullptr);
    renderer->End3d();
    renderer->EndDraw();
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }

  // Where a point of the plane z = 0 lands on the last shot, in pixels.
  TPoint OnScreen(float x, float y) const {
    const TVec4 clip = TVec4(TVec3(x, y, 0), 1) * (mView * Projection());
    return TPoint(int((clip.x / clip.w + 1) * 0.5f * float(screenWidth)),
                  int((1 - clip.y / clip.w) * 0.5f * float(screenHeight)));
  }
  uint32_t At(const Screenshot& shot, float x, float y) const {
    const TPoint p = OnScreen(x, y);
    return shot.At(p.x, p.y);
  }

  static bool IsBackground(uint32_t pixel) { return Near(pixel, kBackground, 4, false); }
  static std::string Expected(const char* name) {
    return Joined({QZ_TEST_SOURCE_DIR "/expected/", name, ".png"});
  }
  ShotTolerance Tolerance() const {
    const int pixels = (screenWidth / kShrink) * (screenHeight / kShrink);
    return ShotTolerance{24, pixels / 400};
  }

  TMat4 mView;
};

TEST_F(DaeShot, TheTexturedTriangleShowsTheCheckerUprightAndSharp) {
  std::shared_ptr<TContainerFile> container = TContainerFile::Get("models/triangle.dae", true);
  ASSERT_TRUE(container);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  std::shared_ptr<TMesh> mesh = container->FindMesh("Triangle");
  ASSERT_TRUE(mesh);

  std::shared_ptr<T3dEffect> effect = ImportMaterial("triangle.dae", "models/triangle", "check-material");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetTextureFilter(), 0);  // NEAREST
  EXPECT_EQ(effect->GetAddressU(), 0);       // CLAMP
  EXPECT_EQ(effect->GetAddressV(), 2);       // MIRROR
  EXPECT_EQ(effect->GetCullMode(), kCullNone);
  const std::shared_ptr<TTexture> texture = effect->GetTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetFileName(), TString("models/textures/check.png"));
  texture->EnsureLoaded();
  ASSERT_EQ(texture->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(texture->GetWidth(), 4);

  const Screenshot shot = Shoot(*mesh, effect, true);
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_FALSE(LogHas("Warning"));

  // The texture spans the square (-1, -1) to (1, 1): texel (i, j), row j
  // from the image's top, has its centre at x = (i + 0.5) / 2 - 1,
  // y = 1 - (j + 0.5) / 2. Every texel centre well inside the triangle shows
  // its own colour: yellow (more red than blue) on even texels, blue on odd.
  int seen[2] = {0, 0};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const float x = (float(i) + 0.5f) / 2 - 1, y = 1 - (float(j) + 0.5f) / 2;
      if (std::abs(x) + 0.1f > (1 - y) / 2) continue;
      const uint32_t pixel = At(shot, x, y);
      const bool light = Channel(pixel, 16) > Channel(pixel, 0);
      EXPECT_EQ(light, (i + j) % 2 == 0) << "texel " << i << ", " << j << ": 0x" << std::hex << pixel;
      ++seen[light ? 0 : 1];
    }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);

  // Point sampling: across the bottom row every pixel is one of the two lit
  // texel colours, with no blend between them.
  const uint32_t lightPixel = At(shot, -0.25f, -0.75f), darkPixel = At(shot, -0.75f, -0.75f);
  EXPECT_GT(Channel(lightPixel, 16), Channel(darkPixel, 16) + 100);
  for (int x = OnScreen(-0.85f, 0).x; x <= OnScreen(0.85f, 0).x; ++x) {
    const uint32_t pixel = shot.At(x, OnScreen(0, -0.75f).y);
    EXPECT_TRUE(Near(pixel, lightPixel, 6, false) || Near(pixel, darkPixel, 6, false)) << "x " << x;
  }

  // Outside the triangle: the background.
  for (const TVec2& outside : {TVec2(-0.9f, 0.9f), TVec2(0.9f, 0.9f), TVec2(0, -1.15f), TVec2(-0.7f, 0.2f)})
    EXPECT_TRUE(IsBackground(At(shot, outside.x, outside.y))) << outside.x << ", " << outside.y;

  EXPECT_TRUE(MatchesExpected(Shrink(shot, kShrink), Expected("triangle"), Tolerance()));
}

TEST_F(DaeShot, TheColourOnlyQuadShowsItsCornerColoursClamped) {
  std::shared_ptr<TContainerFile> container = TContainerFile::Get("models/colours.dae", true);
  ASSERT_TRUE(container);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  std::shared_ptr<TMesh> quad = container->FindMesh("Quad");
  ASSERT_TRUE(quad);
  ASSERT_TRUE(quad->GetLitVertices());
  ASSERT_EQ(quad->GetIndexCount(), 6);

  // Without an effect the renderer's 3D states cull counter-clockwise
  // faces: the document's front faces turn clockwise seen from +z.
  const Screenshot shot = Shoot(*quad, nullptr, false);
  ASSERT_FALSE(shot.pixels.empty());

  // Near each corner its own colour; the corner (2, -1, 0.5) clamped to
  // (1, 0, 0.5), a red-magenta. All are opaque, so the alpha test keeps them.
  struct Corner {
    float x, y;
    int red[2], green[2], blue[2];  // ranges of the pixel's channels
  };
  const Corner corners[] = {
      {-0.9f, -0.9f, {200, 255}, {0, 30}, {0, 30}},    // red
      {0.9f, -0.9f, {0, 30}, {200, 255}, {0, 30}},     // green
      {0.9f, 0.9f, {0, 30}, {0, 30}, {200, 255}},      // blue
      {-0.9f, 0.9f, {200, 255}, {0, 30}, {100, 160}},  // clamped
  };
  for (const Corner& corner : corners) {
    const uint32_t pixel = At(shot, corner.x, corner.y);
    const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
    EXPECT_TRUE(r >= corner.red[0] && r <= corner.red[1] && g >= corner.green[0] && g <= corner.green[1] &&
                b >= corner.blue[0] && b <= corner.blue[1])
        << "corner " << corner.x << ", " << corner.y << ": 0x" << std::hex << pixel;
  }
  EXPECT_FALSE(IsBackground(At(shot, 0, 0)));
  for (const TVec2& outside : {TVec2(0, 1.15f), TVec2(1.15f, 0), TVec2(-1.15f, -1.15f)})
    EXPECT_TRUE(IsBackground(At(shot, outside.x, outside.y))) << outside.x << ", " << outside.y;

  EXPECT_TRUE(MatchesExpected(Shrink(shot, kShrink), Expected("colours"), Tolerance()));
}

}  // namespace
