// Surface textures on the offscreen device: pictures of every kind loaded on
// the loader thread, drawn and read back; image options; hostile and
// oversized files; names that try to leave their folder; blank textures,
// copies, saves; a device loss in the middle of loading.
#include <cstdio>
// stdio first: jpeglib.h needs FILE.
#include <jpeglib.h>

#include <zlib.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/assets/loader.h"
#include "core/image/imagefixtures.h"
#include "core/render/surfacetexture.h"
#include "core/settings/settings.h"
#include "heldpicture.h"
#include "support/devicekit.h"
#include "support/gate.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;

// Left half opaque red, right half transparent green.
uint32_t HalfRed(uint32_t x, uint32_t) { return x < 4 ? Argb(255, 255, 0, 0) : Argb(0, 0, 255, 0); }
// Left half opaque (mask red 255), right half transparent.
uint32_t HalfMask(uint32_t x, uint32_t) { return x < 4 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0); }

std::string RgbPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  for (uint32_t i = 0; i < width * height; ++i) spec.rows.insert(spec.rows.end(), {r, g, b});
  return EncodePng(spec);
}

std::string FlatJp2(uint32_t width, uint32_t height, int32_t r, int32_t g, int32_t b) {
  const size_t count = size_t(width) * height;
  return EncodeJp2(false, width, height, OPJ_CLRSPC_SRGB,
                   {{8, false, 1, 1, std::vector<int32_t>(count, r)},
                    {8, false, 1, 1, std::vector<int32_t>(count, g)},
                    {8, false, 1, 1, std::vector<int32_t>(count, b)}});
}

