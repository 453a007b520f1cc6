// Animated textures and animated sprites on the offscreen device: frames laid
// out by an atlas and registered by name, drawn with their registration
// point, alpha and transform, shared between sprites that each show their
// own frame, and the names and options that lead to the pictures.
#include <filesystem>

#include "animgen.h"
#include "animtestkit.h"
#include "core/anim/animatedsprite.h"
#include "core/base/platformtimer.h"
#include "core/render/proxytexture.h"
#include "core/render/textureatlas.h"
#include "support/devicekit.h"

namespace {

using gfxtest::Channel;
using gfxtest::kBlack;

// Tests adjust the spec if they need to, call Generate to write and index the files, then load the
// texture by the returned name. Pixels are compared with colours computed from the same spec, so
// picture and expectation come from one source.
class AnimatedTextureTest : public AssetFiles<DeviceTest> {
 protected:
  void SetUp() override {
    AssetFiles<DeviceTest>::SetUp();
    RegisterAnimationAssetKinds();
    // The timer starts at the stepped time's present value, so what the sprites see as elapsed
    // comes from the tests' own Advance calls.
    platformtimer::SetStart(time.Now());
    // Frames of 16 x 16 with the registration point in the middle.
    spec.frameCount = 4;
    // Four such frames side by side make a strip of 64 x 16, the size the later tests count with.
    spec.width = spec.height = 16;
    spec.regX = spec.regY = 8;
    spec.colour = Argb(255, 220, 60, 40);
    // Four key frames of 100 ms fill the 400 ms. The numbers here count from 1 while the texture's
    // frame indices count from 0, so the last key frame shows up as frame 3.
    spec.timelines.push_back({"main", 100, 400, {{1, {}}, {2, {}}, {3, {}}, {4, {}}}});
  }

  // The generated description and strip as "anim/<base>" in the game's data.
  TString Generate(const std::string& base) {
    std::filesystem::create_directories(Path("assets/anim"));
    std::string error;
    // An ASSERT would not compile here, as it returns without a value and this method returns a
    // name.
    EXPECT_TRUE(animgen::Generate(spec, Path("assets/anim"), base, error)) << error;
    // The folder is indexed after the files are written, so that the new ones can be found by
    // name.
    IndexAssetFolder("assets", TString());
    return TString(("anim/" + base).c_str());
  }
  // This reads the spec as it stands now. After a test changes the colour, it no longer describes
  // strips that were generated before the change.
  uint32_t FrameColour(int index) const { return animgen::FrameColour(spec, index); }
  // The frame's middle row lies at the registration point's height; away
  // from its border it is background.
  bool ShowsFrame(int x, int y, int index) { return Near(Pixel(x, y), FrameColour(index), 3, false); }

