// Navigation puzzles over a playing visit with their boards: the launch
// codes, a puzzle that cannot open, the results the boards store when
// skipped or closed, and the scene changed by them on fixtures of the palace
// hall's, the temple gate's and the port's rows.
#include <map>
#include <span>
#include <string>

#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/hiddenobject/standinpuzzle.h"
#include "game/shell/effects/fxsprite.h"
#include "hotesting.h"

namespace {

// The script paths double as window names: TopName() gives them back while a board is on top, so
// the tests compare against these constants.
constexpr const char* kPalaceHall = "scripts/ng_palacehall.lua";
constexpr const char* kTempleGate = "scripts/ng_templegate.lua";
constexpr const char* kPort = "scripts/ng_port.lua";
constexpr const char* kRockDust = "effects/palacehall_rockdust.lua";
constexpr const char* kMahjongDust = "effects/mcg_mahjong_dust.lua";
constexpr const char* kWayOpen = "effects/compare_orgasm.lua";

// Fixture for two ways into the same code. A test either calls After() with a result code and
// looks at what the scene did with it, or clicks a hotspot and a board button and lets the frames
// carry the result over. The rows come from the builders below, with ids that the tests then use
// to look the entities up.
class HONav : public HOSceneTest {
 protected:
  // The window types are registered and the board scripts copied into the test's data before any
  // scene opens, since a launch runs the script and the script names its window type. The boards'
  // pictures are registered at 40 x 40, which the click offsets in ClickBoardButton() count on.
  void SetUp() override {
    HOSceneTest::SetUp();
    manager->RegisterWindowType("MCG_StandInWindow", C_StandInPuzzle::Create);
    manager->RegisterWindowType("NG_PalacehallWindow", C_NG_PalacehallLogic::Create);
    manager->RegisterWindowType("NG_TemplegateWindow", C_NG_TemplegateLogic::Create);
    manager->RegisterWindowType("NG_PortWindow", C_NG_PortLogic::Create);
    for (const char* name : {"ngboard.lua", "ng_palacehall.lua", "ng_templegate.lua", "ng_port.lua"})
      data.Write(std::string("scripts/") + name, ReadWholeFile(std::string(QZ_DATA_SCRIPTS "/") + name));
    // The boards' buttons, each clickable all over.
    for (std::span<const SceneElement> board :
         {std::span<const SceneElement>(gNGElements_palacehall1), std::span<const SceneElement>(gNGElements_palacehall2),
          std::span<const SceneElement>(gNGElements_palacehall3), std::span<const SceneElement>(gNGElements_templegate1),
          std::span<const SceneElement>(gNGElements_templegate2), std::span<const SceneElement>(gNGElements_templegate3),
          std::span<const SceneElement>(gNGElements_templegate4), std::span<const SceneElement>(gNGElements_port)})
      for (const SceneElement& row : board)
        if (!IsRegistered(row.picture)) Picture(row.picture, 40, 40);
    // A real effect under the name the palace hall plays.
    data.Write(kRockDust, ReadWholeFile(QZ_DATA_SCRIPTS "/../effects/sweep.lua"));
    // All the fixture rows use 40 x 40 pictures. The effect points expected below, a picture's
    // position plus 20 each way, are the middle of such a picture and change with this size.
    for (const char* name : {"t/a", "t/hs", "t/pic"}) Picture(name, 40, 40);
  }

  // A clickable hotspot of a navigation code, at a place of its own.
  static SceneElement Hotspot(int32_t id, int32_t code) {
    // Every hotspot gets the same name, whatever its location, so what tells them apart is the
    // code and the id.
    SceneElement e = Row(id, kElemHotspot, "hs_palacehall1_ornament", code);
    e.picture = "t/hs";
    // Ids step by 60 pixels and the pictures are 40 wide, so neighbours leave a gap of 20 and a
    // click hits one hotspot only. Id 82 lands at x = 120, id 90 at 600 and id 91 at 660; an id
    // below 80 would fall off the left edge.
    e.pos = TPoint(60 * (id - 80), 300);
    return e;
  }
  // The code ties a picture to a puzzle or to a set, the group says which part it plays there: a
  // tablet stage, an ornament (0) or an opened way (-1).
  static SceneElement PictureRow(int32_t id, int32_t code, int32_t group, bool visible) {
    SceneElement e = Row(id, kElemPicture, "picture", code, visible);
    e.picture = "t/pic";
    e.group = group;
    // The place follows from the id, so an effect point shows which picture it was taken from: id
    // 86 is at (430, 136), id 87 at (435, 137).
    e.pos = TPoint(5 * id, 50 + id);
    return e;
  }
  // The item starts invisible, and the puzzle tests expect it to turn up only after the deciding
  // solve. Its place is clear of the hotspots' row at y = 300.
  static SceneElement HiddenItem(int32_t id, const char* name, int32_t code) {
    SceneElement e = Row(id, kElemItem, name, code, false);
    e.picture = "t/pic";
    e.pos = TPoint(500, 100);
    return e;
  }

