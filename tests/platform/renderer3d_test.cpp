// Pixels of the back end's 3D states: lights, material and ambient, flat and
// Gouraud shading, the cull winding on the screen and in render targets, and
// toon shading through the ramp.
#include <algorithm>
#include <cmath>

#include "rendertestkit.h"

namespace {

using namespace rendertest;

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
constexpr float kPi = 3.14159265f;

TVertex Normal(float x, float y, float z, TVec3 normal, float u = 0, float v = 0) {
  TVertex vertex;
  vertex.position = TVec3(x, y, z);
  vertex.normal = normal;
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

TLitVertex Lit(float x, float y, uint32_t color) {
  TLitVertex vertex;
  vertex.position = TVec3(x, y, 0);
  vertex.color = TColor32(color);
  return vertex;
}

TLight Directional(TVec3 direction, TColor diffuse = TColor(1, 1, 1, 1)) {
  TLight light;
  light.type = TLight::kDirectional;
  light.direction = direction;
  light.diffuse = diffuse;
  return light;
}

TLight SwitchedOff() {
  TLight light;
  light.enabled = false;
  return light;
}

TMat4 Translation(float x, float y, float z) {
  TMat4 m;
  m.r[3] = TVec4(x, y, z, 1);
  return m;
}

uint32_t Byte(float channel) { return uint32_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
uint32_t Pack(float r, float g, float b) { return Argb(255, Byte(r), Byte(g), Byte(b)); }

class Renderer3dTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    effect = std::make_shared<TBasicEffect>();
    effect->Set3dDefaults();
    effect->SetCullMode(kCullNone);
  }

  // A 3D block on the back buffer, or in the target. The camera stands 5
  // units back and sees a 3.2 x 2.4 window onto z = 0, 20 pixels a unit:
  // world (x, y) lands on pixel (32 + 20x, 24 - 20y).
  template <typename Draw>
  void Scene(Draw draw, const std::shared_ptr<TTexture>& target = nullptr) {
    if (target) {
      ASSERT_TRUE(renderer->BeginRenderTarget(target));
    } else {
      ASSERT_TRUE(renderer->BeginDraw());
    }
    ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, kBlack, 1.0f, 0), sys::kDeviceOk);
    ASSERT_TRUE(renderer->Begin3d());
    renderer->SetEffect(effect);
    renderer->SetViewMatrix(Translation(0, 0, 5));
    renderer->SetProjectionMatrix(TMat4::OrthoOffCenter(-1.6f, 1.6f, -1.2f, 1.2f, 0, 10));
    draw();
    renderer->End3d();
    if (target)
      renderer->EndRenderTarget();
    else
      renderer->EndDraw();
  }

  // Drawn at once, under the wanted state as it is now.
  void Draw(int type, const TVertexSet& set) {
    renderer->DrawVertices(type, set);
    renderer->GetDrawCache().Flush();
  }

  // A quad from (-1, -0.8) to (1, 0.8), facing the camera.
  void FacingQuad() {
    const TVec3 out(0, 0, -1);
    const TVertex quad[4] = {Normal(-1, 0.8f, 0, out, 0, 0), Normal(1, 0.8f, 0, out, 1, 0),
                             Normal(1, -0.8f, 0, out, 1, 1), Normal(-1, -0.8f, 0, out, 0, 1)};
    Draw(kTriangleFan, TVertexSet(quad, 4));
  }

  std::shared_ptr<TBasicEffect> effect;
};

// ---- lights, material, ambient ------------------------------------------------

