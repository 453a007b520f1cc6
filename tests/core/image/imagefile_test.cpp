// Image names and image files: finding the file, the reader by the final
// extension, PVR refusal, alpha masks, names that try to leave their folder,
// files in packages and memory, and readers on several threads.
#include <cstdio>
// stdio first: jpeglib.h needs FILE.
#include <jpeglib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/files/memoryfile.h"
#include "core/files/package.h"
#include "core/image/imagecodecs.h"
#include "core/image/imagefile.h"
#include "imagefixtures.h"
#include "imagetest.h"

namespace {

// Distinct values per pixel, so a merge at the wrong place shows.
uint32_t Pattern(uint32_t x, uint32_t y) { return Argb(255, 10 * x + y, 20 + y, 30 + x); }
// The red byte carries the value that a merge must turn into alpha, while alpha 7, green 1 and
// blue 2 are decoys that show up if another channel is taken. Over 8x6 pixels red runs from 100 to
// 168, so it fits a byte and differs at each pixel.
uint32_t MaskPattern(uint32_t x, uint32_t y) { return Argb(7, 100 + 9 * x + y, 1, 2); }

TEST_F(ImageTest, ImageOptionsAreWholeWords) {
  TString value;
  // "noalpha" ends in "alpha", so a plain substring search would get this wrong; the line after
  // the next also needs case to be ignored.
  EXPECT_FALSE(HasImageOption("?noalpha,mipmap", "alpha"));
  EXPECT_TRUE(HasImageOption("?noalpha,mipmap", "noalpha"));
  EXPECT_TRUE(HasImageOption("?slow,Alpha", "alpha"));
  EXPECT_FALSE(HasImageOption("?mask=alpha.png", "alpha"));
  ASSERT_TRUE(GetImageOptionValue("?mipmap,mask=m.png,alpha", "mask", value));
  EXPECT_EQ(value, "m.png");
  // A second "?" separates options just as a comma does, and a value may hold a slash.
  ASSERT_TRUE(GetImageOptionValue("?mipmap?mask=dir/m.png", "mask", value));
  EXPECT_EQ(value, "dir/m.png");
  EXPECT_FALSE(GetImageOptionValue("?nomask=m.png", "mask", value));

  TString base, options;
  // The split falls at the first "?", which stays with the options; later ones are left in place.
  SplitImageName("a/b.png?x?y", base, options);
  EXPECT_EQ(base, "a/b.png");
  EXPECT_EQ(options, "?x?y");
}

TEST_F(ImageTest, TheFinalExtensionChoosesTheFormat) {
  // The near misses matter most here: the dot in "dir.png/file" belongs to the folder, "png" has
  // no dot at all, and "a.jpg2" only starts like a known extension. Options after "?" don't count
  // as part of the extension.
  struct Case {
    const char* name;
    TImageFormat format;
  } cases[] = {
      {"a.png", TImageFormat::Png},         {"a.PNG", TImageFormat::Png},   {"a.png.jpg", TImageFormat::Jpeg},
      {"a.jpg.png", TImageFormat::Png},     {"a.mask.png", TImageFormat::Png}, {"a.jp2?alpha", TImageFormat::Jp2},
      {"x.pvr", TImageFormat::Pvr},         {"a.jpeg", TImageFormat::None}, {"a.png.bak", TImageFormat::None},
      {"dir.png/file", TImageFormat::None}, {"png", TImageFormat::None},    {"a.jpg2", TImageFormat::None},
  };
  for (const Case& c : cases) EXPECT_EQ(GetImageFormat(c.name), c.format) << c.name;
}

TEST_F(ImageTest, FindImageFileTriesTheExtensionsInOrder) {
  // One letter is enough as content because the search goes by name and never decodes the file.
  PutAsset("graphics/bg.jpg", "j");
  PutAsset("graphics/bg.png", "p");
  PutAsset("graphics/only.jp2", "2");
  PutAsset("graphics/notes.txt", "t");
  PutAsset("graphics/pic.png.bak", "b");
  EXPECT_EQ(FindImageFile("graphics/bg"), "graphics/bg.jpg");
  // The options are carried over to the found name, behind the added extension.
  EXPECT_EQ(FindImageFile("graphics/bg?alpha,slow"), "graphics/bg.jpg?alpha,slow");
  EXPECT_EQ(FindImageFile("graphics/bg.png?mipmap"), "graphics/bg.png?mipmap");
  EXPECT_EQ(FindImageFile("graphics/only"), "graphics/only.jp2");
  // A file that exists is still refused when its final extension is not an image format.
  EXPECT_EQ(FindImageFile("graphics/notes.txt"), "");
  EXPECT_EQ(FindImageFile("graphics/pic.png.bak"), "");
  EXPECT_EQ(FindImageFile("graphics/missing"), "");
  EXPECT_EQ(FindImageFile("?alpha"), "");
  // A PVR beside them shadows both.
  PutAsset("graphics/bg.pvr", "v");
  EXPECT_EQ(FindImageFile("graphics/bg"), "graphics/bg.pvr");
}

TEST_F(ImageTest, PvrIsRecognisedButNotRead) {
  PutAsset("graphics/bg.jpg", FlatJpeg(4, 4, 1, 2, 3));
  PutAsset("graphics/bg.pvr", "PVR!");
  PutAsset("graphics/m.png", RgbaPng(4, 4, Pattern));
  CountingSink sink;
  TImageFileInfo info;
  // The load fails although a readable bg.jpg lies beside the PVR: the search settles on one file
  // and does not fall back. The info is filled in all the same, so a caller can see which file and
  // mask were meant.
  EXPECT_FALSE(LoadImageFile("graphics/bg?mask=graphics/m.png", "", sink, info));
  EXPECT_EQ(info.format, TImageFormat::Pvr);
  EXPECT_EQ(info.fileName, "graphics/bg.pvr");
  EXPECT_EQ(info.maskName, "graphics/m.png");
  EXPECT_EQ(sink.calls, 0);
}

TEST_F(ImageTest, TheReaderFollowsTheFinalExtension) {
  // JPEG data under "...png.jpg" and PNG data under "...jpg.png".
  TPixelImage image;
  TImageFileInfo info;
  ASSERT_TRUE(LoadImageFile(Put("odd.png.jpg", FlatJpeg(4, 2, 200, 100, 50)), "", image, info));
  EXPECT_EQ(info.format, TImageFormat::Jpeg);
  EXPECT_LE(ColourDistance(image.GetPixel(3, 1), Argb(255, 200, 100, 50)), 2);
  // The same image and info serve again, so the second load must replace the format, size and
  // pixels left by the JPEG.
  ASSERT_TRUE(LoadImageFile(Put("odd.jpg.png", RgbaPng(3, 3, Pattern)), "", image, info));
  EXPECT_EQ(info.format, TImageFormat::Png);
  EXPECT_TRUE(info.hasAlpha);
  EXPECT_EQ(image.GetPixel(2, 1), Pattern(2, 1));
}

TEST_F(ImageTest, AMaskBesideAJpegGivesItsRedChannelAsAlpha) {
  Put("pic.jpg", FlatJpeg(8, 6, 0, 0, 255));
  Put("pic.mask.png", RgbaPng(8, 6, MaskPattern));
  TPixelImage image;
  TImageFileInfo info;
  ASSERT_TRUE(LoadImageFile("user:pic.jpg?noalpha", "", image, info));
  EXPECT_EQ(info.fileName, "user:pic.jpg");
  EXPECT_EQ(info.maskName, "user:pic.mask.png");
  EXPECT_TRUE(info.maskBeside);
  // hasAlpha stays false even though the mask supplied alpha; maskBeside is what tells of it.
  EXPECT_FALSE(info.hasAlpha);
  EXPECT_EQ(info.width, 8u);
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      // Alpha must match exactly because the mask is a lossless PNG, for example 100 + 9 * 7 + 5 =
      // 168 at (7, 5). The colour comes from a JPEG and may be off by 2. The expected colour has
      // alpha 0, so ColourDistance has to leave alpha out.
      EXPECT_EQ(image.GetPixel(x, y) >> 24, 100 + 9 * x + y);
      EXPECT_LE(ColourDistance(image.GetPixel(x, y), Argb(0, 0, 0, 255)), 2);
    }
  EXPECT_FALSE(LogHas("merge"));
}

