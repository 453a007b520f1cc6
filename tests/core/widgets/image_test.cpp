// The image window: the picture it asks for, its size, its opaque flag and
// how it draws.
#include "core/widgets/image.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/windows/windowstyle.h"
#include "support/testpicture.h"
#include "core/windows/windowtestkit.h"

namespace {

// Fixture for image windows on the window test kit. The pictures are test doubles that record how
// they were drawn, so no real image file is needed.
class ImageWindowTest : public WindowTest {
 protected:
  // The window joins the root before Init, so it already has a parent when it reads its style. A
  // picture has to be registered before this call, since Init is where the image looks it up.
  TImage* Make(const TMapWindowStyle& style) {
    auto* image = static_cast<TImage*>(TImage::Create());
    root->AddChild(image, true);
    image->Init(style);
    return image;
  }

  TAssetManager assets;
};

}  // namespace

TEST_F(ImageWindowTest, ItsOptionsNameThePicture) {
  // Options become part of the asset name: a question mark, then each option followed by a comma,
  // with alpha before mipmap. Registering all four variants shows which name the image really asks
  // for.
  auto plain = TestPicture::Register(assets, "pic.png", 10, 10, false);
  auto alpha = TestPicture::Register(assets, "pic.png?alpha,", 10, 10, false);
  auto both = TestPicture::Register(assets, "pic.png?alpha,mipmap,", 10, 10, false);
  auto mip = TestPicture::Register(assets, "pic.png?mipmap,", 10, 10, false);
  EXPECT_EQ(Make({{"image", "pic.png"}})->GetTexture(), plain);
  TImage* withAlpha = Make({{"image", "pic.png"}, {"alpha", true}});
  EXPECT_EQ(withAlpha->GetTexture(), alpha);
  // The picture itself was registered as solid, so it is the alpha option that takes the opaque
  // flag away.
  EXPECT_FALSE(withAlpha->HasFlags(TWindow::kOpaque));
  EXPECT_EQ(Make({{"image", "pic.png"}, {"alpha", true}, {"mipmap", true}})->GetTexture(), both);
  EXPECT_EQ(Make({{"image", "pic.png"}, {"mipmap", true}})->GetTexture(), mip);
  TImage* opaque = Make({{"image", "pic.png"}});
  EXPECT_TRUE(opaque->HasFlags(TWindow::kOpaque));
  // The last argument marks the picture as see-through, which clears the opaque flag even without
  // the alpha option.
  auto see = TestPicture::Register(assets, "see.png", 10, 10, true);
  EXPECT_FALSE(Make({{"image", "see.png"}})->HasFlags(TWindow::kOpaque));
  // No picture: no texture, the style's size or none.
  TImage* missing = Make({{"image", "missing.png"}, {"w", 20}, {"h", 10}});
  EXPECT_EQ(missing->GetTexture(), nullptr);
  EXPECT_EQ(missing->GetRect(), TRect(0, 0, 20, 10));
}

TEST_F(ImageWindowTest, ItTakesThePicturesScaledSize) {
  auto wide = TestPicture::Register(assets, "wide.png", 100, 50, false);
  auto tiny = TestPicture::Register(assets, "tiny.png", 3, 3, false);
  auto small = TestPicture::Register(assets, "small.png", 400, 300, false);
  auto big = TestPicture::Register(assets, "big.png", 1600, 1200, false);
  // The screen is 800 x 600, so autoscale doubles a 400 x 300 picture and halves a 1600 x 1200
  // one, and an explicit scale wins over it. Sizes are rounded: 3 * 0.5 = 1.5 becomes 2. A style
  // that gives just the width keeps the picture's height.
  const struct {
    TMapWindowStyle style;
    TRect rect;
    float scale;
  } cases[] = {
      {{{"image", "wide.png"}, {"rotate", true}}, TRect(0, 0, 50, 100), 1.0f},
      {{{"image", "wide.png"}, {"scale", 1.5}}, TRect(0, 0, 150, 75), 1.5f},
      {{{"image", "tiny.png"}, {"scale", 0.5}}, TRect(0, 0, 2, 2), 0.5f},
      {{{"image", "small.png"}, {"autoscale", true}}, TRect(0, 0, 800, 600), 2.0f},
      {{{"image", "big.png"}, {"autoscale", true}}, TRect(0, 0, 800, 600), 0.5f},
      {{{"image", "big.png"}, {"autoscale", true}, {"scale", 0.25}}, TRect(0, 0, 400, 300), 0.25f},
      {{{"image", "wide.png"}, {"w", 30}}, TRect(0, 0, 30, 50), 1.0f},
  };
  for (const auto& c : cases) {
    TImage* image = Make(c.style);
    EXPECT_EQ(image->GetRect(), c.rect);
    EXPECT_EQ(image->GetScale(), c.scale);
  }
  TImage* turning = Make({{"image", "wide.png"}});
  // Turning the window after Init has to swap its sides as well, from 100 x 50 to 50 x 100.
  turning->SetRotated(true);
  EXPECT_EQ(turning->GetRect(), TRect(0, 0, 50, 100));
}

TEST_F(ImageWindowTest, AlphaDecidesTheOpaqueFlag) {
  auto solid = TestPicture::Register(assets, "solid.png", 10, 10, false);
  auto clear = TestPicture::Register(assets, "clear.png", 10, 10, true);
  TImage* image = Make({{"image", "solid.png"}});
  image->SetAlpha(0.5f);
  EXPECT_FALSE(image->HasFlags(TWindow::kOpaque));
  image->SetAlpha(1.0f);
  EXPECT_TRUE(image->HasFlags(TWindow::kOpaque));
  image->SetTexture(clear, 1.0f);
  // Full alpha brings the flag back for a solid picture but not for this see-through one: both
  // conditions must hold.
  image->SetAlpha(1.0f);
  EXPECT_FALSE(image->HasFlags(TWindow::kOpaque));
}

TEST_F(ImageWindowTest, ItDrawsFromItsCorner) {
  auto picture = TestPicture::Register(assets, "draw.png", 40, 20, false);
  TImage* image = Make({{"image", "draw.png"}, {"hflip", true}, {"scale", 2.0}});
  image->SetAlpha(0.5f);
  manager->Draw();
  ASSERT_EQ(picture->draws, 1);
  EXPECT_EQ(picture->last.flags, 0x11 | kDrawByOrigin);
  EXPECT_EQ(picture->last.alpha, 0.5f);
  EXPECT_EQ(picture->last.transform(0, 0), 2.0f);

  image->SetRotated(true);
  // Replaces the flags that came from the style; kDrawByOrigin is still added when drawing.
  image->SetDrawFlags(0x12);
  manager->Draw();
  ASSERT_EQ(picture->draws, 2);
  EXPECT_EQ(picture->last.flags, 0x12 | kDrawByOrigin);
  // The origin moves to the bottom left corner of the 40 x 20 picture. A quarter turn about that
  // point spreads it over 0 to 20 across and 0 to 40 down, so it still starts at the window's
  // corner.
  EXPECT_EQ(picture->last.origin, TVec2(0, 20));
  TMat3 turned;
  turned.Scale(2.0f);
  turned.Rotate(std::numbers::pi_v<float> / 2);
  // These two terms hold the sine of the turn times the scale, 2 in size with opposite signs, so
  // they show the direction too. The tolerance covers the rounding of pi.
  EXPECT_NEAR(picture->last.transform(0, 1), turned(0, 1), 1e-5);
  EXPECT_NEAR(picture->last.transform(1, 0), turned(1, 0), 1e-5);
}
