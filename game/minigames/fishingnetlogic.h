#pragma once
// C_MG_FishingnetLogic ("MG_FishingnetWindow"): seven knots joined by twelve
// ropes lie tangled over a sea view; the player drags knots until no two
// ropes cross and no two knots touch. Red ropes show what is still tangled,
// and dropping a knot on an untangled net wins. The net is rebuilt from the
// fixed layout at every Init, so every visit starts from the same tangle.
//
// Each rope is a strip cut from the rope picture at the rope's length, laid
// rotated between the knots' centres; the strips are cut again on every
// drag move, on focus and when the display mode toggles.
#include <array>
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/fishingnetboard.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

class C_MG_FishingnetLogic : public C_MiniGame {
 public:
  // The wait between the win and the celebration state, in updates.
  static constexpr int32_t kWinWait = 20;
  enum : int32_t { kStateCelebrating = 14 };
  // A rope strip's height and the length a strip without one gets.
  static constexpr int32_t kStripHeight = 8;
  static constexpr float kDefaultStripLength = 100;

  static constexpr Protocol kProtocol = {"fadebg", kFishingnetHelpTitleLabel, kFishingnetHelpBodyLabel,
                                         kFishingnetSuccessLabel, false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_FishingnetLogic, TWindow, &C_MG_FishingnetLogic::Create)

  C_MG_FishingnetLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  void OnFocus(TWindow* previous) override;
  void SendGameMessage(const TString& message) override;

  // Recomputes which ropes are red and lays every shown strip between its knots.
  void UpdateRopes();
  // Cuts a strip's picture again for its length and state.
  void RebuildRopeStrip(C_FishingnetButtonEntity& strip);

  // Read access for the tests, the bot and the bench.
  int32_t GetKnotCount() const { return mBoard.GetKnotCount(); }
  const C_FishingnetBoard& GetBoard() const { return mBoard; }
  const C_ButtonEntity& GetKnot(int32_t index) const { return mKnots[static_cast<size_t>(index)].knot; }
  const C_FishingnetButtonEntity& GetRope(int32_t knot, int32_t rope) const {
    return mKnots[static_cast<size_t>(knot)].ropes[static_cast<size_t>(rope)];
  }
  const std::vector<C_PictureEntity>& GetBackground() const { return mBackground; }
  bool IsUntangled() const { return mBoard.IsUntangled(); }
  // The knot being dragged, -1 for none.
  int32_t GetHeldKnot() const;

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepState() override;

 private:
  struct FishingnetKnot {
    C_ButtonEntity knot;
    std::array<C_FishingnetButtonEntity, kFishingnetRopesPerKnot> ropes;
    // The state each strip was last cut in (-1: never).
    std::array<int32_t, kFishingnetRopesPerKnot> cutStates = {-1, -1, -1, -1};
  };

  void BuildFromElements();
  void ResetKnots();
  void BuildKnots(const FishingnetKnotSpec* layout);
  void LoadKnotMasks();
  void PaintKnotMasks();
  void PlaceRope(int32_t owner, int32_t rope);
  void RebuildAllStrips();

  C_FishingnetBoard mBoard;
  std::array<FishingnetKnot, kFishingnetKnotSlots> mKnots;
  std::vector<C_PictureEntity> mBackground;
};
