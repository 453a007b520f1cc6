// Blending, the stage-0 colour and alpha rules, and the alpha test, checked
// on known colours in a render target (which keeps alpha).
#include "tests/system/gfx/gfxfixture.h"

namespace gfxtest {
namespace {

class BlendTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    target = MakeTarget(8, 8);
    ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  }

  // The engine's blend modes 0..6 in the device's terms, with its colour- and
  // alpha-write switches expressed through the factors.
  void ApplyBlendMode(int mode, bool colorWrite, bool alphaWrite) {
    Blend keepOrWrite[2] = {alphaWrite ? Blend::One : Blend::Zero, alphaWrite ? Blend::Zero : Blend::One};
    auto separate = [&](Blend srcAlpha, Blend destAlpha) {
      Set(RenderState::SeparateAlphaBlendEnable, 1);
      Set(RenderState::SrcBlendAlpha, uint32_t(srcAlpha));
      Set(RenderState::DestBlendAlpha, uint32_t(destAlpha));
    };
    auto factors = [&](Blend src, Blend dest) {
      Set(RenderState::SrcBlend, uint32_t(src));
      Set(RenderState::DestBlend, uint32_t(dest));
    };
    Set(RenderState::AlphaBlendEnable, 1);
    Set(RenderState::SeparateAlphaBlendEnable, 0);
    if (!colorWrite) {
      separate(keepOrWrite[0], keepOrWrite[1]);
      factors(Blend::Zero, Blend::One);
      return;
    }
    switch (mode) {
      case 0: factors(Blend::SrcAlpha, Blend::InvSrcAlpha); break;
      case 1: Set(RenderState::AlphaBlendEnable, 0); break;
      case 2: factors(Blend::SrcAlpha, Blend::One); break;
      case 3: factors(Blend::Zero, Blend::InvSrcColor); break;
      case 4: factors(Blend::Zero, Blend::SrcColor); break;
      case 5:
        separate(keepOrWrite[0], keepOrWrite[1]);
        factors(Blend::One, Blend::Zero);
        break;
      case 6:
        if (alphaWrite) separate(Blend::SrcAlphaSat, Blend::DestAlpha);
        else separate(Blend::Zero, Blend::One);
        factors(Blend::SrcAlpha, Blend::InvSrcAlpha);
        break;
    }
  }

  // Stage 0 alpha: the constant 1 in modes 1 and 3, the texture's alone in 5,
  // texture x vertex otherwise.
  void ApplyStageAlpha(int mode) {
    if (mode == 1 || mode == 3) Stage(TextureOp::Modulate, TextureOp::SelectArg1, TextureArg::Factor);
    else if (mode == 5) Stage(TextureOp::Modulate, TextureOp::SelectArg1, TextureArg::Texture);
    else Stage(TextureOp::Modulate, TextureOp::Modulate, TextureArg::Texture);
  }

  uint32_t TargetPixel(int x, int y) { return Read(*target)[size_t(y) * 8 + x]; }

  std::shared_ptr<Texture> target;
};

constexpr uint32_t kSource = Argb(128, 200, 100, 50);
constexpr uint32_t kDest = Argb(200, 40, 80, 160);

TEST_F(BlendTest, EachBlendModeOnKnownColours) {
  struct Case {
    int mode;
    bool colorWrite, alphaWrite;
    uint32_t expected;
  };
  // Source alpha 128/255 except in modes 1 and 3, where it is forced to 1.
  const Case cases[] = {
      {0, true, false, Argb(164, 120, 90, 105)},  // s·a + d·(1 − a), alpha likewise
      {0, true, true, Argb(164, 120, 90, 105)},   // alpha write has no say here
      {1, true, false, Argb(255, 200, 100, 50)},  // copied, alpha 1
      {2, true, false, Argb(255, 140, 130, 185)}, // s·a + d, alpha saturates
      {3, true, false, Argb(0, 9, 49, 129)},      // d·(1 − s); alpha d·(1 − 1)
      {4, true, false, Argb(100, 31, 31, 31)},    // d·s
      {5, true, true, Argb(128, 200, 100, 50)},   // replaced, alpha written
      {5, true, false, Argb(200, 200, 100, 50)},  // replaced, alpha kept
      {6, true, true, Argb(255, 120, 90, 105)},   // alpha: 1·a + d·d
      {6, true, false, Argb(200, 120, 90, 105)},  // alpha kept
      {0, false, true, Argb(128, 40, 80, 160)},   // colour kept, alpha written
      {1, false, false, Argb(200, 40, 80, 160)},  // nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " colour " << c.colorWrite << " alpha " << c.alphaWrite);
    Clear(kDest);
    ApplyBlendMode(c.mode, c.colorWrite, c.alphaWrite);
    ApplyStageAlpha(c.mode);
    DrawRect(0, 0, 8, 8, kSource);
    EXPECT_TRUE(Near(TargetPixel(3, 3), c.expected));
  }
}

