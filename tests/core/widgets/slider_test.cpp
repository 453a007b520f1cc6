/*
 * Puts sliders into a panel that journals its messages, moves them by mouse events or direct
 * calls, and reads value, thumb position and messages. Message 9 reports a changed value, 10 the
 * end of a drag, and 11 and 12 a click on the rail before and behind the thumb. Dress has to run
 * before a test relies on the thumb's size or place.
 */
#include "core/widgets/slider.h"

#include "core/widgets/image.h"
#include "widgetfixture.h"

namespace {

using renderfakes::FakeTexture;
using renderfakes::Kind;

class SliderTest : public WidgetTest {
 protected:
  // The base class creates the screen, so it has to run before the panel is put there.
  void SetUp() override {
    WidgetTest::SetUp();
    parent = Make(screen, new ProbeWindow("panel"), TMapWindowStyle{{"name", "panel"}, {"w", 800}, {"h", 600}});
  }
  TSlider* MakeSlider(TMapWindowStyle style) {
    style.Set("name", "volume");
    return Make(parent, new TSlider, style);
  }
  // A 10 x 10 thumb and, for the rail, pictures 8 pixels wide.
  void Dress(TSlider* s) {
    s->SetThumbImages(std::make_shared<FakeTexture>(Kind::Surface, 10, 10),
                      std::make_shared<FakeTexture>(Kind::Surface, 10, 10));
    // Brings the thumb in line with the new pictures, so that its size and place can be read at
    // once.
    s->UpdateThumb();
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    // Keeps the entries that begin with "panel:msg " and cuts off those ten characters, which
    // leaves the type and the name, such as "9 volume".
    for (const std::string& e : Journal())
      if (e.rfind("panel:msg ", 0) == 0) out.push_back(e.substr(10));
    return out;
  }
  ProbeWindow* parent = nullptr;
};

TEST_F(SliderTest, TheOrientationFollowsTheSizesUnlessTheStyleSaysOtherwise) {
  // The longer side decides the direction; an hslider entry in the style overrides it either way.
  EXPECT_TRUE(MakeSlider({{"w", 200}, {"h", 20}})->IsHorizontal());
  EXPECT_FALSE(MakeSlider({{"w", 200}, {"h", 20}, {"hslider", false}})->IsHorizontal());
  EXPECT_FALSE(MakeSlider({{"w", 20}, {"h", 200}})->IsHorizontal());
  EXPECT_TRUE(MakeSlider({{"w", 20}, {"h", 200}, {"hslider", true}})->IsHorizontal());
}

TEST_F(SliderTest, AStartValueIsClampedAndSetSilently) {
  TSlider* s = MakeSlider({{"w", 200}, {"h", 20}, {"value", 1.5}});
  EXPECT_EQ(s->GetValue(), 1.0f);
  EXPECT_TRUE(Heard().empty());
  // With false as the second argument the panel is told, unlike with the start value. The value is
  // clamped in both cases.
  s->SetValue(-3, false);
  EXPECT_EQ(s->GetValue(), 0.0f);
  EXPECT_EQ(Heard(), std::vector<std::string>{"9 volume"});
}

TEST_F(SliderTest, DraggingPastEitherEndGivesZeroAndOneWithAMessageForEveryMove) {
  TSlider* s = MakeSlider({{"w", 200}, {"h", 20}, {"y", 100}});
  Dress(s);
  ASSERT_EQ(s->GetThumb()->GetWidth(), 10);
  // The thumb covers 0 to 9, so this grabs it 5 pixels in, and that distance is kept during the
  // drag.
  Mouse(kEventMouseDown, 5, 105);  // on the thumb at the start
  EXPECT_TRUE(s->IsDragging());
  Mouse(kEventMouseMove, 100, 105);
  // The thumb can travel 200 - 10 = 190 pixels. The mouse at 100 minus the grab offset of 5 puts
  // it at 95, and 95 / 190 is 0.5.
  EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
  EXPECT_EQ(s->GetThumb()->GetRect().left, 95);
  Mouse(kEventMouseMove, 400, 300);  // far outside: still dragging
  EXPECT_EQ(s->GetValue(), 1.0f);
  Mouse(kEventMouseMove, -50, 105);
  EXPECT_EQ(s->GetValue(), 0.0f);
  Mouse(kEventMouseUp, -50, 105);
  EXPECT_FALSE(s->IsDragging());
  // Three moves give three value messages and the release one more; the press itself sends none.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"9 volume", "9 volume", "9 volume", "10 volume"}));
}

TEST_F(SliderTest, ClicksOnTheRailPageWithoutMovingTheThumb) {
  TSlider* s = MakeSlider({{"w", 200}, {"h", 20}, {"value", 0.5}});
  Dress(s);
  // At value 0.5 the thumb covers 95 to 104, so 20 lies before it and 180 behind it.
  Mouse(kEventMouseDown, 20, 5);
  Mouse(kEventMouseUp, 20, 5);
  Mouse(kEventMouseDown, 180, 5);
  EXPECT_EQ(s->GetValue(), 0.5f);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"11 volume", "12 volume"}));
  // Vertical: above and below.
  TSlider* v = MakeSlider({{"w", 20}, {"h", 200}, {"x", 300}, {"value", 0.5}});
  Dress(v);
  Mouse(kEventMouseDown, 305, 10);
  Mouse(kEventMouseDown, 305, 190);
  EXPECT_EQ(Heard().back(), "12 volume");
  EXPECT_EQ(Heard()[Heard().size() - 2], "11 volume");
}

