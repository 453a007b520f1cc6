#pragma once
// C_NavPuzzleScreen: the navigation boards a scene opens from its hotspots. A
// grid of square tiles, each turned a quarter or a half turn at the start;
// a click turns a tile a further quarter turn, and the board is solved when
// every tile stands upright. The opening code stored in the progress picks
// the board; the screen replaces it with its result code as it closes:
// solved (or skipped with the board's skip button), or closed unsolved with
// its close button. The three screens differ only in their boards, their
// background picture and their skip label.
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/entities/buttonentity.h"

struct NavPuzzleBoard;

// One board of a screen: the opening code that picks it (-1 for the last
// row: any other code), its table number, where its background goes and
// where the win effect plays.
struct NavBoardChoice {
  int32_t code;
  int32_t number;
  TPoint background;
  TVec2 winPoint;
};

class C_NavPuzzleScreen : public C_PuzzleFrame {
 public:
  enum : int32_t { kCloseCode = 1001, kSkipCode = 1002 };
  // Single precision: four quarter turns add up to exactly the full turn.
  static constexpr float kQuarterTurn = 1.57079637f;
  static constexpr float kFullTurn = 6.28318548f;
  static constexpr int32_t kCloseDelay = 100;

  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  // Presses and leaving do nothing: a tile turns on the release.
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseLeave() override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // Empties the button list and builds the board chosen by the stored code;
  // no buttons without a table.
  void BuildButtons();
  // Moves the background picture to the board's place; nothing for an index
  // the screen has no board for, or without the picture window.
  void PlaceBackground(int32_t index);
  bool IsValidButton(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(mButtons.size()); }
  // Puts the skip label just right of and below the skip button, on top.
  void PlaceSkipLabel();
  // Every button exactly upright (true with none).
  bool IsSolved() const;
  // Clears the click plane (masks kept) and paints the buttons, button i
  // with i + 1; loadMasks reads their masks first.
  void RefreshClickPlane(bool loadMasks);

  const std::vector<C_MCGButtonEntity>& GetButtons() const { return mButtons; }
  // The board the stored code picks now (the last one for an unknown code).
  const NavBoardChoice& ChooseBoard() const;
  const NavPuzzleBoard& GetBoard() const { return mBoard; }
  const char* GetBackgroundName() const { return mBackgroundName; }
  const char* GetSkipLabelName() const { return mSkipLabelName; }

 protected:
  C_NavPuzzleScreen(const NavPuzzleBoard& board, const NavBoardChoice* choices, int32_t choiceCount,
                    const char* backgroundName, const char* skipLabelName);

  // The result for the code stored now: solved (or skipped) or closed.
  void StoreNavResult(bool solved) override;

 private:
  // The release on a tile: a quarter turn, and the win when it was the last.
  void TurnTile(C_MCGButtonEntity& tile);

  const NavPuzzleBoard& mBoard;
  const NavBoardChoice* mChoices;
  int32_t mChoiceCount;
  const char* mBackgroundName;
  const char* mSkipLabelName;
  TVec2 mWinPoint;
  std::vector<C_MCGButtonEntity> mButtons;
};

class C_NG_PalacehallLogic : public C_NavPuzzleScreen {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_NG_PalacehallLogic, C_NavPuzzleScreen, &C_NG_PalacehallLogic::Create)
  C_NG_PalacehallLogic();
};

class C_NG_TemplegateLogic : public C_NavPuzzleScreen {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_NG_TemplegateLogic, C_NavPuzzleScreen, &C_NG_TemplegateLogic::Create)
  C_NG_TemplegateLogic();
};

class C_NG_PortLogic : public C_NavPuzzleScreen {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_NG_PortLogic, C_NavPuzzleScreen, &C_NG_PortLogic::Create)
  C_NG_PortLogic();
};
