// The stand-in animation generator: its text descriptions, the strip's
// frames (number, moving mark, turning hue) and the description it writes.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>

#include "animgen.h"

namespace {

TEST(Animgen, ReadsItsDescriptionsAndNamesTheFirstBadLine) {
  animgen::Spec spec;
  std::string error;
  // Key lines belong to the timeline line above them, so both keys end up in "fly".
  ASSERT_TRUE(animgen::ParseSpec("# a comment\nname bird\nframes 3\nsize 20 10\ncolumns 2\nregistration 5 6\n"
                                 "colour 1 2 3\ntimeline fly 40 500\nkey 1 name=up\nkey 3 jumpto=up time=pause\n",
                                 spec, error))
      << error;
  EXPECT_EQ(spec.name, "bird");
  EXPECT_EQ(spec.frameCount, 3);
  EXPECT_EQ(spec.width, 20);
  EXPECT_EQ(spec.columns, 2);
  EXPECT_EQ(spec.regY, 6);
  // The three channels are packed under a full alpha byte.
  EXPECT_EQ(spec.colour, 0xFF010203u);
  ASSERT_EQ(spec.timelines.size(), 1u);
  ASSERT_EQ(spec.timelines[0].keyFrames.size(), 2u);
  EXPECT_EQ(spec.timelines[0].keyFrames[1].attributes,
            (std::vector<std::pair<std::string, std::string>>{{"jumpto", "up"}, {"time", "pause"}}));

  for (const char* bad : {"frames 0\n", "size 4 4\n", "colour 1 2 300\n", "key 1\n", "timeline t x\n",
                          "blink\n", "name\nframes 2\ntimeline a 1\nkey 1 novalue\n"}) {
    // A fresh description each time, so that nothing read from one bad text can affect the next.
    animgen::Spec other;
    EXPECT_FALSE(animgen::ParseSpec(bad, other, error)) << bad;
    // Searching backwards from position 0 can match only there, so this asks that the message
    // begin with "line ".
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

TEST(Animgen, EveryFrameShowsItsNumberAndAMarkThatMoves) {
  animgen::Spec spec;
  spec.frameCount = 5;
  spec.width = 32;
  spec.height = 32;
  spec.columns = 3;
  int width = 0, height = 0;
  // Five frames in three columns need two rows: 3 x 32 = 96 wide and 2 x 32 = 64 high, with the
  // last place unused.
  std::vector<uint32_t> pixels = animgen::MakeStrip(spec, width, height);
  ASSERT_EQ(width, 96);
  ASSERT_EQ(height, 64);
  std::set<uint32_t> backgrounds;
  int lastMark = -1;
  for (int i = 0; i < spec.frameCount; ++i) {
    int left = 0, top = 0;
    animgen::FramePlace(spec, i, left, top);
    // Takes a place within the frame and finds it in the strip, whose full width is the length of
    // a row.
    auto at = [&](int x, int y) { return pixels[size_t(top + y) * size_t(width) + size_t(left + x)]; };
    const uint32_t background = animgen::FrameColour(spec, i);
    backgrounds.insert(background);
    EXPECT_EQ(at(16, 16), background) << "the middle is background";
    // The number, in white at the top left (3 x 5 cells of 2 x 2 pixels).
    int white = 0;
    for (int y = 2; y < 12; ++y)
      for (int x = 2; x < 8; ++x) white += at(x, y) == 0xFFFFFFFFu;
    // At least five lit cells of four pixels each; one upright stroke of the digit's full height
    // already gives that many.
    EXPECT_GE(white, 5 * 4) << i;
    // The mark: black squares along the bottom, further right each frame.
    int mark = -1;
    // Stops at the leftmost black pixel of the row third from the bottom, which is the mark's left
    // edge.
    for (int x = 0; x < 32 && mark < 0; ++x)
      if (at(x, 32 - 3) == 0xFF000000u) mark = x;
    // lastMark starts at -1, the value mark keeps when no black is found, so a first frame without
    // a mark fails too.
    EXPECT_GT(mark, lastMark) << i;
    lastMark = mark;
  }
  // The set merges equal colours, so five entries mean that no two frames share one.
  EXPECT_EQ(backgrounds.size(), 5u) << "each frame its own hue";
  EXPECT_EQ(animgen::FrameColour(spec, 0), spec.colour);
}

// A figure's frames show it moving on a clear ground: each frame differs
// from the one before, leaves the corners of its square clear (a figure, not
// a filled square) and carries no number; a face takes an expression and
// the person, and only those.
TEST(Animgen, AFiguresFramesShowItMovingOnAClearGround) {
  // A face needs two more words, the expression and the person; the other figures stand alone.
  const char* figures[] = {"arrow", "butterfly", "eyes", "face blink maia", "face smile maia", "bird",
                           "birdpecking", "squirrel", "swirl", "shine"};
  for (const char* figure : figures) {
    SCOPED_TRACE(figure);
    animgen::Spec spec;
    std::string error;
    ASSERT_TRUE(animgen::ParseSpec(std::string("look ") + figure + "\nframes 6\nsize 48 40\ncolour 200 120 60\n", spec,
                                   error))
        << error;
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = animgen::MakeStrip(spec, width, height);
    std::vector<uint32_t> last;
    for (int i = 0; i < spec.frameCount; ++i) {
      int left = 0, top = 0;
      animgen::FramePlace(spec, i, left, top);
      std::vector<uint32_t> frame;
      size_t clear = 0;
      for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
          // Collected row by row, so that two frames can be compared whole wherever they lie in
          // the strip.
          frame.push_back(pixels[size_t(top + y) * size_t(width) + size_t(left + x)]);
          // Adds one for each pixel whose alpha byte is zero.
          clear += frame.back() >> 24 == 0;
        }
      EXPECT_EQ(frame[0] >> 24, 0u) << "frame " << i << ": the top-left corner is clear";
      // A frame has 48 x 40 = 1,920 pixels, so more than 96 must be clear.
      EXPECT_GT(clear, frame.size() / 20) << "frame " << i;
      if (i > 0) {
        EXPECT_NE(frame, last) << "frame " << i << " moves on";
      }
      last = frame;
    }
  }
  animgen::Spec spec;
  std::string error;
  // In order: a face without its two words, an unknown expression, a missing person, a word too
  // many for an arrow, and an unknown figure.
  for (const char* bad : {"look face\n", "look face grin maia\n", "look face smile\n", "look arrow left\n", "look cube\n"})
    EXPECT_FALSE(animgen::ParseSpec(bad, spec, error)) << bad;
}

// A meter's frames are a dial that fills, without numbers: empty in the
// first, fuller each frame, full in the last.
TEST(Animgen, AMetersFramesFillADialFromEmptyToFull) {
  animgen::Spec spec;
  std::string error;
  // 41 frames give 40 steps from empty to full; in nine columns they take five rows, the last with
  // five frames.
  ASSERT_TRUE(animgen::ParseSpec("look meter\nframes 41\nsize 48 48\ncolumns 9\ncolour 90 170 230\n", spec, error))
      << error;
  ASSERT_EQ(spec.look, animgen::Spec::Look::kMeter);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = animgen::MakeStrip(spec, width, height);
  // Below zero, so that the empty first frame, with no filled pixel, still passes the check for
  // growth.
  int last = -1;
  for (int i = 0; i < spec.frameCount; ++i) {
    int left = 0, top = 0;
    animgen::FramePlace(spec, i, left, top);
    int filled = 0, white = 0, face = 0;
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) {
        const uint32_t p = pixels[size_t(top + y) * size_t(width) + size_t(left + x)];
        // These are exact matches: a pixel of any other shade, such as a blended edge, counts
        // towards none of the three.
        filled += p == spec.colour;
        white += p == 0xFFFFFFFFu;
        // The colour of the part of the dial not yet filled, which must be gone in the last frame.
        face += p == 0xFF303038u;
      }
    EXPECT_EQ(white, 0) << "frame " << i << " shows no number";
    if (i == 0) {
      EXPECT_EQ(filled, 0) << "the first frame is empty";
    }
    if (i == spec.frameCount - 1) {
      EXPECT_EQ(face, 0) << "the last frame is full";
    }
    // Strict growth: two neighbouring frames with equally many filled pixels fail.
    EXPECT_GT(filled, last) << "frame " << i << " is fuller than the one before";
    last = filled;
  }
  EXPECT_FALSE(animgen::ParseSpec("look dial\n", spec, error));
}

TEST(Animgen, TheDescriptionPlacesTheFramesOfTheStrip) {
  animgen::Spec spec;
  // The ampersand has to be escaped in the XML for the parser to give the same name back.
  spec.name = "a&b";
  spec.frameCount = 3;
  spec.width = 10;
  spec.height = 8;
  spec.columns = 2;
  spec.regX = 4;
  // The timeline's third value is 0, and the total is then worked out from the frame time: 30 x 2
  // key frames = 60.
  spec.timelines.push_back({"main", 30, 0, {{1, {{"name", "x"}}}, {2, {{"jumpto", "x"}}}}});
  TiXmlDocument document;
  document.Parse(animgen::MakeXml(spec, "a_strip.png").c_str());
  ASSERT_FALSE(document.Error());
  const TiXmlElement* root = document.RootElement();
  EXPECT_STREQ(root->Attribute("name"), "a&b");
  EXPECT_STREQ(root->FirstChildElement("img")->Attribute("name"), "a_strip.png");
  const TiXmlElement* frame = root->FirstChildElement("framelist")->FirstChildElement("frame");
  EXPECT_STREQ(frame->Attribute("regx"), "4");
  // Two steps on is the third frame. With two columns it opens the second row, so x is 0 and y is
  // one frame height, 8.
  frame = frame->NextSiblingElement()->NextSiblingElement();
  EXPECT_STREQ(frame->Attribute("x"), "0");
  EXPECT_STREQ(frame->Attribute("y"), "8");
  const TiXmlElement* timeline = root->FirstChildElement("timeline");
  EXPECT_STREQ(timeline->Attribute("totaltime"), "60") << "frame time x key frames";
  // The second key frame keeps its own attribute, so the order of the keys is kept as well.
  EXPECT_STREQ(timeline->FirstChildElement("keyframe")->NextSiblingElement()->Attribute("jumpto"), "x");
}

}  // namespace
