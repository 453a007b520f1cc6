#pragma once
// C_MG_PearlMakingLogic ("MG_PearlmakingWindow"): the parts of a piece of
// jewellery (gold settings, pearls and pieces of pearl string) lie around
// the work area; the player drags each to its place, and a part let go with
// the pointer within 30 pixels of its place snaps into it and stays. Parts
// go in any order; the drop that places the last one wins. It cannot be lost.
//
// The parts are hit through their masks in the click plane (part i paints
// i + 1). Only loose parts are painted: a placed part over a loose one must
// not hide it from the pointer.
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/buttonentity.h"

class C_MG_PearlMakingLogic : public C_MiniGame {
 public:
  static constexpr Protocol kProtocol = {"fadebg", kPearlmakingHelpTitleLabel, kPearlmakingHelpBodyLabel,
                                         kPearlmakingSuccessLabel, false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_PearlMakingLogic, TWindow, &C_MG_PearlMakingLogic::Create)

  C_MG_PearlMakingLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseUp(TPoint point) override;

  // Whether the pointer is closer than the snap distance to the place.
  static bool IsNearTarget(const TVec2& place, const TPoint& pointer);
  bool IsValidPiece(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(mPieces.size()); }
  // Every part lies in its place (a part that was never interactive counts).
  bool AllPiecesPlaced() const;
  // The part centred under the pointer, its top-left corner kept inside the
  // drag area.
  TVec2 GetFollowPosition(int32_t piece, const TPoint& pointer) const;
  // Where the part lands when let go there: centred on its place when the
  // pointer is near it, else under the pointer.
  TVec2 GetDropPosition(int32_t piece, const TPoint& pointer) const;
  // One part per element row of kind 7, in table order.
  void BuildFromElements();
  // The click plane anew with the loose parts.
  void PaintLooseParts() const;

  // Read access for the tests, the bot and the bench.
  const std::vector<C_ButtonEntity>& GetPieces() const { return mPieces; }
  // The part being dragged, -1 for none.
  int32_t GetHeldPiece() const;
  int32_t GetPlacedCount() const;

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;

 private:
  std::vector<C_ButtonEntity> mPieces;
};
