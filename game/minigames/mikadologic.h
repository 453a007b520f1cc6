#pragma once
// C_MG_MikadoLogic ("MG_MikadoWindow"): ten branches lie piled over a gate,
// the later ones of the table on top. During play the pointer is a pair of
// scissors, and a click cuts the branch under it only when it is the top one
// (every later branch already cut); a click on another branch cuts nothing
// and a note says that only the top one can be cut. The last
// cut opens the gate 20 updates later and the result dialog follows 250
// updates after that. The game cannot be lost.
//
// A cut branch is hidden and disabled, so the click plane, painted again
// after every cut, lets clicks through to the branch beneath it.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/screens/noteballoon.h"
#include "game/shell/entities/pictureentity.h"

class TFxSprite;

class C_MG_MikadoLogic : public C_MiniGame {
 public:
  // The wait between the last cut and the gate opening, in updates.
  static constexpr int32_t kGateWait = 20;
  enum : int32_t { kStateCelebrating = 14 };

  static constexpr Protocol kProtocol = {"fadebg", kMikadoHelpTitleLabel, kMikadoHelpBodyLabel,
                                         kMikadoSuccessLabel, false, false, true};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_MikadoLogic, TWindow, &C_MG_MikadoLogic::Create)

  C_MG_MikadoLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  void SendGameMessage(const TString& message) override;

  // Whether every branch after this one in the pile is cut.
  bool IsTopBranch(int32_t index) const;
  // Whether there are branches and all of them are cut.
  bool AreAllBranchesCut() const;
  bool IsBranchCut(int32_t index) const { return mBranches[static_cast<size_t>(index)].IsHidden(); }
  // The branch a click can cut now, -1 when none is left.
  int32_t GetTopBranch() const;

  // Read access for the tests, the bot and the bench.
  int32_t GetBranchCount() const { return static_cast<int32_t>(mBranches.size()); }
  const C_ButtonEntity& GetBranch(int32_t index) const { return mBranches[static_cast<size_t>(index)]; }
  const std::vector<C_PictureEntity>& GetPictures() const { return mPictures; }
  const C_ButtonEntity& GetScissors() const { return mScissors; }
  const std::vector<std::shared_ptr<TFxSprite>>& GetEffects() const { return mEffects; }
  const C_NoteBalloon& GetNote() const { return mNote; }
  bool IsNoteShown() { return mNote.IsShownAt(ClockTime()); }

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepGame(uint32_t time) override;
  void DrawGame(uint32_t time) override;
  void StepState() override;
  void OnPauseChanged(bool paused) override;
  void OnHelpChanged(bool open) override;

 private:
  void BuildFromElements();
  void BuildScissors();
  void RepaintClickPlane();
  void Cut(int32_t index, TPoint point);

  std::vector<C_ButtonEntity> mBranches;
  std::vector<C_PictureEntity> mPictures;
  std::vector<std::shared_ptr<TFxSprite>> mEffects;
  C_ButtonEntity mScissors;
  C_NoteBalloon mNote;
};