  SteppedTime time;
  animgen::Spec spec;
};

TEST_F(AnimatedTextureTest, NamesLeadToOneTextureWithFramesFromItsOwnAtlas) {
  const TString name = Generate("walk");
  // The lookup ignores case, adds the extension, answers in the file's own spelling and carries
  // the options after the question mark along.
  EXPECT_EQ(TAnimatedTexture::FindDescriptionFile("ANIM/Walk?keepsurface"), TString("anim/walk.xml?keepsurface"));
  EXPECT_TRUE(TAnimatedTexture::FindDescriptionFile("anim/none").IsEmpty());
  EXPECT_EQ(TAnimatedTexture::Get("anim/none", true), nullptr);
  // A mask that cannot be found gives null, just as a missing description does. A picture that is
  // refused gives a texture in the failed state instead, as the tests further down show.
  EXPECT_EQ(TAnimatedTexture::Get("anim/walk?mask=nothing.png", true), nullptr);

  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(name, true);
  ASSERT_TRUE(texture);
  EXPECT_EQ(TAnimatedTexture::Get(name, false), texture);
  EXPECT_TRUE(CastToAnimatedTexture(manager->LoadAsset("anim/walk.xml", false, true)))
      << "the asset manager makes animated textures of descriptions";
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(texture->GetFrameCount(), 4);
  for (int i = 0; i < 4; ++i) {
    std::shared_ptr<TTexture> frame = TTexture::FindAsTexture(TString::Format("anim/walk[%d]", i));
    ASSERT_TRUE(frame) << i;
    EXPECT_TRUE(frame->IsKindOf(TProxyTexture::ClassId()));
    // Setting a frame selects the very proxy that is registered under that frame's bracketed name,
    // not a second one made for drawing.
    texture->SetFrame(i);
    EXPECT_EQ(texture->GetCurrentFrameTexture(), frame);
  }
  // Right and bottom are exclusive: frame 1 begins at 1 * 16 and ends at 32. Index 4 is one past
  // the last frame and gives an empty rectangle instead of failing.
  EXPECT_EQ(texture->GetFrameRect(1), TRect(16, 0, 32, 16));
  EXPECT_EQ(texture->GetFrameRect(4), TRect());
  EXPECT_EQ(texture->GetFrameRegistration(0), TPoint(8, 8));
  EXPECT_EQ(texture->GetSourceImage(), nullptr) << "dropped once the frames were copied";
  EXPECT_TRUE(texture->GetAnimation("main"));
  // Timeline names are matched by case, unlike the asset names above.
  EXPECT_FALSE(texture->GetAnimation("Main"));
}

TEST_F(AnimatedTextureTest, TheRegistrationPointLandsOnThePosition) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(Generate("walk"), true);
  ASSERT_TRUE(texture);
  texture->SetFrame(2);
  // With the registration point at (8, 8) the frame covers 12 up to but not including 28 both
  // ways. Columns 13 and 26 lie just inside its border, while 11 and 28 are the first checks
  // outside.
  Frame([&] { texture->Draw(TDrawParams(TVec2(20, 20), 1.0f)); });
  EXPECT_TRUE(ShowsFrame(13, 20, 2));
  EXPECT_TRUE(ShowsFrame(26, 20, 2));
  EXPECT_TRUE(Near(Pixel(11, 20), kBlack));
  EXPECT_TRUE(Near(Pixel(28, 20), kBlack));

  // A caller's own offset counts instead.
  Frame([&] { texture->Draw(At(0, 0)); });
  // Drawn from its corner, the frame covers 0 to 16, so row 8 is its middle row and column 17 is
  // already background.
  EXPECT_TRUE(ShowsFrame(13, 8, 2));
  EXPECT_TRUE(Near(Pixel(17, 8), kBlack));
  // The width is that of the current frame, not of the 64 pixel strip.
  EXPECT_EQ(texture->GetWidth(), 16);
}

TEST_F(AnimatedTextureTest, FrameMinusOneShowsNothingAndOutOfRangeIsIgnored) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(Generate("walk"), true);
  texture->SetFrame(1);
  // Both -2 and 4 lie outside the range of -1 to 3, and the frame set before them stays. The value
  // -1 is a valid choice of its own: it leaves the texture with no width and nothing to draw.
  texture->SetFrame(-2);
  texture->SetFrame(4);
  EXPECT_EQ(texture->GetCurrentFrame(), 1);
  texture->SetFrame(-1);
  EXPECT_EQ(texture->GetWidth(), 0);
  EXPECT_EQ(texture->GetCurrentFrameTexture(), nullptr);
  Frame([&] { texture->Draw(TDrawParams(TVec2(20, 20), 1.0f)); });
  EXPECT_TRUE(Near(Pixel(20, 20), kBlack));
}

TEST_F(AnimatedTextureTest, FrameAlphaAndTransformApplyToTheDraw) {
  Generate("walk");
  // The same strip, described by hand: the first frame half transparent, the
  // second doubled in size.
  PutAsset("anim/fade.xml",
           "<s><img name='walk_strip.png'/><framelist>"
           "<frame x='0' y='0' w='16' h='16' regx='8' regy='8' alpha='0.5'/>"
           "<frame x='16' y='0' w='16' h='16' xform='2 0 0 2 0 0'/>"
           "</framelist></s>");
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("anim/fade", true);
  ASSERT_TRUE(texture);
  Frame([&] { texture->Draw(TDrawParams(TVec2(20, 20), 0.8f)); });
  const uint32_t colour = FrameColour(0);
  // The frame's alpha of 0.5 times the draw's 0.8 gives 0.4, and over black that is the share of
  // each channel that remains. Adding 0.5 rounds to the nearest value, so a channel of 200 becomes
  // 80.
  const uint32_t faded = Argb(255, uint32_t(Channel(colour, 16) * 0.4 + 0.5), uint32_t(Channel(colour, 8) * 0.4 + 0.5),
                              uint32_t(Channel(colour, 0) * 0.4 + 0.5));
  EXPECT_TRUE(Near(Pixel(14, 20), faded, 3, false));

  // This frame names no registration point, yet it is placed as if by 8, 8: doubled, that is 16
  // pixels to the left of and above 24. Column 36 then shows the frame's own column (36 - 8) / 2 =
  // 14, still inside its border.
  texture->SetFrame(1);
  Frame([&] { texture->Draw(TDrawParams(TVec2(24, 24), 1.0f)); });
  // 32 x 32 around (24, 24): (8..40).
  EXPECT_TRUE(ShowsFrame(36, 24, 1));
  EXPECT_TRUE(Near(Pixel(42, 24), kBlack));
}

