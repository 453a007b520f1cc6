// Picture entities: their timed steps of motion, fading and scaling, the loop
// and wrap rules, and what they hand the texture to draw.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/render/renderfakes.h"
#include "game/shell/entities/pictureentity.h"

namespace {

// Checks how picture entities move, fade, scale and wrap by stepping them and looking at what
// reaches a fake texture. The texture keeps the parameters of its draws in two lists, one for
// draws by a transform and one for centred draws, so a test can compare the entity's own values
// with what was drawn. Frame makes a step and then a draw, in that order. The two differ on
// purpose for a moving picture entity: its draw shows the position where the last step began.
class RecordingTexture : public renderfakes::FakeTexture {
 public:
  RecordingTexture(int w, int h) : FakeTexture(renderfakes::Kind::Surface, w, h) {}
  void Draw(const TDrawParams& params) override { draws.push_back(params); }
  void DrawAt(float x, float y, float alpha, float, float rotation, int32_t) override {
    // The order x, y, alpha, rotation is the one the centred test compares with; the two unnamed
    // arguments are dropped.
    centred.push_back({x, y, alpha, rotation});
  }
  // Where a draw puts the picture's top-left corner.
  static TVec2 Corner(const TDrawParams& params) { return TVec2(0, 0) * params.transform; }
  std::vector<TDrawParams> draws;
  std::vector<TVec4> centred;
};

// One frame as a screen makes it: the entity stepped, then drawn.
void Frame(C_Entity& entity, uint32_t time) {
  entity.Step(time);
  entity.Draw(time);
}

struct Fixture {
  // 10 wide and 20 high, which the rectangle test counts on. The entity shares it, so the test can
  // read the draws afterwards.
  std::shared_ptr<RecordingTexture> texture = std::make_shared<RecordingTexture>(10, 20);
  C_PictureEntity entity;
  Fixture() { entity.SetPicture(texture); }
};

TEST(PictureEntity, StepsOnEveryFrameFromTheFirst) {
  Fixture f;
  f.entity.SetSpeedX(2);
  Frame(f.entity, 1000);
  ASSERT_EQ(f.texture->draws.size(), 1u);
  EXPECT_EQ(RecordingTexture::Corner(f.texture->draws[0]), TVec2(0, 0));  // drawn where it was
  EXPECT_TRUE(f.texture->draws[0].flags & kDrawByOrigin);
  EXPECT_EQ(f.entity.GetPosition().x, 2);
  // The same time again still makes a step: without a step interval the clock plays no part.
  Frame(f.entity, 1000);
  EXPECT_EQ(f.entity.GetPosition().x, 4);
}

// A draw only shows the entity: however many draws, nothing moves, fades or
// grows, and each draws where the last step began.
TEST(PictureEntity, ADrawAloneChangesNothing) {
  Fixture f;
  f.entity.SetPosition(TVec2(10, 10)).SetSpeedX(2).SetAlphaSpeed(-0.1f).SetScaleSpeed(0.1f);
  for (int n = 0; n < 3; ++n) f.entity.Draw(1000 + n);
  EXPECT_EQ(f.entity.GetPosition(), TVec2(10, 10));
  EXPECT_EQ(f.entity.GetAlpha(), 1);
  EXPECT_EQ(f.entity.GetScale(), 1);
  // One step gives x 10 + 2 = 12 and alpha 1 - 0.1 = 0.9. The draws after it use the new alpha but
  // the old position.
  f.entity.Step(2000);
  for (int n = 0; n < 3; ++n) f.entity.Draw(2000 + n);
  EXPECT_EQ(f.entity.GetPosition(), TVec2(12, 10));
  ASSERT_EQ(f.texture->draws.size(), 6u);
  for (size_t k = 3; k < 6; ++k) {
    EXPECT_EQ(RecordingTexture::Corner(f.texture->draws[k]), TVec2(10, 10)) << "where the step began";
    EXPECT_FLOAT_EQ(f.texture->draws[k].alpha, 0.9f);
  }
  // Moved by hand after its step, it draws where it was put.
  f.entity.SetPosition(TVec2(50, 60));
  // Setting a position also replaces the remembered start of the step; otherwise this draw would
  // still be at (10, 10).
  f.entity.Draw(2010);
  EXPECT_EQ(RecordingTexture::Corner(f.texture->draws.back()), TVec2(50, 60));
}

TEST(PictureEntity, AStepIntervalSpacesTheSteps) {
  Fixture f;
  f.entity.SetSpeedX(1).SetAlphaSpeed(-0.1f);
  f.entity.SetStepInterval(25);
  // With an interval the first frame only starts the clock. The first step is due at 100 + 25 =
  // 125, so 124 is still too early, and the next is due at 150.
  for (uint32_t t : {100u, 110u, 124u}) Frame(f.entity, t);
  EXPECT_EQ(f.entity.GetPosition().x, 0);
  Frame(f.entity, 125);
  EXPECT_EQ(f.entity.GetPosition().x, 1);
  EXPECT_FLOAT_EQ(f.texture->draws.back().alpha, 0.9f);  // the new alpha is drawn
  Frame(f.entity, 149);
  Frame(f.entity, 150);
  EXPECT_EQ(f.entity.GetPosition().x, 2);
}

TEST(PictureEntity, MotionRules) {
  const struct {
    const char* what;
    // An end counts only on an axis that has a speed: in the first case end y is 0 and y stays 5.
    // An end x of 0 means no end, but an end y of 0 is a real one.
    TVec2 start, end, speed;
    bool loop;
    std::vector<TVec2> positions;  // after each step
  } cases[] = {
      {"water loops back to its start", {10, 5}, {20, 0}, {3, 0}, true, {{13, 5}, {16, 5}, {19, 5}, {10, 5}}},
      {"stops at its end", {10, 5}, {20, 0}, {3, 0}, false, {{13, 5}, {16, 5}, {19, 5}, {20, 5}, {20, 5}}},
      {"moving left", {30, 0}, {21, 0}, {-4, 0}, false, {{26, 0}, {22, 0}, {21, 0}}},
      {"end x 0 moves freely", {10, 0}, {0, 0}, {-3, 0}, false, {{7, 0}, {4, 0}, {1, 0}, {-2, 0}}},
      {"down to end y 0: back every step", {0, 5}, {0, 0}, {0, 1}, false, {{0, 0}, {0, 0}}},
      {"down to end y 0 with loop: the start", {0, 5}, {0, 0}, {0, 1}, true, {{0, 5}, {0, 5}}},
      {"down to its end", {0, 5}, {0, 8}, {0, 2}, false, {{0, 7}, {0, 8}, {0, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // The start position is kept apart from the current one, and a looping entity returns to it.
    // At x 19 with speed 3 the next step would give 22, past the end 20: with loop it goes to 10,
    // without it to 20.
    f.entity.SetPosition(c.start).SetStartPosition(c.start).SetEndPosition(c.end);
    f.entity.SetSpeedX(c.speed.x).SetSpeedY(c.speed.y);
    f.entity.SetLoopMotion(c.loop);
    for (const TVec2& expected : c.positions) {
      Frame(f.entity, 1);
      EXPECT_EQ(f.entity.GetPosition(), expected);
    }
    // So an entity resting at its end overshoots and is put back on each further step, which is
    // why the last position repeats in the table.
    EXPECT_EQ(f.entity.GetSpeedX(), c.speed.x);  // an end keeps the speed
  }
}

TEST(PictureEntity, CloudsWrapAndDrawTwice) {
  Fixture f;
  f.entity.SetPosition(TVec2(799.97f, 40)).SetSpeedX(0.06f);
  f.entity.SetHorizontalWrap(true);
  Frame(f.entity, 1);  // 800.03: past the edge, back to 0
  // The wrap sets x to 0 and drops the 0.03 left over.
  EXPECT_EQ(f.entity.GetPosition().x, 0);
  ASSERT_EQ(f.texture->draws.size(), 2u);
  EXPECT_NEAR(RecordingTexture::Corner(f.texture->draws[0]).x, 799.97f, 1e-3);
  EXPECT_NEAR(RecordingTexture::Corner(f.texture->draws[1]).x, -0.03f, 1e-3);  // the copy 800 to the left
  EXPECT_EQ(RecordingTexture::Corner(f.texture->draws[1]).y, 40);
  Frame(f.entity, 2);
  EXPECT_EQ(f.texture->draws.size(), 4u);
  // The second step began at x 0, so its copy lies at 0 - 800.
  EXPECT_NEAR(RecordingTexture::Corner(f.texture->draws[3]).x, -800, 1e-3);
}

TEST(PictureEntity, AlphaAndScaleStayInTheirBounds) {
  Fixture f;
  f.entity.SetAlphaSpeed(-0.05f).SetScaleSpeed(0.5f);
  // Scale goes 1, 1.5, 2 and then stays at its upper bound, while alpha needs all 20 steps of 0.05
  // to get from 1 to 0.
  for (int step = 1; step <= 20; ++step) Frame(f.entity, 1);
  EXPECT_EQ(f.entity.GetAlpha(), 0);
  Frame(f.entity, 1);
  EXPECT_EQ(f.entity.GetAlpha(), 0);
  EXPECT_EQ(f.entity.GetScale(), 2);
  f.entity.SetAlphaSpeed(0.7f).SetScaleSpeed(-3);
  // Two frames: alpha goes 0.7, then 1.4 cut to 1; scale goes 2 - 3 = -1, cut to 0.
  Frame(f.entity, 1);
  Frame(f.entity, 1);
  EXPECT_EQ(f.entity.GetAlpha(), 1);
  EXPECT_EQ(f.entity.GetScale(), 0);
}

TEST(PictureEntity, HiddenDrawsAndStepsNothing) {
  Fixture f;
  f.entity.SetSpeedX(5).SetHidden(true);
  Frame(f.entity, 1);
  EXPECT_TRUE(f.texture->draws.empty());
  EXPECT_EQ(f.entity.GetPosition().x, 0);
}

TEST(PictureEntity, RectangleAndHitTest) {
  Fixture f;
  f.entity.SetPosition(TVec2(5.7f, -2.5f));
  // Each edge is cut towards zero by itself: -2.5 gives -2 and -2.5 + 20 = 17.5 gives 17. The
  // rectangle is therefore 19 high, not 20, and half of that is the 9.5 below.
  EXPECT_EQ(f.entity.GetRect(), TRect(5, -2, 15, 17));
  EXPECT_TRUE(f.entity.ContainsPoint(TPoint(5, -2)));
  // The right and bottom edges lie outside the rectangle.
  EXPECT_FALSE(f.entity.ContainsPoint(TPoint(15, -2)));
  EXPECT_FALSE(f.entity.ContainsPoint(TPoint(5, 17)));
  EXPECT_EQ(f.entity.GetHalfSize(), TVec2(5, 9.5f));
  // Copies share the picture.
  C_PictureEntity copy = f.entity;
  EXPECT_EQ(copy.GetPicture(), f.entity.GetPicture());
}

TEST(PictureStaticEntity, StepsEveryFrameAndDrawsCentred) {
  auto texture = std::make_shared<RecordingTexture>(10, 10);
  C_PictureStaticEntity right, left;
  right.SetPicture(texture);
  right.SetPosition(TVec2(799, 599)).SetSpeedX(2).SetSpeedY(2).SetRotationSpeed(0.5f);
  Frame(right, 0);
  // 801 and 601 are past the 800 by 600 screen, so both axes start again at 0.
  EXPECT_EQ(right.GetPosition(), TVec2(0, 0));  // wrapped both ways
  EXPECT_FLOAT_EQ(right.GetRotation(), 0.5f);
  ASSERT_EQ(texture->centred.size(), 1u);
  // Unlike the other picture entity, this one draws at the position after the step, with the new
  // rotation.
  EXPECT_EQ(texture->centred[0], TVec4(0, 0, 1, 0.5f));
  left.SetPosition(TVec2(3, 0)).SetSpeedX(-1);
  // Ten steps of -1 from 3 end at -7. This entity has no picture, as only its position matters
  // here.
  for (int k = 0; k < 10; ++k) Frame(left, 0);
  EXPECT_EQ(left.GetPosition().x, -7);  // never wraps going left
  left.SetFrozen(true);
  Frame(left, 0);
  EXPECT_EQ(left.GetPosition().x, -7);
}

TEST(PictureCutEntity, ANegativeWidthIsNothing) {
  C_PictureCutEntity cut;
  cut.SetVisibleWidth(-5);
  EXPECT_EQ(cut.GetVisibleWidth(), 0);
  EXPECT_EQ(cut.GetCutTexture(), nullptr);  // no picture to cut
  // With a picture, a cut of no width is no picture either: nothing to draw.
  auto texture = std::make_shared<RecordingTexture>(10, 20);
  cut.SetPicture(texture);
  // 0.5 is above zero but less than one whole pixel, so it gives no cut either.
  for (float width : {0.0f, 0.5f, -3.0f}) {
    cut.SetVisibleWidth(width);
    EXPECT_EQ(cut.GetCutTexture(), nullptr) << width;
    cut.Draw(0);
  }
  // A draw without a cut must not fall back to the whole picture.
  EXPECT_TRUE(texture->draws.empty() && texture->centred.empty());
}

}  // namespace
