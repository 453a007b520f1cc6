// Button entities, frame animations and the Bezier path mover: what they hand
// the texture to draw, their motion and frame sequences, and the path timing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/render/renderfakes.h"
#include "game/shell/entities/animentity.h"
#include "game/shell/entities/bezierpath.h"
#include "game/shell/entities/buttonentity.h"

namespace {

// One frame as a screen makes it: the entity stepped, then drawn.
void Frame(C_Entity& entity, uint32_t time) {
  entity.Step(time);
  entity.Draw(time);
}

// Keeps the two ways of drawing apart: calls with full parameters go to draws, calls with a centre
// point go to centred. A test can thus tell which way an entity drew, and Count covers both. The
// fourth value of a centred entry is filler.
class RecordingTexture : public renderfakes::FakeTexture {
 public:
  RecordingTexture(int w, int h) : FakeTexture(renderfakes::Kind::Surface, w, h) {}
  void Draw(const TDrawParams& params) override { draws.push_back(params); }
  void DrawAt(float x, float y, float alpha, float, float, int32_t) override { centred.push_back({x, y, alpha, 0}); }
  size_t Count() const { return draws.size() + centred.size(); }
  std::vector<TDrawParams> draws;
  std::vector<TVec4> centred;
};

std::shared_ptr<RecordingTexture> Picture(int w = 10, int h = 20) { return std::make_shared<RecordingTexture>(w, h); }

// ---- Bezier path ----

TEST(BezierPath, StepsAtMostOncePer20MsAndEndsExactly) {
  C_BezierPath path;
  // The points are start, end, then the two control points, followed by the progress added per
  // step. Controls lying on the ends give the eased timing tested below.
  path.Set(10, 20, 110, 220, 10, 20, 110, 220, 0.3f);
  TPoint p;
  EXPECT_FALSE(path.Step(&p, 1000));  // records the time, progress 0
  EXPECT_EQ(p, TPoint(10, 20));
  // 19 ms after the recorded time is under the 20 ms interval, so nothing moves.
  EXPECT_FALSE(path.Step(&p, 1019));
  EXPECT_EQ(path.GetProgress(), 0.0f);
  // The late step also resets the clock: the next one falls due at 1059, not at 1040.
  EXPECT_FALSE(path.Step(&p, 1039));  // 39 ms late: still one step
  EXPECT_FLOAT_EQ(path.GetProgress(), 0.3f);
  EXPECT_FALSE(path.Step(&p, 1059));
  EXPECT_FALSE(path.Step(&p, 1079));
  EXPECT_NEAR(path.GetProgress(), 0.9f, 1e-6);
  // 0.9 + 0.3 would be 1.2; the clamp makes the path end exactly on its last point.
  EXPECT_TRUE(path.Step(&p, 1099));  // clamped to 1
  EXPECT_EQ(path.GetProgress(), 1.0f);
  EXPECT_EQ(p, TPoint(110, 220));
  EXPECT_TRUE(path.Step(&p, 5000));
  EXPECT_EQ(p, TPoint(110, 220));
  // A null output answers true and changes nothing.
  path.Set(0, 0, 100, 0, 0, 0, 100, 0, 0.5f);
  EXPECT_TRUE(path.Step(nullptr, 10));
  EXPECT_EQ(path.GetProgress(), 0.0f);
}

TEST(BezierPath, StepCountsAndEasedTiming) {
  struct Case {
    float speed;
    int steps;
  };
  // Twenty steps of 0.05 reach 1. Fifty of 0.02 in float still fall short of it, so a 51st is
  // needed.
  for (const Case c : {Case{0.05f, 20}, Case{0.02f, 51}}) {
    C_BezierPath path;
    path.Set(0, 0, 1000, 0, 0, 0, 1000, 0, c.speed);
    TPoint p;
    uint32_t time = 20;
    path.Step(&p, time);
    int steps = 0;
    std::vector<int> xs;
    // The step that finishes ends the loop uncounted, hence the steps + 1 below. With 0.05 the
    // first recorded x is 1000 * (3 * 0.0025 - 2 * 0.000125), about 7, and the last about 992.
    while (!path.Step(&p, time += 20)) {
      ++steps;
      xs.push_back(p.x);
    }
    EXPECT_EQ(steps + 1, c.steps) << c.speed;
    // Slow start and slow end: 3t^2 - 2t^3.
    EXPECT_LT(xs[0], 10) << c.speed;
    EXPECT_GT(xs.back(), 990) << c.speed;
  }
  // With a speed of 0.05 the first quarter is 3/16 - 2/64 of the way.
  C_BezierPath path;
  path.Set(0, 0, 1600, 0, 0, 0, 1600, 0, 0.05f);
  TPoint p;
  // Six calls: the one at 20 records the time, the other five bring the progress to 0.25. 1600 *
  // (3/16 - 2/64) is 250, with one pixel allowed for the whole-number output.
  for (uint32_t t = 20; t <= 20 + 5 * 20; t += 20) path.Step(&p, t);
  EXPECT_NEAR(p.x, 250, 1);
}

TEST(BezierPath, ZeroAndNegativeSpeeds) {
  C_BezierPath still;
  still.Set(0, 0, 100, 100, 0, 0, 100, 100, 0);
  TPoint p;
  // With no progress per step the end is never reached, so a caller waiting for true would wait
  // forever.
  for (uint32_t t = 1; t < 2000; t += 20) EXPECT_FALSE(still.Step(&p, t));
  C_BezierPath back;
  back.Set(0, 0, 99, 0, 33, 0, 66, 0, -0.1f);  // evenly spaced: x = 99 t
  back.Step(&p, 1);
  back.Step(&p, 21);
  EXPECT_LT(back.GetProgress(), 0.0f);  // nothing clamps it from below
  // 99 * -0.1 is -9.9, which is cut toward zero to -9.
  EXPECT_EQ(p.x, -9);  // off the span of the curve
}

// ---- Buttons ----

TEST(ButtonEntity, DrawsTheStatesPictureAnchoredOrCentred) {
  auto normal = Picture(10, 20), over = Picture(30, 40), click = Picture(50, 60);
  C_ButtonEntity button;
  button.SetPicture(normal);
  button.SetOverPicture(over);
  button.SetClickPicture(click);
  button.SetPosition(TVec2(100, 200));
  // State 0 shows the normal picture, 1 the over picture and 2 the click picture; one frame in
  // each state gives every picture exactly one draw.
  for (int state : {0, 1, 2}) {
    button.SetState(state);
    Frame(button, 0);
  }
  ASSERT_EQ(normal->draws.size(), 1u);
  ASSERT_EQ(over->draws.size(), 1u);
  ASSERT_EQ(click->draws.size(), 1u);
  EXPECT_TRUE(normal->draws[0].flags & kDrawByOrigin);
  EXPECT_EQ(normal->draws[0].origin, TVec2(0, 0));
  // The transform carries the picture's origin to where it lands on the screen, here the button's
  // position.
  EXPECT_EQ(TVec2(0, 0) * normal->draws[0].transform, TVec2(100, 200));
  button.SetCentred(true);
  Frame(button, 0);
  // The loop left the button in state 2, so the centred frame goes to the 50 x 60 click picture,
  // whose half is 25, 30.
  EXPECT_EQ(click->draws.back().origin, TVec2(25, 30));  // the picture drawn, centred on the position
  // A state without its picture draws nothing.
  C_ButtonEntity bare;
  // This button has the normal picture alone. There is no falling back to it in state 2, so its
  // count stays at the one draw from above.
  bare.SetPicture(normal);
  bare.SetState(2);
  bare.SetCentred(true);
  Frame(bare, 0);
  EXPECT_EQ(normal->draws.size(), 1u);
}

TEST(ButtonEntity, FlipsMovesAndScales) {
  auto picture = Picture();
  C_ButtonEntity button;
  button.SetPicture(picture);
  // The end position stops y: 109 + 3 would pass 110, so y is set to 110 and its speed to zero.
  button.SetPosition(TVec2(0, 100)).SetEndPosition(TVec2(0, 110)).SetSpeedY(3).SetSpeedX(1);
  std::vector<float> ys;
  for (int i = 0; i < 5; ++i) {
    Frame(button, 0);
    ys.push_back(button.GetPosition().y);
  }
  EXPECT_EQ(ys, (std::vector<float>{103, 106, 109, 110, 110}));
  EXPECT_EQ(button.GetSpeedY(), 0);
  EXPECT_EQ(button.GetPosition().x, 5);  // x has no limit
  struct Flip {
    int mode;
    int32_t flags;
  };
  // Modes 3 and 1 set one flip bit each beside the shared 0x10, and mode 2 sets both. Mode 0 and
  // the unknown mode 7 set none. The mask 0x13 keeps other draw flags out of the comparison.
  for (const Flip f : {Flip{3, 0x11}, Flip{1, 0x12}, Flip{2, 0x13}, Flip{0, 0}, Flip{7, 0}}) {
    button.SetFlipMode(f.mode);
    Frame(button, 0);
    EXPECT_EQ(picture->draws.back().flags & 0x13, f.flags) << f.mode;
  }
  // 0.15 - 0.1 leaves 0.05, and the second frame would go below zero, so the scale stops at 0.
  button.SetScale(0.15f).SetScaleSpeed(-0.1f);
  Frame(button, 0);
  Frame(button, 0);
  EXPECT_EQ(button.GetScale(), 0.0f);
  button.SetScaleSpeed(0.5f);
  // Six frames of 0.5 starting from the 0 reached above.
  for (int i = 0; i < 6; ++i) Frame(button, 0);
  EXPECT_FLOAT_EQ(button.GetScale(), 3.0f);  // no upper limit
}

TEST(MCGButtonEntity, TheCentreFlagNeedsTheNormalPicture) {
  // The odd height shows the integer halving: 21 / 2 is 10, not 10.5. The click picture has
  // another size so that the test can tell whose halves are used.
  auto normal = Picture(10, 21), click = Picture(4, 4);
  C_MCGButtonEntity button;
  button.SetPicture(normal);
  button.SetClickPicture(click);
  button.SetPosition(TVec2(100, 100));
  Frame(button, 0);
  ASSERT_EQ(normal->centred.size(), 1u);
  EXPECT_EQ(normal->centred[0].x, 100);  // centred on the position
  button.SetCentred(true);
  button.SetState(2);
  Frame(button, 0);
  ASSERT_EQ(click->centred.size(), 1u);
  // The click picture's own half would give 102; 105 is 100 plus half the normal picture's width
  // of 10.
  EXPECT_EQ(click->centred[0].x, 105);  // integer halves of the normal picture
  EXPECT_EQ(click->centred[0].y, 110);
  // No normal picture: no place to draw any state.
  C_MCGButtonEntity lost;
  lost.SetClickPicture(click);
  lost.SetCentred(true);
  lost.SetState(2);
  Frame(lost, 0);
  // Still the one draw made by the first button.
  EXPECT_EQ(click->centred.size(), 1u);
  EXPECT_EQ(lost.GetPictureWidth(), 0);
}

TEST(FishingnetButtonEntity, DrawsItsCutPictureInStatesZeroAndTwo) {
  auto cut = Picture(100, 8);
  C_FishingnetButtonEntity rope;
  rope.SetCutPicture(cut);
  rope.SetLength(42);
  EXPECT_EQ(rope.GetLength(), 42);
  for (int state : {0, 1, 2}) {
    rope.SetState(state);
    Frame(rope, 0);
  }
  // Three frames but two draws: state 1 shows nothing.
  EXPECT_EQ(cut->centred.size(), 2u);
}

TEST(SelectionMapButtonEntity, CopiesShareTheLabelLayoutSafely) {
  std::vector<C_SelectionMapButtonEntity> buttons(1);
  buttons[0].SetLabel("3");
  // A weak pointer does not keep the layout alive, so its expiry shows when the last button
  // sharing it has let go.
  std::weak_ptr<TTextLayout> first = buttons[0].GetLabelLayout();
  ASSERT_FALSE(first.expired());
  for (int i = 0; i < 20; ++i) buttons.push_back(buttons[0]);  // reallocations copy and destroy
  EXPECT_EQ(buttons[7].GetLabelLayout().get(), first.lock().get());
  buttons[0].SetLabel("4");  // a new layout for this one; the copies keep theirs
  // The first button has moved on to its new layout, but the 20 copies still hold the old one.
  EXPECT_FALSE(first.expired());
  EXPECT_EQ(buttons[7].GetLabel(), "3");
  buttons.erase(buttons.begin() + 1, buttons.end());
  EXPECT_TRUE(first.expired());  // the last copy took it
  EXPECT_EQ(buttons[0].GetLabel(), "4");
}

// ---- Frame animations ----

std::vector<int> Frames(C_StaticAnimEntity& anim, int draws, std::vector<int>* ends = nullptr) {
  // Calls are 10 ms apart, matching the interval the sequence test sets, so every call after the
  // first is due. The frame is read after the call, and ends collects the indexes of the calls
  // that answered true.
  std::vector<int> frames;
  for (int i = 0; i < draws; ++i) {
    const bool ended = anim.Animate(100 + 10 * static_cast<uint32_t>(i));
    frames.push_back(anim.GetFrame());
    if (ended && ends) ends->push_back(i);
  }
  return frames;
}

TEST(StaticAnimEntity, FrameSequences) {
  struct Case {
    const char* name;
    bool pingPong, loop;
    int start, step;
    std::vector<int> frames;
  };
  // With ping-pong the turn takes a call of its own, so an end frame is seen twice (4, 4 and 0,
  // 0). A loop goes straight from one end to the other and shows each once.
  const Case cases[] = {
      {"once", false, false, 0, 1, {0, 1, 2, 3, 4, 4, 4, 4}},
      {"ping-pong", true, false, 0, 1, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1}},
      {"loop", false, true, 0, 1, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}},
      {"loop backwards", false, true, 4, -1, {4, 3, 2, 1, 0, 4, 3, 2, 1, 0, 4}},
  };
  for (const Case& c : cases) {
    C_StaticAnimEntity anim;
    anim.Frames().lastFrame = 4;
    anim.Frames().interval = 10;
    anim.Frames().pingPong = c.pingPong;
    anim.Frames().loop = c.loop;
    anim.Play(c.start);
    anim.Frames().step = c.step;
    std::vector<int> ends;
    EXPECT_EQ(Frames(anim, static_cast<int>(c.frames.size()), &ends), c.frames) << c.name;
    if (!c.pingPong && !c.loop) {
      // Calls 0 to 4 show frames 0 to 4; call 5 finds no next frame and reports the end. The later
      // calls answer false.
      EXPECT_EQ(ends, std::vector<int>{5}) << "true once, on the step past the end";
      EXPECT_FALSE(anim.IsRunning());
    } else {
      EXPECT_TRUE(ends.empty()) << c.name;
    }
  }
}