TEST_F(AnimatedTextureTest, ASharedAtlasTakesTheFramesAndTheTextureKeepsItsSurface) {
  const TString name = Generate("walk");
  // The atlas is built and loaded before the texture is asked for, so the frames already have a
  // place and the texture makes no atlas of its own. The atlas holds one proxy for each of the
  // four frames.
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
  atlas->AddImage(name);
  atlas->Build(true);
  atlas->EnsureLoaded();
  ASSERT_EQ(atlas->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(atlas->GetProxies().size(), 4u);
  EXPECT_EQ(atlas->GetProgress(), 1.0f);
  // The options are separated by commas and take effect on the texture found: keepsurface retains
  // the source image, which is null without it in the first test, and slow marks that image.
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Find("anim/walk?alpha,keepsurface,proxyload,slow");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetOwnAtlas(), nullptr);
  EXPECT_TRUE(texture->GetSourceImage()) << "keepsurface";
  EXPECT_TRUE(texture->GetSourceImage()->IsSlow());
  texture->SetFrame(3);
  Frame([&] { texture->Draw(TDrawParams(TVec2(20, 20), 1.0f)); });
  EXPECT_TRUE(ShowsFrame(14, 20, 3));
}

TEST_F(AnimatedTextureTest, TheImageOptionAndNamesOutsideTheData) {
  Generate("walk");
  // From here on FrameColour gives the green shades, so the check below can match only the second
  // strip and not the one the description names.
  spec.colour = Argb(255, 40, 200, 90);
  Generate("green");
  std::shared_ptr<TAnimatedTexture> other = TAnimatedTexture::Get("anim/walk?image=green_strip.png", true);
  ASSERT_TRUE(other);
  other->SetFrame(0);
  Frame([&] { other->Draw(TDrawParams(TVec2(20, 20), 1.0f)); });
  EXPECT_TRUE(ShowsFrame(14, 20, 0)) << "the other strip, from the description's folder";

  // A picture outside the data is never reached.
  Write("secret.png", ReadAll("anim/walk_strip.png"));
  // Two steps up from the description's folder lead out of the assets to the file just written. A
  // real picture lies there, so the refusal is due to its place and not to a missing file.
  PutAsset("anim/escape.xml",
           "<s><img name='../../secret.png'/><framelist><frame w='16' h='16'/></framelist></s>");
  std::shared_ptr<TAnimatedTexture> escape = TAnimatedTexture::Get("anim/escape", true);
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(Logged("animation anim/escape: not a picture of the data: ../../secret.png"));
  // Nor one in the player's folders, by image or by mask.
  Write("user/walk_strip.png", ReadAll("anim/walk_strip.png"));
  PutAsset("anim/player.xml", "<s><img name='user:walk_strip.png'/><framelist><frame w='16' h='16'/></framelist></s>");
  PutAsset("anim/masked.xml",
           "<s><img name='walk_strip.png' mask='user:walk_strip.png'/>"
           "<framelist><frame w='16' h='16'/></framelist></s>");
  // The image of "anim/masked" is an ordinary one from the data; its mask alone is enough to fail
  // the load.
  for (const char* name : {"anim/player", "anim/masked"}) {
    std::shared_ptr<TAnimatedTexture> refused = TAnimatedTexture::Get(name, true);
    ASSERT_TRUE(refused) << name;
    EXPECT_EQ(refused->GetLoadState(), kAssetFailed) << name;
  }
  EXPECT_TRUE(Logged("animation anim/player: not a picture of the data: user:walk_strip.png"));
  EXPECT_TRUE(Logged("animation anim/masked: not a picture of the data: user:walk_strip.png"));
}

