// The cut-scene event table, the comics' shots and the portrait names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "game/content/tables.h"

namespace {

using Kind = CutSceneEventKind;

// The table stores its kind as a plain integer, so the enum is converted for the comparison, not
// the row's value.
bool Is(const CutSceneEvent& e, Kind kind) { return e.kind == static_cast<int32_t>(kind); }

// The comic a shot belongs to, from gComicShots; -1 for none.
int ComicOfShot(int shot) {
  for (const ComicShot& row : gComicShots)
    if (row.shot == shot) return row.comic;
  return -1;
}

// Which shot of its comic a shot is, from 0.
int ShotOfComic(int shot) {
  // Counts the rows of the same comic that come before the shot. Shot 6 belongs to comic 3, whose
  // shots are 5, 6 and 7, so only row 5 is counted and the result is 1.
  int n = 0;
  for (const ComicShot& row : gComicShots) {
    // Tested before counting, so the shot itself is not counted and the first shot of a comic
    // gives 0.
    if (row.shot == shot) return n;
    if (row.comic == ComicOfShot(shot)) ++n;
  }
  return -1;
}

TEST(ComicShotTable, TwentyShotsInComicOrder) {
  ASSERT_EQ(std::size(gComicShots), 20u);
  // These add up to 20, the size asserted above, so the loops below visit each row once and stay
  // inside the table. A new shot needs both numbers changed.
  const int shotsPerComic[9] = {3, 1, 1, 3, 4, 1, 2, 1, 4};
  int row = 0;
  for (int comic = 0; comic < 9; ++comic)
    for (int k = 0; k < shotsPerComic[comic]; ++k, ++row) {
      EXPECT_EQ(gComicShots[row].comic, comic) << row;
      // Shots are numbered straight through all comics, so a row's shot is its own index and does
      // not restart with each comic.
      EXPECT_EQ(gComicShots[row].shot, row) << row;
    }
}

TEST(CutScenePortraitTable, FifteenNamesAndTheirUse) {
  ASSERT_EQ(std::size(gCutScenePortraits), 15u);
  std::set<std::string> names;
  for (const CutScenePortrait& p : gCutScenePortraits) {
    // rfind from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(p.name).rfind("gui_head_", 0), 0u) << p.name;
    names.insert(p.name);
  }
  // A set drops duplicates, so 15 entries mean that no name appears twice.
  EXPECT_EQ(names.size(), 15u);
  EXPECT_STREQ(gCutScenePortraits[0].name, "gui_head_hermes_smile");
  EXPECT_STREQ(gCutScenePortraits[14].name, "gui_head_maia_sad");
  std::set<std::string> used;
  for (const CutSceneEvent& e : gCutSceneEvents)
    if (Is(e, Kind::Portrait)) {
      EXPECT_TRUE(names.count(e.picture)) << e.picture;
      used.insert(e.picture);
    }
  // Each used name was checked against the table above, so 14 distinct ones leave exactly one
  // portrait that no event shows.
  EXPECT_EQ(used.size(), 14u);
  EXPECT_FALSE(used.count("gui_head_thetis_smile"));
}

TEST(CutSceneEventTable, CountsAndTheClosingSlot) {
  ASSERT_EQ(std::size(gCutSceneEvents), 253u);
  std::map<int, int> perKind;
  for (int row = 0; row < 252; ++row) ++perKind[gCutSceneEvents[row].kind];
  // The counts add up to 252, and a kind not listed here would fail the comparison too. Kinds 6
  // and 7 make 20 together, one closing event per shot: 9 for the last shots of the nine comics,
  // 11 for the other shots.
  EXPECT_EQ(perKind, (std::map<int, int>{{0, 120}, {1, 55}, {5, 57}, {6, 11}, {7, 9}}));
  // The closing slot carries shot 0 and the picture kind like a real event, so loops over the
  // story's rows have to stop at 252 or they would take it for one.
  const CutSceneEvent& last = gCutSceneEvents[252];
  EXPECT_EQ(last.shot, 0);
  EXPECT_TRUE(Is(last, Kind::Picture));
  EXPECT_STREQ(last.picture, "");
  EXPECT_STREQ(last.textId, "");
  EXPECT_EQ(last.startMs + last.endMs + last.moveMs, 0u);
}

TEST(CutSceneEventTable, ShotsAreOrderedRunsEndingInTheirEndEvent) {
  // Per shot: consecutive rows, pictures first, then portraits and texts, an
  // end event last: a stop in the last shot of each comic, else an end of shot.
  int row = 0;
  // The row index carries on from shot to shot and never goes back. A row out of order therefore
  // cuts a run short, and shows up as an empty run or as a total other than 252.
  for (int shot = 0; shot < 20; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    const int first = row;
    while (row < 252 && gCutSceneEvents[row].shot == shot) ++row;
    // Has to stop the test: with an empty run, row - 1 would be the previous shot's last event, or
    // -1 for shot 0.
    ASSERT_GT(row, first);
    const int comic = ComicOfShot(shot);
    // Shot 2 is in comic 0 and shot 3 in comic 1, so shot 2 must end in a stop, while shots 0 and
    // 1 end in an end of shot.
    const bool lastOfComic = shot == 19 || ComicOfShot(shot + 1) != comic;
    const CutSceneEvent& end = gCutSceneEvents[row - 1];
    EXPECT_TRUE(Is(end, lastOfComic ? Kind::Stop : Kind::EndShot));
    const char letter = static_cast<char>('a' + ShotOfComic(shot));
    char prefix[40];
    // Folder and file name count comics from 1 and shots by letter. Shot 6, the second of comic 3,
    // gives "cutscene/4/cutscene_04_b_".
    std::snprintf(prefix, sizeof prefix, "cutscene/%d/cutscene_%02d_%c_", comic + 1, comic + 1, letter);
    bool picturesDone = false;
    for (int r = first; r < row - 1; ++r) {
      const CutSceneEvent& e = gCutSceneEvents[r];
      SCOPED_TRACE("row " + std::to_string(r));
      if (Is(e, Kind::Picture)) {
        // Once a portrait or text has been seen the flag stays set, so any later picture in the
        // same shot fails.
        EXPECT_FALSE(picturesDone);
        EXPECT_EQ(std::string(e.picture).rfind(prefix, 0), 0u) << e.picture;
        EXPECT_TRUE(e.moveMs == 0 || e.moveMs >= 16);
        EXPECT_STREQ(e.textId, "");
      } else {
        picturesDone = true;
        ASSERT_TRUE(Is(e, Kind::Portrait) || Is(e, Kind::Text));
        EXPECT_EQ(e.from, TPoint(0, 0));
        EXPECT_EQ(e.to, TPoint(0, 0));
        EXPECT_EQ(e.moveMs, 0u);
      }
      // Only rows 5 to 8 are layered, as 1 to 4 in that order; every other row checked here lies
      // on layer 0.
      EXPECT_EQ(e.layer, r >= 5 && r <= 8 ? r - 4 : 0);
    }
  }
  EXPECT_EQ(row, 252);
}

TEST(CutSceneEventTable, TextsNameTheirShotAndSpeakerWithAMatchingPortrait) {
  const std::set<std::string> speakers = {"narrator", "thetis", "maia", "hermes", "faun", "nymph", "mermaid", "griffin"};
  // Texts that have no portrait with the same times. The check below works both ways, so a text
  // listed here that gains a portrait fails as well.
  const std::set<std::string> unpaired = {"cs_01_a_1_narrator", "cs_05_a_1_narrator", "cs_04_a_3_maia"};
  int paired = 0;
  for (int r = 0; r < 252; ++r) {
    const CutSceneEvent& e = gCutSceneEvents[r];
    if (!Is(e, Kind::Text)) continue;
    const std::string id = e.textId;
    SCOPED_TRACE(id);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "cs_%02d_", ComicOfShot(e.shot) + 1);
    EXPECT_EQ(id.rfind(prefix, 0), 0u);
    // The speaker is whatever follows the last underscore: "cs_04_a_3_maia" gives "maia".
    EXPECT_TRUE(speakers.count(id.substr(id.rfind('_') + 1)));
    bool hasPortrait = false;
    // A portrait belongs to a text when shot, start and end are all equal, so retiming one of the
    // two without the other breaks the pair.
    for (const CutSceneEvent& p : gCutSceneEvents)
      hasPortrait = hasPortrait || (Is(p, Kind::Portrait) && p.shot == e.shot && p.startMs == e.startMs &&
                                    p.endMs == e.endMs);
    EXPECT_EQ(hasPortrait, !unpaired.count(id));
    paired += hasPortrait;
    EXPECT_EQ(e.endMs < e.startMs, id == "cs_04_a_3_maia");
  }
  EXPECT_EQ(paired, 54);
}

