#pragma once
// C_MG_ThreadbeadsLogic ("MG_ThreadbeadsWindow"): beads of eight kinds fill
// a board of eight columns. The player presses on a bead and drags through
// neighbouring beads of its kind (jokers fit any); a chain of three or more
// is threaded on release: its beads go, the beads above fall into the gaps
// and new ones drop in from the spawn row above the board. Every three beads
// of a kind threaded reveal one more bead on that kind's string of the
// necklace beside the board, and the game is won when every string is full.
// It cannot be lost: a settled board with no move found is dealt anew.
//
// Play alternates between settling (15), where columns with gaps drop their
// beads one row at a time, and play (5). Cells are always worked out again
// from where the beads are, so a falling bead belongs to the row it left
// until it arrives.
#include <array>
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/minigames/threadbeadsboard.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

// Per bead kind: the string's beads (counted from the table), those shown so
// far, and the beads of the kind threaded so far.
struct ThreadbeadsKindCount {
  int32_t target = 0;
  int32_t shown = 0;
  int32_t threaded = 0;
};

class C_MG_ThreadbeadsLogic : public C_MiniGame {
 public:
  enum : int32_t { kStateNewBoard = 8, kStateSettle = 15 };
  static constexpr float kFallSpeed = 4.0f;

  static constexpr Protocol kProtocol = {"fadebg", kThreadbeadsHelpTitleLabel, kThreadbeadsHelpBodyLabel,
                                         kThreadbeadsSuccessLabel, false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_ThreadbeadsLogic, TWindow, &C_MG_ThreadbeadsLogic::Create)

  C_MG_ThreadbeadsLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // The string slots and the decor from the stage's rows; every kind's
  // counts start again at 0.
  void BuildFromElements();
  // Empties the cells and puts one new bead in each cell of the spawn row;
  // the settle state fills the board below.
  void NewBoard();
  // A new bead of a random kind in the column's spawn cell; its id.
  int32_t CreateBead(int32_t column);
  // A random kind and its picture.
  const char* PickBeadPicture(int32_t& kind);
  // Sets the bead falling one row, unless it is falling already.
  void DropBead(int32_t id, float speed);
  // Every bead above the row falls one row; a new bead drops in from an
  // empty spawn cell.
  void DropColumnAbove(int32_t column, int32_t row);
  // Records the column; true when it had a gap and beads were set falling.
  bool SettleColumn(int32_t column);
  void RecordAllBeads();
  void RecordColumn(int32_t column);

  C_ButtonEntity* FindBeadById(int32_t id);
  C_ButtonEntity* GetBeadAtCell(const TPoint& cell);

  // Adds a rope picture of one chain link at its top-left corner.
  void AddLinkPicture(bool horizontal, const TPoint& point);
  // The release: a chain of three or more is threaded and awarded, shorter
  // ones only lose their marks.
  void FinishChain();
  // Takes the chain's beads (and, with a joker in it, every other bead of
  // the chain's kind) off the board; the beads counted, jokers never.
  int32_t RemoveChain();
  // Adds threaded beads of a kind and reveals a string bead for every full
  // three; each sound plays at most once per pair of flags.
  void AwardBeads(int32_t kind, int32_t count, bool& revealSoundPending, bool& completeSoundPending);
  bool AllKindsComplete() const;
  bool HasPossibleMove() const { return mBoard.HasPossibleMove(); }
  void ResetSelection() { mBoard.ResetSelection(); }

  // For the tests and the bench: a bead of the kind standing in the cell,
  // recorded there; its id. And a board emptied of every bead.
  int32_t PlaceBead(int32_t column, int32_t row, int32_t kind);
  void RemoveAllBeads();

  // Read access for the tests, the bot and the bench.
  const C_ThreadbeadsBoard& GetBoard() const { return mBoard; }
  const std::vector<C_ButtonEntity>& GetBeads() const { return mBeads; }
  const std::vector<C_PictureEntity>& GetStringSlots() const { return mStringSlots; }
  const std::vector<C_PictureEntity>& GetDecor() const { return mDecor; }
  const std::vector<C_PictureEntity>& GetLinks() const { return mLinks; }
  const ThreadbeadsKindCount& GetKindCount(int32_t kind) const { return mKindCounts[static_cast<size_t>(kind)]; }

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepState() override;
  // A help opened while the board settles comes back to the settling.
  bool IsPlayState(int32_t state) const override { return state == kMGStatePlay || state == kStateSettle; }
  int32_t PlayStateAfterHelp() const override { return kStateSettle; }

 private:
  void ExtendChain(const TPoint& cell);
  void RebuildLinks();
  void Settle();
  C_PictureEntity MakePicture(const SceneElement& row) const;

  int32_t mNextBeadId = 0;
  std::array<ThreadbeadsKindCount, kThreadbeadsKinds> mKindCounts{};
  std::vector<C_ButtonEntity> mBeads;
  std::vector<C_PictureEntity> mStringSlots;
  std::vector<C_PictureEntity> mDecor;
  std::vector<C_PictureEntity> mLinks;
  C_ThreadbeadsBoard mBoard;
};
