// An effect sprite on the offscreen device: its particles appear at the
// sprite's place on the screen, which reaches the effect as "dLocus", and the
// effect advances only once the sprite has been drawn.
#include "core/files/pathalias.h"
#include "core/image/imagefixtures.h"
#include "core/script/scriptcode.h"
#include "game/shell/effects/fxsprite.h"
#include "support/devicekit.h"
#include "support/joined.h"

namespace {

// Checks with real pixels that an effect sprite's particles appear where its parents' transforms
// put it, and that the menu's effects keep showing something. A frame move hands the sprite its
// place, an advance then runs the script, and a draw shows the particles. That order matters: an
// advance before the first frame move does nothing, and the particle takes its position from the
// place known when it is made.
class FxSpriteDraw : public DeviceTest {
 protected:
  FxSpriteDraw() {
    screenWidth = 160;
    screenHeight = 120;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterScriptAssetKind();
    AddFile("graphics/particles/dot.png", RgbaPng(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
    // One red particle of 16 x 16 pixels where the sprite is.
    AddFile("effects/dot.lua", R"(
      SetNumParticles(1)
      SetTexture("graphics/particles/dot")
      pPosition:Init(dLocus)
      pScale:Init(Value(2))
      pColor:Init(Color(1, 0, 0, 1))
      local made = false
      function Update(s)
        if not made then CreateParticles(1) made = true end
      end
    )");
  }
  // The alias lets scripts and sprites ask for the file by its short name while the bytes lie in
  // the test's own directory.
  void AddFile(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    SetAlias(TString(name), TString(Path(name)));
  }
};

TEST_F(FxSpriteDraw, ParticlesShowWhereTheSpriteIs) {
  std::shared_ptr<TSprite> root = TSprite::Create(0);
  root->GetDrawParams().transform.r[2] = TVec3(10, 10, 1);
  std::shared_ptr<TFxSprite> sprite = CreateFxSprite(1, "effects/dot.lua", nullptr);
  ASSERT_FALSE(sprite->GetEffectFile().IsEmpty()) << LogText();
  sprite->GetDrawParams().transform.r[2] = TVec3(50, 40, 1);  // under the root: (60, 50)
  root->AddChild(sprite);
  sprite->Advance(12);  // not placed yet: nothing happens
  EXPECT_EQ(sprite->GetParticleSystem().GetCollection().GetCount(), 0);
  // Adds the root's (10, 10) to the sprite's (50, 40) and marks the sprite as placed, so the next
  // advance can make the particle at (60, 50).
  root->FrameMove(TDrawParams(), -1);
  EXPECT_EQ(sprite->GetLocus(), TVec2(60, 50));
  sprite->Advance(12);
  Frame([&] { root->Draw(TDrawParams(), -1); });
  // The particle reaches about 8 pixels each way from (60, 50): x 55 is inside, while y 30 and x
  // 100 are well outside. The mask leaves out alpha.
  EXPECT_EQ(Pixel(60, 50) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel(55, 50) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel(60, 30) & 0xFFFFFF, 0u);
  EXPECT_EQ(Pixel(100, 50) & 0xFFFFFF, 0u);
}

TEST_F(FxSpriteDraw, TheMenusEffectsGlowWithoutEnding) {
  AddFile("graphics/particles/spark.png", RgbaPng(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
  for (const char* effect : {"pointer", "sun_particle"}) {
    SCOPED_TRACE(effect);
    const std::string name = std::string("effects/") + effect + ".lua";
    // Points the name at the effect script in the source directory, so the real script runs and
    // not a copy.
    SetAlias(TString(name), TString(Joined({QZ_EFFECTS_DIR "/", effect, ".lua"}).c_str()));
    std::shared_ptr<TFxSprite> sprite = CreateFxSprite(1, TString(name), nullptr);
    ASSERT_EQ(sprite->GetEffectFile(), TString(name)) << LogText();
    const TDrawParams at(TVec2(80, 60), 1.0f);
    int mostLit = 0;
    for (int frame = 0; frame < 120; ++frame) {
      sprite->FrameMove(at, -1);
      sprite->Advance(12);
      // Reads back at frames 19, 39 and so on to 119, six times over 120 x 12 = 1440 ms of effect
      // time.
      if (frame % 20 == 19) {
        Frame([&] { sprite->Draw(at, -1); });
        std::vector<uint32_t> pixels(size_t(screenWidth) * screenHeight);
        ASSERT_EQ(device->ReadBackBuffer(0, 0, screenWidth, screenHeight, pixels.data(), screenWidth), sys::kDeviceOk);
        int lit = 0;
        for (uint32_t pixel : pixels) lit += (pixel & 0xFFFFFF) != 0;
        // Keeps the brightest reading, so an effect that is dark at some of the readings still
        // passes.
        mostLit = std::max(mostLit, lit);
      }
    }
    EXPECT_GT(mostLit, 20);
    EXPECT_FALSE(sprite->GetParticleSystem().IsDone()) << "lasts as long as the menu";
  }
  EXPECT_FALSE(LogHas("Lua error")) << LogText();
  EXPECT_FALSE(LogHas("Lua Error")) << LogText();
}

}  // namespace
