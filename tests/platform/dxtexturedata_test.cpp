// Texture data on the device: the pixel formats, device sizes and padding,
// locks, restore, copies and the format choice.
#include "platform/dxpixelformats.h"
#include "rendertestkit.h"
#include "support/logcapture.h"

namespace {

using namespace rendertest;
using sys::gfx::PixelFormat;

// Checks texture data by sending known pixels to a test device and reading them back. Most tests
// build a picture with TTestSurface::Make, look at its TDxTextureData or locked texels, and
// compare Pixels() with the source; the format test calls ConvertPixels and ExtractSurface
// directly on a device texture. The tests lean on state outside the picture: the device's size
// caps, the platform's device pointer and the formats chosen for the class. Each test therefore
// sets the caps, pointer or formats it depends on before it makes a texture.
class TextureDataTest : public RenderTest {};

// A channel after a round trip through a field of n bits: its top bits.
int Quantised(int value, int bits) {
  if (bits == 0) return 0;
  // The lost low bits come back as zeros: 130 in 5 bits is 130 >> 3 = 16, then 16 << 3 = 128. A
  // 10-bit field holds all 8 bits, so the value passes unchanged.
  return bits >= 8 ? value : (value >> (8 - bits)) << (8 - bits);
}

TEST_F(TextureDataTest, EveryKnownFormatKeepsItsChannelsThroughTheDevice) {
  const PixelFormat formats[] = {
      PixelFormat::R8G8B8,   PixelFormat::A8R8G8B8,    PixelFormat::X8R8G8B8,    PixelFormat::R5G6B5,
      PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,    PixelFormat::A4R4G4B4,    PixelFormat::X4R4G4B4,
      PixelFormat::A2B10G10R10, PixelFormat::A8B8G8R8, PixelFormat::X8B8G8R8, PixelFormat::A2R10G10B10,
  };
  // 4 x 2 pixels into a 5 x 3 surface: the last column and row are repeated.
  const std::vector<uint32_t> image = {Argb(255, 250, 10, 130), Argb(128, 0, 255, 64),  Argb(0, 77, 200, 255),
                                       Argb(64, 255, 255, 255), Argb(200, 16, 32, 48),  Argb(255, 1, 2, 3),
                                       Argb(90, 180, 90, 45),   Argb(255, 128, 128, 128)};
  for (PixelFormat format : formats) {
    sys::DeviceError error = sys::kErrFail;
    auto texture = device->CreateTexture(5, 3, 1, 0, format, sys::gfx::TexturePool::Managed, &error);
    ASSERT_NE(texture, nullptr) << int(format);
    TFormatMasks masks = GetFormatMasks(format);
    ASSERT_GT(masks.bits, 0);
    // Whole bytes per pixel, used below to turn a pitch into a row stride and to recognise the
    // 24-bit format.
    const int bytes = masks.bits / 8;
    const TSurfaceDesc desc{format, 5, 3};
    sys::gfx::LockedRect locked;
    ASSERT_EQ(texture->Lock(sys::gfx::LockMode::WriteOnly, &locked), sys::kDeviceOk);
    // The lock's pitch counts pixels while the conversion takes bytes, hence the factor. The
    // source is 4 x 2 and desc says 5 x 3, so the conversion itself has to fill the extra column
    // and row.
    ASSERT_TRUE(TDxTextureData::ConvertPixels({locked.bits, locked.pitch * bytes}, desc, 4, 2, true, image.data()));
    ASSERT_EQ(texture->Unlock(), sys::kDeviceOk);
    ASSERT_EQ(texture->Lock(sys::gfx::LockMode::ReadOnly, &locked), sys::kDeviceOk);
    std::vector<uint32_t> read(15);
    ASSERT_TRUE(ExtractSurface(desc, 5, 3, true, read.data(), {locked.bits, locked.pitch * bytes}));
    texture->Unlock();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // Clamping gives the source pixel a border texel repeats: (4, 0) takes image[3], and (1,
        // 2) takes image[1 * 4 + 1] = image[5].
        uint32_t p = image[size_t(std::min(y, 1)) * 4 + size_t(std::min(x, 3))];
        // Without an alpha field the 3-byte format reads back opaque, while the 2- and 4-byte ones
        // read alpha 0. With one, alpha is cut like a colour: 200 in 2 bits is 200 >> 6 = 3, then
        // 3 << 6 = 192.
        int alpha = masks.alpha ? Quantised(Channel(p, 24), CountBits(masks.alpha)) : bytes == 3 ? 255 : 0;
        uint32_t expected = Argb(uint32_t(alpha), uint32_t(Quantised(Channel(p, 16), CountBits(masks.red))),
                                 uint32_t(Quantised(Channel(p, 8), CountBits(masks.green))),
                                 uint32_t(Quantised(Channel(p, 0), CountBits(masks.blue))));
        if (y == 2 && x == 4) continue;  // the corner beyond both borders is not written
        uint32_t got = read[size_t(y) * 5 + x];
        EXPECT_TRUE(Near(got, expected, 0))
            << "format " << int(format) << " at " << x << "," << y << std::hex << ": 0x" << got << " for 0x"
            << expected;
      }
    }
  }
  LogCapture log;
  // Zero bits is how an unknown format is reported. Extraction then returns false and logs the
  // format's number once.
  EXPECT_EQ(GetFormatMasks(PixelFormat::A8R3G3B2).bits, 0);
  uint32_t out = 0;
  EXPECT_FALSE(ExtractSurface({PixelFormat::A8R3G3B2, 1, 1}, 1, 1, true, &out, {&out, 4}));
  EXPECT_EQ(log.Count("ExtractSurface Encountered unknown format: 29"), 1);
}