TEST(CutSceneEventTable, FlaggedSlidesFollowAPictureOfTheirShot) {
  std::set<int> flagged;
  for (int r = 0; r < 253; ++r)
    if (gCutSceneEvents[r].flag) flagged.insert(r);
  EXPECT_EQ(flagged, (std::set<int>{144, 146, 173, 219}));
  // Each flagged row is tied to the row just before it, which must be a picture of the same shot
  // with the same move time. Inserting a row between them breaks the pair, and inserting one
  // earlier shifts the indices listed above.
  for (int r : flagged) {
    EXPECT_TRUE(Is(gCutSceneEvents[r - 1], Kind::Picture));
    EXPECT_EQ(gCutSceneEvents[r - 1].shot, gCutSceneEvents[r].shot);
    EXPECT_EQ(gCutSceneEvents[r - 1].moveMs, gCutSceneEvents[r].moveMs);
  }
  EXPECT_EQ(gCutSceneEvents[144].from, TPoint(-224, 0));
  EXPECT_EQ(gCutSceneEvents[144].to, TPoint(366, 0));
  EXPECT_EQ(gCutSceneEvents[145].from, TPoint(-1235, 0));
  EXPECT_EQ(gCutSceneEvents[219].to, TPoint(-1101, 260));
}

TEST(CutSceneEventTable, RowsTheStoryFixes) {
  const CutSceneEvent& bg = gCutSceneEvents[0];
  EXPECT_STREQ(bg.picture, "cutscene/1/cutscene_01_a_bg");
  EXPECT_EQ(bg.from, TPoint(-107, 0));
  EXPECT_EQ(bg.moveMs, 8700u);
  EXPECT_EQ(gCutSceneEvents[6].startMs, 3000u);
  // 3000 + 5700 = 8700, the same figure as the background's move time above, so the two values
  // need changing together.
  EXPECT_EQ(gCutSceneEvents[6].moveMs, 5700u);
  // The end of shot 1 holds an end time before its start time.
  EXPECT_TRUE(Is(gCutSceneEvents[26], Kind::EndShot));
  EXPECT_EQ(gCutSceneEvents[26].startMs, 25900u);
  EXPECT_EQ(gCutSceneEvents[26].endMs, 25000u);
  // Shot 3's last pictures start after its stop.
  for (int r = 35; r <= 56; ++r)
    EXPECT_EQ(gCutSceneEvents[r].startMs > gCutSceneEvents[56].startMs, r >= 41 && r <= 43) << r;
  EXPECT_EQ(gCutSceneEvents[56].startMs, 41100u);
  // One picture twice in a row: still, then sliding five pixels left.
  const CutSceneEvent& still = gCutSceneEvents[228];
  const CutSceneEvent& slide = gCutSceneEvents[229];
  EXPECT_STREQ(still.picture, slide.picture);
  EXPECT_EQ(still.startMs, 0u);
  EXPECT_EQ(still.endMs, 2000u);
  EXPECT_EQ(still.moveMs, 0u);
  // The slide starts at the very millisecond the still one ends, which leaves no gap between them.
  EXPECT_EQ(slide.startMs, 2000u);
  EXPECT_EQ(slide.moveMs, 1000u);
  EXPECT_EQ(slide.to, TPoint(slide.from.x - 5, slide.from.y));
}

