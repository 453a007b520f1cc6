// The coloured layouts drawn through the picture programs give the pixels
// the fixed-function pipeline gives, state for state, on the window and in a
// render target, each stage setup through its own variant; presenting a
// scaled frame through them shows what the blit showed.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/system/gfx/gfxfixture.h"

namespace gfxtest {
namespace {

enum class Picture { None, Alpha, Opaque };

struct Case {
  const char* name;
  Picture picture;
  TextureOp colorOp;
  TextureArg colorArg1, colorArg2;
  TextureOp alphaOp;
  TextureArg alphaArg1, alphaArg2;
  uint32_t factor;
  bool blend, alphaTest, flat, linear, transformed;
};

constexpr TextureArg kTex = TextureArg::Texture, kCur = TextureArg::Current, kDif = TextureArg::Diffuse,
                     kFac = TextureArg::Factor;
constexpr TextureOp kMod = TextureOp::Modulate, kSel1 = TextureOp::SelectArg1, kSel2 = TextureOp::SelectArg2,
                    kOff = TextureOp::Disable;

// The engine's stage setups (colour = texture x vertex; alpha the factor, the
// texture's or their product) and the rest of what the device accepts.
const Case kCases[] = {
    {"mode0", Picture::Alpha, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, false, false, false, true},
    {"mode0 lit layout", Picture::Alpha, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, false, false, true, false},
    {"mode1 factor alpha", Picture::Alpha, kMod, kTex, kCur, kSel1, kFac, kCur, 0xFFFFFFFF, false, false, false, false, true},
    {"mode1 half factor", Picture::Alpha, kMod, kTex, kCur, kSel1, kFac, kCur, 0x80C04020, true, false, false, false, true},
    {"vertex x texture", Picture::Alpha, kMod, kDif, kTex, kMod, kCur, kTex, 0xFFFFFFFF, true, false, false, true, true},
    {"mode5 texture alpha", Picture::Alpha, kMod, kTex, kCur, kSel1, kTex, kCur, 0xFFFFFFFF, true, true, false, false, true},
    {"alpha test", Picture::Alpha, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, true, false, true, false},
    {"flat", Picture::Alpha, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, false, true, false, true},
    {"opaque texture", Picture::Opaque, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, false, false, true, true},
    {"no texture", Picture::None, kMod, kTex, kCur, kMod, kTex, kCur, 0xFFFFFFFF, true, false, false, false, true},
    {"no texture factor alpha", Picture::None, kMod, kTex, kCur, kSel1, kFac, kCur, 0xFFFFFFFF, true, true, true, false, false},
    {"texture colour only", Picture::Alpha, kSel1, kTex, kCur, kSel2, kTex, kDif, 0x80C04020, true, false, false, true, true},
    {"vertex colour only", Picture::Alpha, kSel2, kTex, kDif, kSel1, kTex, kCur, 0x80C04020, true, true, false, false, false},
    {"disabled", Picture::Alpha, kOff, kTex, kCur, kOff, kTex, kCur, 0x80C04020, true, false, false, false, true},
    {"texture x factor", Picture::Alpha, kMod, kTex, kFac, kMod, kFac, kTex, 0x80C04020, true, false, false, true, true},
    {"factor x vertex", Picture::Opaque, kMod, kFac, kCur, kMod, kCur, kFac, 0x80C04020, true, true, true, false, true},
    {"factor only", Picture::None, kSel1, kFac, kCur, kSel1, kFac, kCur, 0x80C04020, true, false, false, false, false},
};

class PictureProgramTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ASSERT_TRUE(device->DrawsPicturesWithProgram()) << "nothing to compare with fixed function";
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        pixels[size_t(y) * 16 + x] = Argb(uint32_t(x * 17), uint32_t(255 - y * 13), uint32_t(x * 11 + y * 5), uint32_t(y * 16));
    alpha = Filled(16, 16, pixels);
    opaque = Filled(16, 16, pixels, PixelFormat::X8R8G8B8);
    target = MakeTarget(64, 48);
  }