TEST_F(BlendTest, StageZeroColourAndAlphaRulesWithAndWithoutTexture) {
  auto texture = Filled(1, 1, {Argb(128, 255, 128, 0)});
  Set(RenderState::AlphaBlendEnable, 0);
  const uint32_t vertex = Argb(64, 128, 255, 255);
  struct Case {
    bool textured;
    TextureOp alphaOp;
    TextureArg alphaArg;
    uint32_t expected;
  };
  const Case cases[] = {
      {true, TextureOp::Modulate, TextureArg::Texture, Argb(32, 128, 128, 0)},     // texture x vertex
      {true, TextureOp::SelectArg1, TextureArg::Texture, Argb(128, 128, 128, 0)},  // texture alone
      {true, TextureOp::SelectArg1, TextureArg::Factor, Argb(255, 128, 128, 0)},   // forced opaque
      {false, TextureOp::Modulate, TextureArg::Texture, vertex},                   // the vertex colour
      {false, TextureOp::SelectArg1, TextureArg::Texture, vertex},                 // and its alpha
      {false, TextureOp::SelectArg1, TextureArg::Factor, Argb(255, 128, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "textured " << c.textured << " op " << int(c.alphaOp));
    Clear(0);
    ASSERT_EQ(device->SetTexture(0, c.textured ? texture : nullptr), kDeviceOk);
    Stage(TextureOp::Modulate, c.alphaOp, c.alphaArg);
    DrawRect(0, 0, 8, 8, vertex);
    EXPECT_TRUE(Near(TargetPixel(4, 4), c.expected));
  }
  // The factor is the texture-factor state.
  Set(RenderState::TextureFactor, Argb(16, 0, 0, 0));
  Stage(TextureOp::Modulate, TextureOp::SelectArg1, TextureArg::Factor);
  DrawRect(0, 0, 8, 8, vertex);
  EXPECT_EQ(Channel(TargetPixel(4, 4), 24), 16);
}

TEST_F(BlendTest, AlphaTestKeepsAlphasAtOrAboveTheThreshold) {
  Set(RenderState::AlphaBlendEnable, 0);
  Stage(TextureOp::Modulate, TextureOp::Modulate);
  Set(RenderState::AlphaFunc, uint32_t(Compare::GreaterEqual));
  const uint32_t alphas[] = {0, 1, 127, 128, 255};
  struct Case {
    uint32_t threshold;
    bool drawn[5];
  };
  const Case cases[] = {
      {1, {false, true, true, true, true}},      // only fully transparent pixels go
      {128, {false, false, false, true, true}},
      {255, {false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold);
    Clear(0);
    Set(RenderState::AlphaTestEnable, 1);
    Set(RenderState::AlphaRef, c.threshold);
    for (int i = 0; i < 5; ++i) DrawRect(float(i), 0, float(i + 1), 8, Argb(alphas[i], 255, 0, 0));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Channel(TargetPixel(i, 4), 16), c.drawn[i] ? 255 : 0) << "alpha " << alphas[i];
  }
  // Off: everything is drawn.
  Clear(0);
  Set(RenderState::AlphaTestEnable, 0);
  DrawRect(0, 0, 1, 8, Argb(0, 255, 0, 0));
  EXPECT_EQ(Channel(TargetPixel(0, 4), 16), 255);
}

TEST_F(BlendTest, StateValuesOutsideTheirRangeAreRefused) {
  EXPECT_EQ(device->SetRenderState(RenderState::SrcBlend, 8), kGfxInvalidCall);
  EXPECT_EQ(device->SetRenderState(RenderState::DestBlend, uint32_t(Blend::SrcAlphaSat)), kGfxInvalidCall);
  EXPECT_EQ(device->SetRenderState(RenderState::AlphaRef, 256), kGfxInvalidCall);
  EXPECT_EQ(device->SetRenderState(RenderState::ZEnable, 2), kGfxInvalidCall);
  EXPECT_EQ(device->SetRenderState(RenderState::Count, 0), kGfxInvalidCall);
  EXPECT_EQ(device->SetStageState(0, StageState::ColorOp, 4), kGfxInvalidCall);
  EXPECT_EQ(device->SetStageState(8, StageState::ColorOp, 0), kGfxInvalidCall);
  EXPECT_EQ(device->SetSamplerState(0, SamplerState::MinFilter, uint32_t(Filter::None)), kGfxInvalidCall);
  EXPECT_EQ(device->SetSamplerState(0, SamplerState::AddressU, 3), kGfxInvalidCall);
  EXPECT_EQ(device->SetSamplerState(0, SamplerState::MipFilter, uint32_t(Filter::None)), kDeviceOk);
  // A refused value leaves the stored one.
  Set(RenderState::AlphaRef, 7);
  EXPECT_EQ(device->SetRenderState(RenderState::AlphaRef, 300), kGfxInvalidCall);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaRef), 7u);
  // Ambient and texture factor take any packed colour.
  Set(RenderState::Ambient, 0xFFFFFFFF);
  EXPECT_EQ(device->GetRenderState(RenderState::Ambient), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace gfxtest
