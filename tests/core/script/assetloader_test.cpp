// Asset-list files: the names they collect, their flags, exclusions,
// animation descriptions, atlases, and what Start asks the asset manager for.
#include "core/script/assetloader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/assets/assetmanager.h"
#include "core/render/textureatlas.h"
#include "core/script/luastate.h"
#include "scripttestkit.h"
#include "support/cpuwatchdog.h"
#include "support/logcapture.h"

namespace {

// Files of the kind "dat" load as plain assets that count their makers.
class Datum : public TAsset {};
std::multiset<std::string>& Made() {
  static std::multiset<std::string> made;
  return made;
}

class AssetListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Made().clear();
    TAssetKind kind;
    kind.make = [](const TString& name) -> std::shared_ptr<TAsset> {
      Made().insert(std::string(name.View()));
      auto asset = std::make_shared<Datum>();
      asset->SetLoadState(kAssetLoaded);
      return asset;
    };
    RegisterAssetKind("dat", kind);
    for (const char* name : {"ui/a.dat", "ui/ab.dat", "ui/b.dat", "ui/big/x.dat", "ui/big/y.dat", "ui/deep/z.dat",
                             "anim/walk.xml", "anim/walk.dat", "anim/walk_01.dat", "anim/walk.mask.dat",
                             "anim/walkway.dat", "anim/walk_run.xml", "anim/walk.d/f.dat", "other/c.dat"})
      data.Write(name, "x");
  }
  // Runs a list (its text written as lists/test.lua) for a group.
  bool List(const std::string& text, const std::string& group = "group") {
    data.Write("lists/test.lua", text);
    return loader.LoadList("lists/test.lua", TString(group));
  }
  std::set<std::string> Collected() {
    std::set<std::string> names;
    for (const TString& name : loader.GetCollectedFiles()) names.insert(std::string(name.View()));
    return names;
  }

  LogCapture log;
  DataFiles data;
  TAssetManager assets;
  TAssetLoader loader;
};

}  // namespace

TEST_F(AssetListTest, MasksAddTreesAndExclusionsTakeThemOut) {
  ASSERT_TRUE(List("group = { 'ui/*', '-ui/big/*', 'other/c.dat' }"));
  EXPECT_EQ(Collected(), (std::set<std::string>{"ui/a.dat", "ui/ab.dat", "ui/b.dat", "ui/deep/z.dat", "other/c.dat"}));
  // Add and Exclude keep to the folder itself; the tree forms go deeper.
  TAssetLoader direct;
  data.Write("lists/direct.lua", "Add('ui/*') AddTree('ui/big/*') Exclude('ui/a*') ExcludeTree('ui/big/y*')");
  ASSERT_TRUE(direct.LoadList("lists/direct.lua", ""));
  std::set<std::string> names;
  for (const TString& name : direct.GetCollectedFiles()) names.insert(std::string(name.View()));
  EXPECT_EQ(names, (std::set<std::string>{"ui/b.dat", "ui/big/x.dat"}));
}

TEST_F(AssetListTest, FlagsApplyForEveryMatchingPrefixAndExclusionsIgnoreThem) {
  ASSERT_TRUE(List("SetFlags('ui/', 'alpha') SetFlags('ui/ab', 'mipmap') SetFlags('ui/b.dat', 'slow') "
                   "group = { 'ui/*', '-ui/big/*', '-ui/deep/z.dat' }"));
  EXPECT_EQ(Collected(), (std::set<std::string>{"ui/a.dat?alpha", "ui/ab.dat?mipmap,alpha", "ui/b.dat?slow,alpha"}));
  // A name with options is still taken out by a plain exclusion.
  ASSERT_TRUE(List("group = { '-ui/a.dat' }"));
  EXPECT_EQ(Collected().count("ui/a.dat?alpha"), 0u);
}

TEST_F(AssetListTest, StartLoadsEachFileOnceAndDropsFrameFiles) {
  ASSERT_TRUE(List("group = { 'anim/*', 'ui/b.dat' }"));
  loader.Start();
  // The description and the other pictures are asked for; its frames are
  // not, but a file in a folder named like a frame is.
  EXPECT_EQ(Made(), (std::multiset<std::string>{"anim/walk.d/f.dat", "anim/walkway.dat", "ui/b.dat"}));
  // (No kind reads descriptions here: both are asked for and logged.)
  EXPECT_EQ(log.Count("TAssetLoader Failed to load anim/walk.xml"), 1);
  EXPECT_EQ(log.Count("TAssetLoader Failed to load anim/walk_run.xml"), 1);
  EXPECT_EQ(loader.GetLoadedAssets().size(), 3u);
  EXPECT_TRUE(loader.GetCollectedFiles().empty());
  // Nothing collected, nothing built: Start does nothing.
  Made().clear();
  loader.Start();
  EXPECT_TRUE(Made().empty());
}