  // The palace hall's first visit: three ornament hotspots, the tablet in
  // three stages (only the first shown) and the pearl.
  static std::vector<SceneElement> PalaceHallRows() {
    // The three tablet pictures share code 1101 with the pearl and differ only by group, 1 to 3,
    // which is the order in which they crumble.
    return {HiddenItem(85, "ph_pearl", 1101), PictureRow(86, 1101, 1, true), PictureRow(87, 1101, 2, false),
            PictureRow(88, 1101, 3, false),      Hotspot(89, 1004),         Hotspot(90, 1005),
            Hotspot(91, 1006)};
  }
  // The temple gate's third visit: four ornaments with their pictures (the
  // first two share an id), the gate open and the way piece.
  static std::vector<SceneElement> TempleGateRows() {
    // The open gate (86) carries code 1011 like the first ornament's picture, so a code alone does
    // not identify a picture here; group -1 against 0 does. The two pictures with id 88 share one
    // stored element state but are separate entities, each with its own hidden flag.
    return {Hotspot(82, 1011),         Hotspot(83, 1012),         Hotspot(84, 1013),
            Hotspot(85, 1014),         PictureRow(88, 1011, 0, true),  PictureRow(88, 1012, 0, true),
            PictureRow(90, 1013, 0, true),  PictureRow(91, 1014, 0, true),  PictureRow(86, 1011, -1, false),
            HiddenItem(87, "tg_waypiece", 76)};
  }
  // One hotspot and one puzzle: a single solve is enough to show the picture and the pearl.
  static std::vector<SceneElement> PortRows() {
    return {Hotspot(83, 1020), PictureRow(85, 1020, -1, false), HiddenItem(84, "pr_pearl", 1101)};
  }

  // The rows after one listed item, playing.
  C_PlayerProgress* Play(std::vector<SceneElement> rows = {}) {
    // The listed item goes in front of the given rows, so it is both row 0 and id 0 and Want({0})
    // fits whatever rows follow. The given rows must not use id 0 themselves.
    SceneElement a = Item(0, "a");
    a.picture = "t/a";
    rows.insert(rows.begin(), a);
    stages.SetElements(kWordStage, std::move(rows));
    C_PlayerProgress* progress = NewGame(kWordStage);
    progress->SetStartDialogPending(false);
    Want({0});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }

  // Returns the first match, or null if there is none. For the shared id 88 that is the picture
  // with code 1011; the second one is reached only by walking the list.
  template <class T>
  static T* ById(std::vector<T>& list, int32_t id) {
    for (T& e : list)
      if (e.GetId() == id) return &e;
    return nullptr;
  }
  // These three dereference the result of ById() unchecked, so the id must be among the rows the
  // test played.
  C_PictureEntity& PictureOf(int32_t id) { return *ById(scene->GetPictureEntities(), id); }
  C_PictureEntity& HotspotOf(int32_t id) { return *ById(scene->GetHotspotEntities(), id); }
  C_PictureEntity& ItemOf(int32_t id) { return *ById(scene->GetItemEntities(), id); }
  // A point 10 pixels inside the hotspot's top left corner: hotspot 90 at (600, 300) is clicked at
  // (610, 310).
  TPoint HotspotAt(int32_t id) {
    const TVec2 at = HotspotOf(id).GetPosition();
    return TPoint(static_cast<int32_t>(at.x) + 10, static_cast<int32_t>(at.y) + 10);
  }

