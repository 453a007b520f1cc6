// The settings store, the actions of written keys and the hidden cheat mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tinyxml.h>

#include "core/base/log.h"
#include "core/settings/configactions.h"
#include "core/settings/machinespecs.h"
#include "core/settings/settings.h"
#include "support/printers.h"
#include "support/tempdir.h"
#include "system/os/machineinfo.h"

namespace {

// The settings, the live switch, the decipher function and the graphics specs are shared by the
// whole process, so each test starts with an empty store and puts the rest back afterwards.
// Registered actions are not removed here: a test that registers one must unregister it itself.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearConfig(); }
  void TearDown() override {
    SetConfigActionsLive(false);
    SetCheatCodeDecipher(nullptr);
    ClearGraphicsSpecs();
    ClearConfig();
  }
};

TString Reverse(const TString& text) {
  std::string bytes(text.View());
  std::reverse(bytes.begin(), bytes.end());
  return TString(bytes);
}

}  // namespace

TEST_F(SettingsTest, ValuesAreStoredByExactKey) {
  EXPECT_EQ(GetConfig("windowtitle", "none"), "none");
  EXPECT_FALSE(HasConfig("windowtitle"));
  SetConfig("windowtitle", "My Game");
  SetConfig("WindowTitle", "Other");
  EXPECT_EQ(GetConfig("windowtitle"), "My Game");
  EXPECT_EQ(GetConfig("WindowTitle"), "Other");
  // An empty value still counts as stored, so the default passed to GetConfig is used only for an
  // absent key.
  SetConfig("windowtitle", "");
  EXPECT_TRUE(HasConfig("windowtitle"));
  EXPECT_EQ(GetConfig("windowtitle", "default"), "");
  ClearConfig();
  EXPECT_FALSE(HasConfig("windowtitle"));
}

TEST_F(SettingsTest, ScriptsCannotReadThePreferencesKey) {
  EXPECT_FALSE(IsScriptReadableConfig("encryptionkey"));
  EXPECT_TRUE(IsScriptReadableConfig("windowtitle"));
  // The block applies to the whole key, so a mere prefix of it stays readable.
  EXPECT_TRUE(IsScriptReadableConfig("encryption"));
}

// The number at the start decides, and any value but zero enables: "10abc" reads as 10 and "-1" as
// -1. "0x1" reads as 0 because reading stops at the x, and words have no number at all.
TEST_F(SettingsTest, IsEnabledReadsALeadingNumber) {
  struct Case {
    const char* value;
    bool enabled;
  } cases[] = {{"1", true}, {"2", true}, {"10abc", true}, {"-1", true}, {"", false},
               {"0", false}, {"true", false}, {"yes", false}, {"0x1", false}};
  EXPECT_FALSE(IsEnabled("flag"));
  for (const Case& c : cases) {
    SetConfig("flag", c.value);
    EXPECT_EQ(IsEnabled("flag"), c.enabled) << c.value;
  }
}

TEST_F(SettingsTest, ActionsRunOnlyWhileLiveAndOnlyWhileInstalled) {
  float viewScale = 1.0f;  // stands for the platform object's view scale
  // The action holds a reference to a local variable, so it must be unregistered before this test
  // returns; a later write of the key would otherwise reach a dead variable.
  RegisterConfigAction("viewportscale", [&](const TString& value) { viewScale = value.ToFloat(); });
  SetConfig("viewportscale", "3");
  EXPECT_EQ(viewScale, 1.0f);  // no platform yet: only stored
  EXPECT_EQ(GetConfig("viewportscale"), "3");

  SetConfigActionsLive(true);
  SetConfig("viewportscale", "2");
  EXPECT_EQ(viewScale, 2.0f);
  SetConfig("ViewportScale", "5");  // another key
  EXPECT_EQ(viewScale, 2.0f);

  UnregisterConfigAction("viewportscale");
  // Without its action the key is an ordinary setting: the value is stored and nothing else
  // happens.
  SetConfig("viewportscale", "4");
  EXPECT_EQ(viewScale, 2.0f);
  EXPECT_EQ(GetConfig("viewportscale"), "4");
}

TEST_F(SettingsTest, AnActionMayWriteSettings) {
  SetConfigActionsLive(true);
  // The action calls SetConfig while the outer SetConfig is still running, so the store has to
  // allow writes from inside an action.
  RegisterConfigAction("copyme", [](const TString& value) { SetConfig("copied", value + "!"); });
  SetConfig("copyme", "x");
  EXPECT_EQ(GetConfig("copied"), "x!");
  UnregisterConfigAction("copyme");
}

TEST_F(SettingsTest, MemoryMaxGoesToTheLogWithoutDisturbingIt) {
  TempDir temp;
  InitLog((temp / "log").c_str());
  TString logPath = GetLogPath();
  SetConfigActionsLive(true);
  SetConfig("memorymax", "536870912");
  EXPECT_EQ(GetLogPath(), logPath);
  WriteLog("still logging");
  EXPECT_TRUE(std::filesystem::exists(logPath.CStr()));
  InitLog(nullptr);
}