  void Draw(const Case& c) {
    Plain();
    device->SetTexture(0, c.picture == Picture::Alpha ? alpha : c.picture == Picture::Opaque ? opaque : nullptr);
    auto stage = [&](StageState state, uint32_t value) { ASSERT_EQ(device->SetStageState(0, state, value), kDeviceOk); };
    stage(StageState::ColorOp, uint32_t(c.colorOp));
    stage(StageState::ColorArg1, uint32_t(c.colorArg1));
    stage(StageState::ColorArg2, uint32_t(c.colorArg2));
    stage(StageState::AlphaOp, uint32_t(c.alphaOp));
    stage(StageState::AlphaArg1, uint32_t(c.alphaArg1));
    stage(StageState::AlphaArg2, uint32_t(c.alphaArg2));
    Set(RenderState::TextureFactor, c.factor);
    Set(RenderState::AlphaBlendEnable, c.blend);
    Set(RenderState::SrcBlend, uint32_t(Blend::SrcAlpha));
    Set(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
    Set(RenderState::AlphaTestEnable, c.alphaTest);
    Set(RenderState::AlphaRef, 100);
    Set(RenderState::AlphaFunc, uint32_t(Compare::GreaterEqual));
    Set(RenderState::ShadeMode, uint32_t(c.flat ? Shade::Flat : Shade::Gouraud));
    const uint32_t filter = uint32_t(c.linear ? Filter::Linear : Filter::Point);
    Sampler(SamplerState::MagFilter, filter);
    Sampler(SamplerState::MinFilter, filter);
    Sampler(SamplerState::MipFilter, uint32_t(Filter::None));
    // Corners of four colours and alphas over 13 x 9 texels' worth of pixels,
    // the picture stretched and tilted so that filtering has work.
    const uint32_t corners[4] = {Argb(255, 250, 30, 10), Argb(200, 20, 240, 60), Argb(90, 30, 70, 230),
                                 Argb(10, 240, 240, 240)};
    const float x[4] = {3.5f, 58.0f, 61.0f, 1.0f}, y[4] = {2.0f, 5.5f, 44.0f, 40.25f};
    const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f}, v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (c.transformed) {
      std::vector<TVertex> quad;
      for (int i = 0; i < 4; ++i) quad.push_back({x[i], y[i], 0.5f, 1.0f, corners[i], u[i], v[i]});
      ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
      ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(TVertex)), kDeviceOk);
    } else {
      const Viewport viewport = device->GetViewport();
      ASSERT_EQ(device->SetTransform(Transform::World, Matrix::Identity()), kDeviceOk);
      ASSERT_EQ(device->SetTransform(Transform::View, Matrix::Identity()), kDeviceOk);
      ASSERT_EQ(device->SetTransform(Transform::Projection, PixelProjection(viewport.width, viewport.height)),
                kDeviceOk);
      std::vector<LVertex> quad;
      for (int i = 0; i < 4; ++i) quad.push_back({x[i], y[i], 0.5f, corners[i], u[i], v[i]});
      ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
      ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(LVertex)), kDeviceOk);
    }
  }

  // The case drawn over a background, on the back buffer or in the target.
  std::vector<uint32_t> Drawn(const Case& c, bool inTarget, bool fixedFunction) {
    device->SetFixedFunctionPicturesForTests(fixedFunction);
    EXPECT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
    Clear(Argb(120, 60, 90, 30));
    Draw(c);
    std::vector<uint32_t> pixels = inTarget ? Read(*target) : BackBuffer();
    device->SetFixedFunctionPicturesForTests(false);
    return pixels;
  }

  std::shared_ptr<Texture> alpha, opaque, target;
};

TEST_F(PictureProgramTest, EveryStageSetupDrawsAsFixedFunctionDoes) {
  for (const Case& c : kCases) {
    for (bool inTarget : {false, true}) {
      const std::vector<uint32_t> program = Drawn(c, inTarget, false);
      const std::vector<uint32_t> fixed = Drawn(c, inTarget, true);
      ASSERT_EQ(program.size(), fixed.size());
      int differing = 0;
      for (size_t i = 0; i < program.size(); ++i) differing += program[i] != fixed[i];
      EXPECT_EQ(differing, 0) << c.name << (inTarget ? " in the target" : " on the back buffer");
      // The picture is there: a good part of the pixels is not the background.
      const auto drawn = std::count_if(program.begin(), program.end(), [&](uint32_t p) { return p != program[0]; });
      EXPECT_GT(drawn, 300) << c.name;
    }
  }
}

