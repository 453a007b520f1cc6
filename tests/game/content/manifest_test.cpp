// The content names the screens derive from table rows, the manifest built
// from today's tables with the sizes their points give, and the manifest's
// text form.
#include "game/content/manifest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

#include "game/content/tables.h"

namespace {

// Needs are keyed by name alone and assigned in list order, so when two share a name the later one
// silently replaces the earlier. A label and a picture may carry the same name in one list, and
// then only the last of them survives in the map.
std::map<std::string, AssetNeed> ByName(const std::vector<AssetNeed>& needs) {
  std::map<std::string, AssetNeed> byName;
  for (const AssetNeed& need : needs) byName[need.name] = need;
  return byName;
}

// The static local is filled by the first test that calls this, and every later call returns the
// same map. A build failure is therefore reported once, in whichever test happened to come first,
// and the remaining tests check whatever needs were listed despite it. The reference stays valid
// across tests, and the map is const so that no test can change what another sees.
const std::map<std::string, AssetNeed>& TodaysManifest() {
  static const std::map<std::string, AssetNeed> manifest = [] {
    std::vector<AssetNeed> needs;
    std::vector<std::string> errors;
    // The message shows only the first error, and the empty check keeps front() off an empty
    // vector when the build fails without giving a reason.
    EXPECT_TRUE(BuildManifest(needs, errors)) << (errors.empty() ? "" : errors.front());
    return ByName(needs);
  }();
  return manifest;
}

// Makes a row with just the fields the naming rules are tried on. The name defaults to an empty
// string rather than null, because names are tested by reading their first character.
SceneElement Row(int32_t kind, const char* picture, int32_t group = -1, const char* name = "") {
  SceneElement row;
  row.kind = kind;
  row.picture = picture;
  row.group = group;
  row.name = name;
  // Rows count as interactive unless a test clears this; an item that is not interactive gets no
  // shape.
  row.interactive = 1;
  return row;
}

TEST(ContentNames, RulesOfTheScreens) {
  EXPECT_EQ(GraphicsPicture("ho_room/ho_room_vase"), "graphics/ho_room/ho_room_vase");
  EXPECT_EQ(MaskFile("graphics/ho_hephaistos_b/ho_hephaistos_b_sunshine"),
            "graphics/ho_hephaistos_b/ho_hephaistos_b_sunshine_mask.raw");
  // The sound id is text, not a number, so its leading zero is kept in the file name.
  EXPECT_EQ(SoundEffectAsset("056"), "audio/sfx/056.ogg?group=0");
  EXPECT_EQ(PictureVariant("graphics/x/y", kShapeEnding), "graphics/x/y_shape");
  EXPECT_EQ(RewardTitleLabel("ring"), "name_ring");
  EXPECT_EQ(RewardBodyLabel("necklace"), "reward_necklace_rw");
  EXPECT_EQ(RandomWinDialogLabel(9), "dialog_win9");
  // This compares the characters of the two C strings, whereas the two checks below compare the
  // pointer itself with null.
  EXPECT_STREQ(GetStagePortraitPicture(1), "graphics/gui_heads/gui_head_hermes_smile.png");
  // Indices just below and just past the table give null instead of reading outside it, so valid
  // ones run from 0 to kStagePortraitCount - 1.
  EXPECT_EQ(GetStagePortraitPicture(-1), nullptr);
  EXPECT_EQ(GetStagePortraitPicture(kStagePortraitCount), nullptr);
}

TEST(ContentNames, WhatTheMapMakesOfItsRows) {
  struct Case {
    SceneElement row;
    const char* picture;
    std::vector<std::string> endings;
    bool mask;
  };
  // For a button the group decides: 1 and 4 give a mask but no extra faces, 2 and 3 give a mask
  // with click and over faces, and 5 gives nothing at all. A piece has done and over faces but no
  // mask, and an item row yields no picture here.
  const Case cases[] = {
      {Row(kElemPicture, "m/bowl"), "graphics/m/bowl", {}, false},
      {Row(kElemButton, "m/enc", 1), "graphics/m/enc", {}, true},
      {Row(kElemButton, "m/go", 2), "graphics/m/go", {"_click.png", "_over.png"}, true},
      {Row(kElemButton, "m/bag", 3), "graphics/m/bag", {"_click.png", "_over.png"}, true},
      {Row(kElemButton, "m/pearls", 4), "graphics/m/pearls", {}, true},
      {Row(kElemButton, "m/none", 5), "", {}, false},
      {Row(kElemPiece, "m/place", -1, "room"), "graphics/m/place", {"_done.png", "_over.png"}, false},
      {Row(kElemItem, "m/item"), "", {}, false},
  };
  for (const Case& c : cases) {
    const ElementPictures pictures = SelectionMapPictures(c.row);
    // Names the row in any failure below, since all cases share the same check lines.
    SCOPED_TRACE(c.row.picture);
    EXPECT_EQ(pictures.picture, c.picture);
    // Copying the endings into strings makes the comparison one of text, and it also fixes their
    // number and order: click before over, done before over.
    EXPECT_EQ(std::vector<std::string>(pictures.endings.begin(), pictures.endings.end()), c.endings);
    EXPECT_EQ(pictures.mask, c.mask);
  }
  // The menus take the picture as stored, no folder in front.
  EXPECT_EQ(ProfileListPictures(Row(kElemButton, "buttons/del")).picture, "buttons/del");
  // Only a piece row yields a reward picture; the same path on a button row gives an empty name.
  EXPECT_EQ(RewardPiecePictures(Row(kElemPiece, "graphics/r/ring")).picture, "graphics/r/ring");
  EXPECT_TRUE(RewardPiecePictures(Row(kElemButton, "graphics/r/ring")).picture.empty());
}

TEST(ContentNames, WhatAHiddenObjectVisitOpensForEachKind) {
  SceneElement item = Row(kElemItem, "ho_room/ho_room_vase", -1, "rm_vase");
  item.sound = "008";
  // One item row is read under both stage kinds. The word list needs the item's name as a label
  // and no shape, while the shapes stage needs the shape picture and no label. The picture is the
  // same row's in both, so only the stage kind can cause the difference.
  const SceneRowFiles words = GetSceneRowFiles(item, kStageHOWordList);
  EXPECT_EQ(words.picture, "graphics/ho_room/ho_room_vase");
  EXPECT_TRUE(words.mask);
  EXPECT_FALSE(words.shape);
  EXPECT_TRUE(words.nameIsLabel);
  EXPECT_EQ(words.sound, "audio/sfx/008.ogg?group=0");
  const SceneRowFiles shapes = GetSceneRowFiles(item, kStageHOShapes);
  EXPECT_TRUE(shapes.shape);
  EXPECT_FALSE(shapes.nameIsLabel);
  item.interactive = 0;  // a decoration never enters the find list
  EXPECT_FALSE(GetSceneRowFiles(item, kStageHOShapes).shape);

  EXPECT_TRUE(GetSceneRowFiles(Row(kElemGem, "gui/gem"), kStageHOWordList).mask);
  // A hotspot's name is a label as an item's is, and it too is hit through a mask.
  const SceneRowFiles hotspot = GetSceneRowFiles(Row(kElemHotspot, "ho_room/hs", -1, "hs_room1_vase"), kStageHOWordList);
  EXPECT_TRUE(hotspot.mask);
  EXPECT_TRUE(hotspot.nameIsLabel);
  EXPECT_EQ(GetSceneRowFiles(Row(kElemBackground, "ho_room/ho_room_bg.jpg"), kStageHOWordList).picture,
            "graphics/ho_room/ho_room_bg.jpg");
  // For an animation row the picture field holds an XML path, which must come out as the animation
  // and leave the picture empty, or it would be listed as an image too. The graphics folder is
  // still put in front, unlike the effect script below, which keeps its path as stored.
  const SceneRowFiles animation = GetSceneRowFiles(Row(kElemAnim, "ho_x/bird_fly.xml"), kStageHOWordList);
  EXPECT_TRUE(animation.picture.empty());
  EXPECT_EQ(animation.animation, "graphics/ho_x/bird_fly.xml");
  EXPECT_EQ(GetSceneRowFiles(Row(kElemEffect, "effects/lampflame.lua"), kStageHOWordList).effect,
            "effects/lampflame.lua");
  // The row is given a sound on purpose: an empty result then shows that the whole row is passed
  // over, not that it had nothing to name.
  SceneElement ignored = Row(kElemDirt, "mg/dirt");
  ignored.sound = "001";
  const SceneRowFiles nothing = GetSceneRowFiles(ignored, kStageHOWordList);
  EXPECT_TRUE(nothing.picture.empty() && nothing.sound.empty());
}

TEST(Manifest, SizesFollowTheTablePoints) {
  const auto& manifest = TodaysManifest();
  // Looks a need up without at(), so a missing name is reported and the rest of the test still
  // runs on a default need. It returns a copy because that default is a temporary.
  auto need = [&](const std::string& name) {
    auto found = manifest.find(name);
    EXPECT_NE(found, manifest.end()) << name;
    return found == manifest.end() ? AssetNeed() : found->second;
  };
  // The map's continue button at (680, 535) has the rest of the game area.
  EXPECT_EQ(need("graphics/menu_selectionmap/progscreen_button").max, (AssetSize{120, 65}));
  // A location button is hovered within 42 pixels of its centre.
  EXPECT_EQ(need("graphics/menu_selectionmap/progscreen_clearing").size, (AssetSize{84, 84}));
  // Name lines at x 40 end at the delete buttons (x 469); lines are 62 apart.
  EXPECT_EQ(need("buttons/profile_line_name").max, (AssetSize{429, 62}));
  // The delete button starts at x 469, which leaves 800 - 469 = 331 pixels to the right edge; its
  // height is the 62-pixel line step.
  EXPECT_EQ(need("buttons/profile_line_del_button").max, (AssetSize{331, 62}));
  // Left pages at x 170 end at the right pages (x 494), which end at the edge.
  EXPECT_EQ(need("graphics/menu_encyclopedia/enc_img_maia").max, (AssetSize{306, 518}));
  // A left page has 494 - 170 = 324 pixels and a right page 800 - 494 = 306. The expected limit is
  // the narrower one, so the picture fits on either side.
  EXPECT_EQ(need("graphics/menu_encyclopedia/enc_img_locked").max, (AssetSize{306, 518}));
  EXPECT_EQ(need(kSkipCoverPicture).size.width, kSkipCoverWidth);
  EXPECT_EQ(need("graphics/menu_reward/menu_reward_necklace").max, (AssetSize{405, 582}));
}

TEST(Manifest, TheMapAndThePlayersScreenShowWhatTheirControlsAreNotFileNames) {
  // Lines that draw their own text over the picture show nothing of theirs.
  int pictures = 0;
  for (const auto& [name, need] : TodaysManifest()) {
    if (need.kind != AssetKind::kPicture || need.look == "textbutton" || need.look == "profileline") continue;
    // The origin text begins with the table's name. A need keeps the origin of its first listing,
    // so a picture that another table listed earlier is not checked here.
    if (!need.from.starts_with("gSelectionMapElements") && !need.from.starts_with("gProfileListElements")) continue;
    SCOPED_TRACE(name);
    // Counts the pictures that pass the filters, so that the test cannot succeed by skipping
    // everything, for instance after a table is renamed.
    ++pictures;
    EXPECT_NE(need.label, BaseName(name));
  }
  EXPECT_GT(pictures, 0);
}

TEST(Manifest, EveryCutSceneShotFillsTheScreenFromStartToEnd) {
  // Some picture of every shot is shown for the whole shot and covers the
  // screen at both ends of its slide (and so on the way between).
  const auto& manifest = TodaysManifest();
  std::set<int32_t> covered;
  for (const CutSceneEvent& event : gCutSceneEvents) {
    // Only picture events with both times at 0 count as lasting the whole shot. One that starts
    // late or ends early would leave part of the shot uncovered, however large it is.
    if (event.kind != static_cast<int32_t>(CutSceneEventKind::Picture) || !*event.picture || event.startMs != 0 ||
        event.endMs != 0)
      continue;
    // The size comes from the manifest, not from a file. An unlisted picture makes at() throw,
    // which fails the test.
    const AssetSize size = manifest.at(GraphicsPicture(event.picture)).size;
    // A picture without a size can never cover the screen, so it starts out as false.
    bool covers = size.IsSet();
    // An event without a move time stays at its start, so its end point is ignored and the start
    // is simply checked twice. At each end the picture must reach all four edges: one 907 pixels
    // wide at x -107 ends at exactly 800 and still covers the width.
    for (const TPoint& at : {event.from, event.moveMs ? event.to : event.from})
      covers = covers && at.x <= 0 && at.y <= 0 && at.x + size.width >= kGameAreaWidth &&
               at.y + size.height >= kGameAreaHeight;
    // One covering picture is enough for a shot, so smaller layers over it do no harm. The loop
    // below then asks for every shot of the table, including those that had no candidate.
    if (covers) covered.insert(event.shot);
  }
  for (const ComicShot& shot : gComicShots) EXPECT_TRUE(covered.count(shot.shot)) << "shot " << shot.shot;
  // The first background slides 107 pixels to the left edge.
  EXPECT_EQ(manifest.at("graphics/cutscene/1/cutscene_01_a_bg").size, (AssetSize{907, 600}));
}

TEST(Manifest, EveryFaceAndMaskTheMenuScreensOpen) {
  const auto& manifest = TodaysManifest();
  for (const char* name :
       {"graphics/menu_selectionmap/progscreen_button_click.png", "graphics/menu_selectionmap/progscreen_button_over.png",
        "graphics/menu_selectionmap/progscreen_button_mask.raw", "graphics/menu_selectionmap/progscreen_encyclopedia_over_mask.raw",
        "graphics/menu_selectionmap/progscreen_room_done.png", "graphics/menu_selectionmap/progscreen_room_over.png",
        "buttons/profile_line_name_click.png", "buttons/profile_line_name_mask.raw",
        "graphics/menu_reward/menu_reward_tiara_over.png", "graphics/menu_reward/menu_reward_tiara_mask.raw",
        "graphics/gui_heads/gui_head_reward_tiara.png", "graphics/gui_heads/gui_head_maia_default.png",
        "audio/chapter_5_5.ogg?group=1", "scripts/hogame.lua", "scripts/comicstrip.lua"})
    EXPECT_TRUE(manifest.count(name)) << name;
  // Every carried item has its bar picture, its hover face and its large copy;
  // a cut-scene's picture layers are listed.
  for (const InventoryItemRecord& item : gInventoryItems) {
    // Rows with an empty item id are unused slots and have no pictures to look for.
    if (!*item.itemId) continue;
    const std::string picture = GraphicsPicture(item.picture);
    EXPECT_EQ(manifest.at(picture).kind, AssetKind::kPicture) << picture;
    // The hover face is listed under a name of its own and points back to the picture it belongs
    // to. Here the name has no extension, while the menu faces above are listed with .png, so a
    // lookup must spell the name as its screen does.
    EXPECT_EQ(manifest.at(picture + "_over").of, picture);
    EXPECT_EQ(manifest.at(picture + "_big").kind, AssetKind::kBig);
  }
  EXPECT_TRUE(manifest.count("graphics/cutscene/1/cutscene_01_a_layer1_1"));
  // Location buttons are found by distance: no mask. The bowl takes no clicks.
  EXPECT_FALSE(manifest.count("graphics/menu_selectionmap/progscreen_room_mask.raw"));
  EXPECT_FALSE(manifest.count("graphics/menu_selectionmap/progscreen_bowl_mask.raw"));
  // A face records its parts separately: the picture without the ending, and the state without
  // underscore or extension.
  const AssetNeed& over = manifest.at("graphics/menu_reward/menu_reward_ring_over.png");
  EXPECT_EQ(over.kind, AssetKind::kVariant);
  EXPECT_EQ(over.of, "graphics/menu_reward/menu_reward_ring");
  EXPECT_EQ(over.state, "over");
}

TEST(Manifest, TheLabelsTheTablesUse) {
  const auto& manifest = TodaysManifest();
  // Labels are gathered by kind first, so a picture or sound that happens to have the same name
  // cannot stand in for a missing text.
  std::set<std::string> labels;
  for (const auto& [name, need] : manifest)
    if (need.kind == AssetKind::kLabel) labels.insert(name);
  for (const char* label : {"clearing", "temple_gate", "name_tiara", "reward_tiara_rw", "reward_tiara", "reward_gem100",
                            "enc_name_unl_theft", "enc_unl_theft", "startdialog_secret_room3", "dialog_win6",
                            "dialog_win_enc", "dialog_win_pearl", "hs_port1_dialog"})
    EXPECT_TRUE(labels.count(label)) << label;
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries)
    EXPECT_TRUE(labels.count(entry.nameKey) && labels.count(entry.textKey)) << entry.nameKey;
  for (const StageRecord& stage : gStageTable) {
    // An empty dialog name means the stage opens without one, so no label is expected.
    if (*stage.startDialog) {
      EXPECT_TRUE(labels.count(stage.startDialog)) << stage.startDialog;
    }
  }
  for (const SceneElement& row : gSelectionMapElements) {
    if (*row.name) {
      EXPECT_TRUE(labels.count(row.name)) << row.name;
    }
  }
  for (const RewardThreshold& reward : gRewardThresholds) EXPECT_TRUE(labels.count(reward.textId)) << reward.textId;
  for (const InventoryItemRecord& item : gInventoryItems) {
    if (*item.itemId) {
      EXPECT_TRUE(labels.count(item.itemId)) << item.itemId;
    }
  }
  for (const CreditsLine& line : gCreditsLines)
    EXPECT_TRUE(labels.count(line.roleKey) && labels.count(line.personKey)) << line.roleKey;
  for (const TutorialHint& hint : gTutorialHints) EXPECT_TRUE(labels.count(hint.textId)) << hint.textId;
  for (const CutSceneEvent& event : gCutSceneEvents) {
    // The text id is read for text events only; other kinds need no label.
    if (event.kind == static_cast<int32_t>(CutSceneEventKind::Text)) {
      EXPECT_TRUE(labels.count(event.textId)) << event.textId;
    }
  }
}

