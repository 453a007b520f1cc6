// The navigation boards on the build's data folder, opened by their screen
// scripts as a scene opens them: the board each opening code picks, the
// tiles' turns, the win and the result codes, the input that must do
// nothing, the messages a script may send, a board without a table, masks
// kept across reopenings, the bot on all eight boards and a seeded start as
// a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/script/windowscript.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/progress/playerprogress.h"
#include "navbot.h"
#include "soundrecording.h"
#include "support/gamestack.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr uint32_t kFrameMs = 16;


struct Kind {
  const char* script;
  const char* window;  // the board window's name in its script
};
constexpr Kind kPalaceHall{"scripts/ng_palacehall.lua", "ng_palacehall"};
constexpr Kind kTempleGate{"scripts/ng_templegate.lua", "ng_templegate"};
constexpr Kind kPort{"scripts/ng_port.lua", "ng_port"};

class NavPuzzle : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    stack.manager->RegisterWindowType("NG_PalacehallWindow", SoundRecording<C_NG_PalacehallLogic>::Create);
    stack.manager->RegisterWindowType("NG_TemplegateWindow", SoundRecording<C_NG_TemplegateLogic>::Create);
    stack.manager->RegisterWindowType("NG_PortWindow", SoundRecording<C_NG_PortLogic>::Create);
    progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(2);
    stack.platform->GetRandom().Seed(20261217);
    gPlayedSounds.clear();
  }
  void TearDown() override { stack.Stop(); }

  // The screen script opened over the root with the opening code stored.
  C_NavPuzzleScreen* Open(const Kind& kind, int32_t code) {
    progress->SetNavPuzzleCode(code);
    kindOpen = &kind;
    EXPECT_TRUE(stack.script->DoLuaString(TString::Format("DoModal('%s')", kind.script))) << stack.ReadLog();
    return Screen();
  }
  C_NavPuzzleScreen* Screen() {
    TWindow* w = stack.root->FindChild(kindOpen->window, -1);
    for (const void* id : {C_NG_PalacehallLogic::ClassId(), C_NG_TemplegateLogic::ClassId(), C_NG_PortLogic::ClassId()})
      if (w && w->IsKindOf(id)) return static_cast<C_NavPuzzleScreen*>(w);
    return nullptr;
  }
  void Frame() { ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000)); }
  // Frames until the screen has gone; the frames taken, or -1.
  int FramesUntilClosed(int limit = 300) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (!Screen()) return n;
    }
    return -1;
  }
  // Opened and in play.
  C_NavPuzzleScreen* Play(const Kind& kind, int32_t code) {
    C_NavPuzzleScreen* screen = Open(kind, code);
    EXPECT_NE(screen, nullptr) << stack.ReadLog();
    if (!screen) return nullptr;
    Frame();
    EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
    return screen;
  }
  // The middle of button i's place, where its mask lies.
  static TPoint MiddleOf(const C_NavPuzzleScreen& screen, size_t i) {
    const C_MCGButtonEntity& b = screen.GetButtons()[i];
    return TPoint(static_cast<int>(b.GetPosition().x) + b.GetPictureWidth() / 2,
                  static_cast<int>(b.GetPosition().y) + b.GetPictureHeight() / 2);
  }
  static size_t IndexOfCode(const C_NavPuzzleScreen& screen, int32_t code) {
    for (size_t i = 0; i < screen.GetButtons().size(); ++i)
      if (screen.GetButtons()[i].GetCode() == code) return i;
    return screen.GetButtons().size();
  }
  void Release(const TPoint& at) { stack.Pointer(kEventMouseUp, at); }
  void Move(const TPoint& at) { stack.Pointer(kEventMouseMove, at); }
  PuzzlePointer Pointer() {
    PuzzlePointer p;
    p.down = [this](const TPoint& at) { stack.Pointer(kEventMouseDown, at); };
    p.move = [this](const TPoint& at) { stack.Pointer(kEventMouseMove, at); };
    p.up = [this](const TPoint& at) { stack.Pointer(kEventMouseUp, at); };
    return p;
  }
  // Plays the board to its end with the bot; the clicks made.
  int Solve(C_NavPuzzleScreen& screen) {
    int clicks = 0;
    while (clicks < 64 && NavBotStep(screen, Pointer())) ++clicks;
    return clicks;
  }
  int32_t Code() const { return progress->GetNavPuzzleCode(); }

  GameStack stack;
  C_PlayerProgress* progress = nullptr;
  const Kind* kindOpen = nullptr;
};