// The same PNG with another size in its header (and a right checksum), so
// that only the size check can refuse it.
std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height) {
  auto put = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = char(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

class SurfaceTextureTest : public DeviceTest {
 protected:
  // The texture of the name, loaded (the main thread waits for the loader).
  std::shared_ptr<TTexture> Loaded(const TString& name) {
    std::shared_ptr<TTexture> texture = TTexture::Get(name);
    if (texture) texture->EnsureLoaded();
    return texture;
  }
  // Draws the picture at the top-left corner over blue; the pixels at
  // (1, 1) and (6, 1).
  std::pair<uint32_t, uint32_t> DrawnHalves(const std::shared_ptr<TTexture>& texture) {
    Frame([&] { texture->Draw(At(0, 0)); }, kBlue);
    return {Pixel(1, 1), Pixel(6, 1)};
  }
};

TEST_F(SurfaceTextureTest, PicturesOfEveryKindLoadOnTheLoaderAndDraw) {
  Put("mask.jpg", FlatJpeg(8, 8, 255, 255, 255));
  Put("mask.mask.png", RgbaPng(8, 8, HalfMask));
  struct Case {
    const char* name;
    std::string bytes;
    bool alpha;
    uint32_t left, right;  // drawn over blue
  } cases[] = {
      {"alpha.png", RgbaPng(8, 8, HalfRed), true, Argb(255, 255, 0, 0), kBlue},
      {"opaque.png", RgbPng(8, 8, 0, 255, 0), false, Argb(255, 0, 255, 0), Argb(255, 0, 255, 0)},
      {"flat.jpg", FlatJpeg(8, 8, 200, 100, 50), false, Argb(255, 200, 100, 50), Argb(255, 200, 100, 50)},
      {"flat.jp2", FlatJp2(8, 8, 10, 200, 90), false, Argb(255, 10, 200, 90), Argb(255, 10, 200, 90)},
      {"mask.jpg", "", true, Argb(255, 255, 255, 255), kBlue},
      {"mask.jpg?noalpha", "", false, Argb(255, 255, 255, 255), Argb(255, 255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.name;
    file = file.substr(0, file.find('?'));
    if (!c.bytes.empty()) Put(file, c.bytes);
    std::shared_ptr<TTexture> texture = Loaded(TString("user:") + c.name);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetLoadState(), kAssetLoaded);
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(texture->HasAlpha(), c.alpha);
    auto [left, right] = DrawnHalves(texture);
    EXPECT_TRUE(Near(left, c.left, 4, false));
    EXPECT_TRUE(Near(right, c.right, 4, false));
  }
}

TEST_F(SurfaceTextureTest, OptionsAreWholeWordsAndTheReaderFollowsTheLastExtension) {
  Put("rgba.png", RgbaPng(8, 8, HalfRed));
  Put("m.png", RgbaPng(8, 8, HalfMask));
  Put("grey.jpg.png", RgbPng(8, 8, 90, 90, 90));

  std::shared_ptr<TTexture> masked = Loaded("user:rgba.png?mask=user:m.png,mipmap");
  ASSERT_EQ(masked->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(masked->HasAlpha());
  TTextureData* data = masked->GetTextureData();
  EXPECT_TRUE(data->HasFlag(kTextureMipmap)) << "the word after the mask still counts";
  EXPECT_FALSE(data->HasFlag(kTextureAutoAlpha));
  EXPECT_EQ(data->GetMaskName(), "user:m.png");
  EXPECT_GT(static_cast<TDxTextureData*>(data)->GetLevelCount(), 1);

  // "alphabet" holds "alpha" but is not the word: the file decides.
  std::shared_ptr<TTexture> word = Loaded("user:rgba.png?alphabet");
  EXPECT_TRUE(word->HasAlpha());
  EXPECT_TRUE(word->GetTextureData()->HasFlag(kTextureAutoAlpha));
  EXPECT_FALSE(Loaded("user:rgba.png?noalpha")->HasAlpha());
  EXPECT_TRUE(Loaded("user:grey.jpg.png?alpha")->HasAlpha());

  std::shared_ptr<TTexture> named = Loaded("user:grey.jpg.png");
  ASSERT_EQ(named->GetLoadState(), kAssetLoaded) << "a PNG is read as PNG whatever stands before .png";
  EXPECT_TRUE(Near(DrawnHalves(named).first, Argb(255, 90, 90, 90), 2, false));
}

TEST_F(SurfaceTextureTest, NamesFindTheirFileAndShareTheirTexture) {
  Put("bg.jpg", FlatJpeg(4, 4, 10, 20, 30));
  Put("bg.png", RgbPng(4, 4, 1, 2, 3));
  std::shared_ptr<TTexture> bg = Loaded("user:bg");
  ASSERT_EQ(bg->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(Near(DrawnHalves(bg).first, Argb(255, 10, 20, 30), 3, false)) << ".jpg comes before .png";
  EXPECT_EQ(TTexture::Get("user:bg"), bg);
  EXPECT_EQ(TTexture::Find("user:bg"), bg);
  EXPECT_EQ(TTexture::Get("user:nothing"), nullptr);

  auto once = TTexture::Get("user:bg.png?noqueue"), twice = TTexture::Get("user:bg.png?noqueue");
  EXPECT_NE(once, twice);
  EXPECT_EQ(once->GetLoadState(), kAssetNotLoaded) << "not queued";
  EXPECT_EQ(once->GetWidth(), 4) << "loaded when first used";
  EXPECT_EQ(TTexture::Find("user:bg.png?noqueue"), nullptr);

  // A PVR file shadows the others and is refused: seen in a new texture of
  // the name, which a word the load does not read ("x") would not make.
  Put("bg.pvr", "PVR!");
  EXPECT_EQ(TTexture::Get("user:bg?x"), bg);
  std::shared_ptr<TTexture> shadowed = TTexture::Get("user:bg?mipmap");
  ASSERT_TRUE(shadowed);
  shadowed->EnsureLoaded();
  EXPECT_EQ(shadowed->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(LogHas("PVR textures can not be loaded on devices other than iPhone."));
}

// Names that differ only in words the load does not read are one texture,
// decoded and kept once: its key keeps the words that change what loads,
// once each and in one order. Those words still make textures of their own.
TEST_F(SurfaceTextureTest, NamesThatDifferOnlyInWordsTheLoadDoesNotReadShareOneTexture) {
  Put("p.png", RgbPng(64, 64, 0, 255, 0));
  Put("m.png", RgbaPng(64, 64, HalfMask));
  std::vector<std::string> manyNames;
  for (int i = 0; i < 128; ++i) manyNames.push_back("user:p.png?v" + std::to_string(i));
  manyNames.insert(manyNames.end(), {"user:p.png?", "user:p.png?,,", "user:p.png?proxyload,keepsurface,x=1"});
  struct Group {
    std::string key;  // the texture's file name
    std::vector<std::string> names;
    bool alpha, slow, mipmap;
  } groups[] = {
      {"user:p.png", manyNames, false, false, false},
      {"user:p.png?alpha", {"user:p.png?alpha", "user:p.png?ALPHA,v", "user:p.png?alpha?alpha"}, true, false, false},
      {"user:p.png?noalpha", {"user:p.png?noalpha", "user:p.png?alpha,noalpha", "user:p.png?v?NoAlpha"}, false,
       false, false},
      {"user:p.png?alpha,mipmap", {"user:p.png?mipmap,alpha", "user:p.png?alpha,v,Mipmap"}, true, false, true},
      {"user:p.png?slow", {"user:p.png?slow", "user:p.png?simple", "user:p.png?simple,slow,v"}, false, true, false},
      {"user:p.png?mask=user:m.png", {"user:p.png?mask=user:m.png", "user:p.png?v,mask=user:m.png,mask=user:p.png"},
       true, false, false},
  };
  const int64_t memoryBefore = impl->GetTextureMemory();
  std::set<TTexture*> textures;
  std::vector<std::shared_ptr<TTexture>> kept;
  for (const Group& group : groups) {
    SCOPED_TRACE(group.key);
    std::shared_ptr<TTexture> texture = Loaded(TString(group.names[0]));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetLoadState(), kAssetLoaded);
    EXPECT_EQ(texture->GetFileName(), TString(group.key));
    EXPECT_EQ(texture->HasAlpha(), group.alpha);
    EXPECT_EQ(texture->IsSlow(), group.slow);
    EXPECT_EQ(texture->GetTextureData()->HasFlag(kTextureMipmap), group.mipmap);
    for (const std::string& name : group.names) EXPECT_EQ(Loaded(TString(name)).get(), texture.get()) << name;
    EXPECT_TRUE(textures.insert(texture.get()).second) << "a texture of its own";
    kept.push_back(texture);
  }
  // A mask given apart is the same texture as the option.
  EXPECT_EQ(TTexture::GetWithMask("user:p.png?v", "user:m.png", true).get(), kept.back().get());
  EXPECT_EQ(impl->GetTextureMemory() - memoryBefore, int64_t(std::size(groups)) * 64 * 64 * 4)
      << "each picture is decoded into one device texture";
  // A texture made apart still is one.
  EXPECT_NE(TTexture::Get("user:p.png?noqueue").get(), kept.front().get());
}

TEST_F(SurfaceTextureTest, HostileAndOversizedFilesFailWithALogLine) {
  std::string png = RgbaPng(8, 8, HalfRed);
  Put("cut.png", png.substr(0, png.size() / 2));
  Put("huge.png", WithHeaderSize(png, 20000, 20000));
  Put("wide.png", RgbPng(2049, 2, 9, 9, 9));

  for (const char* name : {"user:cut.png", "user:huge.png", "user:wide.png"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<TTexture> texture = Loaded(name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetLoadState(), kAssetFailed);
    EXPECT_EQ(texture->GetWidth(), 0);
  }
  EXPECT_TRUE(LogHas("ERROR: TTextureData::LoadFromFile: user:wide.png is 2049x2, larger than 2048 pixels, "
                     "and \"autoslow\" is off"));

  SetConfig("autoslow", "1");
  // A new texture of the picture: a word its load does not read would give
  // the failed one while anything still holds it.
  std::shared_ptr<TTexture> slow = Loaded("user:wide.png?alpha");
  EXPECT_EQ(slow->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(slow->IsSlow());
  Frame([&] { slow->Draw(At(0, 0)); }, kBlue);
  EXPECT_EQ(Pixel(1, 1), kBlue) << "a slow texture is never drawn";
  ClearConfig();
}

TEST_F(SurfaceTextureTest, NamesFromDataStayInsideTheirFolders) {
  Write("outside.png", RgbaPng(8, 8, HalfRed));
  Put("inside.png", RgbaPng(8, 8, HalfRed));
  EXPECT_EQ(TTexture::Get("user:../outside.png"), nullptr);
  EXPECT_EQ(TTexture::GetWithMask("user:inside.png", "user:../outside.png", true), nullptr);
  std::shared_ptr<TTexture> masked = Loaded("user:inside.png?mask=user:../outside.png");
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->GetLoadState(), kAssetFailed);

  std::shared_ptr<TTexture> good = TTexture::GetWithMask("user:inside.png", "user:inside.png", true);
  ASSERT_TRUE(good);
  EXPECT_EQ(TTexture::Find("user:inside.png?mask=user:inside.png"), good);
}

TEST_F(SurfaceTextureTest, AMaskOfAnotherSizeMergesTheOverlap) {
  Put("big.jpg", FlatJpeg(8, 8, 255, 255, 255));
  Put("small.png", RgbaPng(4, 6, [](uint32_t, uint32_t) { return Argb(255, 255, 0, 0); }));
  std::shared_ptr<TTexture> texture = TTexture::GetWithMask("user:big.jpg", "user:small.png", true);
  ASSERT_TRUE(texture);
  EXPECT_TRUE(LogHas("ERROR: Attempting to merge two textures that don't have identical dimensions! "
                     "[user:big.jpg][user:small.png]"));
  uint32_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[0] >> 24, 255u) << "inside the overlap the mask's red is the alpha";
  EXPECT_EQ(pixels[size_t(pitch) * 7 + 7] >> 24, 255u) << "outside it the JPEG's own opaque alpha stays";
  texture->Unlock();
}

TEST_F(SurfaceTextureTest, BlankTexturesRenderTargetsCopiesAndSaves) {
  std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true, 1);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(target->IsRenderTarget());
  uint32_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(target->Lock(&pixels, &pitch, kLockReadWrite));
  renderer->FillRect(TRect(0, 0, 8, 8), TColor(0, 1, 0, 1), target);
  ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[size_t(pitch) * 3 + 3], Argb(255, 0, 255, 0)) << "a render target reads back what was drawn";
  target->Unlock();

  // A copy from a negative place starts inside the source.
  Put("pattern.png", RgbaPng(20, 20, [](uint32_t x, uint32_t y) { return Argb(255, x * 10, y * 10, 7); }));
  std::shared_ptr<TTexture> source = Loaded("user:pattern.png");
  std::shared_ptr<TTexture> scratch = TTexture::Create(8, 8, true, 0);
  // Not into the middle of a frame the calling thread draws.
  ASSERT_TRUE(renderer->BeginDraw());
  EXPECT_FALSE(source->CopyTo(-10, -5, nullptr, scratch));
  renderer->EndDraw();
  ASSERT_TRUE(scratch->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[0], 0u);
  scratch->Unlock();
  ASSERT_TRUE(source->CopyTo(-10, -5, nullptr, scratch));
  ASSERT_TRUE(scratch->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[0], Argb(255, 100, 50, 7));
  EXPECT_EQ(pixels[size_t(pitch) * 2 + 1], Argb(255, 110, 70, 7));
  scratch->Unlock();

  EXPECT_FALSE(source->Save("user:shot.bmp", 0.9f));
  EXPECT_TRUE(LogHas("TSurfaceTexture::Save only supports .jpg and .png files"));
  ASSERT_TRUE(source->Save("user:shot.png", 0.9f));
  std::shared_ptr<TTexture> saved = Loaded("user:shot.png");
  ASSERT_EQ(saved->GetLoadState(), kAssetLoaded);
  ASSERT_TRUE(saved->Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[size_t(pitch) * 19 + 19], Argb(255, 190, 190, 7));
  saved->Unlock();
}

TEST_F(SurfaceTextureTest, SoftwareCullingLeavesOutQuadsWhollyOutsideTheClipAndIsReadWhenAFrameBegins) {
  std::shared_ptr<TTexture> picture = TTexture::Create(8, 8, true, 0);
  ASSERT_TRUE(picture);
  auto draws = [&](float x, float y) {
    impl->ResetDeviceCallCounts();
    Frame([&] { picture->Draw(At(x, y)); });
    return impl->GetDeviceCallCounts().draws;
  };
  // The clip is the screen, (0, 0)-(64, 48).
  EXPECT_EQ(draws(70, 10), 1u) << "off: sent, and left to the device";
  SetConfig("softwaretextureculling", "1");
  EXPECT_EQ(draws(70, 10), 0u);
  EXPECT_EQ(draws(10, -9), 0u);
  EXPECT_EQ(draws(64, 10), 1u) << "a box touching the clip is drawn";
  EXPECT_EQ(draws(-8, 40), 1u);
  EXPECT_EQ(draws(10, 10), 1u);

  // A change inside a frame counts from the next frame on.
  impl->ResetDeviceCallCounts();
  Frame([&] {
    SetConfig("softwaretextureculling", "0");
    picture->Draw(At(70, 10));
  });
  EXPECT_EQ(impl->GetDeviceCallCounts().draws, 0u);
  EXPECT_EQ(draws(70, 10), 1u);
}

TEST_F(SurfaceTextureTest, ALoadThatMakesNoDeviceTextureFails) {
  Put("pic.png", RgbaPng(64, 64, HalfRed));
  device->SetVideoMemoryLimitForTests(1024);
  std::shared_ptr<TTexture> texture = Loaded("user:pic.png");
  device->SetVideoMemoryLimitForTests(0);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(LogHas("ERROR: TTextureData::LoadFromFile: no texture could be made: user:pic.png"));
}

// A job that waits in its Load at a gate, to hold the loader in the middle
// of a queue.
class GateAsset : public TAsset {
 public:
  bool Load() override {
    gate.Pass();
    return true;
  }
  Gate gate;
};

TEST_F(SurfaceTextureTest, ADeviceLossInTheMiddleOfLoadingEndsWithEveryPictureLoaded) {
  Put("kept.jp2", FlatJp2(8, 8, 0, 0, 250));
  std::shared_ptr<TTexture> kept = Loaded("user:kept.jp2");
  auto gate = std::make_shared<GateAsset>();
  std::vector<std::shared_ptr<TTexture>> batch;
  for (int i = 0; i < 12; ++i) {
    if (i == 6) gate->QueueLoad(false);
    std::string name = "batch" + std::to_string(i) + ".png";
    Put(name, RgbPng(32, 32, uint8_t(20 * i), 128, 0));
    batch.push_back(TTexture::Get(TString(("user:" + name).c_str())));
  }
  // The first half is loaded, the gate is the job in hand, the rest waits.
  ASSERT_TRUE(gate->gate.WaitUntilReached());
  for (int i = 0; i < 6; ++i) ASSERT_EQ(batch[i]->GetLoadState(), kAssetLoaded) << i;
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate->gate.Open();
  });
  LoseDevice();  // waits for the job in hand
  opener.join();
  EXPECT_EQ(gate->GetLoadState(), kAssetNotLoaded) << "it ended during the loss: back to the queue";
  for (int i = 6; i < 12; ++i) EXPECT_EQ(batch[i]->GetLoadState(), kAssetNotLoaded) << i;
  EXPECT_FALSE(renderer->BeginDraw()) << "nothing is drawn while the device is lost";
  ResetDevice();

  for (size_t i = 0; i < batch.size(); ++i) {
    batch[i]->EnsureLoaded();
    ASSERT_EQ(batch[i]->GetLoadState(), kAssetLoaded) << i;
  }
  gate->EnsureLoaded();
  EXPECT_EQ(gate->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(Near(DrawnHalves(batch[0]).first, Argb(255, 0, 128, 0), 2, false)) << "reloaded from its file";
  EXPECT_TRUE(Near(DrawnHalves(batch[11]).first, Argb(255, 220, 128, 0), 2, false));
  EXPECT_TRUE(Near(DrawnHalves(kept).first, Argb(255, 0, 0, 250), 2, false)) << "restored from kept pixels";
}

}  // namespace

namespace {

// Pictures waiting behind a job the loader is busy with are decoded ahead on
// its helper threads, the queue's hold notwithstanding; each then loads with
// its own pixels, in the queue's order, through a device loss and reset too.
TEST_F(SurfaceTextureTest, PicturesWaitingBehindABusyLoaderAreDecodedAheadAndDrawRight) {
  TLoader* loader = GetLoader();
  ASSERT_NE(loader, nullptr);
  auto gate = std::make_shared<GateAsset>();
  gate->QueueLoad(true);
  ASSERT_TRUE(gate->gate.WaitUntilReached());
  loader->HoldQueue(true);
  const size_t before = loader->GetPreparedCount();
  std::vector<std::shared_ptr<TTexture>> pictures;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "ahead" + std::to_string(i) + ".png";
    Put(name, RgbPng(64, 48, uint8_t(60 * i), 90, uint8_t(200 - 40 * i)));
    pictures.push_back(TTexture::Get(TString(("user:" + name).c_str())));
  }
  for (int i = 0; i < 500 && loader->GetPreparedCount() < before + 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(loader->GetPreparedCount(), before + 2) << "decoded while the loader was busy";
  for (const auto& picture : pictures) EXPECT_EQ(picture->GetLoadState(), kAssetNotLoaded) << "held: not loaded";

  // A loss and a reset in the middle: what was decoded ahead still loads right.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate->gate.Open();
  });
  LoseDevice();
  opener.join();
  ResetDevice();
  loader->HoldQueue(false);
  for (int i = 0; i < 4; ++i) {
    pictures[size_t(i)]->EnsureLoaded();
    ASSERT_EQ(pictures[size_t(i)]->GetLoadState(), kAssetLoaded) << i;
    EXPECT_TRUE(Near(DrawnHalves(pictures[size_t(i)]).first, Argb(255, uint8_t(60 * i), 90, uint8_t(200 - 40 * i)), 2,
                     false))
        << i;
  }
}