  // What the scene asks to be played after a result: the effect's file, empty for none, and the
  // point where it goes.
  struct Update {
    std::string effect;
    TVec2 point;
  };
  // The scene answering the stored result code.
  Update After(int32_t result) {
    // Skips the board and stores the result as a closing board would. The effect and the point
    // start with values no answer contains, so an empty effect in a test means the scene cleared
    // it and did not just leave it alone. The call is expected to return true even for codes that
    // change nothing.
    GetPlayerProgress()->SetNavPuzzleCode(result);
    TString effect("effects/stale.lua");
    TVec2 point(-1, -1);
    EXPECT_TRUE(scene->UpdateSceneAfterNavPuzzle(effect, point));
    return {std::string(effect.View()), point};
  }
  // Asking also registers: the first question about a picture answers false and notes the name,
  // later ones answer true. The boards' tables can then name the same picture more than once while
  // SetUp() makes it once.
  bool IsRegistered(const std::string& picture) {
    for (const std::string& name : registered)
      if (name == picture) return true;
    registered.push_back(picture);
    return false;
  }
  // Finds the open board by window name, then checks its class before the cast, as a window with a
  // fitting name could be of another type. Returns null when no board is open, which is how the
  // tests see that one has closed.
  C_NavPuzzleScreen* Board() {
    for (const char* name : {"ng_palacehall", "ng_templegate", "ng_port"}) {
      TWindow* w = root->FindChild(name, -1);
      if (!w) continue;
      for (const void* id : {C_NG_PalacehallLogic::ClassId(), C_NG_TemplegateLogic::ClassId(), C_NG_PortLogic::ClassId()})
        if (w->IsKindOf(id)) return static_cast<C_NavPuzzleScreen*>(w);
    }
    return nullptr;
  }
  // A click on the open board's button of that code (1001 close, 1002
  // skip), then the frames it takes to close.
  void ClickBoardButton(int32_t code) {
    // A failed assertion leaves only this function, not the test that called it; the caller goes
    // on with its own checks.
    C_NavPuzzleScreen* board = Board();
    ASSERT_NE(board, nullptr);
    for (const C_MCGButtonEntity& button : board->GetButtons()) {
      if (button.GetCode() != code) continue;
      const TVec2 at = button.GetPosition();
      // The middle of a 40 x 40 button.
      ClickAt(TPoint(static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20));
      // The board is looked up anew each frame because it may be destroyed by then. For the same
      // reason the function returns right after: going on with the loop would read the buttons of
      // a board that is gone.
      for (int n = 0; n < 3 && Board(); ++n) Tick();
      return;
    }
    // Reached when the board has no button with this code; without the failure the test would go
    // on as if it had clicked.
    ADD_FAILURE() << "no button " << code;
  }

  std::vector<std::string> registered;

  // Every entity's hidden flag and every element state, to compare.
  std::map<std::string, int32_t> Snapshot() {
    // The running number n goes on across the three lists and is part of the key. With the id
    // alone, the temple gate's two pictures with id 88 would write to the same key, and a change
    // to the first would be lost.
    std::map<std::string, int32_t> seen;
    int n = 0;
    for (auto* list : {&scene->GetItemEntities(), &scene->GetPictureEntities(), &scene->GetHotspotEntities()})
      for (const C_PictureEntity& e : *list) {
        const std::string key = std::to_string(n) + ":" + std::to_string(e.GetId());
        seen[key + " hidden"] = e.IsHidden();
        seen[key + " disabled"] = e.IsDisabled();
        seen[key + " state"] = GetPlayerProgress()->GetElementState(e.GetId());
        ++n;
      }
    return seen;
  }
};

// Works on the result tables alone, without a scene. A code that is not one of the board's own
// still gets a solved result: the palace hall falls back to 1010 and the temple gate to 1019,
// their last ones, while the port gives the code back unchanged, so 1004 stays 1004 and -1 stays
// -1. The closed result depends on the board only.
TEST(NavPuzzleResults, EachBoardStoresItsSolvedAndClosedCodes) {
  const struct {
    const char* board;
    int32_t code, solved, closed;
  } cases[] = {
      {"palacehall", 1004, 1008, 1007}, {"palacehall", 1005, 1009, 1007}, {"palacehall", 1006, 1010, 1007},
      {"palacehall", 1011, 1010, 1007}, {"palacehall", -1, 1010, 1007},   {"templegate", 1011, 1016, 1015},
      {"templegate", 1012, 1017, 1015}, {"templegate", 1013, 1018, 1015}, {"templegate", 1014, 1019, 1015},
      {"templegate", 1004, 1019, 1015}, {"port", 1020, 1022, 1021},       {"port", 1004, 1004, 1021},
      {"port", -1, -1, 1021},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.code));
    const NavPuzzleBoard* board = FindNavBoard(c.board);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(NavPuzzleResult(*board, c.code, true), c.solved);
    EXPECT_EQ(NavPuzzleResult(*board, c.code, false), c.closed);
  }
  // The name has to match in full; the beginning of one finds nothing.
  EXPECT_EQ(FindNavBoard("palace"), nullptr);
  EXPECT_EQ(FindNavBoard(""), nullptr);
}