// The opening code picks the table, the background's place and the label's;
// an unknown code picks the class's last board. Every tile starts at a
// quarter or a half turn, the close and skip buttons upright.
TEST_F(NavPuzzle, TheOpeningCodePicksTheBoard) {
  const struct {
    const Kind* kind;
    int32_t code, number;
    TPoint background;
  } cases[] = {
      {&kPalaceHall, 1004, 0, {2, 100}},   {&kPalaceHall, 1005, 1, {260, 101}}, {&kPalaceHall, 1006, 2, {411, 115}},
      {&kPalaceHall, 1011, 2, {411, 115}}, {&kPalaceHall, -1, 2, {411, 115}},   {&kTempleGate, 1011, 3, {320, 15}},
      {&kTempleGate, 1012, 4, {490, 10}},  {&kTempleGate, 1013, 5, {330, 100}}, {&kTempleGate, 1014, 6, {490, 90}},
      {&kTempleGate, 1004, 6, {490, 90}},  {&kPort, 1020, 7, {100, 110}},      {&kPort, 1004, 7, {100, 110}},
  };
  int quarter = 0, half = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind->script) + " " + std::to_string(c.code));
    C_NavPuzzleScreen* screen = Open(*c.kind, c.code);
    ASSERT_NE(screen, nullptr) << stack.ReadLog();
    int32_t count = 0;
    const SceneElement* rows = progress->GetNavPuzzleElements(count, c.number);
    ASSERT_NE(rows, nullptr);
    const std::vector<C_MCGButtonEntity>& buttons = screen->GetButtons();
    ASSERT_EQ(buttons.size(), static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r) {
      const C_MCGButtonEntity& b = buttons[static_cast<size_t>(r)];
      EXPECT_EQ(b.GetId(), rows[r].id);
      EXPECT_EQ(b.GetCode(), rows[r].code);
      EXPECT_EQ(b.GetPosition().x, rows[r].pos.x);
      EXPECT_EQ(b.GetPosition().y, rows[r].pos.y);
      EXPECT_EQ(b.GetPicturePath(), TString("graphics/") + rows[r].picture);
      EXPECT_TRUE(b.IsCentred());
      if (b.GetCode() == -1) {
        const float turn = b.GetRotation();
        EXPECT_TRUE(turn == C_NavPuzzleScreen::kQuarterTurn || turn == 2 * C_NavPuzzleScreen::kQuarterTurn) << turn;
        quarter += turn == C_NavPuzzleScreen::kQuarterTurn;
        half += turn != C_NavPuzzleScreen::kQuarterTurn;
      } else {
        EXPECT_EQ(b.GetRotation(), 0.0f);
      }
    }
    const TWindow* background = stack.root->FindChild(screen->GetBackgroundName(), -1);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetRect().left, c.background.x);
    EXPECT_EQ(background->GetRect().top, c.background.y);
    const TWindow* label = stack.root->FindChild(screen->GetSkipLabelName(), -1);
    ASSERT_NE(label, nullptr);
    const C_MCGButtonEntity& skip = buttons.back();
    ASSERT_EQ(skip.GetCode(), C_NavPuzzleScreen::kSkipCode);
    EXPECT_EQ(label->GetRect().left, static_cast<int>(skip.GetPosition().x) + 30);
    EXPECT_EQ(label->GetRect().top, static_cast<int>(skip.GetPosition().y) + 4);
    auto& siblings = const_cast<TQzLinkList<TWindow*>&>(label->GetParent()->GetChildren());
    EXPECT_EQ(siblings.Front(), label) << "drawn above the board";
    stack.CloseScreens();
  }
  EXPECT_GT(quarter, 10);
  EXPECT_GT(half, 10);
}

