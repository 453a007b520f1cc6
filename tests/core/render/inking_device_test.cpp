// A sphere drawn by a 3D effect with an inking pass after it, on the
// offscreen device: the outline is a ring of the ink colour around the
// sphere's own colour, and follows the viewport.
#include <cmath>
#include <memory>
#include <vector>

#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "support/devicekit.h"

namespace {

constexpr uint32_t kBlue = Argb(255, 0, 0, 255), kRed = Argb(255, 255, 0, 0), kBlack = Argb(255, 0, 0, 0);

// A left-handed perspective for the 64 x 48 screen, near 1, far 100: a
// sphere of radius 1 at distance 5 shows a silhouette about 13 pixels
// round.
TMat4 Perspective() {
  const float zn = 1, zf = 100, q = zf / (zf - zn);
  return TMat4(2, 0, 0, 0, 0, 2.0f * 64 / 48, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
}

struct TSphere {
  std::vector<TVertex> vertices;
  std::vector<uint16_t> indices;
};

// Radius 1 around (0, 0, 5), normals outwards.
TSphere Sphere(int rings = 16, int segments = 32) {
  TSphere sphere;
  const float pi = 3.14159265f;
  for (int r = 0; r <= rings; ++r) {
    const float theta = pi * float(r) / float(rings);
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * pi * float(s) / float(segments);
      TVertex v;
      v.normal = TVec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      v.position = v.normal + TVec3(0, 0, 5);
      sphere.vertices.push_back(v);
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint16_t a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
      for (uint16_t i : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)}) sphere.indices.push_back(i);
    }
  return sphere;
}

class InkingDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    lit = std::make_shared<T3dEffect>();
    TMaterial glowing;
    glowing.diffuse = TColor(0, 0, 0, 1);
    glowing.emissive = TColor(0, 0, 1, 1);
    lit->SetMaterial(glowing);
    auto ink = std::make_shared<TInkingEffect>();
    ink->SetInkColor(TColor(1, 0, 0, 1));
    ink->SetLineWidth(3);
    lit->SetNextPass(ink);
  }

  void DrawSphere(const TRect& viewport) {
    const TSphere sphere = Sphere();
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
    ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, kBlack, 1.0f, 0), sys::kDeviceOk);
    renderer->SetViewport(viewport);
    ASSERT_TRUE(renderer->Begin3d());
    renderer->SetProjectionMatrix(Perspective());
    renderer->SetEffect(lit);
    renderer->DrawIndexedVertices(kTriangleList, TVertexSet(sphere.vertices.data(), int(sphere.vertices.size())),
                                  sphere.indices.data(), int(sphere.indices.size()));
    renderer->End3d();
    renderer->EndDraw();
  }

  // Walks out from the centre in sixteen directions: the sphere's colour up
  // to the ring, the ink within it (somewhere on every walk), the clear
  // colour past it. Radii in pixels.
  void ExpectRing(float cx, float cy, float inner, float outer) {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, kWidth, kHeight, pixels.data(), kWidth), sys::kDeviceOk);
    for (int k = 0; k < 16; ++k) {
      const float angle = 2 * 3.14159265f * float(k) / 16;
      bool inked = false;
      for (float r = 0; r < outer + 4; r += 0.25f) {
        const int x = int(std::floor(cx + r * std::cos(angle))), y = int(std::floor(cy + r * std::sin(angle)));
        const uint32_t pixel = pixels[size_t(y) * kWidth + size_t(x)];
        const uint32_t expected = r < inner - 1 ? kBlue : r > outer + 1 ? kBlack : pixel;
        EXPECT_TRUE(Near(pixel, expected, 8, false)) << "direction " << k << " at (" << x << ", " << y << ")";
        inked = inked || Near(pixel, kRed, 8, false);
      }
      EXPECT_TRUE(inked) << "direction " << k;
    }
  }

  std::shared_ptr<T3dEffect> lit;
};

TEST_F(InkingDeviceTest, TheOutlineRingsTheSphere) {
  DrawSphere(TRect(0, 0, kWidth, kHeight));
  // The silhouette is 13 pixels from the centre; the ring is 3 wide.
  ExpectRing(32, 24, 11.5f, 14.5f);
}

TEST_F(InkingDeviceTest, AHalfSizeViewportHalvesTheRingButNotItsWidth) {
  DrawSphere(TRect(0, 0, kWidth / 2, kHeight / 2));
  ExpectRing(16, 12, 5, 8);
  // Nothing was drawn where the full viewport had its ring.
  EXPECT_TRUE(Near(Pixel(45, 24), kBlack, 8, false));
}

}  // namespace