TEST_F(SettingsTest, GetSpecsDescribesTheMachineInProcess) {
  SetConfig("getspecs", "");
  EXPECT_FALSE(HasConfig("specs"));  // not live yet

  SetConfigActionsLive(true);
  // Writing the key is the trigger and its value does not matter; the answer is placed under
  // "specs" as XML text.
  SetConfig("getspecs", "ignored");
  TiXmlDocument document;
  document.Parse(GetConfig("specs").CStr());
  const TiXmlElement* root = document.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "specs");
  ASSERT_NE(root->FirstChildElement("OperatingSystem"), nullptr);
  // Compared with a fresh reading of the same machine, so the test does not depend on the system
  // it runs on.
  EXPECT_EQ(std::string(root->FirstChildElement("OperatingSystem")->GetText()),
            sys::os::ReadMachineInfo().operatingSystem);
  EXPECT_EQ(root->FirstChildElement("MachineName"), nullptr);
  EXPECT_EQ(root->FirstChildElement("CardName"), nullptr);  // no device yet

  TGraphicsSpecs graphics;
  graphics.maxTextureWidth = graphics.maxTextureHeight = 4096;
  graphics.pixelShaderVersion = 0xFFFF0200;
  graphics.maxSimultaneousTextures = 8;
  graphics.maxPrimitiveCount = 1048575;
  graphics.cardName = "llvmpipe";
  graphics.manufacturer = "Mesa";
  graphics.driverVersion = "4.5";
  SetGraphicsSpecs(graphics);
  // Writing the key again builds the text anew, this time with the graphics values set above.
  SetConfig("getspecs", "");
  // Parse adds to what a document already holds, so without a fresh one RootElement would still
  // find the first specs. The assignment also frees the old tree, which leaves root dangling until
  // it is set again below.
  document = TiXmlDocument();
  document.Parse(GetConfig("specs").CStr());
  root = document.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->FirstChildElement("MaxTextureSize")->GetText(), "4096x4096");
  // The mask is written as lower-case hexadecimal digits without a prefix.
  EXPECT_STREQ(root->FirstChildElement("PixelShaderMask")->GetText(), "ffff0200");
  EXPECT_STREQ(root->FirstChildElement("MaxPrimitiveCount")->GetText(), "1048575");
  EXPECT_STREQ(root->FirstChildElement("CardName")->GetText(), "llvmpipe");
  EXPECT_STREQ(root->FirstChildElement("Manufacturer")->GetText(), "Mesa");
}

TEST_F(SettingsTest, CollectSpecsStartsAndWritesNothing) {
  TempDir temp;
  SetConfigActionsLive(true);
  SetConfig("collectspecs", TString(temp.Path().string()));
  // The value names an existing folder and actions are live, so a file written there would show
  // up; the key itself is stored like any other.
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
  EXPECT_EQ(GetConfig("collectspecs"), TString(temp.Path().string()));
}

// The mode is "1" when the cheat code, deciphered with the encryption key, equals the computer id:
// "321CBA" with "key" gives "ABC123". Actions are never made live in this test, so the derivation
// must not depend on that switch.
TEST_F(SettingsTest, CheatModeFollowsTheThreeKeys) {
  SetConfig("computerid", "ABC123");
  SetConfig("encryptionkey", "key");
  SetConfig("cheatcode", "321CBA");
  EXPECT_EQ(GetConfig("cheatmode"), "0");  // no cipher installed yet

  SetCheatCodeDecipher([](const TString& text, const TString& key) { return key == "key" ? Reverse(text) : TString(); });
  // Installing the cipher writes none of the keys, so the derivation is called directly;
  // afterwards, writing the code or the key is enough to update the mode.
  DeriveCheatMode();
  EXPECT_EQ(GetConfig("cheatmode"), "1");
  SetConfig("cheatcode", "wrong");
  EXPECT_EQ(GetConfig("cheatmode"), "0");
  SetConfig("cheatcode", "321CBA");
  EXPECT_EQ(GetConfig("cheatmode"), "1");
  SetConfig("encryptionkey", "other");
  EXPECT_EQ(GetConfig("cheatmode"), "0");

  ClearConfig();
  SetConfig("cheatcode", "321CBA");
  SetConfig("encryptionkey", "key");
  // Code and key are the matching pair again, but without a stored id the mode must stay off.
  EXPECT_EQ(GetConfig("cheatmode"), "0");  // no computer id
}

TEST_F(SettingsTest, WellKnownKeysAreNamedByIndex) {
  EXPECT_STREQ(ConfigKeyName(kCfgCheatMode), "cheatmode");
  EXPECT_STREQ(ConfigKeyName(kCfgEncryptionKey), "encryptionkey");
  EXPECT_STREQ(ConfigKeyName(kCfgPortraitOrientation), "portraitorientation");
  // Pins the size of the key list, so adding or removing a well-known key means changing this
  // number too.
  EXPECT_EQ(kConfigKeyCount, 33);
}