TEST(Manifest, AHotspotOrPictureShowingAFindableItemsPictureKeepsItsLook) {
  // The cave's mortar: an item in the first visit, a hotspot in the second;
  // the garden's necklaces: items in the first visit, plain pictures in the
  // third. The later visits are listed first here.
  ManifestBuilder b;
  // In table order the findable item would be listed first. Reversing the visits makes the item's
  // look arrive after the hotspot's or picture's, and it must still win.
  AddStageNames(b, gStageTable[15], 15);
  AddStageNames(b, gStageTable[24], 24);
  AddStageNames(b, gStageTable[2], 2);
  AddStageNames(b, gStageTable[4], 4);
  // Two looks for one picture are normally an error; an item's look meeting a hotspot's or plain
  // picture's is the exception, so nothing may be reported.
  EXPECT_TRUE(b.Errors().empty()) << (b.Errors().empty() ? "" : b.Errors().front());
  const auto byName = ByName(b.Needs());
  EXPECT_EQ(byName.at("graphics/ho_maiacave/ho_maiacave_mortar").look, "object");
  EXPECT_EQ(byName.at("graphics/ho_maiagarden/ho_maia_garden_necklace02").look, "object");
  // These two show that the exception is narrow: a picture that no findable item shares keeps the
  // look of its own row.
  EXPECT_EQ(byName.at("graphics/ho_maiacave/ho_maiacave_hot_junk").look, "hotspot");
  EXPECT_EQ(byName.at("graphics/ho_maiacave/ho_maiacave_dipper").look, "picture");
}

