// The engine start-up's plug-in modules and game-state values, and the
// store's end at shutdown.
#include <gtest/gtest.h>

#include "core/files/pathalias.h"
#include "core/gamestate/gamestate.h"
#include "core/prefs/blowfishcipher.h"
#include "core/settings/settings.h"
#include "enginetestkit.h"
#include "support/printers.h"
#include "system/os/module.h"

namespace {

// Runs the engine with an onInit hook that reads game states or settings while the engine is alive
// and copies them into locals of the test. The checks follow after Run has returned, when
// GetGameState gives null and those copies are what is left to compare. One test follows a plug-in
// from start-up to its destruction, the other the cheat code.
TEST_F(EngineTest, PlugInsSeeTheStartUpStatesAndEndWithTheStore) {
  // Held open so that the module's counts outlive the engine's use of it.
  sys::os::Module counts;
  ASSERT_TRUE(counts.Open(ENGINE_PLUGIN));
  auto destroyed = reinterpret_cast<int (*)()>(counts.Find("PluginsDestroyed"));
  ASSERT_NE(destroyed, nullptr);
  SetAlias("probe.qzmod", ENGINE_PLUGIN);

  TString commandLine, userData, commonData, lastSeen;
  Record().onInit = [&] {
    TGameState* state = GetGameState();
    if (!state) return false;
    commandLine = state->GetState("cmdline");
    userData = state->GetState("userdatadir");
    commonData = state->GetState("commondatadir");
    lastSeen = state->GetState("plugin-last");
    return false;
  };
  Run("--multiple probe");
  EXPECT_EQ(commandLine, "--multiple probe");
  EXPECT_TRUE(userData.View().starts_with((mTemp.Path() / "data").string())) << userData.CStr();
  EXPECT_TRUE(commonData.IsNotEmpty());
  EXPECT_EQ(lastSeen, "userdatadir=" + userData) << "the plug-in saw the start-up states";
  EXPECT_EQ(GetGameState(), nullptr);
  EXPECT_EQ(destroyed(), 1) << "the store's end destroyed the plug-in's handler";
}

TEST_F(EngineTest, TheCheatCodeIsDecipheredWithThePreferencesCipher) {
  TString withCode, withOther, computer;
  Record().onInit = [&] {
    computer = GetConfig("computerid");
    // This key must match the one given to the cipher below. The cheat code is the computer's id
    // encrypted with it: cheatmode reads "1" when the code deciphers to that id and "0" for other
    // text, and it has to follow a code changed between two reads.
    SetConfig("encryptionkey", "abcdefghABCD");
    TBlowfishCipher cipher;
    cipher.SetKey("abcdefghABCD");
    SetConfig("cheatcode", cipher.EncryptString(GetConfig("computerid")));
    withCode = GetConfig("cheatmode");
    SetConfig("cheatcode", cipher.EncryptString("another machine"));
    withOther = GetConfig("cheatmode");
    return false;
  };
  Run();
  EXPECT_TRUE(computer.IsNotEmpty());
  EXPECT_EQ(withCode, "1");
  EXPECT_EQ(withOther, "0");
}

}  // namespace