TEST_F(ImageTest, AMaskOptionNamesTheMaskAndWinsOverTheOneBeside) {
  Put("pic.png", RgbaPng(5, 4, Pattern));
  Put("m.png", RgbaPng(5, 4, MaskPattern));
  Put("photo.jpg", FlatJpeg(5, 4, 9, 9, 9));
  Put("photo.mask.png", RgbaPng(5, 4, [](uint32_t, uint32_t) { return Argb(255, 1, 1, 1); }));
  // The first image has its own alpha of 255, the second a mask beside it that would give alpha 1;
  // neither may survive. The mask option stands first in one name and last in the other.
  for (const char* name : {"user:pic.png?mask=user:m.png,mipmap", "user:photo.jpg?mipmap,mask=user:m.png"}) {
    SCOPED_TRACE(name);
    TPixelImage image;
    TImageFileInfo info;
    ASSERT_TRUE(LoadImageFile(name, "", image, info));
    EXPECT_EQ(info.maskName, "user:m.png");
    EXPECT_FALSE(info.maskBeside);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(image.GetPixel(x, y) >> 24, 100 + 9 * x + y);
  }
  // The caller's mask name serves when the options name none.
  TPixelImage image;
  TImageFileInfo info;
  // The mask name has no extension, so it must go through the same extension search as an image
  // name.
  ASSERT_TRUE(LoadImageFile("user:pic.png", "user:m", image, info));
  EXPECT_EQ(info.maskName, "user:m.png");
  // Addition binds tighter than the shift, so this puts 100 + 36 + 3 = 139 in the top byte. The
  // unsigned 100u keeps 139 << 24 from overflowing a signed int.
  EXPECT_EQ(image.GetPixel(4, 3), (Pattern(4, 3) & 0xFFFFFF) | (100u + 9 * 4 + 3) << 24);
}

