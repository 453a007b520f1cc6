// The screens the map and the main menu open over themselves, from the build's
// data folder and their scripts, headless on the offscreen device: the
// encyclopedia as an open book, the jewellery case and the credits. Each is
// drawn over the location map and again over nothing: the two pictures match
// when the screen hides what lies below it; the one over the map is compared
// with an expected picture. The encyclopedia's book names are clicked through
// the window manager as a player clicks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/widgets/button.h"
#include "core/widgets/text.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/shell/screens/chooseplayer.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/screens/customtextedit.h"
#include "game/shell/screens/encyclopedia.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"
#include "support/joined.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kClear = 0xFF000000;
constexpr int kIdle = 5;
// The map of the cave's step, with its room and its continue button.
constexpr int kCaveMap = 3;

bool Overlap(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class ShellScreenShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    stack.manager->RegisterWindowType("SelectionMapWindow", C_SelectionMap::Create);
    stack.manager->RegisterWindowType("EncyclopediaWindow", C_Encyclopedia::Create);
    stack.manager->RegisterWindowType("MenuRewardWindow", C_RewardLogic::Create);
    stack.manager->RegisterWindowType("MenuCreditsWindow", C_Credits::Create);
    progress = CreatePlayerProgress();
  }
  void TearDown() override {
    stack.Stop();
    DeletePlayerProgress();
  }

  // Waits for a screen's fade-in; false when it does not end.
  bool FadeIn(C_General* screen) {
    stack.DrainLoader();
    for (int n = 0; n < 200 && screen->GetState() != kIdle; ++n)
      if (!stack.Frame(kFrameMs, kClear)) return false;
    return screen->GetState() == kIdle;
  }

  // The map of the cave's step, faded in.
  void OpenMap() {
    progress->SetCurrentStageIndex(kCaveMap);
    ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/selectionmap.lua')")) << stack.ReadLog();
    auto* map = dynamic_cast<C_SelectionMap*>(stack.root->FindChild("selectionmapwindow", -1));
    ASSERT_NE(map, nullptr) << stack.ReadLog();
    ASSERT_TRUE(FadeIn(map));
  }

  // The screen its script makes, opened with DoModal as the map opens it,
  // and faded in.
  template <class Screen>
  Screen* Open(const std::string& script, const char* window) {
    EXPECT_TRUE(stack.script->DoLuaString(TString("DoModal('scripts/" + script + "')"))) << stack.ReadLog();
    Screen* screen = dynamic_cast<Screen*>(stack.root->FindChild(window, -1));
    EXPECT_NE(screen, nullptr) << stack.ReadLog();
    if (!screen) return nullptr;
    EXPECT_TRUE(FadeIn(screen));
    return screen;
  }

  Screenshot Shot() {
    EXPECT_TRUE(stack.Frame(kFrameMs, kClear));
    EXPECT_TRUE(stack.device->Present() == sys::kDeviceOk);
    return CaptureBackBuffer(*stack.device, kWidth, kHeight);
  }

  // The screen over the map and alone, each brought to the same moment by
  // prepare; the shot over the map, once both match.
  template <class Screen, class Prepare>
  Screenshot ShotOverTheMap(const std::string& script, const char* window, Prepare prepare) {
    OpenMap();
    Screen* screen = Open<Screen>(script, window);
    if (!screen) return {};
    prepare(screen);
    const Screenshot overMap = Shot();
    stack.CloseScreens();
    screen = Open<Screen>(script, window);
    if (!screen) return {};
    prepare(screen);
    EXPECT_TRUE(MatchesShot(overMap, Shot(), {16, 0})) << "the map below shows through";
    return overMap;
  }

  ::testing::AssertionResult Matches(const Screenshot& shot, const std::string& name) {
    EXPECT_TRUE(TextsRead(shot, *stack.manager->GetRoot())) << name;
    const Screenshot half = Shrink(shot, 2);
    return MatchesExpected(half, Joined({QZ_TEST_SOURCE_DIR "/expected/", name, ".png"}),
                           {16, half.width * half.height / 200});
  }

  TWindow* Control(const char* name) { return stack.root->FindChild(name, -1); }
  bool Shown(const char* name) {
    TWindow* window = Control(name);
    return window && window->HasFlags(TWindow::kVisible);
  }

  GameStack stack;
  C_PlayerProgress* progress = nullptr;
};

