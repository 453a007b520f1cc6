// Proxy textures: the page rectangle and flags a proxy draws with, turned
// back when stored turned, and what a proxy refuses.
#include <gtest/gtest.h>

#include "core/assets/assetmanager.h"
#include "core/render/proxytexture.h"
#include "renderfakes.h"
#include "support/printers.h"

namespace {

// A page that notes how it was asked to draw.
class RecordingPage : public renderfakes::FakeTexture {
 public:
  // The page is 256 x 256, so the rectangles used below, up to (150, 230), lie inside it.
  RecordingPage() : FakeTexture(renderfakes::Kind::Surface, 256, 256) {}
  void Draw(const TDrawParams& params) override { draws.push_back(params); }
  std::vector<TDrawParams> draws;
};

TEST(ProxyTextureTest, ATurnedImageDrawsItsPageRectangleTurnedBack) {
  TAssetManager manager;
  auto page = std::make_shared<RecordingPage>();
  std::shared_ptr<TTexture> proxy = TProxyTexture::Create("pics/a.png", TRect(100, 200, 150, 230), page, true);
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->GetLoadState(), kAssetLoaded);
  // The page rectangle is 50 wide and 30 high. The last argument of Create marks the image as
  // stored turned, so the proxy reports the two sizes swapped, 30 x 50.
  EXPECT_EQ(proxy->GetWidth(), 30);
  EXPECT_EQ(proxy->GetHeight(), 50);
  EXPECT_EQ(manager.FindAsset("pics/a"), proxy) << "registered with its short names";
  EXPECT_EQ(proxy->GetPageTexture(), page);

  proxy->Draw(TDrawParams());
  TDrawParams withSource;
  withSource.flags = kDrawSourceRect;
  withSource.sourceRect = TRect(0, 0, 10, 20);
  proxy->Draw(withSource);
  ASSERT_EQ(page->draws.size(), 2u);
  EXPECT_EQ(page->draws[0].sourceRect, TRect(100, 200, 150, 230));
  EXPECT_EQ(page->draws[0].flags, kDrawSourceRect | kDrawSourceTurned);
  // The source (0, 0, 10, 20) is given in the proxy's upright pixels. Swapping its axes gives (0,
  // 0, 20, 10), and adding the page corner (100, 200) gives (100, 200, 120, 210).
  EXPECT_EQ(page->draws[1].sourceRect, TRect(100, 200, 120, 210)) << "transposed, then moved into the page";

  float transform[4];
  // Starts as false so that the true expected below can only come from the call.
  bool rotated = false;
  ASSERT_TRUE(proxy->GetTexCoordTransform(transform, &rotated));
  EXPECT_TRUE(rotated);
}

TEST(ProxyTextureTest, AProxyHasNoPixelsOfItsOwn) {
  TAssetManager manager;
  auto page = std::make_shared<RecordingPage>();
  auto proxy = std::static_pointer_cast<TProxyTexture>(TProxyTexture::Create("b.png", TRect(0, 0, 8, 8), page, false));
  uint32_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(proxy->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_FALSE(proxy->Save("user:b.png", 1.0f));
  EXPECT_FALSE(proxy->CopyTo(0, 0, nullptr, page));
  EXPECT_EQ(proxy->GetDeviceSize(), TPoint());
  EXPECT_FALSE(proxy->Load());

  EXPECT_EQ(TProxyTexture::Create("c.png", TRect(0, 0, 8, 8), nullptr, false), nullptr);
  // A refused Create must not leave its name behind in the asset manager, where a later lookup
  // would find it.
  EXPECT_EQ(manager.FindAsset("c.png"), nullptr);
}

}  // namespace