TEST(Manifest, ListingsMergeAndConflictsAreErrors) {
  ManifestBuilder b;
  // The last two arguments are the exact size, left unset here, and the largest allowed size.
  // Limits merge by taking the smaller value on each axis: 300 x 200 with 200 x 300 gives 200 x
  // 200, and the later 100 x 300 brings that to 100 x 200.
  b.Picture("graphics/a", "button", "a", "first", {}, {300, 200});
  // An empty look or label says nothing, so it does not conflict with the ones given first.
  b.Picture("graphics/a", "", "", "second", {}, {200, 300});
  ASSERT_EQ(b.Needs().size(), 1u);
  EXPECT_EQ(b.Needs()[0].max, (AssetSize{200, 200}));
  EXPECT_EQ(b.Needs()[0].from, "first");
  // One file however it is spelt; a label is no file.
  b.Picture("graphics/a.png", "button", "", "third", {}, {100, 300});
  b.Add(AssetKind::kLabel, "graphics/a", "fourth");
  ASSERT_EQ(b.Needs().size(), 2u);
  EXPECT_EQ(b.Needs()[0].max, (AssetSize{100, 200}));
  EXPECT_TRUE(b.Errors().empty());
  // A picture's first caption holds, given before or after its listing.
  b.Caption("graphics/a", "first_key", "fifth");
  b.Caption("graphics/a.png", "second_key", "sixth");
  // This caption comes before its picture is listed and has to be kept until the listing below. A
  // later second caption, as for the first picture, is dropped without an error.
  b.Caption("graphics/b", "b_key", "seventh");
  b.Picture("graphics/b", "object", "b", "eighth");
  ASSERT_EQ(b.Needs().size(), 3u);
  EXPECT_EQ(b.Needs()[0].caption, "first_key");
  EXPECT_EQ(b.Needs()[2].caption, "b_key");
  EXPECT_EQ(b.Needs()[2].look, "object");
  EXPECT_TRUE(b.Errors().empty());

  struct Case {
    void (*list)(ManifestBuilder&);
    const char* problem;
  };
  const Case cases[] = {
      {[](ManifestBuilder& m) { m.Picture("p", "button", "", "x", {10, 10}); m.Picture("p", "button", "", "y", {12, 10}); },
       "two different sizes"},
      {[](ManifestBuilder& m) { m.Picture("p", "button", "", "x"); m.Picture("p", "object", "", "y"); },
       "two different looks"},
      {[](ManifestBuilder& m) { m.Picture("p", "button", "", "x"); m.Add(AssetKind::kSound, "p.png", "y"); },
       "two different things"},
      {[](ManifestBuilder& m) { m.Picture("p", "button", "", "x", {100, 10}, {50, 50}); }, "does not fit"},
      {[](ManifestBuilder& m) { m.Add(AssetKind::kEffect, "effects/../../x.lua", "x"); }, "inside the data folder"},
      {[](ManifestBuilder& m) { m.Picture("p", "object", "", "x"); m.Mark("p", "1,2,3", "1", "y"); m.Mark("p.png", "1,2,3", "2", "z"); },
       "two different marks"},
      {[](ManifestBuilder& m) { m.Mark("q", "1,2,3", "", "y"); }, "a picture nobody lists"},
  };
  // Each case gets a builder of its own, so errors cannot add up and exactly one is expected. The
  // message is searched for a fragment because it holds more than the problem itself.
  for (const Case& c : cases) {
    ManifestBuilder m;
    c.list(m);
    ASSERT_EQ(m.Errors().size(), 1u) << c.problem;
    EXPECT_NE(m.Errors()[0].find(c.problem), std::string::npos) << m.Errors()[0];
  }
}