TEST_F(AssetListTest, AFolderOfManyFilesIsAddedInTimeAndALoopOverItIsStopped) {
  for (int i = 0; i < 20000; ++i) SetAlias(TString::Format("many/f%05d.dat", i), "unread");
  // Each name was once looked for among all those collected before it.
  CpuWatchdog watchdog(std::chrono::seconds(5), "the lists over a large folder");
  ASSERT_TRUE(List("SetFlags('many/', 'alpha') group = { 'many/*', '-many/f1*' }"));
  EXPECT_EQ(loader.GetCollectedFiles().size(), 10000u);
  EXPECT_EQ(loader.GetCollectedFiles().count("many/f00042.dat?alpha"), 1u);
  SetScriptLimits(std::chrono::milliseconds(200), kScriptMemoryCap);
  EXPECT_FALSE(List("for i = 1, 1e9 do _AddFiles('many/', i % 2 == 0, false) end group = {}"));
  ResetScriptLimits();
  EXPECT_EQ(log.Count("Stopped a script: script ran for more than 0.2 s without giving control back"), 1)
      << log.Text();
}

// Each name added is tried against every flags prefix. Many prefixes, and
// one file added and taken out again and again: with no budget at all the
// first look at the clock stops the list, which it would not reach in its
// hundred rounds were the prefixes tried not charged.
TEST_F(AssetListTest, EveryFlagsPrefixTriedOnANameIsCharged) {
  ASSERT_TRUE(List("for i = 1, 2000 do SetFlags('p' .. i .. '/', 'alpha') end group = {}"));
  SetScriptLimits(std::chrono::milliseconds(0), kScriptMemoryCap);
  EXPECT_FALSE(List("n = 0 while n < 100 do _AddFiles('ui/a.dat', false, false) _AddFiles('ui/a.dat', true, false) "
                    "n = n + 1 end group = {}"));
  ResetScriptLimits();
  EXPECT_EQ(log.Count("Stopped a script: script ran for more than 0 s without giving control back"), 1) << log.Text();
}

TEST_F(AssetListTest, NestedAtlasGroupsMakeOneAtlas) {
  ASSERT_TRUE(List("group = { AsAtlas{ name = 'menu', 'ui/a.dat', AsAtlas{ name = 'inner', 'ui/b.dat' } }, "
                   "'other/c.dat' }"));
  ASSERT_EQ(loader.GetAtlases().size(), 1u);
  EXPECT_EQ(assets.FindAsset("menu"), loader.GetAtlases()[0]);
  EXPECT_EQ(assets.FindAsset("inner"), nullptr);
  EXPECT_EQ(Collected(), (std::set<std::string>{"other/c.dat"}));
}

TEST_F(AssetListTest, BadListsFailWithoutHarm) {
  EXPECT_FALSE(loader.LoadList("lists/missing.lua", "group"));
  EXPECT_FALSE(List("group = 5"));
  EXPECT_FALSE(List("this is not lua"));
  EXPECT_TRUE(List("group = { true }"));  // an error inside Load goes to _ALERT
  EXPECT_NE(log.Text().find("Lua error:"), std::string::npos);
  EXPECT_FALSE(List("Add('../*') Add('/etc/*') group = 1"));
  EXPECT_TRUE(Collected().empty());
  EXPECT_TRUE(List("_EndAtlas() _EndAtlas() group = {}"));
  EXPECT_TRUE(loader.GetAtlases().empty());
  // The list's metamethods on its globals, and a list that never ends.
  EXPECT_FALSE(List("setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})", "absent"));
  EXPECT_NE(log.Text().find("no global absent"), std::string::npos);
  SetScriptLimits(std::chrono::milliseconds(100), kScriptMemoryCap);
  EXPECT_FALSE(List("group = {} while true do end"));
  EXPECT_TRUE(List("group = {} function Load() while true do end end"));
  ResetScriptLimits();
  EXPECT_NE(log.Text().find("without giving control back"), std::string::npos);
}