// The setups one after another over one background, without a clear, so
// that from one draw to the next only the stage's states change and each
// draw must take up its own variant and factor.
TEST_F(PictureProgramTest, SetupsInTurnDrawAsFixedFunctionDoes) {
  for (bool inTarget : {false, true}) {
    std::vector<std::vector<uint32_t>> seen[2];
    for (bool fixedFunction : {false, true}) {
      device->SetFixedFunctionPicturesForTests(fixedFunction);
      EXPECT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
      Clear(Argb(120, 60, 90, 30));
      for (const Case& c : kCases) {
        Draw(c);
        seen[fixedFunction].push_back(inTarget ? Read(*target) : BackBuffer());
      }
    }
    device->SetFixedFunctionPicturesForTests(false);
    for (size_t i = 0; i < std::size(kCases); ++i) {
      int differing = 0;
      for (size_t p = 0; p < seen[0][i].size(); ++p) differing += seen[0][i][p] != seen[1][i][p];
      EXPECT_EQ(differing, 0) << kCases[i].name << " after " << (i ? kCases[i - 1].name : "the clear")
                              << (inTarget ? " in the target" : " on the back buffer");
    }
  }
}

// What stage 0 makes of each pair of its functions, colour and alpha, worked
// out here from the sources' known colours rather than by the device's own
// mapping: every operation with every pair of arguments, a texture bound or
// none, through the picture programs and through fixed function, all pairs
// drawn in one target so that each variant must be told from every other.
TEST_F(PictureProgramTest, EveryPairOfStageFunctionsGivesItsKnownColour) {
  struct Setup {
    TextureOp op;
    TextureArg arg1, arg2;
  };
  std::vector<Setup> setups{{kOff, kTex, kCur}};
  const TextureArg args[] = {kTex, kFac, kDif, kCur};
  for (TextureArg arg : args) {
    const TextureArg other = arg == kFac ? kTex : kFac;  // a source the select must not read
    setups.push_back({kSel1, arg, other});
    setups.push_back({kSel2, other, arg});
    for (TextureArg second : args) setups.push_back({kMod, arg, second});
  }
  constexpr uint32_t kTexel = Argb(160, 200, 100, 50), kFactor = Argb(96, 80, 240, 160),
                     kVertex = Argb(224, 120, 60, 220);
  constexpr int kCell = 4;
  const int side = int(setups.size()) * kCell;
  auto grid = MakeTarget(side, side);
  ASSERT_NE(grid, nullptr);
  auto texel = Filled(2, 2, std::vector<uint32_t>(4, kTexel));
  // One channel (by its shift) of what a function gives.
  const auto expected = [&](const Setup& f, bool textured, int shift) {
    const auto value = [&](TextureArg arg) {
      return Channel(arg == kTex ? kTexel : arg == kFac ? kFactor : kVertex, shift);
    };
    const bool readsTexture = (f.op == kSel1 && f.arg1 == kTex) || (f.op == kSel2 && f.arg2 == kTex) ||
                              (f.op == kMod && (f.arg1 == kTex || f.arg2 == kTex));
    // Without a texture, a function that reads it passes the vertex colour on.
    if (f.op == kOff || (readsTexture && !textured)) return Channel(kVertex, shift);
    if (f.op == kSel1) return value(f.arg1);
    if (f.op == kSel2) return value(f.arg2);
    return (value(f.arg1) * value(f.arg2) + 127) / 255;
  };
  for (bool textured : {true, false}) {
    for (bool fixedFunction : {false, true}) {
      SCOPED_TRACE(std::string(textured ? "textured" : "untextured") + (fixedFunction ? ", fixed function" : ", programs"));
      device->SetFixedFunctionPicturesForTests(fixedFunction);
      ASSERT_EQ(device->SetRenderTarget(grid), kDeviceOk);
      Clear(0);
      Plain();
      device->SetTexture(0, textured ? texel : nullptr);
      Set(RenderState::TextureFactor, kFactor);
      Set(RenderState::AlphaBlendEnable, 0);
      Set(RenderState::AlphaTestEnable, 0);
      Sampler(SamplerState::MagFilter, uint32_t(Filter::Point));
      Sampler(SamplerState::MinFilter, uint32_t(Filter::Point));
      ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
      auto stage = [&](StageState state, uint32_t value) { ASSERT_EQ(device->SetStageState(0, state, value), kDeviceOk); };
      for (size_t c = 0; c < setups.size(); ++c) {
        for (size_t a = 0; a < setups.size(); ++a) {
          stage(StageState::ColorOp, uint32_t(setups[c].op));
          stage(StageState::ColorArg1, uint32_t(setups[c].arg1));
          stage(StageState::ColorArg2, uint32_t(setups[c].arg2));
          stage(StageState::AlphaOp, uint32_t(setups[a].op));
          stage(StageState::AlphaArg1, uint32_t(setups[a].arg1));
          stage(StageState::AlphaArg2, uint32_t(setups[a].arg2));
          const float x = float(a * kCell), y = float(c * kCell);
          std::vector<TVertex> quad = Rect4(x, y, x + kCell, y + kCell, kVertex);
          ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(TVertex)), kDeviceOk);
        }
      }
      ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
      const std::vector<uint32_t> pixels = Read(*grid);
      int wrong = 0;
      for (size_t c = 0; c < setups.size(); ++c) {
        for (size_t a = 0; a < setups.size(); ++a) {
          const uint32_t want = Argb(uint32_t(expected(setups[a], textured, 24)), uint32_t(expected(setups[c], textured, 16)),
                                     uint32_t(expected(setups[c], textured, 8)), uint32_t(expected(setups[c], textured, 0)));
          const uint32_t got = pixels[(c * kCell + 1) * size_t(side) + a * kCell + 1];
          if (Near(got, want, 2)) continue;
          // The first few are enough to name the fault.
          if (++wrong <= 8)
            ADD_FAILURE() << "colour " << int(setups[c].op) << "(" << int(setups[c].arg1) << ", " << int(setups[c].arg2)
                          << "), alpha " << int(setups[a].op) << "(" << int(setups[a].arg1) << ", "
                          << int(setups[a].arg2) << "): " << Near(got, want, 2).message();
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  device->SetFixedFunctionPicturesForTests(false);
}

// A frame shown scaled into a larger window, through the presenting variant
// and through the blit the device uses without the programs.
TEST_F(PictureProgramTest, AScaledFrameShowsAsTheBlitShowedIt) {
  Close();
  Open(64, 48, 160, 120);
  ASSERT_TRUE(device->DrawsPicturesWithProgram());
  alpha = Filled(16, 16, std::vector<uint32_t>(256, kWhite));
  auto shown = [&](bool fixedFunction, const Rect* to) {
    device->SetFixedFunctionPicturesForTests(fixedFunction);
    Clear(kBlack);
    for (int i = 0; i < 8; ++i)
      DrawRect(float(i * 8), float(i * 5), float(i * 8 + 9), float(i * 6 + 7), Argb(255, uint32_t(i * 30), 200, uint32_t(255 - i * 30)));
    EXPECT_EQ(device->EndScene(), kDeviceOk);
    EXPECT_EQ(device->Present(to), kDeviceOk);
    std::vector<uint32_t> window(160 * 120);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 160, 120, GL_BGRA, GL_UNSIGNED_BYTE, window.data());
    EXPECT_EQ(device->BeginScene(), kDeviceOk);
    device->SetFixedFunctionPicturesForTests(false);
    return window;
  };
  const Rect fitted{16, 12, 144, 108}, unscaled{48, 36, 112, 84};
  for (const Rect* to : {static_cast<const Rect*>(nullptr), &fitted, &unscaled}) {
    const std::vector<uint32_t> program = shown(false, to), blit = shown(true, to);
    int differing = 0;
    for (size_t i = 0; i < program.size(); ++i) differing += (program[i] | 0xFF000000) != (blit[i] | 0xFF000000);
    EXPECT_EQ(differing, 0) << (to ? to->left : -1);
    EXPECT_NE(program[size_t(60) * 160 + 80] | 0xFF000000, kBlack);
  }
}

}  // namespace
}  // namespace gfxtest