TEST_F(ImageTest, AMaskOfAnotherSizeMergesTheOverlapAndSaysSo) {
  Put("pic.png", RgbaPng(6, 4, Pattern));
  Put("small.png", RgbaPng(3, 2, MaskPattern));
  TPixelImage image;
  TImageFileInfo info;
  ASSERT_TRUE(LoadImageFile("user:pic.png?mask=user:small.png", "", image, info));
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 6; ++x) {
      // Only the 3x2 corner takes the mask's alpha; outside it the picture keeps its own 255. The
      // load still succeeds, with the mismatch reported in the log.
      uint32_t alpha = x < 3 && y < 2 ? 100 + 9 * x + y : 255;
      EXPECT_EQ(image.GetPixel(x, y), (Pattern(x, y) & 0xFFFFFF) | alpha << 24) << x << "," << y;
    }
  EXPECT_TRUE(LogHas("ERROR: Attempting to merge two textures that don't have identical dimensions! "
                     "[user:pic.png?mask=user:small.png][user:small.png]"));
}

TEST_F(ImageTest, MissingOrBrokenMasksFailTheLoad) {
  Put("pic.png", RgbaPng(2, 2, Pattern));
  // The PNG signature is complete and only what follows is rubbish, so the failure has to come
  // from reading the mask and not from a missing file.
  Put("broken.png", "\x89PNG\r\n\x1a\n cut");
  TPixelImage image;
  TImageFileInfo info;
  // The picture itself is fine here: a mask that was asked for and can't be had fails the whole
  // load rather than giving an unmasked image.
  EXPECT_FALSE(LoadImageFile("user:pic.png?mask=user:nothing.png", "", image, info));
  EXPECT_TRUE(LogHas("no mask file: user:nothing.png"));
  EXPECT_FALSE(LoadImageFile("user:pic.png?mask=user:broken.png", "", image, info));
  EXPECT_FALSE(LoadImageFile("user:nothing.png", "", image, info));
  EXPECT_TRUE(LogHas("no image file: user:nothing.png"));
}