TEST(StaticAnimEntity, FramesOutOfRangeAndHidden) {
  C_StaticAnimEntity anim;
  anim.Frames().lastFrame = 3;
  // The last frame is itself valid; a number past it or below zero falls back to frame 0.
  anim.SetFrame(3);
  EXPECT_EQ(anim.GetFrame(), 3);
  anim.SetFrame(4);
  EXPECT_EQ(anim.GetFrame(), 0);
  anim.SetFrame(-1);
  EXPECT_EQ(anim.GetFrame(), 0);
  EXPECT_FALSE(anim.IsValidFrame(4));
  anim.Play(2);
  anim.SetHidden(true);
  EXPECT_FALSE(anim.Animate(10));
  // Long past the interval, yet a hidden animation neither advances nor reports an end.
  EXPECT_FALSE(anim.Animate(1000));
  EXPECT_EQ(anim.GetFrame(), 2);
}

TEST(AnimButtonEntity, StopsAtTheEndAndShowsTheLastFrame) {
  C_AnimButtonEntity button;
  button.Frames().lastFrame = 2;
  button.Frames().interval = 5;
  button.Play(0);
  // Seven frames at the button's own interval of 5, more than pictures 0 to 2 need, so the
  // animation has time to stop.
  for (uint32_t t = 10; t <= 40; t += 5) Frame(button, t);
  EXPECT_FALSE(button.IsPlaying());
  EXPECT_EQ(button.Frames().frame, 2);
  // Moves off the last frame first, so that ShowLastFrame has something to change.
  button.SetFrame(0);
  button.ShowLastFrame();
  EXPECT_EQ(button.Frames().frame, 2);
}

