#pragma once
// The real hidden-object screen on one visit of the game's own tables, from
// the build's data folder: a new game at the visit's stage with chosen items
// in the bar, the visit opened through the game's visit script, and a player
// who clicks through the real dispatch. The helpers here find rows, use
// carried items, answer what the scene opens on top (dialogs, close-ups,
// puzzles solved by the puzzle bots) and play the visit to its win with the
// hidden-object bot.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/base/mathtypes.h"
#include "game/hiddenobject/hobot.h"
#include "support/gamestack.h"
#include "support/tempdir.h"

class C_HOLogic;
class C_Inventory;
class TFxSprite;
class TWindow;

// One visit played alone by the bot: the items a player brings in, and the
// element states of its story rows once the visit is won.
struct VisitCase {
  std::string name;  // the element table's name without "gHOElements_"
  int stage = -1;
  std::vector<int32_t> carried;
  std::vector<std::pair<int32_t, int32_t>> endStates;  // row id, element state
};
inline void PrintTo(const VisitCase& visit, std::ostream* os) { *os << visit.name; }
// Each location's visits in story order, from its own test file.
std::vector<VisitCase> HephaistosBVisits();
std::vector<VisitCase> PalaceHallVisits();
std::vector<VisitCase> RoomVisits();
std::vector<VisitCase> PalaceGardenVisits();
std::vector<VisitCase> ClearingVisits();
std::vector<VisitCase> TempleGateVisits();
std::vector<VisitCase> SanctumVisits();
std::vector<VisitCase> MarketplaceVisits();
std::vector<VisitCase> PortVisits();
std::vector<VisitCase> GalleonVisits();
std::vector<VisitCase> WizardAtriumVisits();
std::vector<VisitCase> WizardGardenVisits();
std::vector<VisitCase> WizardSecretRoomVisits();

class LocationTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kFrameMs = 16;
  static constexpr int kFramesPerAction = 20;

  void SetUp() override;
  void TearDown() override;

  // A new profile, a new game at the stage (every visit's find list drawn
  // as the game draws it), and the items put in the bar.
  void NewGameAt(int stage, const std::vector<int32_t>& carried = {});
  // The current stage's visit opened through the game's visit script; its
  // start dialog read and closed. The scene once it plays, or null.
  C_HOLogic* OpenVisit();
  // Leaves the visit by the strip's map button and opens it again, as a
  // player who comes back; the rebuilt scene, or null.
  C_HOLogic* Reenter();
  // Leaves the visit by the strip's map button; true once the scene is gone.
  bool LeaveByMap();
  // Frames, each answering what the scene opened on top: a dialog is read
  // and closed, a close-up clicked away, a puzzle solved by its bot.
  void Frames(int count);
  // Frames until the scene plays again with nothing on top, nothing flying
  // and nothing fading; false when it does not within the limit.
  bool Settle(int limit = 3000);

  // A click on the row of this element id where its mask shows in the
  // click plane; false when it shows nowhere.
  bool Find(int32_t id);
  // A click on the hotspot row of this element id with nothing in hand
  // (a close-up or a navigation board); false when it shows nowhere.
  bool Press(int32_t id);
  // The carried item taken from the bar and used on the shown hotspot it
  // fits, then settled; false when no shown hotspot takes it.
  bool Use(int32_t item);
  // The carried item picked from the bar and held, as a player does before
  // letting it go somewhere; false when it is not carried.
  bool Hold(int32_t item);
  // The held item let go over the hotspot of this element id, then frames.
  void ReleaseOver(int32_t hotspotRow, int frames = 4);
  // The carried item used on its hotspot as fast as a player clicks, one
  // frame between clicks; returns once the reaction has run, nothing settled.
  bool UseAtOnce(int32_t item);
  // The bot plays the visit until it is won and its win dialog closed; on
  // failure why names the visit, the open entries, the shown hotspots and
  // the carried items.
  bool PlayToWin(std::string& why);
  // The visit's state in words, for failure messages.
  std::string Describe() const;

  int32_t State(int32_t id) const;
  C_Inventory& Bar() const;
  // What is left to find of this find-list entry, or -1 when it is not listed.
  int32_t Remaining(const char* findId) const;
  // The position of a hotspot row in the scene's hotspot list, or -1.
  int32_t HotspotIndex(int32_t row) const;
  // The effects of this file the scene is playing; holding them keeps them,
  // so a later call tells the new ones apart.
  std::vector<std::shared_ptr<TFxSprite>> Effects(const char* file) const;
  // Where the effects of this file started since `before` play.
  std::vector<TVec2> StartedSince(const char* file, const std::vector<std::shared_ptr<TFxSprite>>& before) const;
  // The instances of the sound effect of this id ("009") that are kept and
  // not stopped.
  size_t Playing(const char* soundId) const;
  bool Carried(int32_t item) const;
  // The scene's entity (any list) of this element id, or null.
  const class C_Entity* Entity(int32_t id) const;
  bool Shown(int32_t id) const;
  // The window on top of every screen, or null.
  TWindow* Top() const;

  // The time each frame advances the clock; a slow machine's frames are longer.
  uint32_t frameMs = kFrameMs;
  TempDir profiles;
  std::unique_ptr<GameStack> stack;
  C_HOLogic* scene = nullptr;
  HOBot bot{[this](const TPoint& at) { stack->ClickAt(at); }};
};
