// The content generator: its pictures (masks equal to their opaque pixels,
// faces and silhouettes of one outline, sizes as the manifest asks), its
// sounds and animations, its incremental runs, and its messages for damaged
// or missing descriptions.
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "captions.h"
#include "labelfont.h"
#include "datanames.h"
#include "descriptions.h"
#include "filenamewords.h"
#include "paint.h"
#include "picture.h"
#include "plan.h"
#include "run.h"
#include "scriptnames.h"
#include "support/process.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

constexpr const char* kLooks =
    "font DejaVuSans.ttf\n"
    "silhouette 10 20 30\n"
    "look object size=60x40 shape=varied textsize=12\n"
    "look button size=90x30 shape=rounded fill=200,40,40 text=255,255,0\n"
    "look background size=800x600 shape=rect textsize=40\n"
    "look caption size=90x30 shape=rounded label=none\n"
    "look ring size=50x50 shape=ring fill=40,80,200 text=255,255,255 outline=2 label=none\n"
    "look tile size=60x60 shape=rect fill=40,40,160 text=255,255,0 label=none mark=arrow\n"
    "look box size=40x40 shape=rounded fill=200,200,200 text=0,160,0 label=none mark=tick\n"
    "look panel size=300x100 shape=rounded fill=36,44,72 text=128,140,184 outline=3 label=none mark=portrait\n"
    "look twin size=200x80 shape=twin textsize=20\n"
    "look jigsaw size=90x60 shape=jigsaw fill=40,160,40 text=255,255,0 outline=2\n"
    "look straight size=41x41 shape=pathstraight fill=200,200,200 text=10,10,10 outline=2 label=none\n"
    "look bend size=41x41 shape=pathturn fill=200,200,200 text=10,10,10 outline=2 label=none\n"
    "look badge size=60x44 shape=badge textsize=13 outline=2\n"
    "look readable size=60x44 shape=badge textsize=13 outline=2 text=20,20,20 lighttext=255,255,255\n"
    "look scene size=800x600 shape=scene saturation=35 brightness=55\n"
    "variant over light 30\n"
    "variant click dark 30\n"
    "variant click@ring light 60\n";

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
  uint8_t Alpha(size_t i) const { return static_cast<uint8_t>(pixels[i] >> 24); }
};

Decoded ReadPng(const std::string& path) {
  Decoded decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return decoded;
  image.format = PNG_FORMAT_BGRA;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) decoded = Decoded();
  return decoded;
}

AssetNeed Need(AssetKind kind, const std::string& name, const std::string& of = {}, const std::string& look = {}) {
  AssetNeed need;
  need.kind = kind;
  need.name = name;
  need.of = of;
  need.look = look;
  need.label = look.empty() ? std::string() : "a label";
  if (kind == AssetKind::kVariant) need.state = VariantState(name.substr(name.rfind('_')));
  return need;
}

class ContentGen : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("looks.txt", kLooks);
    Write("sounds.txt", "# described\naudio/sfx/900.ogg rate=22050 channels=1 : tone 440 0.05\n");
    Write("animations/graphics/a/flap.txt", "frames 3\nsize 16 16\n");
  }

  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(temp / relative).parent_path());
    std::ofstream(temp / relative, std::ios::binary) << text;
  }

  content::DescriptionFiles Files() {
    return {temp / "looks.txt", temp / "sounds.txt", temp / "animations", QZ_FONT_SOURCE_DIR, ""};
  }

  // Loads the descriptions, plans and runs; false with the message.
  bool Generate(const std::vector<AssetNeed>& needs, content::RunReport& report, std::string& error,
                uint64_t fingerprint = 1) {
    content::Descriptions descriptions;
    std::vector<content::Job> jobs;
    if (!content::LoadDescriptions(Files(), descriptions, error) ||
        !content::MakePlan(needs, descriptions, jobs, error))
      return false;
    content::RunOptions options;
    options.root = temp / "data";
    options.statePath = temp / "state.txt";
    options.fontPath = descriptions.fontPath;
    options.threads = 2;
    options.fingerprint = fingerprint;
    return content::RunPlan(jobs, options, report, error);
  }

  std::vector<AssetNeed> Family() {
    AssetNeed cup = Need(AssetKind::kPicture, "graphics/t/cup", {}, "object");
    cup.max = {50, 100};
    AssetNeed button = Need(AssetKind::kPicture, "graphics/t/go", {}, "button");
    button.size = {108, 36};
    AssetNeed background = Need(AssetKind::kPicture, "graphics/t/bg.jpg", {}, "background");
    background.size = {800, 490};
    return {cup,
            Need(AssetKind::kMask, "graphics/t/cup_mask.raw", "graphics/t/cup"),
            Need(AssetKind::kShape, "graphics/t/cup_shape", "graphics/t/cup"),
            Need(AssetKind::kBig, "graphics/t/cup_big", "graphics/t/cup"),
            Need(AssetKind::kVariant, "graphics/t/cup_over.png", "graphics/t/cup"),
            button,
            Need(AssetKind::kVariant, "graphics/t/go_click.png", "graphics/t/go"),
            Need(AssetKind::kVariant, "graphics/t/go_click", "graphics/t/go"),  // the same file
            Need(AssetKind::kMask, "graphics/t/go_mask.raw", "graphics/t/go"),
            background,
            Need(AssetKind::kSound, "audio/sfx/001.ogg?group=0"),
            Need(AssetKind::kMusic, "audio/tune.ogg?group=1"),
            Need(AssetKind::kAnimation, "graphics/t/bird.xml"),
            Need(AssetKind::kScript, "scripts/x.lua"),
            Need(AssetKind::kLabel, "x")};
  }

  std::string Data(const std::string& file) { return temp / ("data/" + file); }

  TempDir temp;
};

TEST_F(ContentGen, AMaskIsItsPicturesOpaquePixelsAndEveryFaceHasItsOutline) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate(Family(), report, error)) << error;
  for (const char* picture : {"graphics/t/cup", "graphics/t/go"}) {
    SCOPED_TRACE(picture);
    const Decoded base = ReadPng(Data(std::string(picture) + ".png"));
    ASSERT_GT(base.width, 0);
    const std::string mask = ReadWholeFile(Data(std::string(picture) + "_mask.raw"));
    ASSERT_EQ(mask.size(), base.pixels.size());
    size_t opaque = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      ASSERT_EQ(mask[i] != 0, base.Alpha(i) != 0) << "pixel " << i;
      ASSERT_TRUE(base.Alpha(i) == 0 || base.Alpha(i) == 255) << "hard edges only";
      opaque += base.Alpha(i) != 0;
    }
    EXPECT_GT(opaque, 0u);
  }
  // A round or pointed object leaves its corners clear; a button is not a box.
  const Decoded cup = ReadPng(Data("graphics/t/cup.png"));
  EXPECT_EQ(cup.Alpha(0), 0);
  const Decoded shape = ReadPng(Data("graphics/t/cup_shape.png"));
  const Decoded over = ReadPng(Data("graphics/t/cup_over.png"));
  ASSERT_EQ(shape.pixels.size(), cup.pixels.size());
  ASSERT_EQ(over.pixels.size(), cup.pixels.size());
  for (size_t i = 0; i < cup.pixels.size(); ++i) {
    ASSERT_EQ(shape.Alpha(i), cup.Alpha(i)) << "the silhouette follows the outline";
    ASSERT_EQ(over.Alpha(i), cup.Alpha(i)) << "a face keeps the outline";
    if (shape.Alpha(i)) {
      ASSERT_EQ(shape.pixels[i], 0xFF0A141Eu) << "one flat colour";
    }
  }
  EXPECT_NE(over.pixels, cup.pixels);
  const Decoded big = ReadPng(Data("graphics/t/cup_big.png"));
  EXPECT_EQ(big.width, 2 * cup.width);
  EXPECT_EQ(big.height, 2 * cup.height);
}

