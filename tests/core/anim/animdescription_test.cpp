// Animation descriptions: the choice of the file, the XML form (inherited
// registration points and transforms, timelines, key frames, the default
// timeline, the messages of a broken document) and the binary ".anm" form,
// valid and damaged.
#include <gtest/gtest.h>

#include "animtestkit.h"
#include "core/settings/settings.h"

namespace {

// Writes small description files, reads each into its own texture and compares the parsed data, or
// the logged message, with what the document should give. Tests of the XML form use this fixture
// directly, while the derived one turns on "animreadoldscript" so that binary files built by
// AnmWriter are read too. That setting decides which file is chosen and whether a script element
// counts, so tests that change it do so before the read it should affect.
class DescriptionTest : public AssetFiles<FileLayerTest> {
 protected:
  void TearDown() override {
    // The setting goes back to off while the base fixture is still set up, so a test that turned
    // it on does not pass it to the next one.
    SetConfig("animreadoldscript", "0");
    AssetFiles<FileLayerTest>::TearDown();
  }
  // Reads the description of the name into a fresh texture.
  std::shared_ptr<TAnimatedTexture> Read(const TString& name, bool expected = true) {
    // The outcome is checked with EXPECT, so a wrong result is reported but the test goes on, and
    // the texture comes back even after a failed read.
    std::shared_ptr<TAnimatedTexture> texture = Unregistered(name);
    EXPECT_EQ(texture->ReadDescription(TString(), TString()), expected) << name.CStr();
    return texture;
  }
  // The reference points into the texture. A caller that keeps it must keep the texture as well;
  // calls such as Data(Read(name)) are good until the end of their full expression.
  const TAnimatedTextureData& Data(const std::shared_ptr<TAnimatedTexture>& texture) { return texture->GetData(); }
};

// The first frame sets every value, the second leaves out the registration point and transform to
// show inheritance, and the third sets its own. The widest frame is the second and the tallest the
// first, so the two maxima must be tracked separately.
constexpr const char* kFrames =
    "<img name='strip.png' regx='7' regy='8' w='64' h='16'/>"
    "<framelist>"
    "  <frame x='0' y='0' w='16' h='16' name='a' regx='3' regy='4' xform='2 0 0 2' alpha=''>"
    "    <anchor name='hand' x='5' y='6'/>"
    "  </frame>"
    "  <frame x='16' y='0' w='20' h='10' alpha='0.5'/>"
    "  <frame x='32' y='0' w='16' h='12' regx='9' regy='1' xform='1  2 3'/>"
    "</framelist>";

TEST_F(DescriptionTest, FramesInheritRegistrationAndTransformFromTheFrameBefore) {
  PutAsset("anim/walk.xml", std::string("<sequence name='walk' source='art'>") + kFrames + "</sequence>");
  auto texture = Read("anim/walk?keepsurface");
  const TAnimatedTextureData& data = Data(texture);
  EXPECT_EQ(data.name, TString("walk"));
  EXPECT_EQ(data.source, TString("art"));
  // The name read has "?keepsurface" behind it, and the same suffix is expected on the image name,
  // while the file found is still anim/walk.xml.
  EXPECT_EQ(data.imageName, TString("strip.png?keepsurface")) << "the asset name's options follow the image";
  EXPECT_EQ(data.folder, TString("anim/"));
  EXPECT_EQ(data.imageRegX, 7);
  EXPECT_EQ(data.imageWidth, 64);
  ASSERT_EQ(data.frames.size(), 3u);
  const TAnimFrame& a = data.frames[0];
  const TAnimFrame& b = data.frames[1];
  const TAnimFrame& c = data.frames[2];
  EXPECT_EQ(a.name, TString("a"));
  EXPECT_EQ(a.alpha, 1.0f) << "an empty alpha";
  EXPECT_EQ(TPoint(a.regx, a.regy), TPoint(3, 4));
  // Four numbers set a, b, c, d; tx and ty stay 0.
  EXPECT_EQ(std::vector<float>(a.transform, a.transform + 6), (std::vector<float>{2, 0, 0, 2, 0, 0}));
  ASSERT_EQ(a.anchors.size(), 1u);
  EXPECT_EQ(a.anchors[0].name, TString("hand"));
  EXPECT_EQ(TPoint(a.anchors[0].x, a.anchors[0].y), TPoint(5, 6));

  // The second frame has no regx, regy or xform, so it repeats 3,4 and 2 0 0 2 from the first. Its
  // alpha is its own.
  EXPECT_EQ(b.alpha, 0.5f);
  EXPECT_EQ(TPoint(b.regx, b.regy), TPoint(3, 4)) << "the registration point of the frame before";
  EXPECT_EQ(std::vector<float>(b.transform, b.transform + 6), (std::vector<float>{2, 0, 0, 2, 0, 0}));

  EXPECT_EQ(TPoint(c.regx, c.regy), TPoint(9, 1));
  // Two blanks in a row make the next number count twice.
  EXPECT_EQ(std::vector<float>(c.transform, c.transform + 6), (std::vector<float>{1, 2, 2, 3, 0, 0}));
  // 20 comes from the second frame (20 by 10) and 16 from the first (16 by 16); no single frame is
  // 20 by 16.
  EXPECT_EQ(data.largestWidth, 20);
  EXPECT_EQ(data.largestHeight, 16);
}

// Inheritance needs a frame before. Here the first frame has none and the second inherits nothing,
// so both end at 0,0 although the image gives 5,5.
TEST_F(DescriptionTest, AFirstFrameWithoutRegistrationOrTransformHasNone) {
  PutAsset("anim/plain.xml",
           "<s><img name='p.png' regx='5' regy='5'/><framelist><frame w='4' h='4'/><frame w='4' h='4'/>"
           "</framelist></s>");
  auto texture = Read("anim/plain.xml");
  for (const TAnimFrame& frame : Data(texture).frames) {
    EXPECT_EQ(TPoint(frame.regx, frame.regy), TPoint(0, 0)) << "the image's point is no default";
    EXPECT_FALSE(frame.HasTransform());
  }
}

// Frame numbers in the XML count from 1 and are stored from 0, so frame='1' becomes 0 and a
// missing frame becomes -1. A key frame without a time takes the timeline's frametime, here 40 ms.
// The stated total of 4000 ms is independent of the key frames' sum.
constexpr const char* kWalk =
    "<timeline name='walk' frametime='40' totaltime='4000'>"
    "  <keyframe frame='1' name='start'/>"
    "  <keyframe frame='2' time='120'/>"
    "  <keyframe frame='3' time='pause'/>"
    "  <keyframe frame='3' time='Pause'/>"
    "  <keyframe/>"
    "  <keyframe frame='2' jumpto='start' lua='ignored'/>"
    "  <keyframe frame='1' jumpto='' switchtotimeline='other&lt;run&gt;'/>"
    "  <keyframe frame='1' lua='x = 1'/>"
    "</timeline>";

TEST_F(DescriptionTest, TimelinesAndTheirKeyFrames) {
  // Three timelines give two entries: the empty second "walk" takes the place of the eight key
  // frames in kWalk, and the unnamed one is filed under "main".
  PutAsset("anim/moves.xml", std::string("<s>") + kFrames + kWalk +
                                 "<timeline frametime='10' totaltime='20'><keyframe frame='1'/></timeline>"
                                 "<timeline name='walk' frametime='5' totaltime='5'/>"
                                 "</s>");
  auto texture = Read("anim/moves");
  const auto& animations = Data(texture).animations;
  ASSERT_EQ(animations.size(), 2u);
  EXPECT_EQ(animations.at("walk")->GetKeyFrames().size(), 0u) << "a later timeline of the same name replaces";
  ASSERT_TRUE(animations.count("main")) << "a timeline without a name is main";
  EXPECT_EQ(animations.at("main")->GetFrameTime(), 10);

  // The first "walk", read alone.
  PutAsset("anim/walk1.xml", std::string("<s>") + kFrames + kWalk + "</s>");
  // The temporary texture is gone after this statement. The timeline remains usable because walk
  // holds its own shared pointer, not a reference into the texture's map.
  auto walk = Data(Read("anim/walk1")).animations.at("walk");
  EXPECT_EQ(walk->GetDuration(), 4.0f);
  const std::vector<T2dKeyFrame>& keys = walk->GetKeyFrames();
  ASSERT_EQ(keys.size(), 8u);
  // One row for each key frame of kWalk, in order. With several commands on one key frame, jumpto
  // wins over lua in the sixth row, and an empty jumpto gives way to switchtotimeline in the
  // seventh. The jump to "start" reads "0;start" because that name belongs to key frame 0.
  const struct {
    int duration, frame, command;
    const char* argument;
  } expected[] = {
      {40, 0, kCommandNone, ""},
      {120, 1, kCommandNone, ""},
      {-1, 2, kCommandNone, ""},
      {0, 2, kCommandNone, ""},  // only "pause" pauses; other words read as numbers
      {40, -1, kCommandNone, ""},  // no frame shows none
      {40, 1, kCommandJumpTo, "0;start"},
      {40, 0, kCommandSwitchTo, "other<run>"},
      {40, 0, kCommandLua, "x = 1"},
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].duration, expected[i].duration);
    EXPECT_EQ(keys[i].frame, expected[i].frame);
    EXPECT_EQ(keys[i].command, expected[i].command);
    EXPECT_EQ(keys[i].argument, TString(expected[i].argument));
  }
  EXPECT_EQ(keys[0].name, TString("start"));
}