TEST_F(TextureDataTest, DevicesThatWantPowersOfTwoGetPaddedTextures) {
  // The first flag asks for powers of two, the second for square textures too. With both set at
  // the end of this test, 300 x 200 grows to 512 x 512 instead of 512 x 256.
  device->SetTextureCapsForTests(true, false);
  std::vector<uint32_t> image(300 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) image[size_t(y) * 300 + x] = Argb(255, uint32_t(x % 256), uint32_t(y), 7);
  auto picture = TTestSurface::Make(300, 200, kTextureAlpha, image);
  ASSERT_NE(picture, nullptr);
  auto* data = static_cast<TDxTextureData*>(picture->GetTextureData());
  EXPECT_EQ(data->GetDeviceSize(), TPoint(512, 256));
  // The coordinates stop at the picture's edge, not the texture's: 300 / 512 = 0.5859375 across
  // and 200 / 256 = 0.78125 down.
  EXPECT_FLOAT_EQ(data->GetTexCoordRect()[2], 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(data->GetTexCoordRect()[3], 200.0f / 256.0f);
  sys::gfx::LockedRect locked;
  ASSERT_EQ(data->GetDeviceTexture()->Lock(sys::gfx::LockMode::ReadOnly, &locked), sys::kDeviceOk);
  auto* texels = static_cast<uint32_t*>(locked.bits);
  // Column 300, the first one of padding, must repeat column 299 (red 299 % 256 = 43), and row 200
  // must repeat row 199. Filtering at the picture's edge then blends equal colours.
  for (int y : {0, 100, 199}) EXPECT_EQ(texels[size_t(y) * locked.pitch + 300], texels[size_t(y) * locked.pitch + 299]);
  for (int x : {0, 150, 299}) EXPECT_EQ(texels[200 * size_t(locked.pitch) + x], texels[199 * size_t(locked.pitch) + x]);
  data->GetDeviceTexture()->Unlock();

  // Although 1 is a power of two, a 1 x 1 picture still gets a 2 x 2 texture.
  EXPECT_EQ(TTestSurface::Make(1, 1, kTextureAlpha)->GetTextureData()->GetDeviceSize(), TPoint(2, 2));
  auto slow = TTestSurface::Make(3000, 100, kTextureAlpha | kTextureSlow);
  ASSERT_NE(slow, nullptr);
  auto* slowData = static_cast<TDxTextureData*>(slow->GetTextureData());
  // A slow texture lives in the scratch pool and keeps its exact size, even while the device asks
  // for powers of two.
  EXPECT_EQ(slowData->GetDeviceSize(), TPoint(3000, 100));
  EXPECT_EQ(slowData->GetDeviceTexture()->Pool(), sys::gfx::TexturePool::Scratch);
  device->SetTextureCapsForTests(true, true);
  EXPECT_EQ(TTestSurface::Make(300, 200, kTextureAlpha)->GetTextureData()->GetDeviceSize(), TPoint(512, 512));
}

TEST_F(TextureDataTest, LocksHandOutEnginePixelsInEveryFormat) {
  for (uint8_t flags : {uint8_t(kTextureAlpha), uint8_t(0)}) {
    auto picture = TTestSurface::Make(3, 2, flags);
    ASSERT_NE(picture, nullptr);
    auto* data = static_cast<TDxTextureData*>(picture->GetTextureData());
    EXPECT_EQ(data->GetDeviceTexture()->Format(), flags ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // A lock mode of 3 is refused and leaves nothing locked, as the next Lock succeeds.
    EXPECT_FALSE(picture->Lock(&pixels, &pitch, 3));
    ASSERT_TRUE(picture->Lock(&pixels, &pitch, kLockWriteOnly));
    EXPECT_EQ(pitch, 3);
    // With a pitch of 3, index 4 is column 1 of row 1.
    pixels[4] = Argb(255, 1, 2, 3);
    picture->Unlock();
    ASSERT_TRUE(picture->Lock(&pixels, &pitch, kLockReadOnly));
    pixels[0] = 0xFFFFFFFF;  // a read-only lock's writes go nowhere
    picture->Unlock();
    std::vector<uint32_t> read = picture->Pixels();
    EXPECT_EQ(read[4], Argb(255, 1, 2, 3));
    EXPECT_EQ(read[0], flags ? 0u : Argb(255, 0, 0, 0));  // an opaque texture reads opaque
    picture->Clear();
    // Alpha is masked off because the opaque picture reads back 255 there even when its colour is
    // black.
    EXPECT_EQ(picture->Pixels()[4] & 0xFFFFFF, 0u);
  }
}

// A picture uploaded whole reads back as it went up, whether it goes up as
// it is (alpha, the level's exact size), is converted (opaque; padded to a
// power of two), is mipmapped, or is kept in memory only (slow).
TEST_F(TextureDataTest, UploadedPicturesReadBackAsTheyWentUp) {
  struct Case {
    const char* what;
    uint8_t flags;
    bool pow2;
  } cases[] = {
      {"alpha", kTextureAlpha, false},
      {"opaque", 0, false},
      {"padded", kTextureAlpha, true},
      {"mipmapped", kTextureAlpha | kTextureMipmap, false},
      {"slow", kTextureAlpha | kTextureSlow, false},
  };
  std::vector<uint32_t> image(37 * 21);
  // Alpha varies and passes through 0 while the colours stay set, so a path that scaled or dropped
  // colour by alpha would show. Pixel 60 has alpha 300 % 256 = 44, red 60, green 60 / 7 = 8 and
  // blue 99.
  for (size_t i = 0; i < image.size(); ++i)
    image[i] = Argb(uint32_t(i * 5 % 256), uint32_t(i % 256), uint32_t(i / 7 % 256), 99);
  for (const Case& c : cases) {
    // Set for each case, so the padded case does not affect those after it. There 37 x 21 is held
    // in 64 x 32, yet Pixels() must still return 37 x 21.
    device->SetTextureCapsForTests(c.pow2, false);
    auto picture = TTestSurface::Make(37, 21, c.flags, image);
    ASSERT_NE(picture, nullptr) << c.what;
    const std::vector<uint32_t> read = picture->Pixels();
    ASSERT_EQ(read.size(), image.size()) << c.what;
    for (size_t i = 0; i < image.size(); ++i) {
      const uint32_t expected = c.flags & kTextureAlpha ? image[i] : image[i] | 0xFF000000u;
      ASSERT_EQ(read[i], expected) << c.what << " at " << i;
    }
  }
}

TEST_F(TextureDataTest, ABlankTextureMadeWithoutADeviceIsCreatedOnRestore) {
  platform->device = nullptr;
  TDxTextureData data;
  data.SetFlag(kTextureAlpha, true);
  // Without a device the size is recorded and the call succeeds, but no texture exists until
  // Restore finds a device.
  EXPECT_TRUE(data.SetSize(8, 4, true));
  EXPECT_EQ(data.GetDeviceTexture(), nullptr);
  EXPECT_EQ(data.GetDeviceSize(), TPoint(8, 4));
  platform->device = device.get();
  data.Restore();
  ASSERT_NE(data.GetDeviceTexture(), nullptr);
  uint32_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(data.Lock(&pixels, &pitch, kLockReadOnly));
  EXPECT_EQ(pixels[3 * pitch + 7], 0u);
  data.Unlock();
  // A texture loaded from a file is left to its owner.
  data.ReleaseDeviceObjects();
  data.SetFileName("pictures/a.png");
  data.Restore();
  EXPECT_EQ(data.GetDeviceTexture(), nullptr);
}

TEST_F(TextureDataTest, CopiesStayInsideBothImages) {
  std::vector<uint32_t> image(16);
  // Red holds the pixel's index, so each value read below names the source pixel it came from.
  for (int i = 0; i < 16; ++i) image[size_t(i)] = Argb(255, uint32_t(i), 0, 0);
  auto source = TTestSurface::Make(4, 4, kTextureAlpha, image);
  auto destination = TTestSurface::Make(4, 4, kTextureAlpha);
  // Only the source's top left 2 x 2 fits at (2, 2), so the last destination pixel (3, 3) gets
  // source (1, 1), image[5].
  source->CopyTo(2, 2, nullptr, destination);
  // The part covers columns 1 and 2, its right edge being exclusive. Placed at x = -1, column 1
  // falls outside and column 2 lands at 0, so pixel 0 is image[2] and pixel 1 stays blank.
  TRect part(1, 0, 3, 2);
  source->CopyTo(-1, 0, &part, destination);  // not clipped by the caller
  std::vector<uint32_t> read = destination->Pixels();
  EXPECT_EQ(read[2 * 4 + 2], image[0]);
  EXPECT_EQ(read[3 * 4 + 3], image[5]);
  EXPECT_EQ(read[0], image[2]);
  EXPECT_EQ(read[1], 0u);
}

TEST_F(TextureDataTest, FormatsAreChosenOncePerDeviceAndMemoryIsCounted) {
  EXPECT_TRUE(TDxTextureData::ChooseFormats(device.get()));
  EXPECT_EQ(TDxTextureData::GetAlphaFormat(), PixelFormat::A8R8G8B8);
  EXPECT_EQ(TDxTextureData::GetRenderTargetFormat(), PixelFormat::A8R8G8B8);
  EXPECT_EQ(TDxTextureData::GetOpaqueFormat(), PixelFormat::X8R8G8B8);
  // A null device makes the choice fail and resets the formats to Unknown. They belong to the
  // class, so they are chosen again before the next picture is made.
  EXPECT_FALSE(TDxTextureData::ChooseFormats(nullptr));
  EXPECT_EQ(TDxTextureData::GetOpaqueFormat(), PixelFormat::Unknown);
  EXPECT_TRUE(TDxTextureData::ChooseFormats(device.get()));

  int64_t before = impl->GetTextureMemory();
  {
    auto picture = TTestSurface::Make(16, 8, kTextureAlpha);
    // 16 x 8 pixels of 4 bytes add 512 to the count, and the end of the scope must take them off
    // again.
    EXPECT_EQ(impl->GetTextureMemory(), before + 16 * 8 * 4);
  }
  EXPECT_EQ(impl->GetTextureMemory(), before);
}

}  // namespace
