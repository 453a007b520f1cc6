#pragma once
// C_EncyclopediaPages: the books of the encyclopedia screen. Fifty entries in
// three books (1 places and secrets, 2 gods, 3 creatures); a double page shows
// the entries of the open book whose page is the current one, the odd number
// on the left, the even on the right. Locked entries show the locked picture
// and overlay instead of their texts. Turning a page plays a short animation
// of three frames. The pages work on the named controls of the screen script
// under the given parent window.
#include <cstdint>
#include <vector>

#include "game/shell/entities/pictureentity.h"

class C_PlayerProgress;
class TWindow;

class C_EncyclopediaPages {
 public:
  static constexpr int kEntryCount = 50;
  // Screen states the pages use.
  static constexpr int32_t kStateIdle = 5;
  static constexpr int32_t kStateTurningBack = 31;
  static constexpr int32_t kStateTurningForward = 32;

  C_EncyclopediaPages();

  // The last double page of a book: the highest page among its rows, so that
  // every entry can be reached; -1 for a book without rows.
  static int32_t GetLastPage(int32_t book);

  void SetControls(TWindow* parent) { mControls = parent; }
  // Reads the unlocked flags (all locked without a progress object) and
  // makes the entry pictures.
  void LoadEntryPictures(const C_PlayerProgress* progress);
  // What the screen shows when it opens: no texts, no turn frame, the
  // ornaments, the current page of the open book and its book button.
  void Open();

  void ShowPage(int32_t page);
  void ShowEntry(int32_t slot, const char* textKey, const char* nameKey);
  void ShowLockedPages(int32_t number, bool locked);
  void ShowPageNumbers(int32_t first);
  void ShowTurnFrame();
  void ShowOrnaments(bool show);
  void ClearTexts();
  void ShowBook(bool force);

  // Another book opens at its first double page, in any state.
  void SelectBook(int32_t book);
  // Next and Prev act only in the idle state; they start a turn and answer
  // the new state (state unchanged when nothing happens).
  int32_t ClickNext(int32_t state, int32_t& tick);
  int32_t ClickPrev(int32_t state, int32_t& tick);
  // One animation step of a turn (every 4 ticks); true when it is done.
  bool StepPageTurn(int32_t state);
  // The screen's tick while turning: steps every 4th tick and, when the turn
  // is done, shows the new page; answers the new state.
  int32_t Animate(int32_t state, int32_t tick);

  // Steps the entry pictures; Draw shows them in table order.
  void Step(uint32_t time);
  void Draw(uint32_t time);

  int32_t GetCurrentPage() const { return mCurrentPage; }
  int32_t GetTurnFrame() const { return mTurnFrame; }
  int32_t GetOpenBook() const { return mOpenBook; }
  bool IsUnlocked(int row) const { return mUnlocked[row]; }
  const C_PictureEntity& GetPicture(int row) const { return mPictures[row]; }

 private:
  TWindow* mControls = nullptr;
  bool mUnlocked[kEntryCount] = {};
  std::vector<C_PictureEntity> mPictures;
  int32_t mCurrentPage = 0;
  int32_t mTurnFrame = -1;
  int32_t mOpenBook = 2;  // the gods
};
