// Effects running for a number of frames on the offscreen device, their
// particles read back from the picture: a test effect with known positions
// and every stand-in effect of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/particles/luaparticlesystem.h"
#include "core/script/scriptcode.h"
#include "support/devicekit.h"
#include "image/imagefixtures.h"

namespace {

// The emitter's position, as an effect sprite binds it.
class TLocus : public TParticleFunction {
 public:
  explicit TLocus(float x, float y) : mValue{x, y} {}
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override { return context.PushResult(mValue, 2); }

 private:
  float mValue[2];
};

class ParticleDeviceTest : public DeviceTest {
 protected:
  ParticleDeviceTest() {
    screenWidth = 160;
    screenHeight = 120;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterScriptAssetKind();
    // A white disc with soft edges: the particle pictures of the effects.
    std::string png = RgbaPng(8, 8, [](uint32_t x, uint32_t y) {
      int dx = int(x) * 2 - 7, dy = int(y) * 2 - 7;
      return dx * dx + dy * dy <= 64 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    });
    for (const char* name : {"spark", "leaf"}) AddFile("graphics/particles/" + std::string(name) + ".png", png);
  }
  void AddFile(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    SetAlias(TString(name), TString(Path(name)));
  }
  // The particles drawn at the origin (0, 0) in one frame.
  void DrawFrame(TLuaParticleSystem& system) {
    Frame([&] { system.Draw(TVec3(0, 0, 0)); });
  }
  // Pixels of the back buffer that are not black.
  int LitPixels() {
    std::vector<uint32_t> pixels(size_t(screenWidth) * screenHeight);
    EXPECT_EQ(device->ReadBackBuffer(0, 0, screenWidth, screenHeight, pixels.data(), screenWidth), sys::kDeviceOk);
    int lit = 0;
    for (uint32_t pixel : pixels) lit += (pixel & 0xFFFFFF) != 0;
    return lit;
  }
};

TEST_F(ParticleDeviceTest, AnEffectRunsForFramesAndItsParticlesShowInThePicture) {
  AddFile("effects/drift.lua", R"(
    pVelocity = Allocate(2)
    SetNumParticles(8)
    SetTexture("graphics/particles/spark")
    pPosition:Init(dLocus)
    pVelocity:Init(Vec2(1000, 0))
    pScale:Init(Value(2))
    pColor:Init(Color(1, 0, 0, 1))
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
    Anim { fExpire(fLess(120, pPosition[1])) }
    local made = false
    function Update(s)
      if not made then CreateParticles(1) made = true
      elseif GetParticleCount() == 0 then Done() end
    end
  )");
  TLuaParticleSystem system;
  system.AddParameter("dLocus", std::make_shared<TLocus>(40, 60));
  ASSERT_TRUE(system.LoadScript("effects/drift.lua")) << LogText();
  // 16 ms at 1000 pixels per second: 16 pixels a frame, from x = 56 on.
  int x = 40;
  for (int frame = 0; frame < 3; ++frame) {
    system.Update(16);
    x += 16;
    DrawFrame(system);
    EXPECT_EQ(Pixel(x, 60) & 0xFFFFFF, 0xFF0000u) << "frame " << frame << " at " << x;
    // The 8-pixel picture at scale 2: 16 pixels wide.
    EXPECT_EQ(Pixel(x - 6, 60) & 0xFFFFFF, 0xFF0000u) << "frame " << frame;
    EXPECT_EQ(Pixel(x - 12, 60) & 0xFFFFFF, 0u) << "frame " << frame;
    EXPECT_EQ(Pixel(x, 45) & 0xFFFFFF, 0u) << "frame " << frame;
  }
  for (int frame = 0; frame < 10 && !system.IsDone(); ++frame) system.Update(16);
  EXPECT_TRUE(system.IsDone());
  DrawFrame(system);
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(ParticleDeviceTest, EveryStandInEffectShowsParticlesAndEnds) {
  const std::filesystem::path folder = QZ_EFFECTS_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = "effects/" + entry.path().filename().string();
    SetAlias(TString(name), TString(entry.path().string()));
  }
  for (const char* effect : {"sparks", "sweep", "leaf", "win_small", "win_medium", "win_big", "win_hot",
                             "maiagarden_digging", "compare_orgasm", "palacehall_rockdust", "mcg_mahjong_dust",
                             "color_splash_1", "color_splash_6", "mikado_leaf"}) {
    SCOPED_TRACE(effect);
    TLuaParticleSystem system;
    system.AddParameter("dLocus", std::make_shared<TLocus>(80, 70));
    system.AddParameter("dUp", std::make_shared<TLocus>(0, -1));
    ASSERT_TRUE(system.LoadScript(TString("effects/") + effect + ".lua"));
    int mostLit = 0, frames = 0;
    for (; frames < 1000 && !system.IsDone(); ++frames) {
      system.Update(16);
      if (frames % 10 == 3) {
        DrawFrame(system);
        mostLit = std::max(mostLit, LitPixels());
      }
    }
    EXPECT_GT(mostLit, 20);
    EXPECT_TRUE(system.IsDone()) << frames;
  }
  EXPECT_FALSE(LogHas("Lua error")) << LogText();
  EXPECT_FALSE(LogHas("CompileParam")) << LogText();
}

// A scene's fires and springs go on for as long as the scene lasts, placed by
// their scripts within the scene above its bottom strip.
class SceneFireTest : public ParticleDeviceTest {
 protected:
  SceneFireTest() {
    screenWidth = 800;
    screenHeight = 600;
  }
  // Lit pixels above and below the scene's bottom edge.
  std::pair<int, int> LitAboveAndBelow(int bottom) {
    std::vector<uint32_t> pixels(size_t(screenWidth) * screenHeight);
    EXPECT_EQ(device->ReadBackBuffer(0, 0, screenWidth, screenHeight, pixels.data(), screenWidth), sys::kDeviceOk);
    std::pair<int, int> lit;
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x)
        if ((pixels[size_t(y) * screenWidth + x] & 0xFFFFFF) != 0) ++(y < bottom ? lit.first : lit.second);
    return lit;
  }
};

TEST_F(SceneFireTest, TheSceneFiresAndTheSpringKeepGoingInTheScene) {
  const std::filesystem::path folder = QZ_EFFECTS_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    SetAlias(TString("effects/" + entry.path().filename().string()), TString(entry.path().string()));
  for (const char* fire : {"maiacave_fire_big_left", "maiacave_fire_big_right", "maiacave_fire_torch",
                           "maiacave_fire_bogracs", "forgeflame", "babble", "splash"}) {
    SCOPED_TRACE(fire);
    TLuaParticleSystem system;
    system.AddParameter("dLocus", std::make_shared<TLocus>(0, 0));
    system.AddParameter("dUp", std::make_shared<TLocus>(0, -1));
    ASSERT_TRUE(system.LoadScript(TString("effects/") + fire + ".lua"));
    // Ten seconds: lit all along, never done, never over the bottom strip.
    for (int frame = 1; frame <= 625; ++frame) {
      system.Update(16);
      if (frame % 125 == 0) {
        DrawFrame(system);
        const auto [above, below] = LitAboveAndBelow(510);
        EXPECT_GT(above, 20) << "frame " << frame;
        EXPECT_EQ(below, 0) << "frame " << frame;
      }
    }
    EXPECT_FALSE(system.IsDone());
  }
  EXPECT_FALSE(LogHas("Lua error")) << LogText();
  EXPECT_FALSE(LogHas("CompileParam")) << LogText();
}

}  // namespace