TEST_F(DescriptionTest, AMissingTotalTimeIsLoggedAndLastsForEver) {
  PutAsset("anim/endless.xml", std::string("<s>") + kFrames +
                                   "<timeline name='idle' frametime='50'><keyframe frame='1'/></timeline></s>");
  auto texture = Read("anim/endless");
  EXPECT_TRUE(Logged("ANIM [anim/endless.xml:idle] missing totaltime field"));
  // The fallback is the largest signed 32-bit number of milliseconds, 2147483647, which is about
  // 24.8 days once divided by 1000.
  EXPECT_FLOAT_EQ(Data(texture).animations.at("idle")->GetDuration(), 2147483.647f);
}

TEST_F(DescriptionTest, WithoutATimelineEveryFramePlaysFor50Ms) {
  PutAsset("anim/frames.xml", std::string("<s>") + kFrames + "</s>");
  auto texture = Read("anim/frames");
  ASSERT_EQ(Data(texture).animations.size(), 1u);
  auto main = Data(texture).animations.at("main");
  // Three frames of 50 ms make 150 ms, or 0.15 s. The default timeline's length follows from the
  // number of frames.
  EXPECT_FLOAT_EQ(main->GetDuration(), 0.15f);
  ASSERT_EQ(main->GetKeyFrames().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(main->GetKeyFrames()[size_t(i)].frame, i);
    EXPECT_EQ(main->GetKeyFrames()[size_t(i)].duration, 50);
    EXPECT_EQ(main->GetKeyFrames()[size_t(i)].command, kCommandNone);
  }
}