TEST_F(ImageTest, NamesFromDataNeverLeaveTheDataFolders) {
  // secret.png lies in the working folder, just above user/.
  Write("secret.png", RgbaPng(2, 2, Pattern));
  Put("pic.png", RgbaPng(2, 2, Pattern));
  std::string absolute = Path("secret.png");
  // The climbs take different forms: straight after a prefix, after first entering a folder
  // ("sub/../.." ends one level above user/), as an absolute path, and behind a plain folder name.
  const std::string images[] = {"user:../secret.png", "user:sub/../../secret.png", "::../secret.png", absolute,
                                "common:../secret.png", "assets/../secret.png"};
  for (const std::string& name : images) {
    SCOPED_TRACE(name);
    CountingSink sink;
    TImageFileInfo info;
    EXPECT_FALSE(LoadImageFile(name.c_str(), "", sink, info));
    // The picture is readable and only the mask name is bad, yet the sink must see no call, so the
    // mask has to be refused before any pixels are passed on.
    EXPECT_FALSE(LoadImageFile(("user:pic.png?mask=" + name).c_str(), "", sink, info));
    // Calling the reader directly shows that the refusal does not depend on LoadImageFile.
    EXPECT_FALSE(LoadPng(name.c_str(), sink));
    EXPECT_EQ(sink.calls, 0);
  }
}

TEST_F(ImageTest, ImagesLoadFromPackagesAndMemoryBlocks) {
  std::string png = RgbaPng(3, 2, Pattern);
  Write("assets/pics.qzp", BuildPackage({{"packed/pic.png", png}}));
  MountPackages("assets");
  std::vector<uint8_t> block(png.begin(), png.end());
  RegisterMemoryFile("memory/pic.png", block.data(), static_cast<uint32_t>(block.size()));
  // Neither name has an extension, so the extension search must look into packages and memory
  // blocks as well as folders.
  for (const char* name : {"packed/pic", "memory/pic"}) {
    SCOPED_TRACE(name);
    TPixelImage image;
    TImageFileInfo info;
    ASSERT_TRUE(LoadImageFile(name, "", image, info));
    EXPECT_EQ(image.GetPixel(2, 1), Pattern(2, 1));
  }
  // Replaces the entry while the vector is still alive, so the name no longer stands for these
  // bytes once they are freed.
  RegisterMemoryFile("memory/pic.png", nullptr, 0);
}

TEST_F(ImageTest, ReadersRunOnSeveralThreadsAtOnce) {
  TString png = Put("a.png", RgbaPng(16, 16, Pattern));
  TString jpeg = Put("b.jpg", FlatJpeg(16, 16, 40, 80, 120));
  // Two grey samples, 5 and 6; the pixel at (1, 0) must come out as opaque 6, 6, 6.
  TString jp2 = Put("c.jp2", EncodeJp2(false, 2, 1, OPJ_CLRSPC_GRAY, {{8, false, 1, 1, {5, 6}}}));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Six threads over t % 3 give two threads per format, so each reader runs beside itself as well
  // as beside the others. The lambda copies t, which changes as the loop goes on, and refers to
  // the names and the counter, which outlive the threads.
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 15; ++round) {
        TPixelImage image;
        bool ok = false;
        switch (t % 3) {
          case 0: ok = LoadPng(png, image) && image.GetPixel(15, 15) == Pattern(15, 15); break;
          case 1: ok = LoadJpeg(jpeg, image) && ColourDistance(image.GetPixel(8, 8), Argb(255, 40, 80, 120)) <= 2; break;
          default: ok = LoadJp2(jp2, image, nullptr) && image.GetPixel(1, 0) == Argb(255, 6, 6, 6); break;
        }
        if (!ok) ++failures;
      }
    });
  // All threads must be joined before the counter is read and before the vector goes, since
  // destroying a joinable std::thread ends the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