// A face described for one look (a lit jewel) differs from the same face of
// the other looks: the ring's "_click" is lighter than the ring, a button's
// darker than the button.
TEST_F(ContentGen, AFaceDescribedForOneLookIsThatLooksAlone) {
  AssetNeed ring = Need(AssetKind::kPicture, "graphics/t/gem", {}, "ring");
  ring.size = {50, 50};
  AssetNeed button = Need(AssetKind::kPicture, "graphics/t/go", {}, "button");
  button.size = {108, 36};
  const std::vector<AssetNeed> needs = {ring, Need(AssetKind::kVariant, "graphics/t/gem_click.png", "graphics/t/gem"),
                                        button, Need(AssetKind::kVariant, "graphics/t/go_click.png", "graphics/t/go")};
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  // The summed channels of the opaque pixels.
  const auto light = [](const Decoded& picture) {
    uint64_t sum = 0;
    for (uint32_t pixel : picture.pixels)
      if (pixel >> 24) sum += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum;
  };
  const Decoded gem = ReadPng(Data("graphics/t/gem.png")), lit = ReadPng(Data("graphics/t/gem_click.png"));
  const Decoded go = ReadPng(Data("graphics/t/go.png")), pressed = ReadPng(Data("graphics/t/go_click.png"));
  ASSERT_GT(gem.width, 0);
  ASSERT_GT(go.width, 0);
  EXPECT_GT(light(lit), light(gem) * 5 / 4) << "the ring's own face";
  EXPECT_LT(light(pressed), light(go)) << "the common face";
}

TEST_F(ContentGen, SizesAreTheManifestsOrTheLooksWithinTheirRoom) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate(Family(), report, error)) << error;
  const Decoded cup = ReadPng(Data("graphics/t/cup.png"));
  EXPECT_EQ(cup.width, 50) << "the look's 60 kept within the room of 50";
  EXPECT_EQ(cup.height, 40);
  const Decoded go = ReadPng(Data("graphics/t/go.png"));
  EXPECT_EQ(go.width, 108);
  EXPECT_EQ(go.height, 36);
  EXPECT_EQ(ReadPng(Data("graphics/t/go_click.png")).width, 108);
  // The background keeps its ".jpg": a JPEG of the size the table fixes.
  const std::string jpeg = ReadWholeFile(Data("graphics/t/bg.jpg"));
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
}

// A ring picture, read from the manifest's text with its hole: clear inside
// the inner radius and outside the outer, opaque on the band, with the up
// mark in the look's text colour on the band's top and nowhere else; its
// faces keep the outline and the mark.
TEST_F(ContentGen, ARingIsABandAroundItsHoleWithAnUpMark) {
  std::vector<AssetNeed> needs;
  std::string error;
  ASSERT_TRUE(ParseManifest("picture graphics/t/ring look=ring size=120x120 inner=40\n"
                            "variant graphics/t/ring_over of=graphics/t/ring state=over\n",
                            needs, error))
      << error;
  ASSERT_EQ(needs.size(), 2u);
  EXPECT_EQ(needs[0].inner, 40);
  EXPECT_EQ(FormatNeed(needs[0]), "picture graphics/t/ring look=ring size=120x120 inner=40");
  AssetNeed bad;
  for (const char* line : {"picture a look=ring inner=0", "picture a look=ring inner=-3", "picture a inner=4x"})
    EXPECT_FALSE(ParseNeed(line, bad, error)) << line;

  content::RunReport report;
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  const Decoded ring = ReadPng(Data("graphics/t/ring.png"));
  const Decoded over = ReadPng(Data("graphics/t/ring_over.png"));
  ASSERT_EQ(ring.width, 120);
  ASSERT_EQ(over.pixels.size(), ring.pixels.size());
  size_t mark = 0, band = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const size_t i = static_cast<size_t>(y * 120 + x);
      const double d = std::hypot(x + 0.5 - 60, y + 0.5 - 60);
      ASSERT_EQ(over.Alpha(i), ring.Alpha(i)) << "a face keeps the outline";
      if (d < 39 || d > 61) {
        ASSERT_EQ(ring.Alpha(i), 0) << x << "," << y;
      } else if (d > 41 && d < 59) {
        ASSERT_EQ(ring.Alpha(i), 255) << x << "," << y;
        ++band;
      }
      if (ring.pixels[i] == 0xFFFFFFFFu) {
        ASSERT_LT(y, 20) << "the mark lies on the band's top";
        ASSERT_NEAR(x, 60, 12);
        ASSERT_EQ(over.pixels[i], ring.pixels[i]) << "the mark keeps its colour";
        ++mark;
      }
    }
  EXPECT_GT(band, 1000u);
  EXPECT_GT(mark, 20u);
  EXPECT_NE(over.pixels, ring.pixels);
}

// A twin picture: two like halves side by side, label and all, opaque
// everywhere, so that only what a screen lays over one half tells them apart.
TEST_F(ContentGen, ATwinPictureHasTwoLikeHalves) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate({Need(AssetKind::kPicture, "graphics/t/pair", {}, "twin")}, report, error)) << error;
  const Decoded pair = ReadPng(Data("graphics/t/pair.png"));
  ASSERT_EQ(pair.width, 200);
  ASSERT_EQ(pair.height, 80);
  size_t labelled = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const size_t i = static_cast<size_t>(y * 200 + x);
      ASSERT_EQ(pair.Alpha(i), 255) << x << "," << y;
      ASSERT_EQ(pair.pixels[i], pair.pixels[i + 100]) << x << "," << y;
      // Inside the rim, what differs from the row's plain fill is label.
      if (x >= 10 && x < 90 && y >= 10 && y < 70) labelled += pair.pixels[i] != pair.pixels[static_cast<size_t>(y * 200 + 5)];
    }
  EXPECT_GT(labelled, 50u) << "each half shows the label";
}