TEST_F(DescriptionTest, ABrokenDocumentFailsWithItsMessage) {
  // The cases go one step deeper each time: no usable root, no img, no framelist, a framelist
  // without frames. The last has the lead byte of a three-byte UTF-8 sequence followed by a plain
  // quote, and the whole document is refused.
  const struct {
    const char* document;
    const char* message;
  } cases[] = {
      {"", "does not contain a sequence node"},
      {"<s><img name='p.png'/>", "does not contain a sequence node"},
      {"<s/>", "does not contain an img node"},
      {"<s><img name='p.png'/></s>", "does not contain a framelist node"},
      {"<s><img name='p.png'/><framelist><other/></framelist></s>", "does not contain any frames!"},
      // Cut UTF-8 sequences would lead the parser past the end of the text.
      {"<s><img name='p\xED'/><framelist><frame w='4' h='4'/></framelist></s>", "does not contain a sequence node"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    // Each case has its own name, so a message logged for an earlier case cannot satisfy the check
    // of a later one.
    const std::string name = "anim/broken" + std::to_string(n++);
    PutAsset(name + ".xml", c.document);
    Read(TString(name.c_str()), false);
    EXPECT_TRUE(Logged("Animation " + name + " " + c.message)) << LogText();
  }
}

TEST_F(DescriptionTest, TheScriptElementCountsOnlyWithTheOldScriptSetting) {
  PutAsset("anim/script.xml",
           std::string("<s>") + kFrames + "<script luascript='a()'>b()</script></s>");
  PutAsset("anim/script2.xml", std::string("<s>") + kFrames + "<script>b()</script></s>");
  // The document itself reads well with the setting off; the script is merely left empty.
  EXPECT_TRUE(Data(Read("anim/script")).script.IsEmpty());
  SetConfig("animreadoldscript", "1");
  // When both are present the luascript attribute wins over the element's text. The second file
  // has no attribute, so its text is used.
  EXPECT_EQ(Data(Read("anim/script")).script, TString("a()"));
  EXPECT_EQ(Data(Read("anim/script2")).script, TString("b()"));
}

TEST_F(DescriptionTest, DescriptionsComeOnlyFromTheGamesData) {
  Write("user/anim.xml", std::string("<s>") + kFrames + "</s>");
  IndexAssetFolder(GetUserDataFolder(), "user:");
  // Making sure the file can be found proves that the failure below comes from the refusal of its
  // location and not from a missing file.
  ASSERT_TRUE(FileExists("user:anim.xml"));
  Read("user:anim", false);
  EXPECT_TRUE(Logged("ERROR: animation user:anim: descriptions are read from the game's data and packages only"));
  // The prefix is matched without regard to case, and the answer for a refused location is an
  // empty file name.
  EXPECT_TRUE(TAnimatedTexture::FindDescriptionFile("USER:anim").IsEmpty());
  EXPECT_TRUE(TAnimatedTexture::FindDescriptionFile("desktop:anim.xml").IsEmpty());
}

TEST_F(DescriptionTest, TheDescriptionFileIsChosenByNameAndSetting) {
  // The binary files hold one frame and the XML files three, so the frame count tells which of the
  // two was read.
  PutAsset("anim/both.anm", AnmWriter().Header(2, "old.png", 1).Frame(2, 0, 0, 8, 8, 0, 0).Bytes());
  PutAsset("anim/both.anm.xml", std::string("<s>") + kFrames + "</s>");
  PutAsset("anim/xmlonly.anm.xml", std::string("<s>") + kFrames + "</s>");
  PutAsset("anim/binary.anm", AnmWriter().Header(2, "old.png", 1).Frame(2, 0, 0, 8, 8, 0, 0).Bytes());
  PutAsset("anim/notes.txt", "text");

  // With the setting off a ".anm" file that exists is not read.
  Read("anim/both.anm", false);
  EXPECT_EQ(Data(Read("anim/xmlonly.anm")).frames.size(), 3u) << "no .anm file: the .xml beside the name";
  Read("anim/notes.txt", false);
  // There is no anim/binary.xml, and with the setting off the .anm file is not tried in its place.
  // The same name succeeds once the setting is on.
  Read("anim/binary", false);

  SetConfig("animreadoldscript", "1");
  auto both = Read("anim/both.anm");
  EXPECT_EQ(Data(both).frames.size(), 1u);
  EXPECT_EQ(Data(both).imageName, TString("old.png"));
  EXPECT_EQ(Data(Read("anim/binary")).frames.size(), 1u) << "the name plus .anm when there is no .xml";
}

TEST_F(DescriptionTest, OverridesReplaceTheImageAndMaskNames) {
  PutAsset("anim/m.xml", std::string("<s>") + kFrames + "</s>");
  // The texture is made directly because Read passes empty overrides.
  auto texture = Unregistered("anim/m?image=other.png");
  ASSERT_TRUE(texture->ReadDescription("other.png", "mask.png"));
  // The override replaces strip.png, but the options of the asset name are still appended to it.
  // The mask name gets no such suffix.
  EXPECT_EQ(Data(texture).imageName, TString("other.png?image=other.png"));
  EXPECT_EQ(Data(texture).maskName, TString("mask.png"));
}

// ---- the binary form -------------------------------------------------------------

class OldScriptTest : public DescriptionTest {
 protected:
  // Only the setting is added here. The inherited TearDown switches it off again.
  void SetUp() override {
    DescriptionTest::SetUp();
    SetConfig("animreadoldscript", "1");
  }
};

TEST_F(OldScriptTest, VersionsOneAndTwo) {
  AnmWriter v1;
  v1.Header(1, "one.png", 2).Frame(1, 0, 0, 10, 12, 1, 2).Frame(1, 10, 0, 14, 8, 3, 4);
  PutAsset("anim/v1.anm", v1.Bytes());
  auto one = Read("anim/v1.anm");
  ASSERT_EQ(Data(one).frames.size(), 2u);
  EXPECT_EQ(Data(one).imageName, TString("one.png")) << "four floats after the image size were skipped";
  EXPECT_EQ(Data(one).frames[1].x, 10);
  // Version 1 frames are written without an alpha or a name, so alpha must default to fully
  // opaque.
  EXPECT_EQ(Data(one).frames[1].alpha, 1.0f);
  // The maxima come from different frames again: width 14 from the second, height 12 from the
  // first.
  EXPECT_EQ(Data(one).largestWidth, 14);
  EXPECT_EQ(Data(one).largestHeight, 12);
  EXPECT_EQ(Data(one).imageRegX, 1);
  EXPECT_EQ(Data(one).imageHeight, 32);
  ASSERT_TRUE(Data(one).animations.count("main")) << "a file that ends after its frames plays them";
  EXPECT_EQ(Data(one).animations.at("main")->GetKeyFrames().size(), 2u);

  AnmWriter v2;
  v2.Header(2, "two.png", 1).Frame(2, 0, 0, 10, 12, 1, 2, 0.25f, "f").Tag("SCRP").String("go()");
  PutAsset("anim/v2.anm", v2.Bytes());
  auto two = Read("anim/v2.anm");
  ASSERT_EQ(Data(two).frames.size(), 1u);
  EXPECT_EQ(Data(two).frames[0].alpha, 0.25f);
  EXPECT_EQ(Data(two).frames[0].name, TString("f"));
  EXPECT_EQ(Data(two).script, TString("go()"));
  // Unlike the version 1 file above, this one goes on after its frames, so no "main" timeline is
  // made up for it.
  EXPECT_TRUE(Data(two).animations.empty()) << "a script, and no timelines";
}

TEST_F(OldScriptTest, TruncatedFilesFailWithoutReadingPastTheEnd) {
  AnmWriter whole;
  whole.Header(2, "img.png", 2).Frame(2, 0, 0, 8, 8, 0, 0, 1.0f, "first").Frame(2, 8, 0, 8, 8, 0, 0);
  const std::string bytes = whole.Bytes();
  // Numbers past the end read as 0. A file cut right after "FRMS" has a
  // frame count of 0: no frames. The frame count passes its check while the
  // file holds the smallest size of two frames: up to 5 bytes (the first
  // frame's name) may be cut off; they are the last frame's closing zeros, so
  // those files read as they were. Every other cut fails.
  const size_t afterTag = bytes.find("FRMS") + 4;
  int failures = 0;
  // The loop tries every proper prefix, from the empty file to the one lacking a single byte. The
  // whole file is left out.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string name = "anim/cut" + std::to_string(cut) + ".anm";
    PutAsset(name, bytes.substr(0, cut));
    auto texture = Unregistered(TString(name.c_str()));
    if (!texture->ReadDescription(TString(), TString())) {
      ++failures;
      continue;
    }
    // Here the missing count reads as 0, which is a valid file without frames, so the checks for
    // two frames below must be skipped.
    if (cut == afterTag) {
      EXPECT_TRUE(Data(texture).frames.empty());
      continue;
    }
    ASSERT_EQ(Data(texture).frames.size(), 2u);
    EXPECT_EQ(Data(texture).frames[1].x, 8);
    EXPECT_GE(cut, bytes.size() - 5);
  }
  // Of the prefixes tried, six succeed: the one cut right after the tag and the five that lack 1
  // to 5 bytes at the end.
  EXPECT_EQ(failures, int(bytes.size()) - 6);
  EXPECT_TRUE(Logged("is damaged (the frame count is larger than the file)"));
}