TEST(Manifest, AStageNamesItsTablesRows) {
  // A hidden-object visit whose tables are not in the game yet.
  SceneElement rows[] = {Row(kElemBackground, "ho_t/ho_t_bg"), Row(kElemItem, "ho_t/ho_t_cup", -1, "tt_cup"),
                         Row(kElemGem, "gui/gem", -1, "gem"), Row(kElemAnim, "ho_t/bird.xml")};
  rows[0].pos = {0, 110};
  // From here 800 - 700 = 100 pixels remain to the right edge and 510 - 500 = 10 to the bottom
  // strip, which gives the 100 x 10 limit checked below.
  rows[1].pos = {700, 500};
  // Likewise 800 - 784 = 16 pixels to the right and 510 - 40 = 470 down to the strip.
  rows[2].pos = {784, 40};
  SceneEffect effects[1];
  effects[0].script = "effects/t_fire.lua";
  AmbientSound ambients[1];
  ambients[0].sound = "041";
  StageRecord stage;
  stage.kind = kStageHOShapes;
  stage.name = "ho_t";
  // The stage record only points at the local arrays and carries their lengths separately. A count
  // must change together with its array, and the arrays must outlive the calls that list the
  // stage.
  stage.elements = rows;
  stage.elementCount = 4;
  stage.effects = effects;
  stage.effectCount = 1;
  stage.ambients = ambients;
  stage.ambientCount = 1;
  // Win dialog 2 is the one that asks for the dialog_win_pearl label.
  stage.winDialog = 2;
  stage.music = "audio/t.ogg?group=1";
  ManifestBuilder b;
  AddStageNames(b, stage, 7);
  EXPECT_TRUE(b.Errors().empty());
  const auto byName = ByName(b.Needs());
  // The background fills the game area below its position and shows the stage.
  EXPECT_EQ(byName.at("graphics/ho_t/ho_t_bg").size, (AssetSize{800, 490}));
  EXPECT_EQ(byName.at("graphics/ho_t/ho_t_bg").label, "ho_t");
  // An object to find keeps above the bottom strip, which starts at 510.
  EXPECT_EQ(byName.at("graphics/ho_t/ho_t_cup").max, (AssetSize{100, 10}));
  EXPECT_EQ(byName.at("graphics/ho_t/ho_t_cup_shape").kind, AssetKind::kShape);
  EXPECT_EQ(byName.at("graphics/ho_t/ho_t_cup_mask.raw").kind, AssetKind::kMask);
  EXPECT_EQ(byName.at("graphics/gui/gem_mask.raw").of, "graphics/gui/gem");
  // A gem by the right edge shows whole there; it is a gem, not a word.
  EXPECT_EQ(byName.at("graphics/gui/gem").max, (AssetSize{16, 470}));
  EXPECT_EQ(byName.at("graphics/gui/gem").look, "gem");
  // The gem row does have a name, so an empty caption shows that the name was deliberately not
  // taken as a word.
  EXPECT_EQ(byName.at("graphics/gui/gem").caption, "");
  EXPECT_EQ(byName.at("graphics/ho_t/bird.xml").kind, AssetKind::kAnimation);
  EXPECT_EQ(byName.at("effects/t_fire.lua").kind, AssetKind::kEffect);
  EXPECT_EQ(byName.at("audio/sfx/041.ogg?group=0").kind, AssetKind::kSound);
  EXPECT_EQ(byName.at("dialog_win_pearl").kind, AssetKind::kLabel);
  // The row number passed to AddStageNames ends up in the origin text, which leads from a need
  // back to its table row.
  EXPECT_EQ(byName.at("scripts/hogame.lua").from, "gStageTable row 7");

  // A stage kind's rows need their screen's rule before they can be listed.
  stage.kind = 999;
  ManifestBuilder mg;
  AddStageNames(mg, stage, 18);
  ASSERT_EQ(mg.Errors().size(), 1u);
  EXPECT_NE(mg.Errors()[0].find("gStageTable row 18"), std::string::npos) << mg.Errors()[0];
  EXPECT_FALSE(ByName(mg.Needs()).count("dialog_win_pearl")) << "only scenes read the win dialog";
}