// Direct3D's lighting of a surface facing the camera: the scene's ambient
// times the material's, plus each light's diffuse times the material's at the
// angle between the normal and the light.
TEST_F(Renderer3dTest, LightsMaterialAndAmbientLightAQuad) {
  TMaterial material;
  material.diffuse = TColor(0.5f, 0.25f, 0.125f, 1);
  material.ambient = TColor(1, 1, 1, 1);
  const TColor ambient(0.25f, 0.125f, 0, 1);
  const TLight ahead = Directional(TVec3(0, 0, 1));
  const TLight slanted = Directional(TVec3(0, std::sin(kPi / 3), std::cos(kPi / 3)));  // 60 degrees off
  const TLight red = Directional(TVec3(0, 0, 1), TColor(1, 0, 0, 1));
  struct Step {
    const char* what;
    std::vector<TLight> lights;  // set at indices 0, 1, ...
    float strength[3];           // the diffuse light that reaches the quad
  };
  const Step steps[] = {
      {"ambient only", {}, {0, 0, 0}},
      {"one light ahead", {ahead}, {1, 1, 1}},
      {"the light at 60 degrees", {slanted}, {0.5f, 0.5f, 0.5f}},
      {"a red second light", {slanted, red}, {1.5f, 0.5f, 0.5f}},
      {"both switched off", {SwitchedOff(), SwitchedOff()}, {0, 0, 0}},
      {"the first on again", {ahead}, {1, 1, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Scene([&] {
      impl->SetMaterial(material);
      impl->SetAmbientColor(ambient);
      for (size_t i = 0; i < step.lights.size(); ++i) impl->SetLight(int(i), step.lights[i]);
      FacingQuad();
    });
    const uint32_t expected = Pack(ambient.red + material.diffuse.red * step.strength[0],
                                   ambient.green + material.diffuse.green * step.strength[1],
                                   ambient.blue + material.diffuse.blue * step.strength[2]);
    EXPECT_TRUE(Near(Pixel(32, 24), expected, 2, false));
    EXPECT_TRUE(Near(Pixel(2, 2), kBlack, 0, false));  // outside the quad
  }
}

// A reset makes the device forget lights, material and ambient (and the
// driver's own defaults must not show): the back end sends them again.
TEST_F(Renderer3dTest, LightsMaterialAndAmbientAreSentAgainAfterAReset) {
  TMaterial material;
  material.diffuse = TColor(0.5f, 0.5f, 0.5f, 1);
  material.ambient = TColor(1, 1, 1, 1);
  auto draw = [&] {
    impl->SetMaterial(material);
    impl->SetAmbientColor(TColor(0, 0.25f, 0, 1));
    impl->SetLight(0, Directional(TVec3(0, 0, 1), TColor(1, 0, 0, 1)));
    FacingQuad();
  };
  Scene(draw);
  const uint32_t lit = Pack(0.5f, 0.25f, 0);
  ASSERT_TRUE(Near(Pixel(32, 24), lit, 2, false));

  impl->OnDeviceEvent(4);
  ASSERT_EQ(device->Reset(params), sys::kDeviceOk);
  TDxTextureData::ChooseFormats(device.get());
  impl->OnDeviceEvent(1);
  impl->OnDeviceEvent(0);
  renderer->SetOption("initcache", "1");
  Scene(draw);
  EXPECT_TRUE(Near(Pixel(32, 24), lit, 2, false));
}

// ---- flat and Gouraud shading ---------------------------------------------------

// One triangle whose corner A faces the light and whose corners B and C are
// edge-on to it, so A is lit white and B and C stay black. Flat shading takes
// the whole triangle's colour from its first vertex, as Direct3D does.
TEST_F(Renderer3dTest, FlatShadingTakesTheFirstVertexAndGouraudBlends) {
  TMaterial white;
  white.diffuse = TColor(1, 1, 1, 1);
  const TVertex a = Normal(-1.2f, 1, 0, TVec3(0, 0, -1)), b = Normal(1.2f, 1, 0, TVec3(1, 0, 0)),
                c = Normal(-1.2f, -1, 0, TVec3(1, 0, 0));
  struct Case {
    const char* what;
    int shadeMode;
    TVertex first, second, third;
    bool flatWhite;
  };
  const Case cases[] = {
      {"flat, A first", kShadeFlat, a, b, c, true},
      {"flat, A last", kShadeFlat, b, c, a, false},  // OpenGL's own rule would take A
      {"flat, A second", kShadeFlat, c, a, b, false},
      {"Gouraud", kShadeGouraud, b, c, a, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scene([&] {
      impl->SetMaterial(white);
      impl->SetLight(0, Directional(TVec3(0, 0, 1)));
      impl->SetShadeMode(k.shadeMode);
      const TVertex triangle[3] = {k.first, k.second, k.third};
      Draw(kTriangleList, TVertexSet(triangle, 3));
    });
    // Near A (-1.1, 0.9), near B (1, 0.9), near C (-1.1, -0.8), the centroid (-0.4, 0.33).
    const uint32_t nearA = Pixel(10, 6), nearB = Pixel(52, 6), nearC = Pixel(10, 40), centre = Pixel(24, 17);
    if (k.shadeMode == kShadeFlat) {
      const uint32_t flat = k.flatWhite ? 0xFFFFFFFF : kBlack;
      for (uint32_t pixel : {nearA, nearB, nearC, centre}) EXPECT_TRUE(Near(pixel, flat, 1, false));
    } else {
      EXPECT_GT(Channel(nearA, 8), 200);
      EXPECT_LT(Channel(nearB, 8), 60);
      EXPECT_LT(Channel(nearC, 8), 60);
      EXPECT_NEAR(Channel(centre, 8), 85, 10);  // a third of the way to white
    }
  }
}

// ---- cull winding -----------------------------------------------------------------

// Corners (-1, 1), (1, 1), (-1, -1) run clockwise as seen; the mirrored triangle
// on the right runs counter-clockwise. Mode 2 culls clockwise faces and mode 3
// counter-clockwise ones, as on Direct3D, although the layer turns render
// targets upside down.
TEST_F(Renderer3dTest, CullModesDropTheWindingsDirect3DDrops) {
  const TLitVertex clockwise[3] = {Lit(-1.4f, 1, kRed), Lit(-0.2f, 1, kRed), Lit(-1.4f, -1, kRed)};
  const TLitVertex counter[3] = {Lit(1.4f, 1, kBlue), Lit(0.2f, 1, kBlue), Lit(1.4f, -1, kBlue)};
  struct Case {
    int cullMode;
    bool clockwiseShown, counterShown;
  };
  const Case cases[] = {{kCullNone, true, true}, {kCullClockwise, false, true}, {kCullCounterClockwise, true, false}};
  auto target = TTestSurface::Make(64, 48, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  for (bool inTarget : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (inTarget ? "render target" : "back buffer") << ", cull mode "
                                        << c.cullMode);
      effect->SetCullMode(c.cullMode);
      Scene(
          [&] {
            Draw(kTriangleList, TVertexSet(clockwise, 3, kVertexFormatLit));
            Draw(kTriangleList, TVertexSet(counter, 3, kVertexFormatLit));
          },
          inTarget ? target : nullptr);
      const std::vector<uint32_t> pixels = inTarget ? target->Pixels() : BackBuffer();
      auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + size_t(x)]; };
      // Inside each triangle, near its right-angled corner; the corner (-1.4, 1) is pixel (4, 4).
      EXPECT_TRUE(Near(at(6, 6), c.clockwiseShown ? kRed : kBlack, 1, false));
      EXPECT_TRUE(Near(at(57, 6), c.counterShown ? kBlue : kBlack, 1, false));
    }
  }
}