// Every board says what to do: the line lies on its background, clear of
// the tiles, the close and skip buttons and the skip label.
TEST_F(NavPuzzle, EachBoardSaysWhatToDoBesideItsTiles) {
  const struct {
    const Kind* kind;
    int32_t code;
  } cases[] = {{&kPalaceHall, 1004}, {&kPalaceHall, 1005}, {&kPalaceHall, 1006}, {&kTempleGate, 1011},
               {&kTempleGate, 1012}, {&kTempleGate, 1013}, {&kTempleGate, 1014}, {&kPort, 1020}};
  const auto overlap = [](const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind->script) + " " + std::to_string(c.code));
    C_NavPuzzleScreen* screen = Play(*c.kind, c.code);
    ASSERT_NE(screen, nullptr);
    TWindow* line = stack.root->FindChild(TString(c.kind->window) + "_help", -1);
    ASSERT_NE(line, nullptr);
    TText* text = dynamic_cast<TText*>(line);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetLabel().CStr()), "Click a tile to turn it. Turn every tile upright to open the way.");
    const TRect at = line->GetScreenRect();
    const TRect background = stack.root->FindChild(screen->GetBackgroundName(), -1)->GetScreenRect();
    EXPECT_TRUE(at.left >= background.left && at.right <= background.right && at.top >= background.top &&
                at.bottom <= background.bottom);
    for (const C_MCGButtonEntity& b : screen->GetButtons()) EXPECT_FALSE(overlap(at, b.GetRect())) << "button " << b.GetId();
    EXPECT_FALSE(overlap(at, stack.root->FindChild(screen->GetSkipLabelName(), -1)->GetScreenRect()));
    stack.CloseScreens();
  }
}

// Four clicks bring a tile back: a half turn, three quarters, then exactly
// 0, never a value near a full turn. The solving click plays "074" then
// "000", starts the win effect at the board's point, and from then on every
// click is ignored until the screen closes 100 ticks later, solved.
TEST_F(NavPuzzle, TilesTurnByQuartersAndTheLastOneWins) {
  C_NavPuzzleScreen* screen = Play(kTempleGate, 1012);
  ASSERT_NE(screen, nullptr);
  const C_MCGButtonEntity& tile = screen->GetButtons()[4];
  const float start = tile.GetRotation();
  std::vector<float> turns;
  for (int n = 0; n < 4; ++n) {
    Release(MiddleOf(*screen, 4));
    turns.push_back(tile.GetRotation());
  }
  EXPECT_EQ(turns.back(), start);
  int zeros = 0;
  for (float turn : turns) {
    EXPECT_LT(turn, C_NavPuzzleScreen::kFullTurn);
    zeros += turn == 0.0f;
  }
  EXPECT_EQ(zeros, 1);
  EXPECT_EQ(gPlayedSounds, std::vector<std::string>(4, "074"));
  EXPECT_EQ(tile.GetState(), C_ButtonEntity::kOver);

  // Every tile but one upright, the last a quarter short.
  gPlayedSounds.clear();
  ASSERT_GT(Solve(*screen), 0);
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  ASSERT_GE(gPlayedSounds.size(), 2u);
  EXPECT_EQ(gPlayedSounds[gPlayedSounds.size() - 2], "074");
  EXPECT_EQ(gPlayedSounds.back(), "000");
  EXPECT_EQ(std::count(gPlayedSounds.begin(), gPlayedSounds.end(), "000"), 1) << "only the solving click";
  EXPECT_EQ(screen->GetTickCount(), 0);
  int effects = 0;
  for (const std::shared_ptr<TSprite>& sprite : screen->GetEffectRoot()->GetChildren()) {
    auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite);
    if (!fx || !(fx->GetEffectFile() == "effects/win_medium.lua")) continue;
    ++effects;
    EXPECT_EQ(fx->GetDrawParams().transform(2, 0), 645.0f);
    EXPECT_EQ(fx->GetDrawParams().transform(2, 1), 165.0f);
  }
  EXPECT_EQ(effects, 1);

  // Won: tiles, close and skip all ignored.
  gPlayedSounds.clear();
  for (size_t i = 0; i < screen->GetButtons().size(); ++i) {
    stack.ClickAt(MiddleOf(*screen, i));
    EXPECT_TRUE(screen->IsSolved());
    EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  }
  EXPECT_TRUE(gPlayedSounds.empty());
  for (int n = 1; n < 100; ++n) Frame();
  ASSERT_EQ(Screen(), screen) << "still there after 99 ticks";
  EXPECT_EQ(Code(), 1012);
  Frame();
  EXPECT_EQ(Code(), 1017) << "stored as it closes, 100 ticks after the win";
  EXPECT_NE(FramesUntilClosed(3), -1);
}