// Each spinning picture's ring k is a band from radius k to radius k + 1 of
// its board, its picture twice the outer radius, with the two faces the
// screen opens; the background layer lies centred on the rings' centre.
TEST(Manifest, TheSpinningPicturesRingsAndBoards) {
  const auto& manifest = TodaysManifest();
  const struct {
    const char* folder;
    const char* prefix;
    const SpinRingRadii& radii;
    AssetSize board;
  } boards[] = {{"mcg_spin_maiacave", "mcg_spin", kSpinRadiiMaiacave, {324, 324}},
                {"mcg_spin_galleon", "mcg_galleon_spin", kSpinRadiiGalleon, {308, 308}},
                {"mcg_spin_secretroom", "mcg_secretroom_spin", kSpinRadiiSecretroom, {360, 358}}};
  for (const auto& board : boards) {
    const std::string base = std::string("graphics/") + board.folder + "/" + board.prefix + "_layer";
    auto layer = manifest.find(base + "1");
    ASSERT_NE(layer, manifest.end()) << base;
    EXPECT_EQ(layer->second.size, board.board);
    // Layer 1 is the background, so ring 0 is layer 2 and ring k is layer k + 2.
    for (int k = 0; k < board.radii.rings; ++k) {
      const std::string ring = base + std::to_string(k + 2);
      auto found = manifest.find(ring);
      ASSERT_NE(found, manifest.end()) << ring;
      EXPECT_EQ(found->second.look, "ring");
      // Ring k needs radius k + 1 as its outer edge, so the table must hold one radius more than
      // there are rings. An outer radius of 100, say, would ask for a picture 200 x 200.
      const int32_t outer = board.radii.radius[k + 1];
      EXPECT_EQ(found->second.size, (AssetSize{2 * outer, 2 * outer})) << ring;
      EXPECT_EQ(found->second.inner, board.radii.radius[k]) << ring;
      for (const char* face : {"_over", "_wrong"}) EXPECT_EQ(manifest.count(ring + face), 1u) << ring << face;
      EXPECT_EQ(manifest.count(ring + "_mask.raw"), 0u) << "found by distance";
    }
  }
}