// A jigsaw piece: a whole rectangle (so its mask is one), with a wedge in
// the label's colour in the top-left corner only, on every face, so that a
// mirrored piece shows which way it lies.
TEST_F(ContentGen, AJigsawPieceIsARectangleWithAWedgeInItsTopLeftCorner) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate({Need(AssetKind::kPicture, "graphics/t/piece", {}, "jigsaw"),
                        Need(AssetKind::kVariant, "graphics/t/piece_over.png", "graphics/t/piece"),
                        Need(AssetKind::kMask, "graphics/t/piece_mask.raw", "graphics/t/piece")},
                       report, error))
      << error;
  EXPECT_EQ(ReadWholeFile(Data("graphics/t/piece_mask.raw")), std::string(90 * 60, '\xff'));
  for (const char* face : {"graphics/t/piece.png", "graphics/t/piece_over.png"}) {
    SCOPED_TRACE(face);
    const Decoded piece = ReadPng(Data(face));
    ASSERT_EQ(piece.width, 90);
    ASSERT_EQ(piece.height, 60);
    const auto at = [&](int x, int y) { return piece.pixels[static_cast<size_t>(y * 90 + x)]; };
    // Inside the rim, the wedge against the fill of its row; the bottom
    // corners are plain fill.
    EXPECT_NE(at(4, 4), at(85, 4));
    EXPECT_EQ(at(4, 55), at(85, 55));
  }
  EXPECT_EQ(ReadPng(Data("graphics/t/piece.png")).pixels[4 * 90 + 4], 0xFFFFFF00u) << "the label's colour";
}

// Path tiles: the track meets the middle of each edge it opens and no other,
// so a tile turned on the board shows the sides the game connects.
TEST_F(ContentGen, APathTileShowsItsTrackAtTheMiddlesOfItsOpenEdges) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate({Need(AssetKind::kPicture, "graphics/t/straight", {}, "straight"),
                        Need(AssetKind::kPicture, "graphics/t/bend", {}, "bend"),
                        Need(AssetKind::kVariant, "graphics/t/bend_over", "graphics/t/bend")},
                       report, error))
      << error;
  const struct {
    const char* file;
    bool top, right, bottom, left;
  } tiles[] = {{"graphics/t/straight.png", false, true, false, true}, {"graphics/t/bend.png", true, false, false, true}};
  for (const auto& tile : tiles) {
    const Decoded picture = ReadPng(Data(tile.file));
    ASSERT_EQ(picture.width, 41) << tile.file;
    ASSERT_EQ(picture.height, 41) << tile.file;
    for (size_t i = 0; i < picture.pixels.size(); ++i) ASSERT_EQ(picture.Alpha(i), 255) << tile.file << " is opaque";
    // Just inside each edge's middle, past the rim: the track's colour or the stone's.
    auto track = [&](int x, int y) { return (picture.pixels[static_cast<size_t>(y * 41 + x)] & 0xFFFFFF) == 0x0A0A0A; };
    EXPECT_EQ(track(20, 3), tile.top) << tile.file;
    EXPECT_EQ(track(37, 20), tile.right) << tile.file;
    EXPECT_EQ(track(20, 37), tile.bottom) << tile.file;
    EXPECT_EQ(track(3, 20), tile.left) << tile.file;
  }
  EXPECT_NE(ReadPng(Data("graphics/t/bend_over.png")).pixels, ReadPng(Data("graphics/t/bend.png")).pixels);
}

TEST_F(ContentGen, ALabelShowsOnThePicture) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& look = descriptions.looks.looks.at("button");
  const content::Image plain = content::DrawPicture(look, "go", "", 120, 40, font);
  const content::Image labelled = content::DrawPicture(look, "go", "Go on", 120, 40, font);
  size_t changed = 0, yellow = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) {
    EXPECT_EQ(plain.pixels[i] >> 24, labelled.pixels[i] >> 24);
    changed += labelled.pixels[i] != plain.pixels[i];
    yellow += labelled.pixels[i] == 0xFFFFFF00u;
  }
  EXPECT_GT(changed, 60u);
  EXPECT_GT(yellow, 0u) << "the label's own colour";
  // Too small for any text: the shape alone.
  EXPECT_EQ(content::DrawPicture(look, "go", "Go on", 4, 4, font).pixels,
            content::DrawPicture(look, "go", "", 4, 4, font).pixels);
  // A control that draws its own text: no label on any face.
  const content::Look& caption = descriptions.looks.looks.at("caption");
  const content::VariantLook& over = descriptions.looks.variants.at("over");
  EXPECT_EQ(content::DrawPicture(caption, "go", "Go on", 120, 40, font, &over).pixels,
            content::DrawPicture(caption, "go", "", 120, 40, font, &over).pixels);
}

// Findable objects are badges: each one's outline is its own, with its
// word's first letter standing on top, so that silhouettes tell them apart;
// the word itself reads on it, turned where the picture is narrow and tall.
TEST_F(ContentGen, ABadgeHasAnOutlineOfItsOwnAndItsWordReads) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& badge = descriptions.looks.looks.at("badge");
  auto outline = [](const content::Image& image) { return content::MaskOf(image); };
  const struct {
    const char* name;
    const char* word;
  } objects[] = {{"t_horseshoe", "Horseshoe"}, {"t_cup", "Cup"},       {"t_anchor", "Anchor"},
                 {"t_drum", "Drum"},           {"t_ring", "Ring"},     {"t_lute", "Lute"},
                 {"t_mask", "Mask"},           {"t_caterpillar", "Caterpillar"}};
  std::vector<std::vector<uint8_t>> outlines;
  for (const auto& object : objects) {
    SCOPED_TRACE(object.word);
    const content::Image image = content::DrawPicture(badge, object.name, object.word, 60, 44, font);
    EXPECT_GE(image.labelSize, content::kSmallestCaptionSize) << "the word reads";
    // The letter stands on the body: the top rows are only partly opaque.
    int top = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 60; ++x) top += image.At(x, y) >> 24 != 0;
    EXPECT_GT(top, 10);
    EXPECT_LT(top, 60 * 10 / 2);
    for (const std::vector<uint8_t>& other : outlines) EXPECT_NE(outline(image), other) << "a silhouette of its own";
    outlines.push_back(outline(image));
    // Every face and the silhouette keep the outline.
    const content::VariantLook& over = descriptions.looks.variants.at("over");
    EXPECT_EQ(outline(content::DrawPicture(badge, object.name, object.word, 60, 44, font, &over)),
              outlines.back());
  }
  // The same word on another object's picture may take another body.
  EXPECT_EQ(outline(content::DrawPicture(badge, "t_cup", "Cup", 60, 44, font)), outlines[1]) << "one name, one outline";
  // A narrow picture turns its word to read upwards; a plain look too.
  EXPECT_GE(content::DrawPicture(badge, "t_bracelet", "Bracelet", 24, 44, font).labelSize, content::kSmallestCaptionSize);
  const content::Look& button = descriptions.looks.looks.at("button");
  EXPECT_GE(content::DrawPicture(button, "t_bracelet", "Bracelet", 20, 60, font).labelSize,
            content::kSmallestCaptionSize);
  EXPECT_EQ(content::DrawPicture(button, "t_bracelet", "Bracelet", 20, 20, font).labelSize, 0) << "no room at all";
}