// What each screen stores for each opening code: solved by the bot, skipped
// with its skip button (counts as solved), closed with its close button.
TEST_F(NavPuzzle, ResultCodesBySolveSkipAndClose) {
  const struct {
    const Kind* kind;
    int32_t code, solved, closed;
  } cases[] = {
      {&kPalaceHall, 1004, 1008, 1007}, {&kPalaceHall, 1005, 1009, 1007}, {&kPalaceHall, 1006, 1010, 1007},
      {&kPalaceHall, 1020, 1010, 1007}, {&kTempleGate, 1011, 1016, 1015}, {&kTempleGate, 1012, 1017, 1015},
      {&kTempleGate, 1013, 1018, 1015}, {&kTempleGate, 1014, 1019, 1015}, {&kTempleGate, -1, 1019, 1015},
      {&kPort, 1020, 1022, 1021},       {&kPort, 1011, 1011, 1021},
  };
  for (const auto& c : cases) {
    for (const char* way : {"solve", "skip", "close"}) {
      SCOPED_TRACE(std::string(c.kind->script) + " " + std::to_string(c.code) + " " + way);
      C_NavPuzzleScreen* screen = Play(*c.kind, c.code);
      ASSERT_NE(screen, nullptr);
      const std::string w = way;
      if (w == "solve") {
        EXPECT_GT(Solve(*screen), 0);
        EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
      } else {
        const int32_t button = w == "skip" ? C_NavPuzzleScreen::kSkipCode : C_NavPuzzleScreen::kCloseCode;
        stack.ClickAt(MiddleOf(*screen, IndexOfCode(*screen, button)));
        EXPECT_EQ(screen->GetState(), w == "skip" ? C_PuzzleFrame::kStateSkipped : C_PuzzleFrame::kStateClosed);
        EXPECT_EQ(Code(), c.code);
        Frame();
        EXPECT_EQ(Code(), w == "close" ? c.closed : c.solved) << "stored as it closes, on the next tick";
      }
      EXPECT_NE(FramesUntilClosed(), -1);
      EXPECT_EQ(Code(), w == "close" ? c.closed : c.solved);
    }
  }
}

// Clicks where no mask lies, and presses and leaving anywhere, change
// nothing; hover is cleared by every move and release, in any state.
TEST_F(NavPuzzle, ClicksOffTheMasksDoNothingAndHoverIsCleared) {
  C_NavPuzzleScreen* screen = Play(kPort, 1020);
  ASSERT_NE(screen, nullptr);
  std::vector<float> before;
  for (const C_MCGButtonEntity& b : screen->GetButtons()) before.push_back(b.GetRotation());
  for (const TPoint at : {TPoint(5, 5), TPoint(150, 300), TPoint(400, 300), TPoint(300, 140), TPoint(799, 599)}) {
    ASSERT_EQ(GetClickId(at), 0) << at.x << "," << at.y;
    stack.ClickAt(at);
  }
  EXPECT_FALSE(screen->OnMouseDown(MiddleOf(*screen, 0)));
  EXPECT_FALSE(screen->OnMouseLeave());
  std::vector<float> after;
  for (const C_MCGButtonEntity& b : screen->GetButtons()) after.push_back(b.GetRotation());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(gPlayedSounds.empty());
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);

  const auto overCount = [&] {
    int n = 0;
    for (const C_MCGButtonEntity& b : screen->GetButtons()) n += b.GetState() != C_ButtonEntity::kNormal;
    return n;
  };
  Move(MiddleOf(*screen, 3));
  EXPECT_EQ(screen->GetButtons()[3].GetState(), C_ButtonEntity::kOver);
  Move(MiddleOf(*screen, 5));
  EXPECT_EQ(overCount(), 1);
  EXPECT_EQ(screen->GetButtons()[5].GetState(), C_ButtonEntity::kOver);
  Move(TPoint(5, 5));
  EXPECT_EQ(overCount(), 0);
  // Out of play: a move or a release only clears.
  Move(MiddleOf(*screen, 5));
  screen->SendGameMessage("startofhelp");
  EXPECT_FALSE(screen->OnMouseMove(MiddleOf(*screen, 6)));
  EXPECT_EQ(overCount(), 0);
  Move(MiddleOf(*screen, 5));
  screen->SetState(C_PuzzleFrame::kStatePlay);
  Move(MiddleOf(*screen, 5));
  screen->SendGameMessage("startofhelp");
  EXPECT_FALSE(screen->OnMouseUp(MiddleOf(*screen, 5)));
  EXPECT_EQ(overCount(), 0);
  EXPECT_EQ(screen->GetButtons()[5].GetRotation(), before[5]);
}