TEST_F(AnimatedTextureTest, FramesOutsideTheirImageStayOutAndReadNothingOutside) {
  Generate("walk");
  // The strip is 64 x 16. A tall frame is stored turned in its page; this
  // one reaches past the strip's edges, one lies wholly outside, one has no
  // size.
  PutAsset("anim/odd.xml",
           "<s><img name='walk_strip.png'/><framelist>"
           "<frame x='56' y='-4' w='12' h='24'/>"
           "<frame x='100' y='0' w='16' h='16'/>"
           "<frame x='0' y='0' w='0' h='16'/>"
           "</framelist></s>");
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("anim/odd", true);
  ASSERT_TRUE(texture);
  // Frames that get no texture still count, so the indices of the others and of the key frames do
  // not shift.
  EXPECT_EQ(texture->GetFrameCount(), 3);
  // This frame spans x 56 to 68 and y -4 to 20, past the strip on three sides, but part of it
  // overlaps the picture and so it is registered.
  EXPECT_TRUE(TTexture::FindAsTexture("anim/odd[0]"));
  EXPECT_FALSE(TTexture::FindAsTexture("anim/odd[1]"));
  EXPECT_FALSE(TTexture::FindAsTexture("anim/odd[2]"));
  // The line gives the frame's index and its rectangle as described, before any clipping.
  EXPECT_TRUE(Logged("frame 1 of anim/odd (100,0 16x16) does not fit its image or a page"));
  texture->SetFrame(1);
  Frame([&] { texture->Draw(TDrawParams(TVec2(20, 20), 1.0f)); });
  EXPECT_TRUE(Near(Pixel(20, 20), kBlack)) << "a frame without a texture draws nothing";
}

