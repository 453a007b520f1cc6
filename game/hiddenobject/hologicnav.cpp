// Navigation puzzles: the launch from a hotspot, and the scene changed by the
// result code the puzzle leaves in the progress.
#include "core/base/log.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/hiddenobject/reactions/scenereaction.h"
#include "game/shell/progress/playerprogress.h"

namespace {

using R = SceneReaction;

constexpr const char* kWayOpenEffect = "effects/compare_orgasm.lua";

// The palace hall's stone tablet crumbles one stage per solved puzzle (the
// pictures of code 1101, groups 1 to 3); the third leaves the pearl.
void PalaceHallSolved(R& r, int32_t hotspot, TString& effect, TVec2& point) {
  constexpr int32_t kTablet = 1101;
  const int32_t solved = r.CountPlaced(Codes({1004, 1005, 1006})) + 1;
  r.Close(Code(hotspot));
  if (C_Entity* gone = r.Hide(CodeGroup(kTablet, solved), kElemStateRemoved)) {
    effect = TString(solved == 3 ? "effects/mcg_mahjong_dust.lua" : "effects/palacehall_rockdust.lua");
    point = gone->GetPosition() + TVec2(20, 20);
    r.Sound("014");
  }
  r.Show(CodeGroup(kTablet, solved + 1));
  if (solved >= 3) r.Reveal(Code(kTablet), R::kFirst);
}

// The temple gate's four ornaments: each solved puzzle removes its picture
// (group 0); the fourth opens the gate and bares the way piece.
void TempleGateSolved(R& r, int32_t hotspot, TString& effect, TVec2& point) {
  const int32_t solved = r.CountPlaced(Codes({1011, 1012, 1013, 1014})) + 1;
  r.Close(Code(hotspot));
  r.Hide(CodeGroup(hotspot, 0), kElemStateRemoved, R::kFirst);
  if (solved < 4) return;
  r.Show(CodeGroup(1011, -1), R::kPictures, R::kFirst);
  r.Reveal(Code(76), R::kFirst);
  effect = TString(kWayOpenEffect);
  point = TVec2(663, 130);
  r.Sound("000");
}

void PortSolved(R& r, TString& effect, TVec2& point) {
  r.Close(Code(1020), R::kFirst);
  r.Show(Code(1020), R::kPictures, R::kFirst);
  r.Reveal(Code(1101), R::kFirst);
  effect = TString(kWayOpenEffect);
  point = TVec2(90, 208);
  r.Sound("000");
}

}  // namespace

bool C_HOLogic::LaunchNavigationPuzzle(int32_t code) {
  const NavPuzzleLaunch* launch = FindNavPuzzle(code);
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!launch || !progress) return false;
  // The puzzle picks its board by it.
  progress->SetNavPuzzleCode(code);
  if (!OpenModalScript(launch->board->script)) {
    // Nothing will close and leave a result: the visit plays on, and the
    // messages are the scene's again.
    WriteLog("Warning: navigation puzzle %d did not open; the visit plays on", code);
    progress->SetNavPuzzleCode(-1);
    RebindMessages();
    return false;
  }
  return true;
}

bool C_HOLogic::UpdateSceneAfterNavPuzzle(TString& effect, TVec2& point) {
  effect = TString();
  C_PlayerProgress* progress = GetPlayerProgress();
  // Closed unsolved, or no result at all: the scene stays as it was.
  const NavPuzzleLaunch* solved = progress ? FindSolvedNavPuzzle(progress->GetNavPuzzleCode()) : nullptr;
  if (!solved) return true;
  SceneReaction r(*this, -1);
  switch (solved->board->kind) {
    case NavPuzzleBoard::kPalaceHall:
      PalaceHallSolved(r, solved->code, effect, point);
      break;
    case NavPuzzleBoard::kTempleGate:
      TempleGateSolved(r, solved->code, effect, point);
      break;
    case NavPuzzleBoard::kPort:
      PortSolved(r, effect, point);
      break;
  }
  return true;
}