// ---- toon shading -------------------------------------------------------------------

class ToonShadingTest : public Renderer3dTest {
 protected:
  void SetUp() override {
    Renderer3dTest::SetUp();
    ASSERT_TRUE(device->Caps().toonShading);
    ramp = TTestSurface::Make(4, 1, kTextureAlpha, kRampTexels);
    picture = TTestSurface::Make(1, 1, kTextureAlpha, {Argb(255, 255, 128, 255)});
    ASSERT_NE(ramp, nullptr);
    ASSERT_NE(picture, nullptr);
    material.diffuse = TColor(1, 1, 0.5f, 1);
  }

  // Shade mode 3 with the ramp, the picture, the material and one light.
  void Toon(const TLight& light) {
    impl->SetShadeMode(kShadeToon);
    impl->SetRampTexture(ramp);
    impl->SetMaterial(material);
    impl->SetLight(0, light);
    effect->SetTexture(picture);
  }

  // The picture x material diffuse x light x the ramp's texel (never darker
  // than 0.4), with the light (1, 1, 1) unless told.
  uint32_t Expected(int texel, TColor light = TColor(1, 1, 1, 1)) const {
    const uint32_t band = kRampTexels[size_t(texel)];
    auto channel = [&](int shift, float diffuse, float lightChannel) {
      const float picture = float(Channel(kPicture, shift)) / 255.0f;
      const float ramp = std::max(float(Channel(band, shift)) / 255.0f, 0.4f);
      return picture * diffuse * lightChannel * ramp;
    };
    return Pack(channel(16, material.diffuse.red, light.red), channel(8, material.diffuse.green, light.green),
                channel(0, material.diffuse.blue, light.blue));
  }

