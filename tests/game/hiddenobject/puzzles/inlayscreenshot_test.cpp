// The palace garden's inlay from the build's data folder, headless on the
// offscreen device: the board with its dark recesses and the pieces at their
// starting places, one of them carried over the board under the pointer,
// compared with the expected picture on a quarter-size copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "support/gamestack.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kShrink = 4;

TEST(InlayScreenShot, TheGardensBoardWithAPieceCarried) {
  GameStack stack;
  GameStackOptions options;
  options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
  options.width = kWidth;
  options.height = kHeight;
  options.dataFolder = QZ_BUILD_DATA;
  ASSERT_TRUE(stack.Start(options)) << stack.GetError();
  stack.manager->RegisterWindowType("MCG_InlayPalacegardenWindow", C_MCG_InlayPGLogic::Create);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(2);
  progress->SetScenePuzzleIndex(4);
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_inlay_palacegarden.lua')"));
  auto* screen = dynamic_cast<C_MCG_InlayLogic*>(stack.root->FindChild("mcg_inlay", -1));
  ASSERT_NE(screen, nullptr) << stack.ReadLog();
  stack.DrainLoader();
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  // The first piece picked up where it shows and held over the board.
  const C_Entity& piece = screen->GetPieces()[1];
  TPoint grip;
  for (int y = 0; y < piece.GetPictureHeight() && grip == TPoint(); ++y)
    for (int x = 0; x < piece.GetPictureWidth(); ++x) {
      const TPoint at(static_cast<int>(piece.GetPosition().x) + x, static_cast<int>(piece.GetPosition().y) + y);
      if (GetClickId(at) == 2) {
        grip = at;
        break;
      }
    }
  ASSERT_NE(grip, TPoint());
  const TVec2 start = piece.GetPosition();
  stack.Pointer(kEventMouseDown, grip);
  const TPoint pointer(420, 330);
  stack.Pointer(kEventMouseMove, pointer);
  // The point of the piece that was taken is under the pointer, to the grid.
  EXPECT_LE(std::abs(piece.GetPosition().x + static_cast<float>(grip.x) - start.x - static_cast<float>(pointer.x)),
            C_MCG_InlayLogic::kGrid / 2);
  EXPECT_LE(std::abs(piece.GetPosition().y + static_cast<float>(grip.y) - start.y - static_cast<float>(pointer.y)),
            C_MCG_InlayLogic::kGrid / 2);
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  Screenshot shot = Shrink(full, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/inlay_palacegarden.png",
                              {16, shot.width * shot.height / 200}));
  stack.Stop();
  DeletePlayerProgress();
}

}  // namespace
