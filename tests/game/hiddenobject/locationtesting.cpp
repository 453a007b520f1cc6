/*
 * Plays a hidden-object visit on a running game stack by sending clicks and advancing frames, then
 * reads the outcome back from the scene and the player's progress. A game has to be created first;
 * opening the visit then stores the live scene in `scene`, which several helpers dereference
 * without a check. Finding, pressing and using click a point supplied by HOBot and then settle,
 * which runs frames in groups and answers whatever dialog is on top between them. Frames reads the
 * scene again when it ends, so the pointer turns null once the visit has closed.
 */
#include "locationtesting.h"

#include <algorithm>

#include "core/script/windowscript.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "puzzles/findpuzzle.h"
#include "puzzles/puzzlebot.h"
#include "system/gfx/device.h"

namespace {

// Uses the screen rectangle because the result goes straight to ClickAt or a puzzle-free dialog
// click, not to the window itself.
TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

// A failed start returns before the window types are registered; the test body is then skipped by
// the test framework, but TearDown still runs and must cope with a half-built stack.
void LocationTest::SetUp() {
  stack = std::make_unique<GameStack>();
  GameStackOptions options;
  options.dataFolder = QZ_BUILD_DATA;
  // The folder outlives a TearDown and SetUp pair, because `profiles` belongs to the fixture. A
  // test that wants a second new player in the same body must remove it in between.
  options.userFolder = (profiles.Path() / "user").string();
  ASSERT_TRUE(stack->Start(options)) << stack->GetError();
  // The screens a visit opens on top (close-ups, boards, puzzles, dialogs),
  // and the game window's answer that the stage has its tables.
  RegisterGameWindowTypes();
}

void LocationTest::TearDown() {
  scene = nullptr;
  // Held frames show the pixels their textures had: the loader fills only
  // textures no draw has read yet.
  if (stack && stack->device) {
    // Read while the device still exists, so this has to stay ahead of the shutdown and the reset
    // below.
    EXPECT_EQ(stack->device->LoaderWritesOfDrawnTextures(), 0u);
  }
  // The game is shut down while the stack is still there; the stack is released only afterwards.
  if (stack) GameShutdown();
  stack.reset();
}

// The assertions here return from this helper only, so a caller carries on after a failure unless
// it checks for one itself.
void LocationTest::NewGameAt(int stage, const std::vector<int32_t>& carried) {
  GetUserSettings()->CreateNewUser("Tester");
  // The new user must be the first one, which holds only when the user folder starts without
  // profiles.
  ASSERT_EQ(GetUserSettings()->GetCurrentUser(), 0);
  C_PlayerProgress* progress = CreatePlayerProgress();
  ASSERT_NE(progress, nullptr);
  progress->SetCurrentStageIndex(stage);
  for (int32_t item : carried) progress->GetInventory().AddItem(item);
}

TWindow* LocationTest::Top() const {
  TWindowManager* manager = TWindowManager::Instance();
  return manager ? manager->GetTopModal() : nullptr;
}

// `scene` is set only when the visit reaches the playing state, so a visit that opened but never
// started leaves it null, just like a script that failed.
C_HOLogic* LocationTest::OpenVisit() {
  scene = nullptr;
  if (!stack->script->DoLuaString("dofile('scripts/hogame.lua')")) return nullptr;
  C_HOLogic* opened = GetHOLogic();
  if (!opened) return nullptr;
  stack->DrainLoader();
  // The wait is bounded: 1000 frames at the default 16 ms are 16 seconds of game time.
  for (int n = 0; n < 1000 && opened->GetState() != C_HOLogic::kStatePlaying; ++n) {
    // Acts on frames 0, 20, 40 and so on, leaving frames between clicks for a window to react
    // before it is looked up again.
    if (n % kFramesPerAction == 0) {
      TWindow* top = Top();
      // The tutorial offer is looked for first and declined; the start dialog's button is clicked
      // only when that offer is absent.
      if (TWindow* no = top ? top->FindChild("tutorialno", -1) : nullptr) {
        stack->ClickAt(Middle(*no));
      } else if (TWindow* ok = top ? top->FindChild("ingamedialogok", -1) : nullptr) {
        stack->ClickAt(Middle(*ok));
      }
    }
    stack->Frame(frameMs, 0xFF000000);
  }
  if (opened->GetState() == C_HOLogic::kStatePlaying) scene = opened;
  return scene;
}

C_HOLogic* LocationTest::Reenter() {
  TWindow* top = Top();
  TWindow* map = top ? top->FindChild("ho_map", -1) : nullptr;
  if (!map) return nullptr;
  stack->ClickAt(Middle(*map));
  // The click only starts the departure, so frames run until the scene is gone, 300 at the most.
  // Opening the visit before that would find the old scene.
  for (int n = 0; n < 300 && GetHOLogic(); ++n) stack->Frame(frameMs, 0xFF000000);
  scene = nullptr;
  if (GetHOLogic()) return nullptr;
  return OpenVisit();
}

// Gives false without clicking when the top window has no map button, for example while a dialog
// covers the strip. After the click `scene` is null even if the visit failed to close in time, so
// test the result.
bool LocationTest::LeaveByMap() {
  TWindow* top = Top();
  TWindow* map = top ? top->FindChild("ho_map", -1) : nullptr;
  if (!map) return false;
  stack->ClickAt(Middle(*map));
  for (int n = 0; n < 300 && GetHOLogic(); ++n) stack->Frame(frameMs, 0xFF000000);
  scene = nullptr;
  return !GetHOLogic();
}

// Answers at most one thing per 20 frames, starting before the first frame: Frames(45) acts at 0,
// 20 and 40. The tests run in order and the first match wins, so stacked windows are dealt with
// one after another.
void LocationTest::Frames(int count) {
  const PuzzlePointer pointer{[this](const TPoint& at) { stack->Pointer(kEventMouseDown, at); },
                              [this](const TPoint& at) { stack->Pointer(kEventMouseMove, at); },
                              [this](const TPoint& at) { stack->Pointer(kEventMouseUp, at); }};
  for (int n = 0; n < count; ++n) {
    if (n % kFramesPerAction == 0) {
      TWindow* top = Top();
      auto child = [top](const char* name) { return top ? top->FindChild(name, -1) : nullptr; };
      if (TWindow* ok = child("ingamedialogok")) {
        stack->ClickAt(Middle(*ok));
      } else if (TWindow* ok = child("hotspotdialogok")) {
        stack->ClickAt(Middle(*ok));
      } else if (TWindow* ok = child("windialogok")) {
        stack->ClickAt(Middle(*ok));
      } else if (child("eyewindow")) {
        // The close-up is clicked at a fixed point, the middle of an 800 by 600 screen.
        stack->ClickAt(TPoint(400, 300));
      } else if (TWindow* close = child("mghelpdialog") ? child("close") : nullptr) {
        // "close" here and "ok" below are general names, so each is looked up only once its own
        // dialog has been recognised.
        stack->ClickAt(Middle(*close));
      } else if (TWindow* ok = child("okdialog") ? child("ok") : nullptr) {
        stack->ClickAt(Middle(*ok));
      } else if (C_PuzzleFrame* puzzle = FindPuzzleIn(top)) {
        // Makes one step of the solution; later rounds of this loop continue it.
        PuzzleBotStep(*puzzle, pointer);
      }
    }
    stack->Frame(frameMs, 0xFF000000);
  }
  // A dialog answered above may have ended the visit, so the pointer is taken afresh, and callers
  // must expect null.
  scene = GetHOLogic();
}

// The limit counts frames, not checks: 3000 allows 150 rounds of 20. Frames run before the first
// check, so a click made just before has begun to take effect.
bool LocationTest::Settle(int limit) {
  for (int n = 0; n < limit; n += kFramesPerAction) {
    Frames(kFramesPerAction);
    if (!scene) return false;
    // Accepts no top window, the scene's own parent, or a window holding the game window; with
    // anything else on top it goes on to the next round, where Frames may answer it.
    if (Top() != scene->GetParent() && Top() != nullptr && !Top()->FindChild("hogamewindow", -1)) continue;
    if (scene->GetState() != C_HOLogic::kStatePlaying || HOBot::IsItemFlying()) continue;
    bool fading = false;
    // Only visible items and hotspots count as fading; a hidden entity with a leftover alpha speed
    // does not hold up the wait.
    for (auto* list : {&scene->GetItemEntities(), &scene->GetHotspotEntities()})
      for (const C_PictureEntity& entity : *list) fading = fading || (!entity.IsHidden() && entity.GetAlphaSpeed() != 0);
    if (!fading) return true;
  }
  return false;
}

// True means that a point was clicked and the scene settled, not that the item was found. Callers
// check the state, the bar or the remaining count for that.
bool LocationTest::Find(int32_t id) {
  if (!scene) return false;
  std::vector<C_PictureEntity>& items = scene->GetItemEntities();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].GetId() != id) continue;
    TPoint at;
    // The bot wants the position in the list, not the element id, hence the search by id first.
    if (!HOBot::PointOf(*scene, static_cast<int32_t>(i), at)) return false;
    stack->ClickAt(at);
    return Settle();
  }
  return false;
}