  static constexpr uint32_t kPicture = Argb(255, 255, 128, 255);
  // Dark to lit; the darkest texel lies below the least brightness in red and green.
  inline static const std::vector<uint32_t> kRampTexels = {Argb(255, 20, 60, 120), Argb(255, 150, 110, 180),
                                                           Argb(255, 200, 160, 120), Argb(255, 255, 240, 220)};
  std::shared_ptr<TTestSurface> ramp, picture;
  TMaterial material;
};

// The brightness (the normal against the light) picks the ramp's texel: 1 its
// lit end, 0.6 its third quarter, facing away its dark end. The world matrix
// turns the normal with the quad.
TEST_F(ToonShadingTest, TheAngleToTheLightPicksTheRampsBand) {
  TMat4 turned;  // half a turn about y: the quad faces away from the camera
  turned.r[0] = TVec4(-1, 0, 0, 0);
  turned.r[2] = TVec4(0, 0, -1, 0);
  // 60 degrees about y: the normal (0, 0, -1) becomes -row 2 = (-0.87, 0, -0.5),
  // toward a light travelling along +x.
  const float s = std::sin(kPi / 3), c = std::cos(kPi / 3);
  TMat4 slanted;
  slanted.r[0] = TVec4(c, 0, -s, 0);
  slanted.r[2] = TVec4(s, 0, c, 0);
  struct Case {
    const char* what;
    TVec3 direction;
    TMat4 world;
    int texel;
  };
  const Case cases[] = {
      {"lit head-on", TVec3(0, 0, 1), TMat4(), 3},
      {"lit at brightness 0.6", TVec3(0, 0.8f, 0.6f), TMat4(), 2},
      {"lit from behind", TVec3(0, 0, -1), TMat4(), 0},
      {"turned away from the light", TVec3(0, 0, 1), turned, 0},
      {"turned toward the light behind it", TVec3(0, 0, -1), turned, 3},
      {"slanted toward a light from the left", TVec3(1, 0, 0), slanted, 3},
      {"slanted away from a light from the right", TVec3(-1, 0, 0), slanted, 0},
  };
  const TColor light(1, 1, 0.5f, 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scene([&] {
      Toon(Directional(k.direction, light));
      renderer->SetWorldMatrix(k.world);
      FacingQuad();
    });
    EXPECT_TRUE(Near(Pixel(32, 24), Expected(k.texel, light), 2, false));
    EXPECT_TRUE(Near(Pixel(40, 12), Expected(k.texel, light), 2, false));
    EXPECT_TRUE(Near(Pixel(32, 5), kBlack, 0, false));  // above the quad
  }
}

// A sphere lit from the left, moved right by its world matrix: its left side
// takes the ramp's lit end, its right side the dark end.
TEST_F(ToonShadingTest, ASphereShowsTheRampsEndsOnItsLitAndDarkSides) {
  constexpr int kStacks = 16, kSlices = 24;
  std::vector<TVertex> vertices;
  for (int stack = 0; stack <= kStacks; ++stack) {
    const float polar = kPi * float(stack) / kStacks;
    for (int slice = 0; slice <= kSlices; ++slice) {
      const float azimuth = 2 * kPi * float(slice) / kSlices;
      const TVec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      vertices.push_back(Normal(n.x, n.y, n.z, n));
    }
  }
  std::vector<uint16_t> indices;
  for (int stack = 0; stack < kStacks; ++stack) {
    for (int slice = 0; slice < kSlices; ++slice) {
      const uint16_t corner = uint16_t(stack * (kSlices + 1) + slice), below = uint16_t(corner + kSlices + 1);
      for (uint16_t index : {corner, below, uint16_t(corner + 1), uint16_t(corner + 1), below, uint16_t(below + 1)})
        indices.push_back(index);
    }
  }
  Scene([&] {
    Toon(Directional(TVec3(1, 0, 0)));
    renderer->SetWorldMatrix(Translation(0.4f, 0, 0));
    renderer->DrawIndexedVertices(kTriangleList, TVertexSet(vertices.data(), int(vertices.size())), indices.data(),
                                  int(indices.size()));
  });
  // World (-0.45, 0) faces the light at about 0.88; (1.25, 0) faces away.
  EXPECT_TRUE(Near(Pixel(23, 24), Expected(3), 2, false));
  EXPECT_TRUE(Near(Pixel(57, 24), Expected(0), 2, false));
  EXPECT_TRUE(Near(Pixel(40, 24), Expected(0), 2, false));  // the middle faces the camera, edge-on to the light
  EXPECT_TRUE(Near(Pixel(10, 24), kBlack, 0, false));       // left of the sphere
}