// A badge's word is dark or white, whichever reads better on the badge's
// colour, and the colour gives way where neither would read at 4.5:1 (a dark
// word on a dark blue badge read at 2.5:1); measured as the screenshots
// measure texts, against the middle of the other pixels of the word's box.
TEST_F(ContentGen, ABadgesWordReadsOnItsColourWhateverTheHue) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& readable = descriptions.looks.looks.at("readable");
  auto ratio = [](uint32_t a, uint32_t b) {
    const double la = paint::Luminance(paint::FromArgb(a)), lb = paint::Luminance(paint::FromArgb(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  std::set<uint32_t> colours;
  for (int n = 0; n < 72; ++n) {
    const std::string name = "graphics/t/object" + std::to_string(n);
    SCOPED_TRACE(name);
    const content::Image image = content::DrawPicture(readable, name, "Bell", 60, 44, font);
    ASSERT_EQ(image.words, "Bell");
    colours.insert(image.labelColour);
    std::vector<std::pair<double, uint32_t>> around;
    for (int y = image.labelTop; y < image.labelTop + image.labelHeight; ++y)
      for (int x = image.labelLeft; x < image.labelLeft + image.labelWidth; ++x) {
        const uint32_t pixel = image.At(x, y);
        if (pixel >> 24 && ratio(pixel, image.labelColour) > 1.6) around.emplace_back(paint::Luminance(paint::FromArgb(pixel)), pixel);
      }
    ASSERT_FALSE(around.empty());
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
    EXPECT_GE(ratio(around[around.size() / 2].second, image.labelColour), 4.5);
  }
  EXPECT_EQ(colours, (std::set<uint32_t>{0xFF141414u, 0xFFFFFFFFu})) << "dark words on light badges, white on dark ones";
}

// Scenes have no words whatever their label: the label picks the scene, so
// that a wallpaper's every size and its smaller preview show one scene.
TEST_F(ContentGen, AScenesLabelPicksTheSceneAndIsNotDrawn) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& scene = descriptions.looks.looks.at("scene");
  const content::Image large = content::DrawPicture(scene, "wallpapers/wall01_800_bg.jpg", "Wallpaper 1", 800, 600, font);
  const content::Image small = content::DrawPicture(scene, "graphics/preview01", "Wallpaper 1", 400, 300, font);
  const content::Image other = content::DrawPicture(scene, "graphics/preview02", "Wallpaper 2", 400, 300, font);
  EXPECT_TRUE(large.words.empty());
  // Mean difference per channel against the large one at half its size.
  auto distance = [&](const content::Image& half) {
    double sum = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        const paint::Rgb a = paint::FromArgb(half.At(x, y)), b = paint::FromArgb(large.At(2 * x, 2 * y));
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    return sum / (400 * 300 * 3);
  };
  EXPECT_LT(distance(small), 4.0) << "one scene";
  EXPECT_GT(distance(other), 2 * distance(small)) << "a scene of its own";
  for (const char* look : {"scene", "caption"}) {
    AssetNeed need = Need(AssetKind::kPicture, "graphics/t/bg", {}, look);
    need.label = "Main menu";
    EXPECT_TRUE(content::DrawnWords(descriptions.looks.looks.at(look), need).empty()) << look;
  }
  AssetNeed button = Need(AssetKind::kPicture, "graphics/t/go", {}, "button");
  button.label = "Go on";
  EXPECT_EQ(content::DrawnWords(descriptions.looks.looks.at("button"), button), "Go on");
}

// Words that are a file's name (a label made from it) are told from words
// for the player, whatever made them.
TEST(FileNameWords, WordsThatNameAFileAreToldFromWordsForThePlayer) {
  const struct {
    const char* words;
    const char* picture;
    bool names;
  } cases[] = {
      {"ho_maiacave", "graphics/ho_maiacave/ho_maiacave_bg.jpg", true},
      {"ho maiacave", "graphics/ho_maiacave/ho_maiacave_bg.jpg", true},
      {"cutscene 01 a layer2", "graphics/cutscene/1/cutscene_01_a_layer2", true},
      {"gui head maia default", "graphics/gui_heads/gui_head_maia_default.png", true},
      {"feather blue", "graphics/mg_color/mg_color_feather_blue_select", true},
      {"mc_crate", "graphics/ho_maiacave/ho_maiacave_hot_crate_open", true},
      {"pearl03", "graphics/mg_difference_room/mg_compare1_pearl03", true},
      {"wall01_800_bg.jpg", "graphics/x", true},
      {"Bell", "graphics/ho_maiacave/ho_maiacave_bell", false},
      {"A heap of junk", "graphics/ho_maiacave/ho_maiacave_hot_junk", false},
      {"Palace courtyard", "graphics/menu_selectionmap/progscreen_courtyard", false},
      {"Wallpaper 1", "graphics/menu_selectionmap/progscreen_wall_button_01_over", false},
      {"12", "graphics/mg_picturepuzzle1/mg_jigsaw1_12", false},
      {"Hephaistos' forge", "graphics/menu_selectionmap/progscreen_hephaistosa", false},
      {"Maia garden", "graphics/ho_maiagarden/ho_maia_garden_bg", true},
  };
  for (const auto& c : cases) EXPECT_EQ(content::NamesItsFile(c.words, c.picture), c.names) << c.words;
  EXPECT_TRUE(content::HasAFileNamesForm("mc_crate"));
  EXPECT_FALSE(content::HasAFileNamesForm("Goddess fragment")) << "a caption may be what its file was named after";
}

// A findable object's or a carried item's picture too small for its word at
// a readable size stops the run, saying how wide it would have to be; other
// pictures show what fits.
TEST_F(ContentGen, AnObjectWhoseWordDoesNotFitStopsTheRun) {
  AssetNeed chameleon = Need(AssetKind::kPicture, "graphics/t/chameleon", {}, "object");
  chameleon.label = "Chameleon";
  chameleon.caption = "t_chameleon";
  chameleon.size = {30, 24};
  content::RunReport report;
  std::string error;
  EXPECT_FALSE(Generate({chameleon}, report, error));
  EXPECT_NE(error.find("graphics/t/chameleon: its label \"Chameleon\" does not fit a 30x24 picture at 8 pixels (it fits "
                       "from "),
            std::string::npos)
      << error;
  chameleon.size = {80, 40};
  EXPECT_TRUE(Generate({chameleon}, report, error)) << error;
  AssetNeed hotspot = chameleon;
  hotspot.look = "button";
  hotspot.size = {30, 24};
  EXPECT_TRUE(Generate({hotspot}, report, error)) << error;
  chameleon.caption.clear();
  chameleon.size = {30, 24};
  EXPECT_TRUE(Generate({chameleon}, report, error)) << "a picture of no word on a list: " << error;
}

// A findable object stands upright, as a mushroom rising from the earth: a
// picture whose word lies turned, where its room would let it stand upright,
// stops the run saying the size; where the room is too narrow it stays turned.
TEST_F(ContentGen, AnObjectsWordLiesOnItsSideOnlyWhereItsRoomLeavesNoOther) {
  AssetNeed mushroom = Need(AssetKind::kPicture, "graphics/t/mushroom", {}, "object");
  mushroom.label = "Mushroom";
  mushroom.caption = "t_mushroom";
  mushroom.size = {44, 56};
  content::RunReport report;
  std::string error;
  // The game's findable objects are badges.
  std::string looks = kLooks;
  looks.replace(looks.find("look object size=60x40 shape=varied textsize=12"),
                std::string("look object size=60x40 shape=varied textsize=12").size(),
                "look object size=60x44 shape=badge textsize=13 outline=2");
  Write("looks.txt", looks);
  EXPECT_FALSE(Generate({mushroom}, report, error));
  EXPECT_NE(error.find("graphics/t/mushroom: its label \"Mushroom\" lies on its side in a 44x56 picture; it stands "
                       "upright from "),
            std::string::npos)
      << error;
  mushroom.size = {60, 44};
  EXPECT_TRUE(Generate({mushroom}, report, error)) << error;
  mushroom.size = {44, 56};
  mushroom.max = {44, 60};
  EXPECT_TRUE(Generate({mushroom}, report, error)) << "no wider room: " << error;
}

// A carried item and the socket it goes into are drawn in the colour their
// mark gives, with its number on a dark disc that hides none of the word
// where the picture has room beside it; every face and the mask keep the
// disc as part of the outline.
TEST_F(ContentGen, AMarkedPictureShowsItsColourAndItsSign) {
  AssetNeed orb = Need(AssetKind::kPicture, "graphics/t/orb", {}, "button");
  orb.label = "Orb";
  orb.size = {90, 40};
  AssetNeed marked = orb;
  marked.name = "graphics/t/orb_marked";
  marked.fill = "90,140,240";
  marked.sign = "3";
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate({orb, marked, Need(AssetKind::kMask, "graphics/t/orb_marked_mask.raw", "graphics/t/orb_marked"),
                        Need(AssetKind::kVariant, "graphics/t/orb_marked_over.png", "graphics/t/orb_marked"),
                        Need(AssetKind::kBig, "graphics/t/orb_marked_big", "graphics/t/orb_marked")},
                       report, error))
      << error;
  const Decoded plain = ReadPng(Data("graphics/t/orb.png")), picture = ReadPng(Data("graphics/t/orb_marked.png"));
  ASSERT_EQ(picture.width, 90);
  // The button's own red is gone; the mark's blue is there (the fill falls
  // off a little from top to bottom).
  auto near = [](uint32_t pixel, int r, int g, int b) {
    return std::abs(static_cast<int>(pixel >> 16 & 255) - r) < 24 && std::abs(static_cast<int>(pixel >> 8 & 255) - g) < 24 &&
           std::abs(static_cast<int>(pixel & 255) - b) < 24;
  };
  const uint32_t middle = picture.pixels[20 * 90 + 10];
  EXPECT_TRUE(near(middle, 90, 140, 240)) << std::hex << middle;
  EXPECT_TRUE(near(plain.pixels[20 * 90 + 10], 200, 40, 40));
  // The disc: dark pixels in the right part that the unmarked one lacks, and
  // the word's pixels (yellow on the button) all kept.
  int dark = 0, wordKept = 0, word = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x) {
      const uint32_t p = picture.pixels[static_cast<size_t>(y * 90 + x)], q = plain.pixels[static_cast<size_t>(y * 90 + x)];
      dark += x > 60 && (p >> 24) && (p & 0xFFFFFF) == 0x202430;
      const bool yellow = (q >> 24) && (q >> 16 & 255) > 220 && (q >> 8 & 255) > 220 && (q & 255) < 120;
      word += yellow;
      wordKept += yellow && (p >> 16 & 255) > 200 && (p >> 8 & 255) > 200;
    }
  EXPECT_GT(dark, 20);
  EXPECT_GT(word, 20);
  EXPECT_EQ(wordKept, word) << "the sign hides none of the word";
  const std::string mask = ReadWholeFile(Data("graphics/t/orb_marked_mask.raw"));
  ASSERT_EQ(mask.size(), 90u * 40u);
  const Decoded over = ReadPng(Data("graphics/t/orb_marked_over.png"));
  for (size_t i = 0; i < mask.size(); ++i) {
    EXPECT_EQ(mask[i] != 0, picture.Alpha(i) != 0) << i;
    EXPECT_EQ(over.Alpha(i) != 0, picture.Alpha(i) != 0) << i;
  }
  const Decoded big = ReadPng(Data("graphics/t/orb_marked_big.png"));
  int bigDark = 0;
  for (uint32_t p : big.pixels) bigDark += (p >> 24) && (p & 0xFFFFFF) == 0x202430;
  EXPECT_GT(bigDark, 20) << "the bag's enlarged picture has it too";
}