TEST_F(HONav, OpeningCodesOpenTheirBoardAndItStoresTheResult) {
  const struct {
    int32_t code;
    const char* script;
    int32_t solved, closed;
  } cases[] = {{1004, kPalaceHall, 1008, 1007}, {1005, kPalaceHall, 1009, 1007}, {1006, kPalaceHall, 1010, 1007},
               {1011, kTempleGate, 1016, 1015}, {1012, kTempleGate, 1017, 1015}, {1013, kTempleGate, 1018, 1015},
               {1014, kTempleGate, 1019, 1015}, {1020, kPort, 1022, 1021}};
  C_PlayerProgress* progress = Play();
  // An arbitrary mark, checked after each board to show that the navigation puzzles do not write
  // to it.
  progress->SetScenePuzzleIndex(4);
  for (const auto& c : cases) {
    for (int32_t button : {C_NavPuzzleScreen::kSkipCode, C_NavPuzzleScreen::kCloseCode}) {
      SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(button));
      // Launched directly instead of by a click, so one visit without any hotspots can run through
      // every code with both buttons.
      ASSERT_TRUE(scene->LaunchNavigationPuzzle(c.code));
      EXPECT_EQ(TopName(), c.script);
      EXPECT_EQ(progress->GetNavPuzzleCode(), c.code);
      ASSERT_NE(Board(), nullptr);
      Tick();
      // The board ignores these from scripts.
      for (const char* message : {"quit", "skip"}) Command(std::string("SendGameMessage('") + message + "')");
      Tick();
      ASSERT_NE(Board(), nullptr) << "still open";
      // The opening code stays stored until the board closes and replaces it with its result.
      EXPECT_EQ(progress->GetNavPuzzleCode(), c.code);
      ClickBoardButton(button);
      EXPECT_EQ(Board(), nullptr);
      EXPECT_EQ(progress->GetNavPuzzleCode(), button == C_NavPuzzleScreen::kSkipCode ? c.solved : c.closed);
      EXPECT_EQ(progress->GetScenePuzzleIndex(), 4) << "a navigation puzzle leaves the scene puzzle alone";
      // The launch itself leaves the state to its caller.
      scene->SetState(C_HOLogic::kStateNavPuzzleOpen);
      // The scene finds the board gone, goes through the stored result and is playing again within
      // five frames. These rows hold nothing for the result to change, so the next round starts
      // from the same scene.
      EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
      EXPECT_EQ(TopName(), "hogame");
    }
  }
}

// Covers result codes, which lie among the opening codes in number, and values outside both. The
// mark 4242 shows that a refused launch does not touch the stored code, not even to reset it.
TEST_F(HONav, OtherCodesOpenNothingAndChangeNothing) {
  C_PlayerProgress* progress = Play();
  for (int32_t code : {1007, 1008, 1010, 1015, 1016, 1019, 1021, 1022, 1003, 0, -1}) {
    SCOPED_TRACE(code);
    progress->SetNavPuzzleCode(4242);
    EXPECT_FALSE(scene->LaunchNavigationPuzzle(code));
    EXPECT_EQ(progress->GetNavPuzzleCode(), 4242);
    EXPECT_EQ(TopName(), "hogame");
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  }
}