bool LocationTest::Press(int32_t id) {
  if (!scene) return false;
  std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
  for (size_t i = 0; i < hotspots.size(); ++i) {
    if (hotspots[i].GetId() != id) continue;
    TPoint at;
    if (!HOBot::HotspotPointOf(*scene, static_cast<int32_t>(i), at)) return false;
    stack->ClickAt(at);
    return Settle();
  }
  return false;
}

// Refuses early when nothing shown takes the item. Otherwise the bot gets a step every 20 frames,
// up to 100 tries, and success requires that the item has left the bar.
bool LocationTest::Use(int32_t item) {
  if (!scene || !Carried(item) || HOBot::HotspotFor(*scene, item) == -1) return false;
  for (int frame = 0; frame < 2000 && Carried(item); ++frame) {
    // No step is made while a reaction runs or an item flies; those frames simply pass. A step
    // that reports false ends the attempt.
    if (frame % kFramesPerAction == 0 && scene->GetState() == C_HOLogic::kStatePlaying && !HOBot::IsItemFlying() &&
        !bot.UseStep(*scene, item))
      break;
    stack->Frame(frameMs, 0xFF000000);
  }
  return !Carried(item) && Settle();
}

// Needs an open scene. The bot steps on every second frame, so a click has a frame to work before
// the next one.
bool LocationTest::Hold(int32_t item) {
  for (int frame = 0; frame < 600 && Bar().GetHeldItem() != item; ++frame) {
    if (frame % 2 == 0 && !bot.HoldStep(*scene, item)) return false;
    stack->Frame(frameMs, 0xFF000000);
  }
  return Bar().GetHeldItem() == item;
}