// A place that takes its items one after the other shows every number, one
// in each band of its picture from the top, as its items are set at its
// levels.
TEST_F(ContentGen, APlaceWithLevelsShowsANumberAtEachLevel) {
  AssetNeed statue = Need(AssetKind::kPicture, "graphics/t/statue", {}, "button");
  statue.label = "Statue";
  statue.size = {80, 96};
  statue.fill = "240,130,200";
  statue.sign = "3,2,1";
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate({statue}, report, error)) << error;
  const Decoded picture = ReadPng(Data("graphics/t/statue.png"));
  ASSERT_EQ(picture.height, 96);
  // The dark discs, each with its light figure, one in each third.
  int dark[3] = {}, light[3] = {};
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint32_t p = picture.pixels[static_cast<size_t>(y * 80 + x)];
      dark[y / 32] += (p >> 24) && (p & 0xFFFFFF) == 0x202430;
      light[y / 32] += (p >> 24) && (p >> 16 & 255) == (p >> 8 & 255) && (p >> 8 & 255) == (p & 255) && (p & 255) > 200;
    }
  for (int band = 0; band < 3; ++band) {
    EXPECT_GT(dark[band], 20) << "a disc in band " << band;
    EXPECT_GT(light[band], 3) << "with its number in band " << band;
  }
}

