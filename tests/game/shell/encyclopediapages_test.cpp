// The encyclopedia's books: locks, double pages, book buttons, the page
// turn and the last page of each book.
#include <gtest/gtest.h>

#include <memory>

#include "game/content/tables.h"
#include "game/shell/screens/encyclopediapages.h"
#include "game/shell/progress/playerprogress.h"
#include "screentesting.h"

namespace {

// Drives the encyclopedia's pages over a set of named controls and checks which pictures, texts
// and page numbers show. A player's progress decides which entries are locked; it is loaded into
// the pictures first, then a book is opened. The caller holds the screen's state: a click on next
// or back takes it and returns the new one, 5 for idle, 32 for a turn forward, 31 for a turn back,
// and Animate is called each tick until it returns 5.
class EncyclopediaPages : public ScreenControlsTest {
 protected:
  void SetUp() override {
    ScreenControlsTest::SetUp();
    AddTexts({"txt1", "txt2", "txt3", "txt4", "txt5", "txt6", "txtlabel1", "txtlabel2", "txtlabel3", "txtlabel4",
              "txtlabel5", "txtlabel6", "pagenumberleft", "pagenumberright", "lockedleft", "lockedright", "secretstxt",
              "godstxt", "creaturestxt"});
    AddImages({"ornamentleft", "ornamentright", "enctp1", "enctp2", "enctp3"});
    AddButtons({"pagesecrets", "pagegods", "pagecreatures"});
    pages.SetControls(controls);
  }
  void OpenWith(const C_PlayerProgress* progress) {
    pages.LoadEntryPictures(progress);
    pages.Open();
  }
  // The rows whose pictures show.
  std::vector<int> ShownRows() const {
    // Reads the pictures' hidden flags, so during a page turn, when both pages are bare, the list
    // is empty.
    std::vector<int> rows;
    for (int row = 0; row < 50; ++row)
      if (!pages.GetPicture(row).IsHidden()) rows.push_back(row);
    return rows;
  }

