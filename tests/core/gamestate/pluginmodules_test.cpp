// Plug-in modules: the module handler and the start-up walk over the file
// registry, with real modules built beside the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/files/pathalias.h"
#include "core/gamestate/dllgamestate.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/pluginmodules.h"
#include "core/platform/platform.h"
#include "support/keyobserver.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/tempdir.h"
#include "system/os/module.h"
#include "system/os/programpaths.h"

namespace {

// A module's own counts of the handlers it made and destroyed. Holding the
// module keeps it loaded, so the counts outlive the handler that unloads it.
class PluginCounts {
 public:
  explicit PluginCounts(const char* path) { EXPECT_TRUE(mModule.Open(path)) << path; }
  int Created() const { return Call("PluginsCreated"); }
  int Destroyed() const { return Call("PluginsDestroyed"); }

 private:
  int Call(const char* name) const {
    // The looked-up address is called as a function without arguments that returns int. A missing
    // export gives -1, which cannot be mistaken for a count of 0.
    auto function = reinterpret_cast<int (*)()>(mModule.Find(name));
    return function ? function() : -1;
  }
  sys::os::Module mModule;
};

// Aliases and data folders are shared by the whole program, so they are reset before and after
// each test. The user and common folders lie in the temporary folder, apart from the program
// folder, until a test moves them.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearAliases();
    SetDataFolders(TString(mDir / "user"), TString(mDir / "common"), TString());
  }
  void TearDown() override {
    // The game state goes first, while the fixture's platform and log still exist: GoogleTest runs
    // TearDown before the members are destroyed.
    DeleteGameState();
    ClearAliases();
    SetDataFolders(TString(), TString(), TString());
  }

  LogCapture mLog;
  TempDir mDir;
  TPlatform mPlatform{nullptr};
};

TEST_F(PluginTest, AModuleHandlerForwardsToThePluginsHandler) {
  PluginCounts counts(TEST_PLUGIN);
  {
    // With no module loaded the handler consumes nothing, hands back the caller's current value
    // and answers no to the queries.
    TDllGameState empty;
    EXPECT_FALSE(empty.SetState("plugin-a", "1"));
    EXPECT_STREQ(empty.GetState("plugin-last", "current"), "current");
    EXPECT_FALSE(empty.QueryMuteGame());
    EXPECT_FALSE(empty.QueryPaused());

    SetAlias("good.qzmod", TEST_PLUGIN);
    TDllGameState module;
    ASSERT_TRUE(module.Load("good.qzmod"));
    EXPECT_EQ(counts.Created(), 1);
    EXPECT_TRUE(module.SetState("plugin-mute", "1"));
    // False means that the key was not consumed, not that it went unseen: the next line finds
    // "other=2" as the last key the plug-in got.
    EXPECT_FALSE(module.SetState("other", "2"));
    EXPECT_STREQ(module.GetState("plugin-last", "current"), "other=2");
    EXPECT_STREQ(module.GetState("else", "current"), "current");
    EXPECT_TRUE(module.QueryMuteGame());
    EXPECT_FALSE(module.QueryRestartMode());
    module.Shutdown();
    EXPECT_TRUE(module.IsFinished());
  }
  // The inner block has ended, so the handler is gone and its work can be counted. The module is
  // still loaded because counts holds it open.
  EXPECT_EQ(counts.Destroyed(), 1) << "the module destroys its own handler";
}

TEST_F(PluginTest, FailedLoadsAreDroppedQuietly) {
  PluginCounts nullCounts(TEST_PLUGIN_NULL);
  SetAlias("null.qzmod", TEST_PLUGIN_NULL);
  SetAlias("nodestroy.qzmod", TEST_PLUGIN_NODESTROY);
  // One factory runs but yields no handler, one module is turned down at loading, and one name has
  // no alias at all. None of them logs anything, unlike the refusals in the next test.
  TDllGameState nullModule, noDestroy, missing;
  EXPECT_FALSE(nullModule.Load("null.qzmod"));
  EXPECT_EQ(nullCounts.Created(), 1) << "the factory was asked";
  EXPECT_FALSE(noDestroy.Load("nodestroy.qzmod"));
  EXPECT_FALSE(missing.Load("missing.qzmod"));
  EXPECT_EQ(mLog.Text(), "");
}