// "label=none" in the manifest, as the layouts write it for a page that a
// screen writes its own text on, draws the picture without a label; any
// other word, even one that begins with "none", is a label.
TEST_F(ContentGen, LabelNoneInTheManifestDrawsNoLabel) {
  std::vector<AssetNeed> needs;
  std::string error;
  ASSERT_TRUE(ParseManifest("picture graphics/t/page look=button label=none size=120x40\n"
                            "picture graphics/t/word look=button label=nonesuch size=120x40\n"
                            "picture graphics/t/bare look=button size=120x40\n"
                            "big graphics/t/page_big of=graphics/t/page\n",
                            needs, error))
      << error;
  content::RunReport report;
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  content::Descriptions descriptions;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& look = descriptions.looks.looks.at("button");
  const struct {
    const char* file;
    const char* name;
    const char* label;
    int scale;
  } cases[] = {
      {"graphics/t/page.png", "graphics/t/page", "", 1},
      {"graphics/t/page_big.png", "graphics/t/page", "", 2},
      {"graphics/t/word.png", "graphics/t/word", "nonesuch", 1},
      {"graphics/t/bare.png", "graphics/t/bare", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Decoded made = ReadPng(Data(c.file));
    const content::Image expected = content::DrawPicture(look, c.name, c.label, 120 * c.scale, 40 * c.scale, font);
    ASSERT_EQ(made.width, expected.width);
    EXPECT_TRUE(made.pixels == expected.pixels);
  }
  // The literal word would have shown: the plain page differs from "none" drawn in.
  EXPECT_NE(content::DrawPicture(look, "graphics/t/page", "none", 120, 40, font).pixels,
            content::DrawPicture(look, "graphics/t/page", "", 120, 40, font).pixels);
}

// A turning tile's arrow: in the label's colour, pointing to the top (more
// of it in the upper half, its head wider than its shaft), and no change to
// the outline the mask is made from.
TEST_F(ContentGen, AnArrowMarkPointsUpWithinTheShape) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  content::Look plainLook = descriptions.looks.looks.at("tile");
  const content::Look& look = descriptions.looks.looks.at("tile");
  plainLook.mark = content::Mark::kNone;
  const content::Image plain = content::DrawPicture(plainLook, "t", "", 60, 60, font);
  const content::Image marked = content::DrawPicture(look, "t", "", 60, 60, font);
  EXPECT_EQ(content::MaskOf(plain), content::MaskOf(marked));
  int upper = 0, lower = 0;
  std::vector<int> widths(60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (marked.At(x, y) == 0xFFFFFF00u) {
        (y < 30 ? upper : lower) += 1;
        ++widths[static_cast<size_t>(y)];
      }
  EXPECT_GT(upper, lower + 40);
  EXPECT_GT(lower, 0) << "a shaft below the head";
  EXPECT_GT(widths[26], 2 * widths[40]) << "the head is wider than the shaft";
  EXPECT_GT(widths[26], widths[14]) << "the head narrows to its point at the top";
  EXPECT_EQ(widths[5], 0);
  EXPECT_EQ(widths[55], 0);
}

// A ticked box's tick: in the label's colour, a short stroke down to its
// lowest point left of the middle and a long one up to the top right, and no
// change to the outline.
TEST_F(ContentGen, ATickMarkRisesToTheRightFromALowPointLeftOfTheMiddle) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& look = descriptions.looks.looks.at("box");
  content::Look plainLook = look;
  plainLook.mark = content::Mark::kNone;
  const content::Image plain = content::DrawPicture(plainLook, "b", "", 40, 40, font);
  const content::Image ticked = content::DrawPicture(look, "b", "", 40, 40, font);
  EXPECT_EQ(content::MaskOf(plain), content::MaskOf(ticked));
  int count = 0, lowestY = -1, lowestX = 0, highestY = 40, highestX = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      if (ticked.At(x, y) != 0xFF00A000u) continue;
      ++count;
      if (y > lowestY) lowestY = y, lowestX = x;
      if (y < highestY) highestY = y, highestX = x;
    }
  EXPECT_GT(count, 60);
  EXPECT_LT(lowestX, 20) << "the low point is left of the middle";
  EXPECT_GT(lowestY, 24);
  EXPECT_GT(highestX, 26) << "the long stroke ends at the top right";
  EXPECT_LT(highestY, 14);
  // The top left and the bottom right stay plain.
  EXPECT_EQ(ticked.At(8, 8), plain.At(8, 8));
  EXPECT_EQ(ticked.At(32, 32), plain.At(32, 32));
}

// A panel's portrait: a head over shoulders, in the label's colour, in the
// square at the panel's left end; the rest of the panel stays plain for the
// text laid over it, and the outline is the panel's.
TEST_F(ContentGen, APortraitMarkKeepsTheLeftEndOfAPanelForItsSpeaker) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  content::LabelFont font;
  ASSERT_TRUE(font.Open(descriptions.fontPath, error)) << error;
  const content::Look& look = descriptions.looks.looks.at("panel");
  content::Look plainLook = look;
  plainLook.mark = content::Mark::kNone;
  const content::Image plain = content::DrawPicture(plainLook, "p", "", 300, 100, font);
  const content::Image marked = content::DrawPicture(look, "p", "", 300, 100, font);
  EXPECT_EQ(content::MaskOf(plain), content::MaskOf(marked));
  int count = 0, right = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      if (marked.At(x, y) != 0xFF808CB8u) continue;
      ++count;
      right = std::max(right, x);
    }
  EXPECT_GT(count, 1500);
  EXPECT_LT(right, 100) << "within the square at the left end";
  EXPECT_EQ(marked.At(45, 36), 0xFF808CB8u) << "the head";
  EXPECT_EQ(marked.At(45, 85), 0xFF808CB8u) << "the shoulders";
  EXPECT_EQ(marked.At(45, 56), plain.At(45, 56)) << "the neck between them is open";
  for (int x = 110; x < 290; x += 30) EXPECT_EQ(marked.At(x, 50), plain.At(x, 50));
}

// A frame is only its rim, as wide as the outline, with a darker outer line:
// what it is drawn around shows through, and its mask is the rim alone.
TEST(ContentFrame, AFrameIsARimAroundAClearMiddle) {
  content::Looks looks;
  std::string error;
  const char* text = "font DejaVuSans.ttf\nlook ring size=50x64 shape=frame fill=255,196,0 outline=4 label=none\n";
  ASSERT_TRUE(content::ParseLooks(text, "looks.txt", looks, error)) << error;
  const content::Look& look = looks.looks.at("ring");
  ASSERT_EQ(look.shape, content::Shape::kFrame);
  content::LabelFont font;
  const content::Image frame = content::DrawPicture(look, "ring", "ring", 50, 64, font);
  ASSERT_EQ(frame.width, 50);
  ASSERT_EQ(frame.height, 64);
  const std::vector<uint8_t> mask = content::MaskOf(frame);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 50; ++x) {
      const int depth = std::min(std::min(x, 49 - x), std::min(y, 63 - y));
      EXPECT_EQ(mask[static_cast<size_t>(y * 50 + x)] != 0, depth < 4) << x << "," << y;
    }
  EXPECT_EQ(frame.At(2, 30), 0xFFFFC400u);
  EXPECT_NE(frame.At(0, 30), frame.At(2, 30)) << "a darker outer line";
}

TEST_F(ContentGen, SoundsAreShortDistinctTonesAndAnimationsHaveTheirFrames) {
  content::RunReport report;
  std::string error;
  ASSERT_TRUE(Generate(Family(), report, error)) << error;
  for (const char* file : {"audio/sfx/001.ogg", "audio/tune.ogg", "audio/sfx/900.ogg"})
    EXPECT_EQ(ReadWholeFile(Data(file)).substr(0, 4), "OggS") << file;
  const soundgen::SoundSpec one = content::DefaultSound("audio/sfx/001.ogg", false);
  const soundgen::SoundSpec two = content::DefaultSound("audio/sfx/002.ogg", false);
  EXPECT_NE(one.parts[0].fromHz, two.parts[0].fromHz);
  EXPECT_LT(soundgen::Render(one).size(), static_cast<size_t>(one.rate) / 2) << "under half a second";
  const soundgen::SoundSpec tune = content::DefaultSound("audio/tune.ogg", true);
  EXPECT_GT(soundgen::Render(tune).size() / 2, static_cast<size_t>(tune.rate)) << "a phrase of some seconds";
  // Described and default animations: a description and its strip.
  EXPECT_NE(ReadWholeFile(Data("graphics/a/flap.xml")).find("flap_strip.png"), std::string::npos);
  EXPECT_EQ(ReadPng(Data("graphics/a/flap_strip.png")).width, 48);
  EXPECT_EQ(ReadPng(Data("graphics/t/bird_strip.png")).width, 4 * 64);
  // Hand-written kinds are not made here.
  EXPECT_FALSE(std::filesystem::exists(Data("scripts/x.lua")));
}

