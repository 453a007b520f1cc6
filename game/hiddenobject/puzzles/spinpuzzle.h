#pragma once
// The spinning pictures: a round picture cut into rings around one centre,
// each turned by a random angle at the start. The player drags a ring around
// the centre; geared rings turn with it by the same angle, one link deep.
// On every release each ring within 10 degrees of upright snaps upright, and
// once all stand upright the rings go, leaving the background layer. Presses
// are found by distance from the centre, not through a click plane.
//
// Three boards share the code: the cave (four rings, help first, the normal
// pointer), the galleon and the secret room (six rings each).
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "core/base/mathtypes.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

struct SpinRingLinks;

// What tells the three boards apart.
struct SpinBoard {
  int32_t table;       // the element table's number for GetScenePuzzleElements
  TPoint centre;       // of rotation
  const SpinRingRadii& radii;
  const SpinRingLinks* links;  // 10 rows, row i for ring i
  bool wrongAtRest;    // faces: at rest "_wrong", held plain (else rest plain, held "_wrong")
  bool helpFirst;
  bool normalPointer;
};

extern const SpinBoard kSpinBoardMaiacave;
extern const SpinBoard kSpinBoardGalleon;
extern const SpinBoard kSpinBoardSecretroom;

class C_SpinPuzzle : public C_PuzzleFrame {
 public:
  static constexpr int32_t kCloseDelay = 150;
  static constexpr float kSnapDegrees = 10.0f;
  static constexpr uint32_t kDragSoundGapMs = 1300;
  static constexpr const char* kDragSound = "066";

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseUp(TPoint point) override;

  // The ring under the point, 0 (innermost) to rings - 1, or -1: a point on
  // a boundary belongs to the outer ring, on the inner edge to none, on the
  // outer edge to the last ring.
  int32_t RingAt(TPoint point) const;
  // The pointer's bearing from the centre, clockwise on screen from straight
  // up, 0 to 2 pi.
  float PointerAngle(TPoint point) const;
  // Turns the ring by the pointer's movement since the last step of the drag
  // (the first step only records the angle), and its geared rings with it.
  void RotateRing(TPoint point, int32_t ring);
  // Every ring, disabled ones included, stands exactly at 0.
  bool IsSolved() const;
  // Empties the lists and builds them from the board's element table.
  void BuildRings();

  const SpinBoard& GetBoard() const { return mBoard; }
  int32_t GetRingCount() const { return static_cast<int32_t>(mRings.size()); }
  C_MCGButtonEntity& GetRing(int32_t ring) { return mRings[static_cast<size_t>(ring)]; }
  const C_MCGButtonEntity& GetRing(int32_t ring) const { return mRings[static_cast<size_t>(ring)]; }
  const std::vector<C_PictureEntity>& GetPictures() const { return mPictures; }
  bool IsDragging() const { return mDragging; }
  uint32_t GetLastDragSoundTime() const { return mLastDragSound; }

 protected:
  explicit C_SpinPuzzle(const SpinBoard& board);
  // The rings go before the celebration, whichever way the board was won.
  void Win() override;

 private:
  // Every enabled ring within the snap of upright becomes exactly upright.
  void SnapRings();

  const SpinBoard& mBoard;
  std::vector<C_MCGButtonEntity> mRings;
  std::vector<C_PictureEntity> mPictures;
  bool mDragging = false;
  float mLastDragAngle = -1.0f;
  uint32_t mLastDragSound = 0;
};

class C_MCG_SpinMCLogic : public C_SpinPuzzle {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_SpinMCLogic, TWindow, &C_MCG_SpinMCLogic::Create)
  C_MCG_SpinMCLogic() : C_SpinPuzzle(kSpinBoardMaiacave) {}
};

class C_MCG_SpinGLogic : public C_SpinPuzzle {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_SpinGLogic, TWindow, &C_MCG_SpinGLogic::Create)
  C_MCG_SpinGLogic() : C_SpinPuzzle(kSpinBoardGalleon) {}
};

class C_MCG_SpinSRLogic : public C_SpinPuzzle {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_SpinSRLogic, TWindow, &C_MCG_SpinSRLogic::Create)
  C_MCG_SpinSRLogic() : C_SpinPuzzle(kSpinBoardSecretroom) {}
};