// Missing, or failing after its window took the messages: the visit plays on
// with its own messages and no code stored.
TEST_F(HONav, APuzzleThatCannotOpenLeavesTheScenePlaying) {
  // The second script makes its window first and then raises an error, so the launch fails at a
  // point where there is already something to undo.
  const struct {
    const char* name;
    const char* script;  // null: missing
  } cases[] = {{"missing", nullptr},
               {"failing",
                "MakeDialog{ MCG_StandInWindow{ name = 'standinpuzzle', x = 0, y = 0, w = 800, h = 600, "
                "navigation = 'port' } } error('broken')"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.script) {
      data.Write(kPort, c.script);
    } else {
      // SetUp() has put the real port script there, so it must be removed for the missing case.
      std::filesystem::remove(data.Root() / kPort);
    }
    C_PlayerProgress* progress = Play({Hotspot(83, 1020)});
    ClickAt(HotspotAt(83));
    // After a failed launch the code is back at -1, so no later frame can take the opening code
    // 1020 for a result.
    EXPECT_EQ(progress->GetNavPuzzleCode(), -1);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    EXPECT_EQ(TopName(), "hogame");
    // A few more frames, in case something left behind by the failed launch shows its effect only
    // later.
    for (int n = 0; n < 5; ++n) Tick();
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone);
    EXPECT_TRUE(LogHas("navigation puzzle 1020 did not open"));
    Command("SendGameMessage('quit')");
    EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitQuit) << "the scene has its messages";
    // Closes this visit so that the next case starts its own from Play().
    scene->CloseScreens();
    Tick();
  }
}

// Three puzzles solved in any order crumble the tablet stage by stage; the
// third leaves the pearl.
TEST_F(HONav, PalaceHallSolvesCrumbleTheTabletAndTheThirdRevealsThePearl) {
  C_PlayerProgress* progress = Play(PalaceHallRows());
  // The hotspot follows from the result, the tablet stage from the number of solves so far. The
  // steps run out of order to keep the two apart: 1009 comes first and hides hotspot 90, yet it
  // removes the first stage, 86, and shows 87. In the last step -1 means that no stage follows.
  const struct {
    int32_t result, hotspot, removed, shown;
    const char* effect;
  } steps[] = {{1009, 90, 86, 87, kRockDust}, {1008, 89, 87, 88, kRockDust}, {1010, 91, 88, -1, kMahjongDust}};
  int solved = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.result);
    // Read before the update, from the stage about to be removed, as the dust belongs where that
    // one stood. For 86 at (430, 136) the point is (450, 156).
    const TVec2 at = PictureOf(s.removed).GetPosition();
    const Update u = After(s.result);
    ++solved;
    EXPECT_TRUE(HotspotOf(s.hotspot).IsHidden());
    EXPECT_EQ(progress->GetElementState(s.hotspot), kElemStateHotspotHidden);
    int open = 0;
    for (int32_t id : {89, 90, 91}) open += !HotspotOf(id).IsHidden();
    EXPECT_EQ(open, 3 - solved);
    EXPECT_TRUE(PictureOf(s.removed).IsHidden());
    EXPECT_EQ(progress->GetElementState(s.removed), kElemStateRemoved);
    if (s.shown != -1) {
      EXPECT_FALSE(PictureOf(s.shown).IsHidden());
      EXPECT_EQ(progress->GetElementState(s.shown), kElemStateShown);
    }
    EXPECT_EQ(u.effect, s.effect);
    EXPECT_EQ(u.point.x, at.x + 20);
    EXPECT_EQ(u.point.y, at.y + 20);
    EXPECT_EQ(ItemOf(85).IsHidden(), solved < 3) << "the pearl only after the third";
  }
  // Being visible is not enough: the pearl must also be enabled to be picked up.
  EXPECT_FALSE(ItemOf(85).IsDisabled());
  EXPECT_EQ(progress->GetElementState(85), kElemStateItemShown);
  for (int32_t id : {86, 87, 88}) EXPECT_TRUE(PictureOf(id).IsHidden()) << id;
}