TEST_F(SliderTest, ThicknessCoversTheRailAndTheThumbOffset) {
  TSlider* s = MakeSlider({{"w", 200}, {"h", 20}, {"yoffset", -7}});
  s->SetRails(std::make_shared<FakeTexture>(Kind::Surface, 8, 4), nullptr, nullptr);
  // The rail picture is 8 wide and 4 high, and its width is what counts as the thickness, even in
  // a horizontal slider.
  EXPECT_EQ(s->GetHeight(), 8);
  Dress(s);
  // The thumb's 10 pixels plus the 7 of the offset make 17, more than the rail's 8. The length of
  // 200 is not touched.
  EXPECT_EQ(s->GetHeight(), 17);
  EXPECT_EQ(s->GetWidth(), 200);
  EXPECT_EQ(s->GetThumb()->GetRect().top, -7);
}

TEST_F(SliderTest, ASliderWithoutLengthDoesNotDivideByZero) {
  TSlider* s = MakeSlider({{"w", 0}, {"h", 0}, {"hslider", true}});
  Dress(s);
  // The handlers are called directly, since a window without width has no point for the mouse to
  // hit. The thumb has no room to travel, so the value must stay 0.
  s->SetSize(0, 10);
  EXPECT_TRUE(s->OnMouseDown(TPoint(0, 0)));
  ASSERT_TRUE(s->IsDragging());
  EXPECT_TRUE(s->OnMouseMove(TPoint(5, 0)));
  EXPECT_EQ(s->GetValue(), 0.0f);
}

// A script can destroy any child by name, the slider's thumb among them: the
// thumb then is no longer the slider's, which plays on without it and never
// reaches it again (it was left pointing at the freed window).
TEST_F(SliderTest, AThumbTakenAwayIsNoLongerTheSlidersAndTheSliderPlaysOn) {
  // Covers both ways a thumb can go: taken out of the slider first, or deleted while it is still
  // its child.
  for (bool removedFirst : {true, false}) {
    SCOPED_TRACE(removedFirst ? "removed, then destroyed" : "destroyed in place");
    TSlider* s = MakeSlider({{"w", 100}, {"h", 10}, {"hslider", true}});
    Dress(s);
    TImage* thumb = s->GetThumb();
    ASSERT_NE(thumb, nullptr);
    if (removedFirst) s->RemoveChild(thumb);
    delete thumb;
    EXPECT_EQ(s->GetThumb(), nullptr);
    // A full round of press, move, release and leave, then a new value and new pictures, all of
    // which would otherwise use the thumb.
    s->OnMouseDown(TPoint(50, 5));
    s->OnMouseMove(TPoint(60, 5));
    s->OnMouseUp(TPoint(60, 5));
    s->OnMouseLeave();
    s->SetValue(0.5f, false);
    Dress(s);
    EXPECT_EQ(s->GetValue(), 0.5f);
    // Ends the round with the slider gone, so the next one starts with an empty panel.
    delete s;
  }
}

}  // namespace
