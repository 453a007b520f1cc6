// Text drawn from the glyph pages against the same text drawn from its
// spans, on the offscreen device: mixed sizes, pens, slant, turned text,
// fades and glyphs of several colours; after a device reset; and when the
// pages are emptied in the middle of a frame, at the glyph cache's cap or
// for more glyphs than the pages hold.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/text/textlayout.h"
#include "support/devicekit.h"
#include "support/screenshot.h"
#include "testfont.h"

namespace {

constexpr uint32_t kBackground = 0xFF304050;

class GlyphPagesTest : public DeviceTest {
 protected:
  GlyphPagesTest() {
    screenWidth = 320;
    screenHeight = 240;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    DestroyFontCache();
    DestroyMiniVecDraw();
    CalibrateMiniVecDraw();
    drawer = FindMiniVecDraw();
    ASSERT_NE(drawer, nullptr);
  }
  void TearDown() override {
    DestroyMiniVecDraw();
    DestroyFontCache();
    DeviceTest::TearDown();
  }
  // One frame of the drawing, from the pages or from the spans.
  Screenshot Shot(bool pages, const std::function<void()>& draw) {
    drawer->SetGlyphPages(pages);
    Frame(draw, kBackground);
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }
  static int Lit(const Screenshot& shot) {
    int lit = 0;
    for (uint32_t p : shot.pixels) lit += (p & 0xFFFFFF) != (kBackground & 0xFFFFFF);
    return lit;
  }
  const TOutline GlyphOf(uint32_t code) {
    TVecFont* font = GetFontCache().GetFont(kDefaultFontName);
    return font->GetGlyphOutline(font->FindGlyph(code));
  }

