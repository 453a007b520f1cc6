// The software cursor: drawn only after the mouse has moved in, with its hot
// spot on the mouse point, and not after the mouse has left.
#include <gtest/gtest.h>

#include "core/sprites/sprite.h"
#include "core/windows/windowmanager.h"
#include "game/shell/screens/customcursor.h"
#include "shellscreentesting.h"

namespace {

class CustomCursor : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    picture = TestPicture::Register(*assets, "graphics/pointer/cursor", 16, 16, true);
    cursor = MakeCustomCursor("graphics/pointer/cursor");
    manager->AddTopWindow(cursor);
  }
  std::shared_ptr<TestPicture> picture;
  TCustomCursor* cursor = nullptr;
};

TEST_F(CustomCursor, FollowsTheMouseWithItsHotSpot) {
  EXPECT_EQ(cursor->GetRect(), TRect(0, 0, 800, 600)) << "sized to the root screen";
  cursor->Draw();
  EXPECT_EQ(picture->draws, 0) << "nothing before the first move";
  manager->HandleEvent(Event(kEventMouseMove, 120, 80));
  cursor->Draw();
  ASSERT_EQ(picture->draws, 1);
  EXPECT_TRUE(picture->last.flags & kDrawByOrigin);
  EXPECT_EQ(picture->last.origin, TVec2(1, 1));
  EXPECT_EQ(TVec2(0, 0) * picture->last.transform, TVec2(120, 80)) << "the hot spot pixel on the mouse point";
  EXPECT_TRUE(Top()->IsHoverWindow(cursor));
  // Leaving hides it until the next move.
  cursor->OnMouseLeave();
  EXPECT_FALSE(Top()->IsHoverWindow(cursor));
  cursor->Draw();
  EXPECT_EQ(picture->draws, 1);
  manager->HandleEvent(Event(kEventMouseMove, 300, 200));
  cursor->Draw();
  EXPECT_EQ(picture->draws, 2);
  EXPECT_EQ(TVec2(0, 0) * picture->last.transform, TVec2(300, 200));
  // Not shown, or without a picture: nothing.
  cursor->SetShown(false);
  cursor->Draw();
  cursor->SetShown(true);
  cursor->SetPicture(nullptr, TVec2(1, 1));
  cursor->Draw();
  EXPECT_EQ(picture->draws, 2);
}

TEST_F(CustomCursor, MouseEventsGoOnToTheScreens) {
  auto* probe = new ProbeWindow("under");
  Place(probe, 0, 0, 800, 600);
  root->AddChild(probe, true);
  manager->HandleEvent(Event(kEventMouseMove, 50, 60));
  EXPECT_FALSE(Journal().empty());
  EXPECT_EQ(Journal().back(), "under:move 50,60");
}

}  // namespace