TEST_F(OldScriptTest, HugeCountsAndLengthsAreRefusedBeforeAnythingIsAllocated) {
  // Each file is sound up to one oversized number. In the name and script cases a bare Int stands
  // where String would put the length, with far fewer bytes behind it; the other two have a frame
  // or anchor count the file cannot hold.
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {AnmWriter().Tag("ANIM").Int(0).Int(2).Int(0x7FFFFFFF).Bytes(), "a name reaches past the end"},
      {AnmWriter().Header(2, "i.png", 0x7FFFFFFF).Bytes(), "the frame count is larger than the file"},
      {AnmWriter().Header(2, "i.png", 1).Int(0).Int(0).Int(0).Int(0).Int(1).Int(1).Float(1)
           .Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).String("").Int(100000000).Bytes(),
       "an anchor count is larger than the file"},
      {AnmWriter().Header(2, "i.png", 1).Int(0).Int(0).Int(0).Int(0).Int(1).Int(1).Float(1)
           .Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Int(1000000).Int(0).Bytes(),
       "a frame name reaches past the end"},
      {AnmWriter().Header(2, "i.png", 0).Tag("SCRP").Int(50).String("x").Bytes(), "the script reaches past the end"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string name = "anim/huge" + std::to_string(n++) + ".anm";
    PutAsset(name, c.bytes);
    Read(TString(name.c_str()), false);
    // The text in parentheses differs from case to case, so this also checks which bound stopped
    // the read.
    EXPECT_TRUE(Logged(std::string("is damaged (") + c.message + ")"));
  }
  // A negative count is no frames; the largest size stays as it was.
  PutAsset("anim/negative.anm", AnmWriter().Header(2, "i.png", -5).Bytes());
  auto negative = Read("anim/negative.anm");
  EXPECT_TRUE(Data(negative).frames.empty());
  // The file ends after its frames, so it still gets a "main" timeline, but one without key
  // frames.
  EXPECT_EQ(Data(negative).animations.at("main")->GetKeyFrames().size(), 0u);
}

TEST_F(OldScriptTest, WrongTagsFailQuietly) {
  PutAsset("anim/tag.anm", "ANIX" + AnmWriter().Int(0).Int(2).Bytes());
  Read("anim/tag.anm", false);
  // A file that does not start with the right tag fails the read before any damage is reported,
  // unlike the oversized files above.
  EXPECT_FALSE(Logged("damaged"));
}

}  // namespace
