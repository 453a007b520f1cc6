#pragma once
// C_MG_SuperposeLogic ("MG_SuperposeWindow"): a jewellery chest restored with
// three tools, always in this order: the brush rubs the dirt overlays away,
// the big forceps lay the four big leaves, the small forceps the jewels,
// pearls and small leaves. When the last piece lies in place the chest
// opens, the step's encyclopedia entry unlocks and the result follows; the
// game cannot be lost. The tool in the hand is the mouse cursor.
//
// Pieces are hit through their masks (list position + 1), the tools through
// theirs (their ids 250-252). A carried piece fits near its place's point;
// the blue and white pearls fit any free place of their colour.
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/minigames/superposeslots.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

class TCustomCursor;

class C_MG_SuperposeLogic : public C_MiniGame {
 public:
  // The tool in the hand, and the tool whose turn it is (kStageDone at the end).
  enum : int32_t { kToolNone = 0, kToolBrush = 1, kToolSmallForceps = 2, kToolBigForceps = 3, kStageDone = 4 };
  // The celebration state after the chest has opened.
  enum : int32_t { kStateCelebrating = 6 };
  // The wait between the last piece and the chest opening, in updates.
  static constexpr int32_t kOpenWait = 20;
  // A brush step takes this much from an overlay's alpha.
  static constexpr float kRubStep = 0.02f;
  // Squared distances from a piece's point within which it fits.
  static constexpr int32_t kBigFit2 = 625;
  static constexpr int32_t kSmallFit2 = 100;

  static constexpr Protocol kProtocol = {"fadebg", kSuperposeHelpTitleLabel, kSuperposeHelpBodyLabel,
                                         kSuperposeSuccessLabel, true, false, true};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_SuperposeLogic, TWindow, &C_MG_SuperposeLogic::Create)

  C_MG_SuperposeLogic();
  // The normal cursor comes back and the tool cursor goes.
  ~C_MG_SuperposeLogic() override;

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  void SendGameMessage(const TString& message) override;

  // Read access for the tests, the bot and the bench.
  int32_t GetTool() const { return mTool; }
  int32_t GetToolStage() const { return mStage; }
  bool IsSolved() const { return mSolved; }
  bool IsChestOpen() const { return mChestOpen; }
  int32_t GetHeldPiece() const { return mHeldPiece; }
  const std::vector<C_ButtonEntity>& GetPieces() const { return mPieces; }
  const std::vector<C_PictureEntity>& GetPictures() const { return mPictures; }
  const std::vector<C_PictureEntity>& GetDirt() const { return mDirt; }
  const C_ButtonEntity& GetBrush() const { return mBrush; }
  const C_ButtonEntity& GetBigForceps() const { return mBigForceps; }
  const C_ButtonEntity& GetSmallForceps() const { return mSmallForceps; }
  const C_SuperposeSlots& GetSlots() const { return mSlots; }
  // The cursor window that shows the tool in the hand (null before Init).
  const TCustomCursor* GetToolCursor() const { return mToolCursor; }
  // The code of the pieces the tool lifts (0 for none).
  static int32_t ToolCode(int32_t tool);

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepState() override;
  void OnPauseChanged(bool paused) override;
  void OnHelpChanged(bool open) override;

 private:
  void BuildFromElements();
  void RepaintClickPlane();
  // The cursor of the tool in the hand, or the normal one.
  void RestoreCursor();
  void ShowNormalCursor();
  C_ButtonEntity* ToolEntity(int32_t tool);
  void TakeTool(int32_t tool, TPoint point);
  void RubDirt(TPoint point);
  void CarryPiece(TPoint point);
  bool PlaceHeldPiece();
  void PickPiece(int32_t index, TPoint point);
  bool AreToolPiecesPlaced() const;
  void FinishToolStage();
  // Every piece to state 0, the tools not in the hand too.
  void ResetButtonStates();

  bool mSolved = false;
  std::vector<C_ButtonEntity> mPieces;
  std::vector<C_PictureEntity> mPictures;
  std::vector<C_PictureEntity> mDirt;
  C_ButtonEntity mBrush;
  C_ButtonEntity mSmallForceps;
  C_ButtonEntity mBigForceps;
  int32_t mTool = -1;
  int32_t mStage = -1;
  bool mChestOpen = false;
  TPoint mLastBrushPoint;
  int32_t mHeldPiece = -1;
  C_SuperposeSlots mSlots;
  TCustomCursor* mToolCursor = nullptr;  // a top window of the window manager, ours
};