TEST_F(PluginTest, OnlyModulesInTheProgramFolderEndingInQzmodLoad) {
  PluginCounts counts(TEST_PLUGIN);
  // The copies are real modules, so their place or their name is what keeps them from loading, not
  // their content.
  std::filesystem::copy_file(TEST_PLUGIN, mDir / "outside.qzmod");
  std::filesystem::create_directories(mDir / "user");
  std::filesystem::copy_file(TEST_PLUGIN, mDir / "user/evil.qzmod");
  // Two entries lead to the module that loads under a proper name, so the name alone must get them
  // refused. The last has a proper name but a file outside the program folder, which gives the
  // other log message.
  const std::pair<const char*, std::string> refused[] = {
      {"user:evil.qzmod", mDir / "user/evil.qzmod"},
      {"common:evil.qzmod", TEST_PLUGIN},
      {"good.qzmod.bak", TEST_PLUGIN},
      {"outside.qzmod", mDir / "outside.qzmod"},
  };
  for (const auto& [name, file] : refused) {
    SetAlias(name, TString(file));
    TDllGameState module;
    EXPECT_FALSE(module.Load(name)) << name;
  }
  EXPECT_EQ(counts.Created(), 0);
  EXPECT_EQ(mLog.Count("Plug-in module user:evil.qzmod refused: only names ending in .qzmod outside the data folders "
                       "load"),
            1);
  EXPECT_EQ(mLog.Count("Plug-in module good.qzmod.bak refused: only names ending in .qzmod outside the data folders "
                       "load"),
            1);
  EXPECT_EQ(mLog.Count("Plug-in module outside.qzmod refused: it is not in the program folder"), 1);
}

// A user or common folder may lie inside the program folder (a portable
// install); what sits there is the player's, never code to load.
TEST_F(PluginTest, ModulesUnderADataFolderInsideTheProgramFolderAreRefused) {
  PluginCounts counts(TEST_PLUGIN);
  const TString programFolder(sys::os::ProgramFolder().c_str());
  // If the module lay elsewhere, it would be refused for that reason and the data folder rule
  // would go untested.
  ASSERT_EQ(sys::os::CanonicalPath(std::filesystem::path(TEST_PLUGIN).parent_path()) + "/",
            sys::os::CanonicalPath(sys::os::ProgramFolder()) + "/")
      << "the test module lies in the program folder";
  // The program folder serves first as the user folder and then as the common folder. Each round
  // must refuse the module, which makes the two log lines counted at the end.
  const std::pair<TString, TString> folders[] = {{programFolder, TString(mDir / "common")},
                                                 {TString(mDir / "user"), programFolder}};
  for (const auto& [user, common] : folders) {
    SetDataFolders(user, common, TString());
    SetAlias("inside.qzmod", TEST_PLUGIN);
    TDllGameState module;
    EXPECT_FALSE(module.Load("inside.qzmod")) << user.View() << " " << common.View();
  }
  EXPECT_EQ(counts.Created(), 0);
  EXPECT_EQ(mLog.Count("Plug-in module inside.qzmod refused: it is not in the program folder"), 2);
}

TEST_F(PluginTest, StartUpLoadsEveryModuleOfTheRegistryIntoTheStore) {
  PluginCounts counts(TEST_PLUGIN);
  std::vector<std::string> seen;
  TGameState::AddHandler(new KeyObserver(seen));  // a built-in handler, there first
  // The names after this one should add nothing to the count. Apart from null.qzmod they lead to
  // the same module as a.qzmod, so loading any of them as well would raise the count above 1.
  SetAlias("a.qzmod", TEST_PLUGIN);
  SetAlias("vardomine.qzmod", TEST_PLUGIN);
  SetAlias("null.qzmod", TEST_PLUGIN_NULL);
  SetAlias("user:evil.qzmod", TEST_PLUGIN);
  SetAlias("sub/deep.qzmod", TEST_PLUGIN);
  SetAlias("scripts.lua", TEST_PLUGIN);
  LoadPluginModules();
  EXPECT_EQ(counts.Created(), 1) << "only a.qzmod";

  TGameState* state = GetGameState();
  ASSERT_NE(state, nullptr);
  state->SetState("plugin-probe", "1");
  state->SetState("plain", "2");
  EXPECT_EQ(seen, (std::vector<std::string>{"plugin-probe", "plain"})) << "the built-in handler is asked first";
  // The observer came first and noted the key without consuming it, so the key went on to the
  // plug-in.
  EXPECT_EQ(state->GetState("plugin-last"), "plain=2");

  // Both observers write to the same list. Had the plug-in let "plugin-hidden" pass, the key would
  // appear twice, once from each of them.
  KeyObserver* later = new KeyObserver(seen);
  TGameState::AddHandler(later);
  seen.clear();
  state->SetState("plugin-hidden", "3");
  EXPECT_EQ(seen, std::vector<std::string>{"plugin-hidden"}) << "the plug-in consumed it before the later handler";

  // Deleting the game state also destroys the handlers loaded from modules, and the module's own
  // counter confirms it.
  DeleteGameState();
  EXPECT_EQ(counts.Destroyed(), 1);
}

}  // namespace