  C_EncyclopediaPages pages;
  std::unique_ptr<C_PlayerProgress> progress = std::make_unique<C_PlayerProgress>();
};

TEST_F(EncyclopediaPages, OpensOnTheGodsFirstDoublePage) {
  OpenWith(progress.get());
  EXPECT_EQ(pages.GetOpenBook(), 2);
  EXPECT_EQ(ShownRows(), (std::vector<int>{17, 18}));
  EXPECT_TRUE(Toggled("pagegods"));
  EXPECT_FALSE(Toggled("pagesecrets"));
  EXPECT_EQ(Label("txt1"), "enc_gods_maia");
  EXPECT_EQ(Label("txtlabel2"), "enc_name_gods_hermes");
  EXPECT_TRUE(Shown("txt2"));
  EXPECT_FALSE(Shown("txt3"));
  EXPECT_EQ(Label("pagenumberleft"), "1");
  EXPECT_EQ(Label("pagenumberright"), "2");
  EXPECT_TRUE(Shown("ornamentleft"));
  EXPECT_FALSE(Shown("lockedleft"));
  EXPECT_FALSE(Shown("enctp1") || Shown("enctp2") || Shown("enctp3"));
  // The book labels are drawn over the entry texts.
  EXPECT_EQ(Order().rfind("godstxt secretstxt creaturestxt ", 0), 0u) << Order();
  EXPECT_EQ(std::string(pages.GetPicture(17).GetPicturePath().View()), "graphics/menu_encyclopedia/enc_img_maia");
}

TEST_F(EncyclopediaPages, LockedEntriesShowTheLockInsteadOfTheirTexts) {
  progress->SetCurrentStageIndex(2);  // the cave unlocks the sirens (row 34)
  // Unlocks the entry of the current stage, so the stage index has to be set first.
  progress->UnlockEncyclopediaEntry();
  OpenWith(progress.get());
  pages.SelectBook(3);
  EXPECT_EQ(ShownRows(), (std::vector<int>{34, 35}));
  EXPECT_FALSE(Shown("lockedleft"));
  EXPECT_TRUE(Shown("lockedright"));
  // Slot 1 belongs to the left page and slot 2 to the right. Row 34 is unlocked and fills slot 1,
  // while the locked row 35 leaves slot 2 hidden.
  EXPECT_EQ(Label("txt1"), "enc_creat_sirens");
  EXPECT_FALSE(Shown("txt2"));
  EXPECT_EQ(std::string(pages.GetPicture(35).GetPicturePath().View()), "graphics/menu_encyclopedia/enc_img_locked");
  EXPECT_FALSE(Toggled("pagegods"));
  EXPECT_FALSE(Toggled("pagecreatures"));  // a switch turns the others off and leaves the clicked one
  // A locked left entry beside an unlocked right one: the text goes to slot 2.
  progress = std::make_unique<C_PlayerProgress>();
  for (int stage = 0; stage < kStageCount; ++stage)
    if (gStageTable[stage].unlockEntry == 8) {  // the magic garden, row 9, number 10
      progress->SetCurrentStageIndex(stage);
      progress->UnlockEncyclopediaEntry();
    }
  C_EncyclopediaPages secrets;
  // A second set of pages on the same controls, with pictures loaded from the new progress. From
  // here on the controls show its state and no longer that of the fixture's pages.
  secrets.SetControls(controls);
  secrets.LoadEntryPictures(progress.get());
  secrets.SelectBook(1);
  int32_t tick = 0;
  // Page p holds the numbers 2p + 1 and 2p + 2, so four turns from page 0 reach page 4 with
  // numbers 9 and 10.
  for (int turn = 0; turn < 4; ++turn) {
    ASSERT_EQ(secrets.ClickNext(5, tick), 32);
    for (tick = 1; secrets.Animate(32, tick) != 5; ++tick) {}
  }
  EXPECT_EQ(secrets.GetCurrentPage(), 4);
  EXPECT_TRUE(Shown("lockedleft"));
  EXPECT_FALSE(Shown("lockedright"));
  EXPECT_EQ(Label("txt2"), "enc_unl_magicgarden");
  EXPECT_EQ(Label("pagenumberleft"), "9");
}

TEST_F(EncyclopediaPages, EachBookEndsOnItsOwnLastPage) {
  // Pages count from 0. The books start at rows 0, 17 and 34 of 50, so they have 17, 17 and 16
  // entries: number 17 stands on page 8, number 16 on page 7. A book that does not exist gives -1.
  EXPECT_EQ(C_EncyclopediaPages::GetLastPage(1), 8);
  EXPECT_EQ(C_EncyclopediaPages::GetLastPage(2), 8);
  EXPECT_EQ(C_EncyclopediaPages::GetLastPage(3), 7);
  EXPECT_EQ(C_EncyclopediaPages::GetLastPage(4), -1);
  OpenWith(progress.get());
  for (int book : {1, 2, 3}) {
    pages.SelectBook(book);
    int32_t tick = 0;
    std::vector<int> seen;
    for (;;) {
      // Collected before the click, so that the last double page is counted too; there ClickNext
      // no longer returns 32 and the loop ends.
      for (int row : ShownRows()) seen.push_back(row);
      if (pages.ClickNext(5, tick) != 32) break;
      for (tick = 1; pages.Animate(32, tick) != 5; ++tick) {}
    }
    int inBook = 0;
    for (const EncyclopediaEntry& e : gEncyclopediaEntries) inBook += e.category == book;
    EXPECT_EQ(static_cast<int>(seen.size()), inBook) << book;  // every entry was reached
    EXPECT_EQ(pages.GetCurrentPage(), C_EncyclopediaPages::GetLastPage(book));
    if (book != 3) {
      EXPECT_EQ(ShownRows().size(), 1u);  // number 17 alone on the last double page
      EXPECT_EQ(Label("pagenumberleft"), "17");
    }
  }
}

TEST_F(EncyclopediaPages, PageTurnFramesForwardAndBack) {
  OpenWith(progress.get());
  int32_t tick = 0;
  EXPECT_EQ(pages.ClickPrev(5, tick), 5);  // page 0: nothing
  EXPECT_EQ(pages.ClickNext(35, tick), 35);  // not idle: nothing
  ASSERT_EQ(pages.ClickNext(5, tick), 32);
  EXPECT_TRUE(ShownRows().empty());
  EXPECT_FALSE(Shown("pagenumberleft"));
  std::string frames;
  int32_t state = 32;
  // The state is fed back into Animate as a screen would do it, and the frame is noted after each
  // tick, one digit per tick.
  for (tick = 1; state != 5; ++tick) {
    state = pages.Animate(state, tick);
    frames += std::to_string(pages.GetTurnFrame());
  }
  // A change every fourth tick: frames 1, 2, 3, then none after 16 ticks.
  EXPECT_EQ(frames, "0001111222233334");
  EXPECT_EQ(ShownRows(), (std::vector<int>{19, 20}));
  ASSERT_EQ(pages.ClickPrev(5, tick), 31);
  EXPECT_TRUE(Shown("enctp3"));  // frame 3 at once
  frames.clear();
  state = 31;
  for (tick = 1; state != 5; ++tick) {
    state = pages.Animate(state, tick);
    frames += std::to_string(pages.GetTurnFrame());
  }
  // Four ticks fewer than forward: the turn back starts on frame 3 and is over when it reaches 0
  // at tick 12, while forward starts on 0 and must pass 3 to reach 4 at tick 16.
  EXPECT_EQ(frames, "333222211110");
  EXPECT_FALSE(Shown("enctp1") || Shown("enctp2") || Shown("enctp3"));
  EXPECT_EQ(ShownRows(), (std::vector<int>{17, 18}));
}

TEST_F(EncyclopediaPages, ABookChosenDuringATurnFinishesOnItsFirstPage) {
  OpenWith(progress.get());
  int32_t tick = 0;
  ASSERT_EQ(pages.ClickNext(5, tick), 32);
  pages.SelectBook(2);  // the open book: nothing
  // The click itself moved the page to 1; the animation that follows only delays what is shown.
  EXPECT_EQ(pages.GetCurrentPage(), 1);
  pages.SelectBook(1);
  EXPECT_EQ(pages.GetCurrentPage(), 0);
  // The new book's entries show at once, although the caller's state is still 32.
  EXPECT_EQ(ShownRows(), (std::vector<int>{0, 1}));
  int32_t state = 32;
  // The running turn has to end without moving on another page, or rows 2 and 3 would show.
  for (tick = 1; state != 5; ++tick) state = pages.Animate(state, tick);
  EXPECT_EQ(ShownRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Label("pagenumberleft"), "1");
}

}  // namespace