// The colour flood's cells are as wide as the pond's column step and tall
// enough to nest a quarter deep, so the pond shows no gaps; each colour
// button is hit through its mask and has both faces.
TEST(Manifest, TheColourFloodsCellsTileThePondAndItsButtonsHaveMasks) {
  const auto& manifest = TodaysManifest();
  int buttons = 0;
  // The first row is skipped; among the rest, plain pictures are the pond's cells and pieces are
  // the colour buttons.
  for (size_t i = 1; i < std::size(gMGElements_color); ++i) {
    const SceneElement& row = gMGElements_color[i];
    const std::string picture = std::string("graphics/") + row.picture;
    auto found = manifest.find(picture);
    ASSERT_NE(found, manifest.end()) << picture;
    if (row.kind == kElemPicture) {
      EXPECT_EQ(found->second.size, (AssetSize{34, 38})) << picture;
    } else if (row.kind == kElemPiece) {
      ++buttons;
      for (const char* file : {"_mask.raw", "_click", "_select"})
        EXPECT_EQ(manifest.count(picture + file), 1u) << picture << file;
    }
  }
  // The count keeps the button checks from passing unnoticed if the rows change kind or some go
  // missing.
  EXPECT_EQ(buttons, 6);
}

TEST(ManifestText, EveryNeedSurvivesItsTextForm) {
  AssetNeed picture;
  // The space and the quotes in the name, and the comma, hash and backslash in the label, would
  // each break a plain space-separated line, so they try the quoting and escaping.
  picture.name = "graphics/a b/\"c\"";
  picture.look = "object";
  picture.label = "a label, with # and \\ in it";
  picture.caption = "hs_room1_vase";
  picture.size = {12, 34};
  picture.max = {56, 78};
  picture.inner = 9;
  picture.fill = "90,140,240";
  picture.sign = "12,3";
  picture.clear = {67, 47, 17, 30};
  picture.from = "gTable row 3";
  AssetNeed variant;
  variant.kind = AssetKind::kVariant;
  variant.name = "graphics/x_over.png";
  variant.of = "graphics/x";
  variant.state = "over";
  AssetNeed label;
  label.kind = AssetKind::kLabel;
  label.name = "windowtitle";
  // Copied from the label above, so it differs only in its name and in carrying a text of its own.
  AssetNeed help = label;
  help.name = "mg_help_mikado";
  help.text = kInstructionsText;
  const std::vector<AssetNeed> needs = {picture, variant, label, help};
  std::vector<AssetNeed> read;
  std::string error;
  ASSERT_TRUE(ParseManifest(FormatManifest(needs), read, error)) << error;
  // The whole list is compared, so the order of needs and every field left at its default must
  // come back as well.
  EXPECT_EQ(read, needs);

  struct Bad {
    const char* text;
    const char* reason;
  };
  for (const Bad& bad : {Bad{"picture a\nsprite b\n", "line 2: unknown kind"},
                         Bad{"picture a size=10\n", "line 1: not understood"},
                         Bad{"# note\n\npicture a max=0x5\n", "line 3: not understood"},
                         Bad{"mask a_mask.raw\n", "line 1: a mask names its picture"},
                         Bad{"picture \"a\n", "line 1: a quoted value is not closed"},
                         Bad{"picture a colour=red\n", "line 1: not understood"},
                         Bad{"picture a inner=0\n", "line 1: not understood"},
                         Bad{"picture a fill=90,140\n", "line 1: not understood"},
                         Bad{"picture a fill=90,140,256\n", "line 1: not understood"},
                         Bad{"picture a sign=1234\n", "line 1: not understood"},
                         Bad{"picture a sign=1,,2\n", "line 1: not understood"},
                         Bad{"picture a sign=3,2,\n", "line 1: not understood"},
                         Bad{"picture a sign=1,2,3,4,5,6,7,8,9\n", "line 1: not understood"},
                         Bad{"picture a clear=1,2,3\n", "line 1: not understood"},
                         Bad{"picture a clear=1,2,0,4\n", "line 1: not understood"},
                         Bad{"picture\n", "line 1: a kind and a name"},
                         Bad{"picture graphics/../../etc/x\n", "line 1: names stay inside the data folder"},
                         Bad{"mask graphics/a_mask.raw of=/tmp/a\n", "line 1: names stay inside the data folder"}}) {
    std::vector<AssetNeed> none;
    EXPECT_FALSE(ParseManifest(bad.text, none, error)) << bad.text;
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // error begins with the reason. The error string is shared by all cases, so each failed parse
    // must overwrite the previous message.
    EXPECT_EQ(error.rfind(bad.reason, 0), 0u) << error;
  }
}