  TQzMiniVecDraw* drawer = nullptr;
};

// Texts in sizes from 9 to 40 pixels with bold, slant, underlines, outline
// pens, colours, a fade and a turn, and a glyph of two colours and a pen.
struct MixedTexts {
  MixedTexts() {
    auto add = [&](const char* text, int size, TColor color, float x, float y) {
      layouts.push_back(std::make_unique<TTextLayout>(text, 300, 120, 0, kDefaultFontName, size, color));
      places.emplace_back(x, y);
    };
    add("Plain text at nine pixels, <b>bold</b> and <i>slanted</i>.", 9, TColor(1, 1, 1, 1), 4, 2);
    add("Twelve: <font color='ff8040'>orange</font> <u>under</u> <b><i>both</i></b>", 12, TColor(0.6f, 1, 0.6f, 1), 4,
        16);
    add("<outline color='000000' size='2'>Outlined 21</outline> <outline color='ffff00' size='1' track='wide'>wide</outline>",
        21, TColor(1, 1, 1, 1), 4, 34);
    add("Forty <b>B</b><i>i</i>g", 40, TColor(0.9f, 0.8f, 0.3f, 1), 4, 62);
    add("A faded line of text with <b>bold</b>", 15, TColor(1, 1, 1, 0.55f), 4, 112);
    add("Turned text, <b>bold</b> and <i>slanted</i>", 14, TColor(0.5f, 0.8f, 1, 1), 140, 150);
    layouts.back()->SetRotation(-24.0f, 0, 0);
    add("<outline color='202080' size='3'>Faded outline</outline>", 18, TColor(1, 0.5f, 0.5f, 0.7f), 4, 200);
  }
  void Draw() {
    for (size_t i = 0; i < layouts.size(); ++i) layouts[i]->Draw(places[i], 240.0f, 1.0f, 1.0f);
    // The second pass (alpha scale) of the fade.
    layouts[4]->Draw(TVec2(4, 130), 240.0f, 1.0f, 0.4f);
  }
  std::vector<std::unique_ptr<TTextLayout>> layouts;
  std::vector<TVec2> places;
};

TEST_F(GlyphPagesTest, TextFromThePagesLooksAsItsSpans) {
  MixedTexts texts;
  // A glyph of two fill colours over each other and a pen of a third.
  const std::vector<uint8_t> twoColours = Outline()
                                              .Color(255, 0, 0)
                                              .Color(0, 0, 255)
                                              .Fill(1)
                                              .Box(0, 0, 40, 40)
                                              .Fill(2)
                                              .Box(10, 10, 50, 30)
                                              .End()
                                              .bytes;
  // A glyph wider than a page.
  const std::vector<uint8_t> wide = Outline().Fill(1).Box(0, 0, 250, 8).End().bytes;
  auto draw = [&] {
    texts.Draw();
    drawer->SetPenColor(1, TColor(0.2f, 1, 0.2f, 0.5f), 1.0f);
    drawer->Settings() = TGlyphSettings();
    drawer->Settings().scaleX = 20;  // 1,250 pixels
    drawer->Begin(-100.0f, 228.0f);
    drawer->DrawGlyph({wide.data(), wide.size()}, 0, 0);
    drawer->End();
    // A cached glyph draws with the colours set now, not those it defined.
    drawer->SetPenColor(1, TColor(1, 0, 0, 1), 1.0f);
    drawer->SetPenColor(2, TColor(0, 0, 1, 0.6f), 1.0f);
    drawer->SetPenColor(kPenColor0, TColor(1, 1, 0, 0.8f), 1.0f);
    drawer->Settings() = TGlyphSettings();
    drawer->Settings().pen[0] = 1.5f;
    drawer->Begin(250.5f, 10.25f);
    drawer->DrawGlyph({twoColours.data(), twoColours.size()}, 0, 0);
    drawer->End();
  };
  const Screenshot spans = Shot(false, draw);
  EXPECT_EQ(drawer->GetPageDrawCount(), 0u);
  EXPECT_GT(Lit(spans), 6000);
  // The first frame places the glyphs, the second draws them placed. A page
  // takes pictures on the device only before its first draw of a frame, so
  // the glyphs placed after that draw from their spans in the first frame.
  const Screenshot placing = Shot(true, draw);
  const size_t rooms = drawer->GetPages().GetRoomCount(), placingDraws = drawer->GetPageDrawCount();
  ASSERT_EQ(drawer->GetPages().GetPageCount(), 1);
  EXPECT_EQ(drawer->GetPages().GetUploadCount(0), 1u);
  EXPECT_GT(placingDraws, 0u);
  const Screenshot placed = Shot(true, draw);
  EXPECT_EQ(drawer->GetPages().GetUploadCount(0), 2u);
  EXPECT_GT(drawer->GetPageDrawCount() - placingDraws, 200u);
  EXPECT_GT(drawer->GetPageDrawCount() - placingDraws, placingDraws);
  EXPECT_EQ(drawer->GetPages().GetRoomCount(), rooms);
  // The wide glyph, drawn from its spans, never made room for itself.
  EXPECT_EQ(drawer->GetPages().GetEmptyCount(), 0u);
  EXPECT_TRUE(MatchesShot(placing, spans, {1, 0}));
  EXPECT_TRUE(MatchesShot(placed, spans, {1, 0}));
}

TEST_F(GlyphPagesTest, TextStillDrawsRightAfterADeviceReset) {
  MixedTexts texts;
  Shot(true, [&] { texts.Draw(); });  // places the glyphs
  const Screenshot before = Shot(true, [&] { texts.Draw(); });
  const size_t rooms = drawer->GetPages().GetRoomCount();
  ASSERT_GT(rooms, 0u);
  LoseDevice();
  ResetDevice();
  // As the platform does after every reset.
  CalibrateMiniVecDraw();
  const size_t drawn = drawer->GetPageDrawCount();
  const Screenshot after = Shot(true, [&] { texts.Draw(); });
  // The glyphs come from the pages as they were placed before.
  EXPECT_GT(drawer->GetPageDrawCount(), drawn);
  EXPECT_EQ(drawer->GetPages().GetRoomCount(), rooms);
  EXPECT_TRUE(MatchesShot(after, before, {0, 0}));
}

// Glyphs drawn from the pages before the pages are emptied in the same
// frame still show their own pictures, not those placed after them.
TEST_F(GlyphPagesTest, PagesEmptiedWithinAFrameKeepWhatWasDrawnBefore) {
  const TOutline letters[3] = {GlyphOf('A'), GlyphOf('g'), GlyphOf('W')};
  struct Case {
    const char* name;
    size_t maxSpans, maxGlyphs;  // the glyph cache's cap
    float size;                  // quarter pixels per font unit
  };
  const Case cases[] = {
      {"the glyph cache at its cap", 3000, 40, 0.3f},
      {"more glyphs than the pages hold", size_t(1) << 20, size_t(1) << 16, 2.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyMiniVecDraw();
    CalibrateMiniVecDraw();
    drawer = FindMiniVecDraw();
    drawer->GetCache() = TGlyphCache(c.maxSpans, c.maxGlyphs);
    int turns = 0;
    auto draw = [&] {
      drawer->SetPenColor(1, TColor(1, 1, 1, 1), 1.0f);
      drawer->Begin(0, 0);
      // Glyphs on the screen, then new ones (a little bigger each time)
      // drawn far outside it until the pages are emptied, then the first
      // ones again and new ones on the screen.
      for (int i = 0; i < 3; ++i) {
        drawer->Settings() = TGlyphSettings();
        drawer->Settings().scaleX = drawer->Settings().scaleY = c.size;
        drawer->DrawGlyph(letters[i], 4 * (10 + 90 * i), 4 * 100);
      }
      for (turns = 0; turns < 400; ++turns) {
        drawer->Settings().scaleX = drawer->Settings().scaleY = c.size * (1.0f + 0.01f * float(turns + 1));
        drawer->DrawGlyph(letters[turns % 3], 4 * 2000, 4 * 2000);
      }
      for (int i = 0; i < 3; ++i) {
        drawer->Settings().scaleX = drawer->Settings().scaleY = c.size * 0.8f;
        drawer->DrawGlyph(letters[i], 4 * (40 + 90 * i), 4 * 200);
      }
      drawer->End();
    };
    const Screenshot spans = Shot(false, draw);
    drawer->GetCache() = TGlyphCache(c.maxSpans, c.maxGlyphs);
    const size_t clears = drawer->GetCache().GetClearCount();
    const size_t drawn = drawer->GetPageDrawCount();
    const Screenshot pages = Shot(true, draw);
    EXPECT_GT(drawer->GetPageDrawCount(), drawn + 6);
    if (c.maxSpans < 10000) {
      EXPECT_GT(drawer->GetCache().GetClearCount(), clears);
    } else {
      // Emptied once; the glyphs that found no room after that drew from their spans.
      EXPECT_EQ(drawer->GetPages().GetPageCount(), TGlyphPages::kMaxPages);
      EXPECT_EQ(drawer->GetPages().GetEmptyCount(), 1u);
    }
    EXPECT_GT(Lit(spans), 150);
    EXPECT_TRUE(MatchesShot(pages, spans, {1, 0}));
  }
}

}  // namespace