// Every frame rectangle is a picture of its own in the atlas: frames larger
// than the whole picture they are cut from, rectangles larger than it
// together, or more frames than the atlas places in good time, refuse the
// description (a few kilobytes could ask for gigabytes). Frames that cover
// the picture exactly are fine, and so are frames that show a rectangle again
// with another alpha or transform (a pulse, a ping-pong): it is copied once.
TEST_F(AnimatedTextureTest, FramesLargerThanTheirPictureRefuseTheDescription) {
  Generate("walk");  // a 64 x 16 strip: 1,024 pixels
  auto repeat = [](const std::string& frame, size_t count) {
    std::string frames;
    for (size_t i = 0; i < count; ++i) frames += frame;
    return frames;
  };
  // A size of 0 by 0 makes a frame that counts towards the number of frames but adds no pixels.
  auto cell = [](int x, int y, int w, int h, const std::string& more = "") {
    return "<frame x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' w='" + std::to_string(w) + "' h='" +
           std::to_string(h) + "' " + more + "/>";
  };
  const std::string whole = cell(0, 0, 64, 16);
  std::string quarters, pixels, pulse, pingPong, sliding;
  for (int x = 0; x < 64; x += 16) quarters += cell(x, 0, 16, 16);
  // One cell for every pixel, row by row: i = 65 gives (1, 1). Together they are exactly the
  // picture's 1,024 pixels.
  for (int i = 0; i < 1024; ++i) pixels += cell(i % 64, i / 64, 1, 1);
  for (int i = 1; i <= 10; ++i) pulse += cell(0, 0, 64, 16, "alpha='" + std::to_string(i / 10.0) + "'");
  // Six frames show four different rectangles of 256 pixels each, 1,024 in all. The turned frame
  // at 48 differs by its transform, which does not make it another rectangle.
  for (int x : {0, 16, 32, 48, 32, 16}) pingPong += cell(x, 0, 16, 16, x == 48 ? "xform='-1 0 0 1 16 0'" : "");
  // Widths run from 64 down to 1, so the 64 rectangles add up to 2,080 * 16 = 33,280 pixels.
  // Listing them twice doubles the frames to 128 but leaves that sum as it is.
  for (int x = 0; x < 64; ++x) sliding += cell(x, 0, 64 - x, 16);
  struct Case {
    const char* name;
    std::string frames;
    // Sizes are compared by area, not by side. A frame of 25 x 41 has 1,025 pixels and is refused
    // alone, while one of 16 x 64 is taller than the picture but has its 1,024 pixels; it is
    // refused only together with the whole strip, at 2,048.
    const char* refusal;  // null: it loads
  } cases[] = {
      {"whole", whole, nullptr},
      {"quarters", quarters, nullptr},
      {"pulse", pulse, nullptr},
      {"ping-pong", pingPong, nullptr},
      {"one cell shown for every frame", repeat(cell(0, 0, 16, 16), TAnimatedTexture::kMaxFrames), nullptr},
      // As many frames as there may be, the picture's every pixel one of them.
      {"at the bounds", pixels + repeat(cell(0, 0, 0, 0), TAnimatedTexture::kMaxFrames - 1024), nullptr},
      {"huge", repeat(cell(0, 0, 2048, 2048), 64),
       "frame 0 (2048x2048) is larger than its image walk_strip.png (64x16)"},
      {"one pixel more", cell(0, 0, 25, 41), "frame 0 (25x41) is larger than its image walk_strip.png (64x16)"},
      {"one pixel more together", quarters + cell(0, 0, 1, 1),
       "the rectangles of its 5 frames (1025 pixels) are larger than its image walk_strip.png (64x16)"},
      {"a pulse and one pixel more", pulse + cell(63, 15, 1, 1),
       "the rectangles of its 11 frames (1025 pixels) are larger than its image walk_strip.png (64x16)"},
      {"whole twice", whole + cell(0, 0, 16, 64),
       "the rectangles of its 2 frames (2048 pixels) are larger than its image walk_strip.png (64x16)"},
      {"many distinct big frames", sliding + sliding,
       "the rectangles of its 128 frames (33280 pixels) are larger than its image walk_strip.png (64x16)"},
      {"many", repeat(cell(0, 0, 0, 0), TAnimatedTexture::kMaxFrames + 1), "its 4097 frames are more than 4096"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Every case has a name of its own, since a texture once made is found again by name and would
    // answer for the next case.
    const std::string name = "anim/case" + std::to_string(i);
    PutAsset(name + ".xml", "<s><img name='walk_strip.png'/><framelist>" + c.frames + "</framelist></s>");
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(TString(name), true);
    // A refused description still gives a texture; the refusal shows in its load state and in the
    // log.
    ASSERT_TRUE(texture) << c.name;
    EXPECT_EQ(texture->GetLoadState(), c.refusal ? kAssetFailed : kAssetLoaded) << c.name;
    if (c.refusal) {
      // Exactly one line is expected, so a description with 64 frames that are too large is
      // reported for the first of them and not for each.
      EXPECT_EQ(LoggedCount("ERROR: animation " + name + ": " + c.refusal + "; the animation is refused"), 1)
          << c.name;
      EXPECT_FALSE(TTexture::FindAsTexture(TString(name + "[0]"))) << c.name;
    } else {
      // This needs a first frame with a size, which every case that loads has; a frame of 0 by 0
      // would never be registered.
      EXPECT_TRUE(TTexture::FindAsTexture(TString(name + "[0]"))) << c.name;
    }
  }
}

// Frames that show one rectangle again take one place in the atlas, and each
// still draws with its own alpha.
TEST_F(AnimatedTextureTest, APulseCopiesItsRectangleOnce) {
  Generate("walk");
  std::string frames;
  for (int i = 1; i <= 10; ++i)
    frames += "<frame x='0' y='0' w='64' h='16' alpha='" + std::to_string(i / 10.0) + "'/>";
  PutAsset("anim/pulse.xml", "<s><img name='walk_strip.png'/><framelist>" + frames + "</framelist></s>");
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("anim/pulse", true);
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->GetLoadState(), kAssetLoaded);
  ASSERT_TRUE(texture->GetOwnAtlas());
  // Ten copies of the 64 x 16 strip would not fit the first page.
  const std::vector<std::shared_ptr<TTexture>>& pages = texture->GetOwnAtlas()->GetPages();
  ASSERT_EQ(pages.size(), 1u);
  // The page has 8,192 pixels. One strip takes 1,024 of them, while ten copies would need 10,240.
  EXPECT_EQ(pages[0]->GetWidth() * pages[0]->GetHeight(), 128 * 64);
  // Each frame keeps a proxy of its own over the one shared place, which is how each can be found
  // by its index.
  EXPECT_EQ(texture->GetOwnAtlas()->GetProxies().size(), 10u);
  for (int i : {0, 4, 9}) {
    ASSERT_TRUE(TTexture::FindAsTexture(TString::Format("anim/pulse[%d]", i))) << i;
    texture->SetFrame(i);
    // No frame here names a registration point, and the position is then the top left corner. The
    // strip covers x 0 to 64 and y 20 to 36, so row 28 is its middle row.
    Frame([&] { texture->Draw(TDrawParams(TVec2(0, 20), 1.0f)); });
    const double alpha = (i + 1) / 10.0;
    // The frame is the whole strip, so its first and last cells carry the colours of frames 0 and
    // 3 whatever frame is set. The columns tested are 1 and 49, just inside the left border of
    // each cell.
    for (int cellIndex : {0, 3}) {
      const uint32_t colour = FrameColour(cellIndex);
      auto faded = [&](int shift) { return uint32_t(Channel(colour, shift) * alpha + 0.5); };
      const uint32_t shown = Argb(255, faded(16), faded(8), faded(0));
      EXPECT_TRUE(Near(Pixel(16 * cellIndex + 1, 28), shown, 3, false)) << "frame " << i << ", cell " << cellIndex;
    }
  }
}