TEST(ManifestText, TheFileANameStandsFor) {
  auto file = [](AssetKind kind, const char* name) {
    AssetNeed need;
    need.kind = kind;
    need.name = name;
    return AssetFile(need);
  };
  EXPECT_EQ(file(AssetKind::kPicture, "graphics/a/b"), "graphics/a/b.png");
  // A name that already has an extension keeps it; .png is added only where there is none.
  EXPECT_EQ(file(AssetKind::kPicture, "graphics/a/bg.jpg"), "graphics/a/bg.jpg");
  EXPECT_EQ(file(AssetKind::kVariant, "graphics/a/b_over.png"), "graphics/a/b_over.png");
  // The dot belongs to the folder, not to the file, so only the part after the last slash decides
  // whether .png is missing.
  EXPECT_EQ(file(AssetKind::kShape, "graphics/a.b/c_shape"), "graphics/a.b/c_shape.png");
  EXPECT_EQ(file(AssetKind::kMask, "graphics/a/b_mask.raw"), "graphics/a/b_mask.raw");
  // The group after the question mark is a loading option and is cut off to get the file on disk.
  EXPECT_EQ(file(AssetKind::kMusic, "audio/menu.ogg?group=1"), "audio/menu.ogg");
  // Refused are an empty name, an absolute path, an empty, single-dot or double-dot step, a
  // backslash, and a name with nothing before the question mark.
  for (const char* name : {"", "/a", "a//b", "a/./b", "a/..", "a\\b", "?x"}) EXPECT_FALSE(IsDataFolderName(name)) << name;
  // Two dots inside a longer step are ordinary characters, and what follows the question mark is
  // not part of the path.
  EXPECT_TRUE(IsDataFolderName("audio/a..b.ogg?group=../1"));
  EXPECT_EQ(VariantState("_click.png"), "click");
  EXPECT_EQ(VariantState("_over"), "over");
}