TEST(SplineAnimEntity, MovesAlongItsPathAndReportsItsGroup) {
  C_SplineAnimEntity spline;
  spline.SetStartPosition(TVec2(10.7f, 20)).SetEndPosition(TVec2(210, 20)).SetSpeedX(50).SetGroup(7);
  spline.StartPath();
  spline.SetMoveInterval(20);
  // The call limit keeps the loop below from running forever should the path never arrive.
  int result = 0, calls = 0;
  uint32_t time = 1000;
  spline.MoveAlongPath(time);  // sets the time
  while ((result = spline.MoveAlongPath(time += 20)) == 0 && calls < 100) ++calls;
  EXPECT_EQ(result, 7);
  EXPECT_EQ(calls + 1, 21);  // the first step only records the time; 20 steps of 0.05
  EXPECT_EQ(spline.GetPosition(), TVec2(210, 20));
  // The variable time is not advanced here, so 5 ms is measured from the arriving step, inside the
  // 20 ms interval.
  EXPECT_EQ(spline.MoveAlongPath(time + 5), 0);  // not due
  EXPECT_EQ(spline.MoveAlongPath(time + 20), 7);  // still at its end
  spline.SetHidden(true);
  spline.SetPosition(TVec2(1, 1));
  // Hidden answers -1, distinct from 0 for still moving and from the group for arrived, and leaves
  // the position set just above alone.
  EXPECT_EQ(spline.MoveAlongPath(time + 100), -1);
  EXPECT_EQ(spline.GetPosition(), TVec2(1, 1));
}

}  // namespace