// A picture loaded around the loader while a helper decodes it for its own
// job: the decoding that ends after the load is freed, not kept for a load
// that will not come.
TEST_F(SurfaceTextureTest, ADecodingThatEndsAfterItsPictureLoadedIsFreed) {
  TLoader* loader = GetLoader();
  ASSERT_NE(loader, nullptr);
  auto gate = std::make_shared<GateAsset>();
  gate->QueueLoad(true);
  ASSERT_TRUE(gate->gate.WaitUntilReached());
  Gate prepare;
  auto picture = HeldPicture::Make(Put("late.png", RgbPng(8, 8, 0, 200, 0)), nullptr, &prepare);
  picture->QueueLoad(false);
  ASSERT_TRUE(prepare.WaitUntilReached());
  const size_t before = loader->GetPreparedCount();
  // As a build that loads its sources without the loader did.
  picture->SetLoadState(picture->Load() ? kAssetLoaded : kAssetFailed);
  ASSERT_EQ(picture->GetLoadState(), kAssetLoaded);
  prepare.Open();
  ASSERT_TRUE(WaitUntil([&] { return loader->GetPreparedCount() > before; }));
  EXPECT_EQ(picture->prepares.load(), 1);
  EXPECT_FALSE(picture->GetTextureData()->HasPrepared()) << "a decoded picture left held";

  gate->gate.Open();
  EXPECT_TRUE(Near(DrawnHalves(picture).first, Argb(255, 0, 200, 0), 2, false));
}

}  // namespace
