// Texture atlases on the offscreen device: sources packed into pages on the
// loader thread, proxies in their place, turned images drawn upright, images
// left out, progress, pages restored after a device reset, and a source the
// build loads while a helper decodes it.
#include "core/assets/loader.h"
#include "core/image/imagefixtures.h"
#include "core/render/proxytexture.h"
#include "core/render/textureatlas.h"
#include "heldpicture.h"
#include "support/devicekit.h"

namespace {

uint32_t Flat(uint32_t colour) { return colour; }

// Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
uint32_t Quadrants(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const bool right = x >= width / 2, bottom = y >= height / 2;
  if (!right && !bottom) return Argb(255, 255, 0, 0);
  if (right && !bottom) return Argb(255, 0, 255, 0);
  if (!right) return Argb(255, 0, 0, 255);
  return Argb(255, 255, 255, 255);
}

class TextureAtlasTest : public DeviceTest {
 protected:
  TString PutFlat(const std::string& name, uint32_t width, uint32_t height, uint32_t colour) {
    return Put(name, RgbaPng(width, height, [colour](uint32_t, uint32_t) { return Flat(colour); }));
  }
  // Builds the atlas from the names, waiting for the loader thread.
  std::shared_ptr<TTextureAtlas> Build(const std::vector<TString>& names) {
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
    for (const TString& name : names) atlas->AddImage(name);
    EXPECT_EQ(atlas->GetProgress(), 0.0f) << "nothing before the build";
    atlas->Build(true);
    atlas->EnsureLoaded();
    return atlas;
  }
  // The drawn colour at (x, y) of the picture drawn with its top-left corner at (0, 0).
  uint32_t DrawnAt(const std::shared_ptr<TTexture>& texture, int x, int y, float scale = 1.0f) {
    Frame([&] {
      TDrawParams params = At(0, 0);
      params.transform.Scale(scale);
      texture->Draw(params);
    });
    return Pixel(x, y);
  }
};

TEST_F(TextureAtlasTest, ThreeImagesShareOnePageThroughTheirProxies) {
  const uint32_t colours[3] = {Argb(255, 250, 0, 0), Argb(255, 0, 250, 0), Argb(255, 0, 0, 250)};
  std::vector<TString> names;
  for (int i = 0; i < 3; ++i) names.push_back(PutFlat("p" + std::to_string(i) + ".png", 100, 100, colours[i]));
  std::shared_ptr<TTextureAtlas> atlas = Build(names);
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProgress(), 1.0f);
  ASSERT_EQ(atlas->GetPages().size(), 1u);
  EXPECT_EQ(atlas->GetPages()[0]->GetWidth(), 256) << "128 x 64, 128 x 128 and 256 x 128 were too small";
  EXPECT_EQ(atlas->GetPages()[0]->GetHeight(), 256);
  ASSERT_EQ(atlas->GetProxies().size(), 3u);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::shared_ptr<TTexture> picture = TTexture::Get(names[i]);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->IsKindOf(TProxyTexture::ClassId())) << "the proxy stands under the source's name";
    EXPECT_EQ(picture->GetPageTexture(), atlas->GetPages()[0]);
    EXPECT_EQ(picture->GetWidth(), 100);
    EXPECT_TRUE(Near(DrawnAt(picture, 20, 20, 0.4f), colours[i], 2, false));
  }

  // The page comes back from its copy after a device reset.
  LoseDevice();
  ResetDevice();
  EXPECT_TRUE(Near(DrawnAt(TTexture::Get(names[1]), 20, 20, 0.4f), colours[1], 2, false));
}

TEST_F(TextureAtlasTest, AnImageStoredTurnedDrawsUpright) {
  TString name = Put("tall.png", RgbaPng(60, 100, [](uint32_t x, uint32_t y) { return Quadrants(x, y, 60, 100); }));
  std::shared_ptr<TTextureAtlas> atlas = Build({name});
  std::shared_ptr<TTexture> picture = TTexture::Get(name);
  ASSERT_TRUE(picture && picture->IsKindOf(TProxyTexture::ClassId()));
  EXPECT_TRUE(static_cast<TProxyTexture&>(*picture).IsRotated()) << "a 60 x 100 image fits 128 x 128 turned";
  EXPECT_EQ(picture->GetWidth(), 60);
  EXPECT_EQ(picture->GetHeight(), 100);
  // Drawn at 0.4: 24 x 40 pixels.
  const struct {
    int x, y;
    uint32_t colour;
  } probes[] = {{5, 5, Argb(255, 255, 0, 0)},
                {19, 5, Argb(255, 0, 255, 0)},
                {5, 35, Argb(255, 0, 0, 255)},
                {19, 35, Argb(255, 255, 255, 255)}};
  for (const auto& probe : probes)
    EXPECT_TRUE(Near(DrawnAt(picture, probe.x, probe.y, 0.4f), probe.colour, 2, false))
        << probe.x << "," << probe.y;
}

TEST_F(TextureAtlasTest, FailedAndOversizedSourcesStayOutWithALogLine) {
  TString good = PutFlat("good.png", 16, 16, Argb(255, 9, 9, 9));
  TString wide = PutFlat("wide.png", 2049, 2, Argb(255, 1, 1, 1));
  std::string png = RgbaPng(8, 8, [](uint32_t, uint32_t) { return 0u; });
  TString cut = Put("cut.png", png.substr(0, png.size() / 2));
  std::shared_ptr<TTextureAtlas> atlas = Build({good, wide, cut});
  EXPECT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProxies().size(), 1u);
  EXPECT_TRUE(LogHas("TTextureAtlasData::BuildTextures: user:wide.png?slow is 2049x2, larger than an "
                     "atlas page; it stays out of the atlas"));
  EXPECT_TRUE(LogHas("TTextureAtlasData::BuildTextures: user:cut.png?slow did not load; it stays out "
                     "of the atlas"));
  EXPECT_TRUE(TTexture::Get(good)->IsKindOf(TProxyTexture::ClassId()));
  for (const TString& name : {wide, cut}) {
    std::shared_ptr<TTexture> own = TTexture::Get(name);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->IsKindOf(TProxyTexture::ClassId())) << name.CStr();
  }
}