// "quit" and "skip" from a script are ignored; the help's messages pause the
// board and "endofhelp" gives it back; the skip's result counts as solved.
TEST_F(NavPuzzle, ScriptMessages) {
  C_NavPuzzleScreen* screen = Play(kPalaceHall, 1005);
  ASSERT_NE(screen, nullptr);
  for (const char* message : {"quit", "skip", "solve"}) {
    ASSERT_TRUE(stack.script->DoLuaString(TString::Format("SendGameMessage('%s')", message)));
    for (int n = 0; n < 5; ++n) Frame();
    ASSERT_EQ(Screen(), screen) << message;
    EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay) << message;
  }
  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('startofhelp')"));
  for (int n = 0; n < 5; ++n) Frame();
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateHelp);
  const float turn = screen->GetButtons()[0].GetRotation();
  stack.ClickAt(MiddleOf(*screen, 0));
  EXPECT_EQ(screen->GetButtons()[0].GetRotation(), turn) << "no play while the help is open";
  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('endofhelp')"));
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateHelpClosed);
  Frame();
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  stack.ClickAt(MiddleOf(*screen, 0));
  EXPECT_NE(screen->GetButtons()[0].GetRotation(), turn);

  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('endoffailsuccess')"));
  EXPECT_EQ(Code(), 1005);
  EXPECT_NE(FramesUntilClosed(3), -1) << "not left in 7";
  EXPECT_EQ(Code(), 1009);
}

// Without a current stage there is no table: the screen leaves at once as
// closed, with a line in the log.
TEST_F(NavPuzzle, WithoutATableTheScreenClosesAtOnce) {
  for (const Kind* kind : {&kPalaceHall, &kTempleGate, &kPort}) {
    SCOPED_TRACE(kind->script);
    progress->SetCurrentStageIndex(-1);
    C_NavPuzzleScreen* screen = Open(*kind, kind == &kPort ? 1020 : kind == &kTempleGate ? 1013 : 1004);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetButtons().empty());
    EXPECT_EQ(FramesUntilClosed(2), 1);
    EXPECT_EQ(Code(), kind == &kPort ? 1021 : kind == &kTempleGate ? 1015 : 1007);
  }
  EXPECT_NE(stack.ReadLog().find("has no table to play"), std::string::npos);
}

// The palace hall's boards opened again and again within one visit take
// their masks from the arena: it does not grow past the first round.
TEST_F(NavPuzzle, ReopenedBoardsReuseTheirMasks) {
  int32_t fill = -1;
  for (int round = 0; round < 12; ++round) {
    for (int32_t code : {1004, 1005, 1006}) {
      C_NavPuzzleScreen* screen = Play(kPalaceHall, code);
      ASSERT_NE(screen, nullptr);
      stack.ClickAt(MiddleOf(*screen, IndexOfCode(*screen, C_NavPuzzleScreen::kCloseCode)));
      ASSERT_NE(FramesUntilClosed(3), -1);
      ASSERT_EQ(Code(), 1007);
    }
    if (round == 0) fill = GetMaskArena().GetFill();
  }
  EXPECT_GT(fill, 0);
  EXPECT_EQ(GetMaskArena().GetFill(), fill);
}

// The bot solves every board by clicks through the window manager.
TEST_F(NavPuzzle, TheBotSolvesEveryBoard) {
  const struct {
    const Kind* kind;
    int32_t code, solved;
  } boards[] = {{&kPalaceHall, 1004, 1008}, {&kPalaceHall, 1005, 1009}, {&kPalaceHall, 1006, 1010},
                {&kTempleGate, 1011, 1016}, {&kTempleGate, 1012, 1017}, {&kTempleGate, 1013, 1018},
                {&kTempleGate, 1014, 1019}, {&kPort, 1020, 1022}};
  for (const auto& b : boards) {
    SCOPED_TRACE(b.code);
    C_NavPuzzleScreen* screen = Play(*b.kind, b.code);
    ASSERT_NE(screen, nullptr);
    const int clicks = Solve(*screen);
    EXPECT_GE(clicks, static_cast<int>(screen->GetButtons().size()) - 2) << "every tile needs at least one";
    EXPECT_TRUE(screen->IsSolved());
    EXPECT_FALSE(NavBotStep(*screen, Pointer())) << "nothing left";
    EXPECT_NE(FramesUntilClosed(), -1);
    EXPECT_EQ(Code(), b.solved);
  }
}

// The port's board as a seeded new board shows it.
TEST_F(NavPuzzle, ASeededPortBoardLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  stack.platform->GetRandom().Seed(20261216);
  ASSERT_NE(Play(kPort, 1020), nullptr);
  stack.DrainLoader();
  for (int n = 0; n < 10; ++n) Frame();
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/navpuzzle_port.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