TEST_F(ShellScreenShot, TheEncyclopediaIsAnOpenBookWithEachPictureBesideItsText) {
  const Screenshot shot = ShotOverTheMap<C_Encyclopedia>("encyclopedia.lua", "encyclopediawindow", [](auto*) {});
  auto* encyclopedia = dynamic_cast<C_Encyclopedia*>(stack.root->FindChild("encyclopediawindow", -1));
  ASSERT_NE(encyclopedia, nullptr);

  // The gods' first double page: both entries' names and texts are shown,
  // and none of them lies under a picture.
  const C_EncyclopediaPages& pages = encyclopedia->GetPages();
  std::vector<TRect> pictures;
  for (int row = 0; row < static_cast<int>(std::size(gEncyclopediaEntries)); ++row) {
    const C_PictureEntity& picture = pages.GetPicture(row);
    if (picture.IsHidden() || !picture.GetPicture()) continue;
    const TPoint at(static_cast<int32_t>(picture.GetPosition().x), static_cast<int32_t>(picture.GetPosition().y));
    pictures.push_back(TRect(at.x, at.y, at.x + picture.GetPictureWidth(), at.y + picture.GetPictureHeight()));
  }
  ASSERT_EQ(pictures.size(), 2u);
  for (const char* text : {"txt1", "txtlabel1", "txt2", "txtlabel2"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(Shown(text));
    const TRect place = Control(text)->GetScreenRect();
    for (const TRect& picture : pictures) EXPECT_FALSE(Overlap(place, picture));
  }
  EXPECT_TRUE(Matches(shot, "encyclopedia_gods"));
}

TEST_F(ShellScreenShot, TheBookNamesAreTheControlsThatOpenTheirBooks) {
  auto* encyclopedia = Open<C_Encyclopedia>("encyclopedia.lua", "encyclopediawindow");
  ASSERT_NE(encyclopedia, nullptr);
  const struct {
    const char* name;
    int32_t book;
  } cases[] = {{"creaturestxt", 3}, {"secretstxt", 1}, {"godstxt", 2}, {"godstxt", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Shown(c.name));
    // The middle of the name as it is drawn.
    const TRect name = Control(c.name)->GetScreenRect();
    stack.ClickAt(TPoint((name.left + name.right) / 2, (name.top + name.bottom) / 2));
    ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
    EXPECT_EQ(encyclopedia->GetPages().GetOpenBook(), c.book);
    EXPECT_EQ(encyclopedia->GetPages().GetCurrentPage(), 0);
    // The open book's tab shows chosen, the others not, also after a second
    // click on the open book.
    for (const auto& [tab, book] : {std::pair{"pagesecrets", 1}, std::pair{"pagegods", 2}, std::pair{"pagecreatures", 3}})
      EXPECT_EQ(static_cast<TButton*>(Control(tab))->GetToggleState(), book == c.book) << tab;
  }
}

TEST_F(ShellScreenShot, AnEmptyJewelleryCaseSaysSoUnderItsOwnTitle) {
  const Screenshot shot = ShotOverTheMap<C_RewardLogic>("menu_reward.lua", "menurewardwindow", [](auto*) {});
  EXPECT_TRUE(Shown("mrempty"));
  EXPECT_TRUE(Matches(shot, "jewellery_empty"));
}

TEST_F(ShellScreenShot, EarnedJewelleryLiesInTheCaseClearOfTheTitle) {
  TString text, head;
  for (int gem = 0; gem < 36; ++gem) progress->AddGem(-1);
  while (progress->TakeNextReward(text, head)) {
  }
  ASSERT_EQ(progress->GetRewardCount(), 3);
  // The ring's dialog, as the mouse rests on it.
  const Screenshot shot = ShotOverTheMap<C_RewardLogic>("menu_reward.lua", "menurewardwindow", [&](C_RewardLogic* reward) {
    const C_ButtonEntity& ring = reward->GetPieces()[0];
    stack.Pointer(kEventMouseMove, TPoint(static_cast<int32_t>(ring.GetPosition().x) + ring.GetPictureWidth() / 2,
                                          static_cast<int32_t>(ring.GetPosition().y) + ring.GetPictureHeight() / 2));
  });
  ASSERT_TRUE(Shown("mrdialog"));
  EXPECT_FALSE(Shown("mrempty"));
  // Every piece, shown or not, lies clear of the title.
  auto* reward = dynamic_cast<C_RewardLogic*>(stack.root->FindChild("menurewardwindow", -1));
  ASSERT_NE(reward, nullptr);
  const TRect title = Control("mrtitlebar")->GetScreenRect();
  for (const C_ButtonEntity& piece : reward->GetPieces()) {
    const TPoint at(static_cast<int32_t>(piece.GetPosition().x), static_cast<int32_t>(piece.GetPosition().y));
    EXPECT_FALSE(Overlap(title, TRect(at.x, at.y, at.x + piece.GetPictureWidth(), at.y + piece.GetPictureHeight())))
        << piece.GetId();
  }
  EXPECT_TRUE(Matches(shot, "jewellery_three"));
}

TEST_F(ShellScreenShot, TheCreditsShowOnABackdropOfTheirOwn) {
  // The first line at its full size.
  const Screenshot shot = ShotOverTheMap<C_Credits>("credits.lua", "menucreditswindow", [&](C_Credits* credits) {
    for (int n = 0; n < 100 && credits->GetTicker().GetPhase() != C_CreditsTicker::kHolding; ++n)
      ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
    ASSERT_EQ(credits->GetTicker().GetPhase(), C_CreditsTicker::kHolding);
  });
  EXPECT_TRUE(Matches(shot, "credits"));
}

// The main menu on the game's own backdrop, greeting a player: it comes out
// of the dark, the welcome, the name and the buttons' labels all read at
// 4.5:1, and its decorations are pictures (a sun, waves on its sea, a
// butterfly, eyes), not their names or numbered squares.
TEST_F(ShellScreenShot, TheMainMenuGreetsThePlayerInTextsThatRead) {
  stack.manager->RegisterWindowType("MainMenuWindow", TMainMenu::Create);
  C_UserSettings* settings = GetUserSettings();
  ASSERT_NE(settings, nullptr);
  settings->CreateNewUser("Ann");
  stack.platform->GetRandom().Seed(20261216);
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mainmenu.lua')")) << stack.ReadLog();
  // The sun's sparks the same each run: their generator is made afresh with
  // the menu's first effect.
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  auto* menu = dynamic_cast<TMainMenu*>(Control("mainmenuwindow"));
  ASSERT_NE(menu, nullptr) << stack.ReadLog();
  stack.DrainLoader();
  // It comes out of the dark: its first frame is its near-black cover.
  const Screenshot first = Shot();
  int dark = 0;
  for (const uint32_t p : first.pixels) dark += ((p >> 16) & 0xFF) <= 24 && ((p >> 8) & 0xFF) <= 24 && (p & 0xFF) <= 24;
  EXPECT_GT(dark, static_cast<int>(first.pixels.size() * 95 / 100)) << "the menu's first frame is dark";
  int frames = 1;
  for (; frames < 200 && menu->GetState() != TMainMenu::kStateIdle; ++frames) ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
  ASSERT_EQ(menu->GetState(), TMainMenu::kStateIdle);
  // The shot at the same clock time each run, whatever frame the fade ended on.
  ASSERT_LT(frames, 200);
  for (; frames < 200; ++frames) ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
  EXPECT_TRUE(Matches(Shot(), "mainmenu_data"));
}

// The players' screen with three players, the second one chosen: one title
// at the top (the backdrop says nothing of its own), and the chosen line in
// a colour of its own beside the others, not a shade of theirs.
TEST_F(ShellScreenShot, ThePlayersScreenHasOneTitleAndShowsTheChosenPlayerInAColourOfItsOwn) {
  stack.manager->RegisterWindowType("ChoosePlayerWindow", TChoosePlayer::Create);
  stack.manager->RegisterWindowType("TextEdit", TCustomTextEdit::Create);
  C_UserSettings* settings = GetUserSettings();
  ASSERT_NE(settings, nullptr);
  for (const char* name : {"Ann", "Ben", "Cy"}) settings->CreateNewUser(name);
  settings->SetCurrentUser(1);
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/profiles.lua')")) << stack.ReadLog();
  stack.DrainLoader();
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
  const Screenshot shot = Shot();
  // A line's colour beside its name (the lines lie at x 40, 62 apart from y 80).
  const auto line = [&](int i) { return shot.At(48, 80 + 62 * i + 25); };
  // The strongest channel of a colour: 0 blue, 1 green, 2 red.
  const auto strongest = [](uint32_t c) {
    const int b = c & 0xFF, g = (c >> 8) & 0xFF, r = (c >> 16) & 0xFF;
    return b >= g && b >= r ? 0 : g >= r ? 1 : 2;
  };
  EXPECT_EQ(line(0), line(2)) << "the others alike";
  EXPECT_NE(strongest(line(1)), strongest(line(0))) << std::hex << line(1) << " against " << line(0);
  EXPECT_TRUE(Matches(shot, "players"));
}

// The opening comic while its first speaker talks: their portrait shows a
// face where the window stands, not nothing.
TEST_F(ShellScreenShot, ACutScenesSpeakerShowsTheirFaceWhileTheyTalk) {
  stack.manager->RegisterWindowType("ComicStripWindow", C_CSLogic::Create);
  progress->SetCurrentStageIndex(1);  // "cs_001"
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/comicstrip.lua')")) << stack.ReadLog();
  auto* comic = dynamic_cast<C_CSLogic*>(Control("comicstripwindow"));
  ASSERT_NE(comic, nullptr) << stack.ReadLog();
  ASSERT_TRUE(FadeIn(comic));
  auto speaker = [&]() -> TWindow* {
    for (const CutScenePortrait& portrait : gCutScenePortraits)
      if (Shown(portrait.name)) return Control(portrait.name);
    return nullptr;
  };
  for (int n = 0; n < 3000 && !speaker(); ++n) ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
  TWindow* portrait = speaker();
  ASSERT_NE(portrait, nullptr) << "someone speaks";
  stack.DrainLoader();
  const Screenshot with = Shot();
  portrait->RemoveFlags(TWindow::kVisible);
  ASSERT_TRUE(stack.Draw(kClear));
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot without = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  const TRect box = portrait->GetScreenRect();
  int face = 0;
  for (int y = std::max(box.top, 0); y < std::min<int>(box.bottom, kHeight); ++y)
    for (int x = std::max(box.left, 0); x < std::min<int>(box.right, kWidth); ++x) face += with.At(x, y) != without.At(x, y);
  EXPECT_GT(face, box.GetWidth() * box.GetHeight() / 2) << portrait->GetName().CStr() << " shows its picture";
}

// The opening comic at its first subtitle: the words stand in the middle of
// the screen's width, under the picture and clear of the speaker's portrait
// at the left. Found as what the subtitle adds to the frame.
TEST_F(ShellScreenShot, ACutScenesSubtitleStandsInTheMiddleOfTheScreen) {
  stack.manager->RegisterWindowType("ComicStripWindow", C_CSLogic::Create);
  progress->SetCurrentStageIndex(1);  // "cs_001"
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/comicstrip.lua')")) << stack.ReadLog();
  auto* comic = dynamic_cast<C_CSLogic*>(Control("comicstripwindow"));
  ASSERT_NE(comic, nullptr) << stack.ReadLog();
  ASSERT_TRUE(FadeIn(comic));
  auto* subtitle = dynamic_cast<TText*>(Control("cs_text"));
  ASSERT_NE(subtitle, nullptr);
  for (int n = 0; n < 600 && subtitle->GetLabel().IsEmpty(); ++n) ASSERT_TRUE(stack.Frame(kFrameMs, kClear));
  ASSERT_FALSE(subtitle->GetLabel().IsEmpty());
  stack.DrainLoader();
  const Screenshot with = Shot();
  const TString text = subtitle->GetLabel();
  subtitle->SetLabel(TString());
  ASSERT_TRUE(stack.Draw(kClear));
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot without = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  subtitle->SetLabel(text);
  int left = kWidth, right = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (with.At(x, y) != without.At(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, left) << "the subtitle is drawn";
  EXPECT_NEAR((left + right) / 2, kWidth / 2, 8) << left << " to " << right;
  EXPECT_TRUE(Matches(with, "cutscene_subtitle"));
}

}  // namespace