// ---- sprites ---------------------------------------------------------------------

TEST_F(AnimatedTextureTest, TwoSpritesSharingATextureEachShowTheirOwnFrame) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(Generate("walk"), true);
  ASSERT_TRUE(texture);
  auto slow = TClock::Create(), fast = TClock::Create();
  slow->Start();
  fast->Start();
  auto left = TAnimatedSprite::Create(0), right = TAnimatedSprite::Create(0);
  for (auto& [sprite, clock, x] : {std::tuple{left, slow, 12.0f}, std::tuple{right, fast, 44.0f}}) {
    sprite->SetTexture(texture);
    sprite->SetClock(clock);
    sprite->PlayAnimation("main");
    // The third row of the transform holds the position. With the registration point in the
    // middle, the sprites cover columns 4 to 20 and 36 to 52, so both checks at 6 and 38 fall two
    // pixels inside.
    sprite->GetDrawParams().transform.r[2] = TVec3(x, 20, 1);
  }
  auto move = [&] {
    left->FrameMove(TDrawParams(), -1);
    right->FrameMove(TDrawParams(), -1);
  };
  auto draw = [&] {
    // Both sprites are drawn within one frame of the device. Each has to set its own frame on the
    // shared texture right before it draws, or the one set last would show in both places.
    Frame([&] {
      left->Draw(TDrawParams(), -1);
      right->Draw(TDrawParams(), -1);
    });
  };
  move();
  draw();
  EXPECT_TRUE(ShowsFrame(6, 20, 0));
  EXPECT_TRUE(ShowsFrame(38, 20, 0));
  // Only the fast clock runs on.
  slow->Pause();
  // After 150 ms the fast sprite is in its second key frame and after 250 ms in its third, which
  // is frame 2. The paused clock keeps the left one at frame 0 although it is moved just as often.
  time.Advance(150);
  move();
  time.Advance(100);
  move();
  draw();
  EXPECT_EQ(left->GetFrame(), 0);
  EXPECT_EQ(right->GetFrame(), 2);
  EXPECT_TRUE(ShowsFrame(6, 20, 0));
  EXPECT_TRUE(ShowsFrame(38, 20, 2));
}