// Each solve removes its ornament's picture; only the fourth opens the gate.
TEST_F(HONav, TempleGateOpensAtTheFourthSolve) {
  C_PlayerProgress* progress = Play(TempleGateRows());
  // Solved out of order, so that the gate is seen to depend on the number of solves and not on one
  // particular result.
  const struct {
    int32_t result, hotspot;
  } steps[] = {{1018, 84}, {1016, 82}, {1019, 85}, {1017, 83}};
  int solved = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.result);
    const Update u = After(s.result);
    ++solved;
    EXPECT_TRUE(HotspotOf(s.hotspot).IsHidden());
    EXPECT_EQ(progress->GetElementState(s.hotspot), kElemStateHotspotHidden);
    // An ornament's picture goes exactly when its own puzzle is solved.
    for (C_PictureEntity& picture : scene->GetPictureEntities())
      if (picture.GetGroup() == 0) {
        // Goes from a picture to its hotspot by code: 1011 belongs to hotspot 82, so 1013 gives
        // 84. The id would not do, as two of the pictures share one, and the group check before it
        // keeps out the gate, whose code is 1011 too.
        EXPECT_EQ(picture.IsHidden(), HotspotOf(picture.GetCode() - 1011 + 82).IsHidden()) << picture.GetCode();
      }
    const bool open = solved == 4;
    EXPECT_EQ(PictureOf(86).IsHidden(), !open);
    EXPECT_EQ(ItemOf(87).IsHidden(), !open);
    EXPECT_EQ(u.effect, open ? kWayOpen : "");
    if (open) {
      // A fixed point of the location, not taken from the gate's picture, whose middle would be
      // (450, 156) in these rows.
      EXPECT_EQ(u.point.x, 663);
      EXPECT_EQ(u.point.y, 130);
    }
  }
  EXPECT_EQ(progress->GetElementState(86), kElemStateShown);
  EXPECT_EQ(progress->GetElementState(87), kElemStateItemShown);
  EXPECT_FALSE(ItemOf(87).IsDisabled());
  // Id 88 stands for two pictures, so its one stored state covers both.
  for (int32_t id : {88, 90, 91}) EXPECT_EQ(progress->GetElementState(id), kElemStateRemoved) << id;
}

TEST_F(HONav, PortSolveOpensTheWallAndRevealsThePearl) {
  C_PlayerProgress* progress = Play(PortRows());
  const Update u = After(1022);
  EXPECT_TRUE(HotspotOf(83).IsHidden());
  EXPECT_EQ(progress->GetElementState(83), kElemStateHotspotHidden);
  EXPECT_FALSE(PictureOf(85).IsHidden());
  EXPECT_EQ(progress->GetElementState(85), kElemStateShown);
  EXPECT_FALSE(ItemOf(84).IsHidden());
  EXPECT_EQ(progress->GetElementState(84), kElemStateItemShown);
  EXPECT_EQ(u.effect, kWayOpen);
  // Fixed as well: the wall's picture is at (425, 135) in these rows.
  EXPECT_EQ(u.point.x, 90);
  EXPECT_EQ(u.point.y, 208);
}

// Closed unsolved, still the opening code, or no result: nothing changes and
// no effect plays, on all three locations' rows at once.
TEST_F(HONav, ClosedOrMissingResultsChangeNothing) {
  std::vector<SceneElement> rows = PalaceHallRows();
  for (SceneElement& row : TempleGateRows()) {
    // The three builders reuse ids such as 85, so each location is moved to a range of its own: 82
    // to 91 becomes 182 to 191 here, and the port's become 283 to 285. The codes stay, as the
    // results are matched against them.
    row.id += 100;
    rows.push_back(row);
  }
  for (SceneElement& row : PortRows()) {
    row.id += 200;
    rows.push_back(row);
  }
  Play(rows);
  const std::map<std::string, int32_t> before = Snapshot();
  // The three closed results, an opening code of each board, -1 for none, and 1023, one past the
  // highest result.
  for (int32_t result : {1007, 1015, 1021, 1004, 1011, 1020, -1, 1023}) {
    SCOPED_TRACE(result);
    const Update u = After(result);
    EXPECT_EQ(u.effect, "");
    // Compared with the state before the first result, so a change made by any of them would also
    // show in the rounds after it.
    EXPECT_EQ(Snapshot(), before);
  }
}