void LocationTest::ReleaseOver(int32_t hotspotRow, int frames) {
  TPoint at;
  const int32_t index = HotspotIndex(hotspotRow);
  // The -1 test comes first, so the bot is never asked about a row that is not in the list.
  if (index == -1 || !HOBot::HotspotPointOf(*scene, index, at)) {
    ADD_FAILURE() << "no point of hotspot " << hotspotRow;
    return;
  }
  stack->ClickAt(at);
  for (int n = 0; n < frames; ++n) stack->Frame(frameMs, 0xFF000000);
}

bool LocationTest::UseAtOnce(int32_t item) {
  for (int frame = 0; frame < 200 && Carried(item); ++frame) {
    // Tries again on each frame that allows it, where Use waits 20 frames between steps.
    if (scene->GetState() == C_HOLogic::kStatePlaying && !HOBot::IsItemFlying() && !bot.UseStep(*scene, item))
      return false;
    stack->Frame(frameMs, 0xFF000000);
  }
  return !Carried(item);
}

bool LocationTest::PlayToWin(std::string& why) {
  int idle = 0;
  for (int round = 0; round < 2000 && GetHOLogic(); ++round) {
    scene = GetHOLogic();
    // The bot acts only when the game window is on top, the scene plays, no finish is pending and
    // nothing flies; otherwise the round just runs frames.
    const bool ready = Top() && Top()->FindChild("hogamewindow", -1) && scene->GetState() == C_HOLogic::kStatePlaying &&
                       !scene->IsFinishPending() && !HOBot::IsItemFlying();
    const bool acted = ready && bot.PlayStep(*scene);
    // Counts ready rounds in a row in which the bot found nothing to do. A round that is not ready
    // resets it, so long animations are not taken for a dead end; the 51st idle round gives up.
    idle = ready && !acted ? idle + 1 : 0;
    if (idle > 50) break;
    Frames(kFramesPerAction);
  }
  scene = GetHOLogic();
  // Winning means the scene has closed and the bot recorded no failure; running out of rounds is
  // reported like being stuck.
  if (!scene && bot.failures.empty()) return true;
  why = Describe();
  for (const std::string& failure : bot.failures) why += "; " + failure;
  return false;
}

