// Picture entities drawn on the offscreen device and read back.
#include "core/files/pathalias.h"
#include "core/image/imagefixtures.h"
#include "core/script/scriptcode.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/entities/pictureentity.h"
#include "support/devicekit.h"

namespace {

// Draws picture entities over a blue background and reads single pixels back, so that red, green
// or blue tells what covered a point. The fixture stores an 8 x 8 red picture, and Load gives it
// to an entity and makes sure its pixels are there before anything is drawn. Each frame's callback
// steps or draws the entities, and the pixels are read after it. The tests probe just inside and
// just outside an expected edge, so a shift of one pixel shows.
constexpr uint32_t kBlue = 0xFF0000FF;
const uint32_t kRed = Argb(255, 255, 0, 0);

class EntityDraw : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    Put("pic.png", RgbaPng(8, 8, [](uint32_t, uint32_t) { return Argb(255, 255, 0, 0); }));
  }
  // The ASSERT macros need a function returning void, and a failed one leaves only this helper:
  // the calling test goes on.
  template <typename Entity>
  void Load(Entity& entity) {
    entity.SetPicturePath("user:pic.png");
    ASSERT_TRUE(entity.GetPicture());
    entity.GetPicture()->EnsureLoaded();
    ASSERT_EQ(entity.GetPicture()->GetWidth(), 8);
  }
};

TEST_F(EntityDraw, PicturesLieWithTheirCornerAtThePositionAndMove) {
  C_PictureEntity entity;
  Load(entity);
  entity.SetPosition(TVec2(20, 10)).SetSpeedX(10);
  Frame([&] {
    entity.Step(5);
    entity.Draw(5);
  }, kBlue);
  // Eight pixels from (20, 10) reach x 27 and y 17, so both corners are red while columns 19 and
  // 28 stay blue.
  EXPECT_TRUE(Near(Pixel(20, 10), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(27, 17), kRed, 4, false));
  EXPECT_EQ(Pixel(19, 10), kBlue);
  EXPECT_EQ(Pixel(28, 10), kBlue);
  Frame([&] {
    entity.Step(6);
    entity.Draw(6);
  }, kBlue);  // drawn where the step began: one step behind
  // The first step drew at x 20 and moved the entity on by its speed of 10. This frame therefore
  // covers x 30 to 37, and column 27, red before, is background again.
  EXPECT_EQ(Pixel(27, 12), kBlue);
  EXPECT_TRUE(Near(Pixel(30, 12), kRed, 4, false));
}

TEST_F(EntityDraw, StaticPicturesAreCentredAndCutPicturesCut) {
  C_PictureStaticEntity centred;
  Load(centred);
  centred.SetPosition(TVec2(16, 16));
  C_PictureCutEntity cut;
  Load(cut);
  cut.SetPosition(TVec2(40, 10));
  cut.SetVisibleWidth(3);
  ASSERT_TRUE(cut.GetCutTexture());
  EXPECT_EQ(cut.GetCutTexture()->GetWidth(), 3);
  Frame([&] {
    centred.Draw(0);
    cut.Draw(0);
  }, kBlue);
  // Centred on (16, 16), the 8 pixel picture spans 16 - 4 = 12 to 19 both ways; 11 and 20 are the
  // first columns outside.
  EXPECT_TRUE(Near(Pixel(12, 12), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(19, 19), kRed, 4, false));
  EXPECT_EQ(Pixel(11, 16), kBlue);
  EXPECT_EQ(Pixel(20, 16), kBlue);
  // A visible width of 3 leaves columns 40 to 42, at full height down to y 17. Column 43 would be
  // red if the whole picture were drawn.
  EXPECT_TRUE(Near(Pixel(40, 10), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(42, 17), kRed, 4, false));
  EXPECT_EQ(Pixel(43, 12), kBlue);
}

// The effect's particles lie where its render offset says, drawn after the
// picture, and stop showing when the effect is hidden or the picture is.
TEST_F(EntityDraw, AnAttachedEffectDrawsAtItsOffsetWhileVisible) {
  RegisterScriptAssetKind();
  for (const auto& [name, bytes] : {
           std::pair<std::string, std::string>{"graphics/particles/dot.png",
                                               RgbaPng(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; })},
           {"effects/dot.lua", R"(
             SetNumParticles(1)
             SetTexture("graphics/particles/dot")
             pPosition:Init(dLocus)
             pScale:Init(Value(2))
             pColor:Init(Color(0, 1, 0, 1))
             local made = false
             function Update(s)
               if not made then CreateParticles(1) made = true end
             end
           )"}}) {
    Write(name, bytes);
    SetAlias(TString(name.c_str()), TString(Path(name).c_str()));
  }
  const uint32_t kGreen = Argb(255, 0, 255, 0);
  C_PictureEntity entity;
  Load(entity);
  entity.SetPosition(TVec2(4, 4));
  entity.AttachEffect("effects/dot.lua", TVec3(40, 30, 0), true, nullptr);
  ASSERT_TRUE(entity.GetEffect());
  ASSERT_EQ(entity.GetEffect()->GetEffectFile(), TString("effects/dot.lua")) << LogText();
  entity.Step(5);  // an effect runs once its entity's step has placed it
  // Update makes its single particle in this advance; without it the frame below would have no
  // green to find.
  entity.GetEffect()->Advance(12);
  entity.Step(6);
  Frame([&] { entity.Draw(6); }, kBlue);
  EXPECT_TRUE(Near(Pixel(40, 30), kGreen, 4, false)) << std::hex << Pixel(40, 30);
  EXPECT_TRUE(Near(Pixel(4, 4), kRed, 4, false));
  EXPECT_EQ(Pixel(40, 10), kBlue);

  entity.SetEffectVisible(false);
  Frame([&] { entity.Draw(7); }, kBlue);
  EXPECT_EQ(Pixel(40, 30), kBlue);
  EXPECT_TRUE(Near(Pixel(4, 4), kRed, 4, false));

  // The effect is switched on again before the picture is hidden, so its absence can only come
  // from the hidden picture.
  entity.SetEffectVisible(true);
  entity.SetHidden(true);
  Frame([&] { entity.Draw(8); }, kBlue);
  EXPECT_EQ(Pixel(40, 30), kBlue);
  entity.SetHidden(false);
  Frame([&] { entity.Draw(9); }, kBlue);
  // No advance ran since the effect was hidden, so the particle made earlier was kept, not made
  // anew.
  EXPECT_TRUE(Near(Pixel(40, 30), kGreen, 4, false));

  // Another effect replaces the first; without one nothing changes.
  entity.AttachEffect("effects/dot.lua", TVec3(10, 30, 0), false, nullptr);
  Frame([&] { entity.Draw(10); }, kBlue);
  // The replacement has not been advanced and has no particle yet; blue here shows that the first
  // effect's particle is no longer drawn.
  EXPECT_EQ(Pixel(40, 30), kBlue);
  C_PictureEntity plain;
  plain.SetEffectVisible(true);
  EXPECT_FALSE(plain.GetEffect());
}

}  // namespace