// The program carries the device's clip space to OpenGL's by itself: in a
// render target too, the top of the scene is row 0.
TEST_F(ToonShadingTest, ToonShadingKeepsItsPlaceInRenderTargets) {
  auto target = TTestSurface::Make(64, 48, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  for (bool inTarget : {false, true}) {
    SCOPED_TRACE(inTarget ? "render target" : "back buffer");
    Scene(
        [&] {
          Toon(Directional(TVec3(0, 0, 1)));
          renderer->SetWorldMatrix(Translation(0, 0.4f, 0));  // the quad's bottom edge at y = -0.4
          FacingQuad();
        },
        inTarget ? target : nullptr);
    const std::vector<uint32_t> pixels = inTarget ? target->Pixels() : BackBuffer();
    auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + size_t(x)]; };
    EXPECT_TRUE(Near(at(32, 2), Expected(3), 2, false));
    EXPECT_TRUE(Near(at(32, 30), Expected(3), 2, false));
    EXPECT_TRUE(Near(at(32, 34), kBlack, 0, false));
  }
}

// A ramp that has not loaded yet loads at its first draw, as a draw's picture
// does, instead of shading without its bands.
TEST_F(ToonShadingTest, ARampNotLoadedYetLoadsAtItsFirstDraw) {
  auto late = TTestSurface::Make(4, 1, kTextureAlpha);
  ASSERT_NE(late, nullptr);
  late->SetLoadState(kAssetNotLoaded);
  TTestSurface* texels = late.get();
  late->onLoad = [texels] { return texels->GetTextureData()->UploadRect(4, 1, kRampTexels.data()); };
  ramp = late;
  Scene([&] {
    Toon(Directional(TVec3(0, 0, 1)));
    FacingQuad();
  });
  EXPECT_EQ(late->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(Near(Pixel(32, 24), Expected(3), 2, false));
}

// A draw without a ramp or picture samples white on their stages, not what an
// earlier draw left there; without a light on the program gets no light.
// Afterwards the fixed-function pipeline draws again.
TEST_F(ToonShadingTest, MissingRampPictureAndLightTakeNothingFromEarlierDraws) {
  const TColor light(1, 0.5f, 1, 1);
  Scene([&] {
    Toon(Directional(TVec3(0, 0, -1), light));
    FacingQuad();
  });
  ASSERT_TRUE(Near(Pixel(32, 24), Expected(0, light), 2, false));

  Scene([&] {
    Toon(Directional(TVec3(0, 0, -1), light));
    impl->SetRampTexture(nullptr);
    effect->SetTexture(nullptr);
    FacingQuad();
  });
  EXPECT_TRUE(Near(Pixel(32, 24), Pack(material.diffuse.red * light.red, material.diffuse.green * light.green,
                                       material.diffuse.blue * light.blue),
                   2, false));

  Scene([&] {
    Toon(SwitchedOff());
    FacingQuad();
  });
  EXPECT_TRUE(Near(Pixel(32, 24), kBlack, 0, false));

  // Gouraud shading lights the quad again; a 2D quad shows its own colour.
  Scene([&] {
    Toon(Directional(TVec3(0, 0, 1)));
    impl->SetShadeMode(kShadeGouraud);
    effect->SetTexture(nullptr);
    FacingQuad();
  });
  EXPECT_TRUE(Near(Pixel(32, 24), Pack(material.diffuse.red, material.diffuse.green, material.diffuse.blue), 2,
                   false));
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  EXPECT_TRUE(Near(Pixel(5, 5), kRed, 1, false));
}

}  // namespace
