#pragma once
// C_MG_DifferenceLogic: spot the difference. Two copies of one picture lie
// side by side; each item row of the stage's table stands in the right-hand
// picture and again 388 pixels to the left. Fifteen items become differences
// (the rows marked 5000 first, the rest drawn at random), each hidden in one
// copy; the others show in both. A click on either copy of a difference finds
// it (both copies carry its value in the click plane); after 5 seconds
// without a find a hint marks an unfound one. The last find wins at once:
// the big effects play then, and the result dialog follows 250 updates later
// with the board's own text. The tester switch shows outlines (Tab) and the
// pointer's position.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/pictureentity.h"

class TFxSprite;

class C_MG_DifferenceLogic : public C_MiniGame {
 public:
  static constexpr int32_t kDifferences = 15;
  static constexpr int32_t kForcedCode = 5000;  // an item that is a difference in every game
  static constexpr uint32_t kHintAfterMs = 5000;
  static constexpr uint8_t kOutlineKey = 9;  // Tab
  static constexpr int32_t kOutlineModes = 3;  // none, differences, common items
  static constexpr Protocol kProtocol = {kDifferenceCover,   kDifferenceHelpTitleLabel, kDifferenceHelpBodyLabel,
                                         kDifferenceSuccessLabels[0], false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_DifferenceLogic, TWindow, &C_MG_DifferenceLogic::Create)
  C_MG_DifferenceLogic();
  ~C_MG_DifferenceLogic() override;

  void Init(const TWindowStyle& style) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  // Tab steps the tester's outlines; nothing without the tester switch.
  bool OnKeyDown(uint8_t key, int repeat) override;

  // Empties the lists and builds them from the rows: the differences, the
  // common items and the background.
  void BuildFromElements(const SceneElement* rows, int32_t count);
  // Difference index found: both copies shown, the found effects, the
  // counter, the win with the last one. Nothing for an index outside the
  // lists or a difference found before.
  void FindDifference(int32_t index);
  // Marks one unfound difference, drawn at random; nothing when none is left.
  void ShowHint();
  // Whether a difference has the element id.
  bool HasDifference(int32_t id) const;
  // The tester's readout: the point, and the name of a difference under it.
  void ShowMousePosition(TPoint point);

  // What the tests, the bot and the bench read. Difference i is the pair
  // (left i, right i); it is unfound while one copy is hidden.
  const std::vector<C_PictureEntity>& GetLeftDifferences() const { return mLeftDifferences; }
  const std::vector<C_PictureEntity>& GetRightDifferences() const { return mRightDifferences; }
  const std::vector<C_PictureEntity>& GetLeftCommon() const { return mLeftCommon; }
  const std::vector<C_PictureEntity>& GetRightCommon() const { return mRightCommon; }
  bool IsFound(int32_t index) const;
  int32_t GetDifferencesLeft() const { return mDifferencesLeft; }
  int32_t GetOutlineMode() const { return mOutlineMode; }
  uint32_t GetLastHintTime() const { return mLastHintTime; }
  // The difference the last hint marked, -1 before any.
  int32_t GetLastHintIndex() const { return mLastHintIndex; }
  const std::shared_ptr<TFxSprite>& GetFoundEffect(int32_t side) const { return mFoundEffects[side ? 1 : 0]; }

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepGame(uint32_t time) override;
  void DrawGame(uint32_t time) override;
  void StepState() override;
  // By the stage's name: one text per board.
  const char* SuccessLabel() const override;
  // The screen may live on for an update while it closes: no reason is left
  // to report again.
  void OnReported() override { mExitReason = kExitNone; }

 private:
  void AddDifference(const SceneElement& row);
  void AddCommonItem(const SceneElement& row);
  void SetBackground(const char* picture);
  void UpdateStepCounter();
  void PlayFoundEffects(int32_t index);

  std::vector<C_PictureEntity> mLeftDifferences;
  std::vector<C_PictureEntity> mRightDifferences;
  std::vector<C_PictureEntity> mLeftCommon;
  std::vector<C_PictureEntity> mRightCommon;
  std::shared_ptr<TFxSprite> mFoundEffects[2];  // left, right
  int32_t mDifferencesLeft = kDifferences;
  uint32_t mLastHintTime = 0;
  int32_t mLastHintIndex = -1;
  int32_t mOutlineMode = 0;
};