// The way a player meets it: the click opens the board, its skip button
// closes it as solved, and the scene changes, plays the effect and takes its
// messages back.
TEST_F(HONav, AClickedHotspotsSolvedPuzzleChangesTheSceneAndPlaysOn) {
  C_PlayerProgress* progress = Play(PalaceHallRows());
  ClickAt(HotspotAt(90));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateNavPuzzleOpen);
  EXPECT_EQ(TopName(), kPalaceHall);
  EXPECT_EQ(progress->GetNavPuzzleCode(), 1005);
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone) << "the puzzle has the messages while open";
  ASSERT_NE(Board(), nullptr);
  Tick();

  ClickBoardButton(C_NavPuzzleScreen::kSkipCode);
  EXPECT_EQ(progress->GetNavPuzzleCode(), 1009);
  // Stops at the state between the board and playing, where the rows have already changed and the
  // effect has been added.
  ASSERT_GT(TicksUntil(C_HOLogic::kStateAfterNavPuzzle, 5), 0);
  EXPECT_TRUE(PictureOf(86).IsHidden());
  EXPECT_FALSE(PictureOf(87).IsHidden());
  int effects = 0;
  for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren()) {
    auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite);
    // The effect root can hold other sprites and other effects, so only those playing the rock
    // dust file are counted.
    if (!fx || !(fx->GetEffectFile() == kRockDust)) continue;
    ++effects;
    // The removed picture is hidden but keeps its position, so the expected middle can still be
    // worked out from it.
    const TVec2 at = PictureOf(86).GetPosition() + TVec2(20, 20);
    // Row 2 of the transform holds the translation, that is, where the effect is drawn.
    EXPECT_EQ(fx->GetDrawParams().transform(2, 0), at.x);
    EXPECT_EQ(fx->GetDrawParams().transform(2, 1), at.y);
  }
  EXPECT_EQ(effects, 1);

  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  ClickAt(HotspotAt(90));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "its hotspot is gone";
  EXPECT_EQ(TopName(), "hogame");
  Command("SendGameMessage('quit')");
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitQuit) << "rebound to the scene";
}

// An ornament is drawn over the objects below it, so a click on it opens
// its board unless an object there can be found by it: one not on the list,
// or one found already, leaves the click to the ornament; a listed one still
// to find takes it first.
TEST_F(HONav, AnOrnamentOverAnObjectTakesTheClicksThatObjectCannotUse) {
  // Builds its rows itself instead of using Play(), since the objects have to lie exactly under
  // the hotspots: the x values 600 and 660 repeat what Hotspot() works out for ids 90 and 91.
  SceneElement listed = Item(0, "a");
  SceneElement unlisted = Item(1, "ph_flask");
  listed.picture = unlisted.picture = "t/a";
  listed.pos = TPoint(600, 300);  // under hotspot 90
  unlisted.pos = TPoint(660, 300);  // under hotspot 91
  stages.SetElements(kWordStage, {listed, unlisted, Hotspot(90, 1005), Hotspot(91, 1006)});
  C_PlayerProgress* progress = NewGame(kWordStage);
  progress->SetStartDialogPending(false);
  Want({0});
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // Confirms the set-up: if the flask were on the list, the next click would find it and the test
  // would show nothing about unlisted objects.
  ASSERT_EQ(ItemOf(1).GetValue(), -1) << "the flask is not on the list";
  // Brings the scene back to playing before the next click, which would otherwise meet the open
  // board.
  const auto closeBoard = [&] {
    ClickBoardButton(C_NavPuzzleScreen::kCloseCode);
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 10), 0);
  };

  ClickAt(HotspotAt(91));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateNavPuzzleOpen) << "the flask under it takes no click";
  EXPECT_EQ(progress->GetNavPuzzleCode(), 1006);
  ASSERT_NE(Board(), nullptr);
  Tick();
  closeBoard();

  ClickAt(HotspotAt(90));
  EXPECT_TRUE(ItemOf(0).IsDisabled()) << "the listed object under it is found first";
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  // The same point as before: the found item is disabled by now, so the click passes on to the
  // ornament.
  ClickAt(HotspotAt(90));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateNavPuzzleOpen) << "once found, the ornament takes the click";
  EXPECT_EQ(progress->GetNavPuzzleCode(), 1005);
}

}  // namespace