TEST_F(TextureAtlasTest, AnAtlasBuiltWhileTheMainThreadWaitsInItsFrameHoldsItsImages) {
  const uint32_t colours[2] = {Argb(255, 250, 0, 0), Argb(255, 0, 0, 250)};
  std::vector<TString> names = {PutFlat("a.png", 30, 30, colours[0]), PutFlat("b.png", 30, 30, colours[1])};
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
  for (const TString& name : names) atlas->AddImage(name);
  // The loader thread copies while the main thread waits inside its frame.
  ASSERT_TRUE(renderer->BeginDraw());
  atlas->Build(true);
  atlas->EnsureLoaded();
  renderer->EndDraw();
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(atlas->GetProxies().size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Near(DrawnAt(TTexture::Get(names[i]), 10, 10), colours[i], 2, false)) << i;
}

TEST_F(TextureAtlasTest, AnImageThatCannotBeCopiedIsLoggedAndKeepsWhatItsNameHad) {
  const uint32_t red = Argb(255, 250, 0, 0), green = Argb(255, 0, 250, 0);
  TString redName = PutFlat("red.png", 20, 20, red);
  std::shared_ptr<TTextureAtlas> first = Build({redName});
  std::shared_ptr<TTexture> proxy = TTexture::Get(redName);
  ASSERT_TRUE(proxy && proxy->IsKindOf(TProxyTexture::ClassId()));

  // A proxy has no pixels of its own to copy into another page.
  std::shared_ptr<TTextureAtlas> second = TTextureAtlas::Create("");
  second->AddTexture(proxy);
  TString greenName = PutFlat("green.png", 20, 20, green);
  second->AddImage(greenName);
  second->Build(true);
  second->EnsureLoaded();
  ASSERT_EQ(second->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(second->GetProxies().size(), 1u);
  EXPECT_TRUE(LogHas("TTextureAtlasData::BuildPage: user:red.png could not be copied into an atlas page; it stays "
                     "out of the atlas"));
  EXPECT_EQ(TTexture::Get(redName), proxy) << "the first atlas's proxy stays under the name";
  EXPECT_TRUE(Near(DrawnAt(TTexture::Get(redName), 10, 10), red, 2, false));
  EXPECT_TRUE(Near(DrawnAt(TTexture::Get(greenName), 10, 10), green, 2, false));
}

// A pause during a device change puts a source's own job back behind its
// atlas, so the build loads the source itself while a helper decodes it for
// that job: the build waits for the decoding and takes it; the picture is
// decoded once and nothing decoded is left held.
TEST_F(TextureAtlasTest, ASourceTheBuildLoadsWhileAHelperDecodesItIsWaitedFor) {
  TLoader* loader = GetLoader();
  ASSERT_NE(loader, nullptr);
  const uint32_t colours[2] = {Argb(255, 250, 0, 0), Argb(255, 0, 0, 250)};
  const TString names[2] = {PutFlat("first.png", 20, 20, colours[0]), PutFlat("source.png", 20, 20, colours[1])};
  Gate firstLoad, sourceLoad, sourcePrepare;
  auto first = HeldPicture::Make(names[0] + "?slow,proxyload", &firstLoad, nullptr);
  auto source = HeldPicture::Make(names[1] + "?slow,proxyload", &sourceLoad, &sourcePrepare);
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
  atlas->AddTexture(first);
  atlas->AddTexture(source);

  // The source's own job ends during a pause: back to the queue, behind the atlas.
  source->QueueLoad(false);
  ASSERT_TRUE(sourceLoad.WaitUntilReached());
  atlas->Build(false);
  manager->RaisePause();
  sourceLoad.Open();
  ASSERT_TRUE(WaitUntil([&] { return loader->GetQueuedCount() == 2; }));
  EXPECT_EQ(source->GetLoadState(), kAssetNotLoaded);

  // A request lowers the pause. While the build loads its first source, a
  // helper takes the source's job, which comes next.
  manager->QueueLoad(std::make_shared<TAsset>(), false);
  ASSERT_TRUE(firstLoad.WaitUntilReached());
  ASSERT_TRUE(sourcePrepare.WaitUntilReached());
  firstLoad.Open();
  ASSERT_TRUE(WaitUntil([&] { return loader->IsWaitingForPreparation() || source->loads.load() > 1; }));
  EXPECT_EQ(source->loads.load(), 1) << "the build loaded the source while a helper held it";
  EXPECT_EQ(source->GetLoadState(), kAssetNotLoaded);
  sourcePrepare.Open();

  atlas->EnsureLoaded();
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(source->GetLoadState(), kAssetLoaded);
  EXPECT_FALSE(source->loadedWhilePrepared);
  EXPECT_EQ(source->loads.load(), 2);
  EXPECT_EQ(source->prepares.load(), 1);
  EXPECT_TRUE(source->foundPrepared) << "the build took the helper's decoding";
  EXPECT_FALSE(source->GetTextureData()->HasPrepared()) << "a decoded picture left held";
  ASSERT_EQ(atlas->GetProxies().size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Near(DrawnAt(TTexture::Get(names[i]), 10, 10), colours[i], 2, false)) << i;
}

}  // namespace