TEST(CreditsTable, ThirteenLinesInOrder) {
  ASSERT_EQ(std::size(gCreditsLines), 13u);
  EXPECT_STREQ(gCreditsLines[0].roleKey, "design");
  EXPECT_STREQ(gCreditsLines[0].personKey, "design_person1");
  EXPECT_STREQ(gCreditsLines[8].personKey, "qaperson1");
  EXPECT_STREQ(gCreditsLines[12].roleKey, "director");
  // The director is the same person as in the second line, so both lines must keep one key.
  EXPECT_STREQ(gCreditsLines[12].personKey, gCreditsLines[1].personKey);
  int specialThanks = 0;
  for (const CreditsLine& line : gCreditsLines) {
    EXPECT_STRNE(line.roleKey, "");
    EXPECT_STRNE(line.personKey, "");
    // strcmp gives 0 for equal strings, so the negation adds 1 for each matching line.
    specialThanks += !std::strcmp(line.roleKey, "specialthx");
  }
  EXPECT_EQ(specialThanks, 3);
}

TEST(TutorialHintTable, SevenStepsOneWithTwoArrows) {
  ASSERT_EQ(std::size(gTutorialHints), 7u);
  // Written out because the numbering jumps from 07 to 09.
  const char* const ids[] = {"tutorial_02", "tutorial_03", "tutorial_04", "tutorial_05",
                             "tutorial_06", "tutorial_07", "tutorial_09"};
  for (int r = 0; r < 7; ++r) {
    EXPECT_STREQ(gTutorialHints[r].textId, ids[r]);
    // An x of -1 or less means the third position is not used; only row 3 has one.
    EXPECT_EQ(gTutorialHints[r].pos3.x > -1, r == 3) << r;
  }
  EXPECT_EQ(gTutorialHints[3].pos, TPoint(140, 131));
  EXPECT_EQ(gTutorialHints[3].pos2, TPoint(167, 465));
  EXPECT_EQ(gTutorialHints[3].pos3, TPoint(125, 310));
  EXPECT_EQ(gTutorialHints[6].pos2, TPoint(174, 115));
}

}  // namespace
