/*
 * Picks the table entries that lie on the open spread and switches pictures, texts, page numbers
 * and locked marks to match. Open and SelectBook show a spread at once. ClickNext and ClickPrev
 * change mCurrentPage first, blank the spread and return a turning state; Animate then runs the
 * turn frames and finally shows the new spread. mPictures and mUnlocked are indexed by row of the
 * entry table, so the three must stay in step.
 */
#include "game/content/names/contentnames.h"
#include "game/shell/screens/encyclopediapages.h"

#include "core/widgets/button.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"

// The loops below index the table and the per-entry arrays with the same count.
static_assert(std::size(gEncyclopediaEntries) == C_EncyclopediaPages::kEntryCount);

C_EncyclopediaPages::C_EncyclopediaPages() : mPictures(kEntryCount) {}

// A book without entries gives -1, so ClickNext refuses to leave page 0.
int32_t C_EncyclopediaPages::GetLastPage(int32_t book) {
  int32_t last = -1;
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries)
    if (entry.category == book && entry.page > last) last = entry.page;
  return last;
}

void C_EncyclopediaPages::LoadEntryPictures(const C_PlayerProgress* progress) {
  for (int row = 0; row < kEntryCount; ++row) {
    const EncyclopediaEntry& entry = gEncyclopediaEntries[row];
    // Without player progress every entry counts as locked and gets the locked picture.
    mUnlocked[row] = progress && progress->IsEncyclopediaEntryUnlocked(row);
    C_PictureEntity& picture = mPictures[row];
    picture.SetPosition(TVec2(static_cast<float>(entry.pos.x), static_cast<float>(entry.pos.y)));
    picture.SetSpeedX(0).SetSpeedY(0);
    picture.SetPicturePath(TString(EncyclopediaPicture(mUnlocked[row] ? entry.pictureKey : kLockedEncyclopediaKey)));
    picture.SetId(entry.index);
    picture.SetHidden(false);
  }
}

void C_EncyclopediaPages::Open() {
  ClearTexts();
  mTurnFrame = -1;
  ShowTurnFrame();
  ShowOrnaments(true);
  ShowPage(mCurrentPage);
  ShowBook(true);
}

// Page -1 blanks the spread for a turn: it matches no entry as long as table pages start at 0, so
// the pictures hide, and first stays -1, which hides the page numbers. Texts are only ever
// switched on here, so callers run ClearTexts beforehand.
void C_EncyclopediaPages::ShowPage(int32_t page) {
  int32_t slot = 1, first = -1;
  if (page == -1) {
    ShowLockedPages(1, false);
    ShowLockedPages(2, false);
  }
  for (int row = 0; row < kEntryCount; ++row) {
    const EncyclopediaEntry& entry = gEncyclopediaEntries[row];
    const bool onPage = entry.category == mOpenBook && entry.page == page;
    mPictures[row].SetHidden(!onPage);
    if (!onPage) continue;
    if (mUnlocked[row]) ShowEntry(slot, entry.textKey, entry.nameKey);
    ShowLockedPages(entry.number, !mUnlocked[row]);
    if (first == -1) first = entry.number;
    // Locked entries use up a slot too: if the first is locked, txt1 stays hidden and the second
    // still goes to txt2, its own place.
    ++slot;
  }
  ShowPageNumbers(first);
}

void C_EncyclopediaPages::ShowEntry(int32_t slot, const char* textKey, const char* nameKey) {
  const TString text = TString::Format("txt%d", slot), label = TString::Format("txtlabel%d", slot);
  SetControlLabel(mControls, text, GetScreenString(textKey));
  ShowControl(mControls, text, true);
  SetControlLabel(mControls, label, GetScreenString(nameKey));
  ShowControl(mControls, label, true);
  for (const char* name : {"creaturestxt", "secretstxt", "godstxt"}) RaiseControl(mControls, name);
}

// Odd numbers are left pages and even ones right: 5 switches "lockedleft", 6 "lockedright".
void C_EncyclopediaPages::ShowLockedPages(int32_t number, bool locked) {
  ShowControl(mControls, number % 2 ? "lockedleft" : "lockedright", locked);
}