TEST_F(ContentGen, NothingChangedMakesNothingAndAChangeMakesOnlyWhatDependsOnIt) {
  content::RunReport report;
  std::string error;
  std::vector<AssetNeed> needs = Family();
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  EXPECT_EQ(report.jobsSkipped, 0u);
  const size_t jobs = report.jobsRun;
  EXPECT_EQ(report.files, report.filesMade);
  EXPECT_GT(report.bytes, 0u);

  ASSERT_TRUE(Generate(needs, report, error)) << error;
  EXPECT_EQ(report.jobsRun, 0u);
  EXPECT_EQ(report.jobsSkipped, jobs);

  // One look changes: only the pictures drawn in it.
  std::string looks = kLooks;
  looks.replace(looks.find("fill=200,40,40"), 14, "fill=40,40,200");
  Write("looks.txt", looks);
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  EXPECT_EQ(report.jobsRun, 1u);
  EXPECT_EQ(report.filesMade, 3u) << "go.png, go_click.png and go_mask.raw";

  // A file deleted by hand is made again; a name gone from the manifest is removed.
  std::filesystem::remove(Data("audio/sfx/001.ogg"));
  needs.erase(std::remove_if(needs.begin(), needs.end(), [](const AssetNeed& n) { return n.name.starts_with("graphics/t/cup"); }),
              needs.end());
  ASSERT_TRUE(Generate(needs, report, error)) << error;
  EXPECT_EQ(report.jobsRun, 1u);
  EXPECT_TRUE(std::filesystem::exists(Data("audio/sfx/001.ogg")));
  EXPECT_EQ(report.filesRemoved, 5u);
  EXPECT_FALSE(std::filesystem::exists(Data("graphics/t/cup_mask.raw")));

  // Another tool makes everything anew.
  ASSERT_TRUE(Generate(needs, report, error, 2)) << error;
  EXPECT_EQ(report.jobsSkipped, 0u);
}

