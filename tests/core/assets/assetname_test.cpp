/*
 * Checks the text functions for asset names: the options after "?" and the item part in angle
 * brackets. Options pass through a sorted set without duplicates, so parsing and joining a list
 * also puts it in order.
 */
#include <gtest/gtest.h>

#include "core/assets/assetname.h"
#include "support/printers.h"

namespace {

// Both results start from name: removed is not taken from added.
struct NameCase {
  const char* name;
  const char* list;
  const char* added;
  const char* removed;
};

TEST(AssetNameTest, AddingAndRemovingOptionsKeepsOneSortedList) {
  // In the fourth row "alpha" is already there and is not doubled, and removing the absent
  // "keepsurface" does no harm. An empty list still sorts: "b,a,b" becomes "a,b". When the last
  // option goes, so does the "?".
  const NameCase cases[] = {
      {"a.png?b", "a,b", "a.png?a,b", "a.png"},
      {"a.png?a,b", "a,b", "a.png?a,b", "a.png"},
      {"a.png", "x", "a.png?x", "a.png"},
      {"pic?slow,alpha", "keepsurface,alpha", "pic?alpha,keepsurface,slow", "pic?slow"},
      {"p?b,a,b", "", "p?a,b", "p?a,b"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(AddAssetOptions(c.name, c.list), TString(c.added)) << c.name;
    EXPECT_EQ(RemoveAssetOptions(c.name, c.list), TString(c.removed)) << c.name;
  }
}

TEST(AssetNameTest, OptionsFollowTheFirstQuestionMarkAndEmptyWordsCount) {
  EXPECT_EQ(StripAssetOptions("audio/sfx/000.ogg?group=0"), TString("audio/sfx/000.ogg"));
  EXPECT_EQ(StripAssetOptions("fonts/default.mvec"), TString("fonts/default.mvec"));
  TAssetOptions options;
  ParseAssetOptions("a?x?y", options);
  // A later "?" separates words just as a comma does.
  EXPECT_EQ(options, (TAssetOptions{"x", "y"}));
  options.clear();
  ParseAssetOptions("a?x,,y", options);
  // The empty word between the commas sorts first, hence the comma right after "?".
  EXPECT_EQ(JoinAssetOptions(options), TString("?,x,y"));
  options.clear();
  ParseAssetOptions("a?", options);
  EXPECT_TRUE(options.empty());
  EXPECT_EQ(JoinAssetOptions(options), TString());
  options.clear();
  ParseAssetOptions("a?b,a,b", options);
  EXPECT_EQ(JoinAssetOptions(options), TString("?a,b"));
}

TEST(AssetNameTest, ItemPartsUseTheLastAngleBrackets) {
  EXPECT_EQ(GetAssetItem("m.p3d<mesh>"), TString("mesh"));
  EXPECT_EQ(StripAssetItem("m.p3d<mesh>"), TString("m.p3d"));
  // The last "<" opens the item, so "a<b" stays as the file part.
  EXPECT_EQ(GetAssetItem("a<b<c>"), TString("c"));
  EXPECT_EQ(StripAssetItem("a<b<c>"), TString("a<b"));
  EXPECT_EQ(GetAssetItem("plain.png"), TString());
  EXPECT_EQ(StripAssetItem("plain.png"), TString("plain.png"));
  EXPECT_EQ(GetAssetItem("broken<item"), TString());
}

}  // namespace