// Asks for the current scene itself instead of using `scene`, so it also works after the visit has
// closed or failed to open.
std::string LocationTest::Describe() const {
  C_PlayerProgress* progress = GetPlayerProgress();
  std::string text = "stage " + std::to_string(progress ? progress->GetCurrentStageIndex() : -1);
  C_HOLogic* shown = GetHOLogic();
  if (!shown) return text + ", no visit";
  text += ", state " + std::to_string(shown->GetState()) + ", open entries:";
  for (const FindListEntry& entry : shown->GetFindList())
    if (entry.remaining > 0) text += " " + std::string(entry.name.View()) + "(" + std::to_string(entry.remaining) + ")";
  text += ", shown hotspots:";
  for (const C_PictureEntity& hotspot : shown->GetHotspotEntities())
    if (!hotspot.IsHidden()) text += " " + std::to_string(hotspot.GetId()) + "(code " + std::to_string(hotspot.GetCode()) + ")";
  text += ", carried:";
  if (progress)
    for (int32_t item : progress->GetInventory().GetCarried()) text += " " + std::to_string(item);
  return text;
}

int32_t LocationTest::State(int32_t id) const {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetElementState(id) : -1;
}

C_Inventory& LocationTest::Bar() const { return GetPlayerProgress()->GetInventory(); }

int32_t LocationTest::Remaining(const char* findId) const {
  for (const FindListEntry& entry : scene->GetFindList())
    if (entry.name.View() == findId) return entry.remaining;
  return -1;
}

int32_t LocationTest::HotspotIndex(int32_t row) const {
  const std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
  for (size_t i = 0; i < hotspots.size(); ++i)
    if (hotspots[i].GetId() == row) return static_cast<int32_t>(i);
  return -1;
}

std::vector<std::shared_ptr<TFxSprite>> LocationTest::Effects(const char* file) const {
  std::vector<std::shared_ptr<TFxSprite>> found;
  for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren())
    if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite); fx && fx->GetEffectFile() == file) found.push_back(fx);
  return found;
}

std::vector<TVec2> LocationTest::StartedSince(const char* file,
                                              const std::vector<std::shared_ptr<TFxSprite>>& before) const {
  std::vector<TVec2> at;
  // Compares by pointer. Because `before` shares ownership of the old effects, none of their
  // addresses can be reused by a new one.
  for (const std::shared_ptr<TFxSprite>& fx : Effects(file))
    if (std::find(before.begin(), before.end(), fx) == before.end())
      at.emplace_back(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1));
  return at;
}

// Zero also covers missing assets, a missing manager or a sound that was not obtained, so it
// cannot tell silence from a wrong id.
size_t LocationTest::Playing(const char* soundId) const {
  C_GameAssets* assets = GetGameAssets();
  TSoundManager* manager = GetSoundManager();
  std::shared_ptr<TSound> sound = assets ? assets->GetSound(C_GameAssets::EffectName(soundId)) : nullptr;
  return sound && manager ? manager->GetInstanceCount(sound) : 0;
}

bool LocationTest::Carried(int32_t item) const {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress && progress->GetInventory().IsCarried(item);
}

const C_Entity* LocationTest::Entity(int32_t id) const {
  C_HOLogic* shown = GetHOLogic();
  if (!shown) return nullptr;
  // The first match wins. The animated entities have another type and so need their own loop
  // below.
  for (auto* list : {&shown->GetPictureEntities(), &shown->GetItemEntities(), &shown->GetHotspotEntities(),
                     &shown->GetOverlayEntities(), &shown->GetFlameEntities(), &shown->GetEffectEntities()})
    for (const C_PictureEntity& entity : *list)
      if (entity.GetId() == id) return &entity;
  for (const C_StaticAnimEntity& entity : shown->GetAnimEntities())
    if (entity.GetId() == id) return &entity;
  return nullptr;
}

// False both for a hidden entity and for an id in none of the lists, so a negative check does not
// prove that the row exists.
bool LocationTest::Shown(int32_t id) const {
  const C_Entity* entity = Entity(id);
  return entity && !entity->IsHidden();
}