TEST_F(ContentGen, DamagedOrMissingDescriptionsAreNamedWithTheirLine) {
  struct Case {
    const char* file;
    const char* text;  // null: the file is removed
    const char* message;
  };
  const Case cases[] = {
      {"looks.txt", nullptr, "looks.txt: missing"},
      {"looks.txt", "font DejaVuSans.ttf\nlook object shape=blob\n", "looks.txt:2: bad value in \"shape=blob\""},
      {"looks.txt", "font DejaVuSans.ttf\nlook a\nlook a\n", "looks.txt:3: the look \"a\" is given twice"},
      {"looks.txt", "font DejaVuSans.ttf\nvariant over glow 3\n", "looks.txt:2: \"variant <state>"},
      {"looks.txt", "look a size=10\n", "looks.txt:1: bad value in \"size=10\""},
      {"looks.txt", "font DejaVuSans.ttf\nlook a label=left\n", "looks.txt:2: bad value in \"label=left\""},
      {"looks.txt", "font DejaVuSans.ttf\nlook a mark=star\n", "looks.txt:2: bad value in \"mark=star\""},
      {"looks.txt", "look a\n", "looks.txt: no \"font\" statement"},
      {"looks.txt", "font NoSuchFont.ttf\n", "NoSuchFont.ttf is missing"},
      {"sounds.txt", "audio/a.ogg : tone 440 0.1\naudio/b.ogg : hum 3\n", "sounds.txt:2: unknown part \"hum\""},
      {"sounds.txt", "../outside.ogg : tone 440 0.1\n", "names stay inside the data folder"},
      {"sounds.txt", nullptr, "sounds.txt: missing"},
      {"animations/graphics/a/flap.txt", "frames 3\nsize 2 2\n", "flap.txt:2: not understood"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.text)
      Write(c.file, c.text);
    else
      std::filesystem::remove(temp / c.file);
    content::Descriptions descriptions;
    std::string error;
    EXPECT_FALSE(content::LoadDescriptions(Files(), descriptions, error)) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(ContentGen, TheManifestMustNameWhatTheLooksDescribe) {
  content::Descriptions descriptions;
  std::string error;
  ASSERT_TRUE(content::LoadDescriptions(Files(), descriptions, error)) << error;
  AssetNeed odd = Need(AssetKind::kPicture, "graphics/odd", {}, "sprite");
  odd.from = "gTable row 4";
  const struct {
    std::vector<AssetNeed> needs;
    const char* message;
  } cases[] = {
      {{odd}, "graphics/odd (gTable row 4): the looks describe no \"sprite\""},
      {{Need(AssetKind::kPicture, "graphics/p", {}, "object"), Need(AssetKind::kVariant, "graphics/p_wrong", "graphics/p")},
       "graphics/p_wrong: the looks describe no variant \"wrong\""},
      {{Need(AssetKind::kMask, "graphics/q_mask.raw", "graphics/q")}, "its picture graphics/q is not in the manifest"},
      {{Need(AssetKind::kPicture, "graphics/a/flap_strip", {}, "object"), Need(AssetKind::kAnimation, "graphics/a/flap.xml"),
        Need(AssetKind::kMask, "graphics/a/flap_strip_mask.raw", "graphics/a/flap_strip")},
       "graphics/a/flap_strip.png would be made twice"},
  };
  for (const auto& c : cases) {
    std::vector<content::Job> jobs;
    EXPECT_FALSE(content::MakePlan(c.needs, descriptions, jobs, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A screen may show an animation's frame strip as a picture: the animation makes it.
  std::vector<content::Job> jobs;
  ASSERT_TRUE(content::MakePlan({Need(AssetKind::kPicture, "graphics/a/flap_strip.png", {}, "object")}, descriptions,
                                jobs, error))
      << error;
  ASSERT_EQ(jobs.size(), 2u);  // the described animation and the described sound
  EXPECT_EQ(jobs[1].outputs, (std::vector<std::string>{"graphics/a/flap.xml", "graphics/a/flap_strip.png"}));
}

TEST_F(ContentGen, TheToolStopsTheBuildWithTheMessage) {
  Write("manifest.txt", "picture graphics/t/cup look=object\n");
  Write("looks.txt", "font DejaVuSans.ttf\nlook object size=60\n");
  const int err = open((temp / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(err, 0);
  const std::vector<std::string> args = {CONTENTGEN,   "--manifest",  temp / "manifest.txt", "--looks",
                                         temp / "looks.txt", "--sounds", temp / "sounds.txt", "--animations",
                                         temp / "animations", "--fonts", QZ_FONT_SOURCE_DIR, "--out",
                                         temp / "data", "--state", temp / "state.txt"};
  pid_t pid = SpawnProcess(args, -1, err);
  close(err);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid), 1);
  EXPECT_EQ(ReadWholeFile(temp / "stderr.txt"), "contentgen: " + (temp / "looks.txt") + ":2: bad value in \"size=60\"\n");

  Write("looks.txt", kLooks);
  const int quiet = open("/dev/null", O_WRONLY);
  pid = SpawnProcess(args, quiet);
  close(quiet);
  EXPECT_EQ(WaitExit(pid), 0);
  EXPECT_EQ(ReadPng(Data("graphics/t/cup.png")).width, 60);
}

TEST(ScriptNames, TheNamesAScriptSpellsOut) {
  const char* lua =
      "-- graphics/in/a_comment\n"
      "local bg = 'graphics/menu_main/menu_bg.jpg'\n"
      "DoModal(\"scripts/pause.lua\")\n"
      "--[[ a long comment with 'graphics/hidden'\n over lines ]]\n"
      "PlaySound('audio/sfx/033.ogg?group=0') Music('audio/menu.ogg?group=1')\n"
      "local s = [==[graphics/long]==] .. 'graphics/pieces/' .. n\n"
      "Fmt('graphics/%s_over') Effect('effects/win_big.lua') Font('fonts/roman_caps.mvec')\n"
      "Anim('graphics/menu_main/butterflyanim.xml') Text('hello') Esc('graphics/a\\'b')\n"
      // Labels: a window's label field, GetString's first and SetLabel's second argument.
      "Text{ name = 'title', label = 'menu_title' } Button{label=\"btn_play\"}\n"
      "local t = GetString( 'dialog_win1', 3) SetLabel('title', 'menu_options')\n"
      // Not labels: shown as written, compared, another word, nested calls.
      "Text{label='#As is'} Text{label = '12'} if label == 'x_y' then end mylabel = 'z'\n"
      "SetLabel(F('a', 'b'), 'c') GetString(x, 'not_first') Other('key')\n";
  std::vector<std::tuple<std::string, int, AssetKind>> found;
  for (const content::ScriptName& name : content::FindScriptNames(lua)) found.emplace_back(name.name, name.line, name.kind);
  const std::vector<std::tuple<std::string, int, AssetKind>> expected = {
      {"graphics/menu_main/menu_bg.jpg", 2, AssetKind::kPicture},
      {"scripts/pause.lua", 3, AssetKind::kScript},
      {"audio/sfx/033.ogg?group=0", 6, AssetKind::kSound},
      {"audio/menu.ogg?group=1", 6, AssetKind::kMusic},
      {"effects/win_big.lua", 8, AssetKind::kEffect},
      {"fonts/roman_caps.mvec", 8, AssetKind::kFont},
      {"graphics/menu_main/butterflyanim.xml", 9, AssetKind::kAnimation},
      {"menu_title", 10, AssetKind::kLabel},
      {"btn_play", 10, AssetKind::kLabel},
      {"dialog_win1", 11, AssetKind::kLabel},
      {"menu_options", 11, AssetKind::kLabel}};
  EXPECT_EQ(found, expected);
  EXPECT_EQ(content::KindOfScriptName("graphics/a/b.xml"), AssetKind::kAnimation);
  EXPECT_EQ(content::KindOfScriptName("graphics/a/b"), AssetKind::kPicture);
  EXPECT_EQ(content::KindOfScriptName("audio/sfx/1.ogg"), AssetKind::kSound);
  EXPECT_EQ(content::KindOfScriptName("audio/a.ogg"), AssetKind::kMusic);
  EXPECT_FALSE(content::KindOfScriptName("strings.xml").has_value());
}

TEST(DataNames, EveryScriptAndLayoutOfTheDataFolder) {
  TempDir temp;
  auto write = [&](const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(temp / relative).parent_path());
    std::ofstream(temp / relative, std::ios::binary) << text;
  };
  write("scripts/menu.lua", "\nShow('graphics/menu/bg.jpg')\n");
  write("effects/fire.lua", "Texture('graphics/particles/spark')\n");
  write("scripts/play.lua", "Button{ over = 'graphics/p/play_over.png', mask = 'graphics/p/play_mask.raw' }\n"
                            "Image{ 'graphics/p/bg_big.jpg' } Image{ 'graphics/p/_over' }\n");
  write("content/layouts/menu.txt", "# the menu\npicture graphics/menu/bg.jpg look=background label=\"Main menu\" size=800x600\n");
  write("content/layouts/notes.md", "picture graphics/not/a/layout\n");
  write("strings.xml", "'graphics/not/a/script'");
  std::vector<AssetNeed> needs;
  std::string error;
  ASSERT_TRUE(content::ReadDataFolderNames(temp.Path().string(), needs, error)) << error;
  std::vector<std::pair<std::string, std::string>> found;
  for (const AssetNeed& need : needs) found.emplace_back(need.name, need.from);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"graphics/particles/spark", "effects/fire.lua line 1"},
      {"graphics/menu/bg.jpg", "scripts/menu.lua line 2"},
      {"graphics/p/play", "scripts/play.lua line 1"},
      {"graphics/p/play_over.png", "scripts/play.lua line 1"},
      {"graphics/p/play", "scripts/play.lua line 1"},
      {"graphics/p/play_mask.raw", "scripts/play.lua line 1"},
      {"graphics/p/bg.jpg", "scripts/play.lua line 2"},
      {"graphics/p/bg_big.jpg", "scripts/play.lua line 2"},
      {"graphics/p/_over", "scripts/play.lua line 2"},
      {"graphics/menu/bg.jpg", "content/layouts/menu.txt"}};
  EXPECT_EQ(found, expected);
  EXPECT_EQ(needs.back().size, (AssetSize{800, 600}));
  // Faces follow their picture.
  EXPECT_EQ(needs[3].kind, AssetKind::kVariant);
  EXPECT_EQ(needs[3].of, "graphics/p/play");
  EXPECT_EQ(needs[3].state, "over");
  EXPECT_EQ(needs[5].kind, AssetKind::kMask);
  EXPECT_EQ(needs[7].kind, AssetKind::kBig);
  EXPECT_EQ(needs[7].of, "graphics/p/bg.jpg");
  EXPECT_EQ(needs[8].kind, AssetKind::kPicture);

  write("content/layouts/menu.txt", "picture graphics/a\npicture graphics/b size=wide\n");
  EXPECT_FALSE(content::ReadDataFolderNames(temp.Path().string(), needs, error));
  EXPECT_EQ(error, "content/layouts/menu.txt: line 2: not understood: \"size=wide\"");
}

TEST(Captions, APictureShowsItsCaptionsTextWhenTheTableHasIt) {
  TempDir temp;
  std::ofstream(temp.Path() / "strings.xml")
      << "<Workbook><Worksheet><Table>"
         "<Row><Cell><Data>ha_windbag</Data></Cell><Cell><Data>Bellows</Data></Cell></Row>"
         "<Row><Cell><Data>hs_statue</Data></Cell><Cell><Data>Athene&apos;s statue</Data></Cell></Row>"
         "</Table></Worksheet></Workbook>";
  TStringTable strings;
  std::string error;
  ASSERT_TRUE(content::ReadStringTable(temp.Path().string(), strings, error)) << error;
  std::vector<AssetNeed> needs;
  ASSERT_TRUE(ParseManifest("picture graphics/a look=object label=ha_windbag caption=ha_windbag\n"
                            "picture graphics/b look=hotspot label=hs_statue caption=hs_statue\n"
                            "picture graphics/c look=object label=mc_cup caption=mc_cup\n"
                            "picture graphics/d look=object label=Door\n",
                            needs, error))
      << error;
  content::ApplyCaptions(needs, strings);
  EXPECT_EQ(needs[0].label, "Bellows");
  EXPECT_EQ(needs[1].label, "Athene's statue");
  EXPECT_EQ(needs[2].label, "mc_cup") << "a caption without a row keeps its label";
  EXPECT_EQ(needs[3].label, "Door");
  EXPECT_FALSE(content::ReadStringTable((temp.Path() / "none").string(), strings, error));
  EXPECT_NE(error.find("strings.xml: cannot be read"), std::string::npos) << error;
}

}  // namespace