TEST_F(AnimatedTextureTest, PlayingStoppingAndBounds) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(Generate("walk"), true);
  auto clock = TClock::Create();
  clock->Start();
  auto sprite = TAnimatedSprite::Create(0);
  EXPECT_EQ(sprite->GetFrameCount(), 1) << "no animated texture";
  sprite->SetClock(clock);
  sprite->SetTexture(texture);
  EXPECT_EQ(sprite->GetFrameCount(), 4);
  sprite->GetDrawParams().transform.r[2] = TVec3(20, 20, 1);

  TRect bounds;
  sprite->GetBounds(bounds, TDrawParams(), 0);
  // The position 20 less 8 gives 12, and 12 plus the frame's 16 gives 28.
  EXPECT_EQ(bounds, TRect(12, 12, 28, 28)) << "around the registration point";
  EXPECT_FALSE(sprite->GetDrawParams().flags & kDrawByOrigin) << "the sprite's own parameters stay";
  // With the flag set, the sprite's origin replaces the frame's registration point, so the
  // rectangle starts at the position itself.
  sprite->GetDrawParams().flags |= kDrawByOrigin;
  sprite->GetDrawParams().origin = TVec2(0, 0);
  sprite->GetBounds(bounds, TDrawParams(), 0);
  EXPECT_EQ(bounds, TRect(20, 20, 36, 36)) << "its own offset";
  // The flag is cleared again so that the draws below use the registration point.
  sprite->GetDrawParams().flags &= ~kDrawByOrigin;

  sprite->PlayAnimation("main");
  EXPECT_TRUE(sprite->IsAnimating(0));
  // Drawing shows the frame; only the frame move plays on.
  for (int i = 0; i < 6; ++i) {
    // These six steps pass 600 ms, more than the timeline's 400, yet without a frame move the
    // animation neither advances nor ends.
    time.Advance(100);
    Frame([&] { sprite->Draw(TDrawParams(), -1); });
  }
  EXPECT_TRUE(sprite->IsAnimating(0)) << "drawn, never moved";
  EXPECT_EQ(sprite->GetFrame(), 0);
  for (int i = 0; i < 6; ++i) {
    time.Advance(100);
    sprite->FrameMove(TDrawParams(), -1);
  }
  EXPECT_FALSE(sprite->IsAnimating(0)) << "ended";
  EXPECT_EQ(sprite->GetFrame(), 3) << "the last key frame stays shown";

  sprite->PlayAnimation("main");
  sprite->FrameMove(TDrawParams(), -1);
  time.Advance(120);
  // This move, 120 ms on, reaches the second key frame and makes frame 1 the one shown.
  sprite->FrameMove(TDrawParams(), -1);
  auto other = TClock::Create();
  other->Start();
  sprite->SetClock(other);
  EXPECT_EQ(LoggedCount("rewinding"), 1);
  // A new clock has its own time, so the animation goes back to its first key frame, with one line
  // in the log.
  EXPECT_EQ(sprite->GetInstance()->GetKeyFrameIndex(), 0);
  sprite->PlayAnimation("missing");
  EXPECT_FALSE(sprite->GetInstance()) << "a timeline the texture does not have stops";
  // Frame 1 dates from the move before the clock was changed. Neither the rewind nor the stop
  // touches the frame shown; it would take another move to do so.
  EXPECT_EQ(sprite->GetFrame(), 1) << "the frame stays";
}

TEST_F(AnimatedTextureTest, IsAnimatingDescendsThroughAnimatedChildrenOnly) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(Generate("walk"), true);
  auto make = [&](bool playing) {
    auto sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(texture);
    if (playing) sprite->PlayAnimation("main");
    return sprite;
  };
  // Only the deepest of the four plays, three levels below the root. A depth of 2 reaches the
  // grandchild and finds nothing, 3 reaches the playing sprite, and -1 sets no limit.
  auto root = make(false), child = make(false), grandchild = make(false), deep = make(true);
  root->AddChild(child);
  child->AddChild(grandchild);
  grandchild->AddChild(deep);
  EXPECT_FALSE(root->IsAnimating(0));
  EXPECT_FALSE(root->IsAnimating(2));
  EXPECT_TRUE(root->IsAnimating(3));
  EXPECT_TRUE(root->IsAnimating(-1));
  // Below a plain sprite nothing is looked at.
  auto plain = TSprite::Create(0);
  auto under = make(true);
  plain->AddChild(under);
  root->AddChild(plain);
  // The playing sprite of the first chain has to go, or it would answer for the root. What still
  // plays is below the plain sprite, where the search does not look even without a depth limit.
  grandchild->RemoveChild(deep);
  EXPECT_FALSE(root->IsAnimating(-1));
}

}  // namespace