// Every knot the fishing net builds, with the face and mask it is hovered and
// taken through, and the rope wide enough for the longest rope a drag allows.
TEST(Manifest, TheFishingNetsKnotsAndRope) {
  const auto& manifest = TodaysManifest();
  for (int32_t knot = 0; knot < 7; ++knot) {
    const std::string picture = FishingnetKnotPicture(knot);
    // An ASSERT stops the test here, because at() on the next line would throw for a missing name.
    ASSERT_EQ(manifest.count(picture), 1u) << picture;
    EXPECT_EQ(manifest.at(picture).size, (AssetSize{kFishingnetKnotSize, kFishingnetKnotSize}));
    EXPECT_EQ(manifest.count(picture + "_over"), 1u) << picture;
    EXPECT_EQ(manifest.count(MaskFile(picture)), 1u) << picture;
  }
  // The check below compares squares and so needs no root: 560 x 560 + 310 x 310 = 409700, just
  // over 640 x 640 = 409600, so the rope must be at least 641 pixels wide.
  const std::string rope = kFishingnetRopePicture;
  ASSERT_EQ(manifest.count(rope), 1u);
  // The knots' centres lie at most 560 x 310 pixels apart.
  EXPECT_GE(manifest.at(rope).size.width * manifest.at(rope).size.width, 560 * 560 + 310 * 310);
  EXPECT_EQ(manifest.at(rope).size.height, kFishingnetRopeHeight);
  EXPECT_EQ(manifest.count(rope + kFishingnetRedEnding), 1u);
  EXPECT_EQ(manifest.count(SoundEffectAsset(kFishingnetGrabSound)), 1u);
  for (const SceneElement& row : gMGElements_fishingnet) EXPECT_EQ(manifest.count(GraphicsPicture(row.picture)), 1u);
}

// Every bead the thread-beads game can deal, with the faces it hovers and
// presses, the two ropes of a chain and every string bead of its table.
TEST(Manifest, TheThreadBeadsAndTheirRopes) {
  const auto& manifest = TodaysManifest();
  // These bead names are already full manifest names, while the table rows at the end still need
  // the graphics folder put in front.
  for (const char* bead : kThreadbeadsBeadPictures) {
    ASSERT_EQ(manifest.count(bead), 1u) << bead;
    EXPECT_EQ(manifest.at(bead).size, (AssetSize{kThreadbeadsBeadSize, kThreadbeadsBeadSize}));
    EXPECT_EQ(manifest.count(PictureVariant(bead, kOverPng)), 1u) << bead;
    EXPECT_EQ(manifest.count(PictureVariant(bead, kClickPng)), 1u) << bead;
  }
  ASSERT_EQ(manifest.count(kThreadbeadsRopeHorizontal), 1u);
  EXPECT_EQ(manifest.at(kThreadbeadsRopeHorizontal).size, (AssetSize{kThreadbeadsRopeLength, kThreadbeadsRopeWidth}));
  ASSERT_EQ(manifest.count(kThreadbeadsRopeVertical), 1u);
  // The vertical rope is a picture of its own with length and width exchanged, not the horizontal
  // one turned.
  EXPECT_EQ(manifest.at(kThreadbeadsRopeVertical).size, (AssetSize{kThreadbeadsRopeWidth, kThreadbeadsRopeLength}));
  for (const SceneElement& row : gMGElements_threadbeads) EXPECT_EQ(manifest.count(GraphicsPicture(row.picture)), 1u);
}

}  // namespace