void C_EncyclopediaPages::ShowPageNumbers(int32_t first) {
  if (first == -1) {
    ShowControl(mControls, "pagenumberleft", false);
    ShowControl(mControls, "pagenumberright", false);
    return;
  }
  // The right number is derived, not looked up: a spread whose first entry has number 5 shows 5
  // and 6.
  SetControlLabel(mControls, "pagenumberleft", TString::Format("%d", first));
  SetControlLabel(mControls, "pagenumberright", TString::Format("%d", first + 1));
  ShowControl(mControls, "pagenumberleft", true);
  ShowControl(mControls, "pagenumberright", true);
}

// A frame number outside 1 to 3 hides all three pictures; -1, 0 and 4 are used that way.
void C_EncyclopediaPages::ShowTurnFrame() {
  for (int frame = 1; frame <= 3; ++frame) ShowControl(mControls, TString::Format("enctp%d", frame), frame == mTurnFrame);
}

void C_EncyclopediaPages::ShowOrnaments(bool show) {
  ShowControl(mControls, "ornamentleft", show);
  ShowControl(mControls, "ornamentright", show);
}

void C_EncyclopediaPages::ClearTexts() {
  ShowOrnaments(false);
  for (int slot = 1; slot <= 6; ++slot) {
    ShowControl(mControls, TString::Format("txt%d", slot), false);
    ShowControl(mControls, TString::Format("txtlabel%d", slot), false);
  }
}

// Releases the buttons of the other books. The open book's button is pressed only with force, as
// Open needs; SelectBook leaves it as it is.
void C_EncyclopediaPages::ShowBook(bool force) {
  const struct {
    const char* name;
    int32_t book;
  } buttons[] = {{"pagecreatures", 3}, {"pagesecrets", 1}, {"pagegods", 2}};
  for (const auto& b : buttons) {
    TButton* button = FindButton(mControls, b.name);
    if (!button) continue;
    if (b.book != mOpenBook)
      button->SetToggleState(false);
    else if (force)
      button->SetToggleState(true);
  }
}

// Choosing the open book again keeps its current page; another book starts at page 0.
void C_EncyclopediaPages::SelectBook(int32_t book) {
  if (book == mOpenBook) return;
  mCurrentPage = 0;
  mOpenBook = book;
  ClearTexts();
  mTurnFrame = -1;
  ShowTurnFrame();
  ShowOrnaments(true);
  ShowPage(0);
  ShowBook(false);
}

int32_t C_EncyclopediaPages::ClickNext(int32_t state, int32_t& tick) {
  if (state != kStateIdle || mCurrentPage >= GetLastPage(mOpenBook)) return state;
  ++mCurrentPage;
  ClearTexts();
  ShowPage(-1);
  // Resetting the caller's counter gives the first step its full four ticks.
  tick = 0;
  // Forward starts with no frame: ticks 4, 8 and 12 show frames 1, 2 and 3, and tick 16 ends the
  // turn.
  mTurnFrame = 0;
  ShowTurnFrame();
  return kStateTurningForward;
}

int32_t C_EncyclopediaPages::ClickPrev(int32_t state, int32_t& tick) {
  if (state != kStateIdle || mCurrentPage <= 0) return state;
  --mCurrentPage;
  ClearTexts();
  ShowPage(-1);
  tick = 0;
  // Backward shows frame 3 at once, then 2 and 1 on ticks 4 and 8, and ends on tick 12.
  mTurnFrame = 3;
  ShowTurnFrame();
  return kStateTurningBack;
}

// Returns true when the frame has run past its last picture, which tells Animate to show the new
// spread.
bool C_EncyclopediaPages::StepPageTurn(int32_t state) {
  if (state == kStateTurningBack) {
    --mTurnFrame;
    ShowTurnFrame();
    return mTurnFrame <= 0;
  }
  if (state == kStateTurningForward) {
    ++mTurnFrame;
    ShowTurnFrame();
    return mTurnFrame > 3;
  }
  return false;
}

int32_t C_EncyclopediaPages::Animate(int32_t state, int32_t tick) {
  if (state != kStateTurningBack && state != kStateTurningForward) return state;
  if (tick % 4 != 0 || !StepPageTurn(state)) return state;
  // mCurrentPage already holds the target page, set when the click was accepted.
  ShowPage(mCurrentPage);
  ShowOrnaments(true);
  return kStateIdle;
}

// Steps hidden pictures too, so they follow the same clock as the visible ones.
void C_EncyclopediaPages::Step(uint32_t time) {
  for (C_PictureEntity& picture : mPictures) picture.Step(time);
}

void C_EncyclopediaPages::Draw(uint32_t time) {
  for (C_PictureEntity& picture : mPictures) picture.Draw(time);
}
