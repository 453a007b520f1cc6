// Picture entities drawn on the offscreen device and read back.
#include "core/image/imagefixtures.h"
#include "game/shell/pictureentity.h"
#include "support/devicekit.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
const uint32_t kRed = Argb(255, 255, 0, 0);

class EntityDraw : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    Put("pic.png", RgbaPng(8, 8, [](uint32_t, uint32_t) { return Argb(255, 255, 0, 0); }));
  }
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
  Frame([&] { entity.Draw(5); }, kBlue);
  EXPECT_TRUE(Near(Pixel(20, 10), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(27, 17), kRed, 4, false));
  EXPECT_EQ(Pixel(19, 10), kBlue);
  EXPECT_EQ(Pixel(28, 10), kBlue);
  Frame([&] { entity.Draw(6); }, kBlue);  // stepped after the first draw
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
  EXPECT_TRUE(Near(Pixel(12, 12), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(19, 19), kRed, 4, false));
  EXPECT_EQ(Pixel(11, 16), kBlue);
  EXPECT_EQ(Pixel(20, 16), kBlue);
  EXPECT_TRUE(Near(Pixel(40, 10), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(42, 17), kRed, 4, false));
  EXPECT_EQ(Pixel(43, 12), kBlue);
}

}  // namespace
