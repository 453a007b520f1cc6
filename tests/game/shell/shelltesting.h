/*
 * Gives each test a clean set of globals: SetUp clears config and aliases, points the data folders
 * below a temporary one and installs the recording host, and TearDown puts all of that back. The
 * settings object is left to the test, which creates it after setting whatever config it needs.
 */
#pragma once
// The game's settings object over a preferences database below a temporary
// folder, and a shell host that records what the shell asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "game/shell/host/shellhost.h"
#include "game/shell/progress/usersettings.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

class RecordingHost : public C_ShellHost {
 public:
  void RunScript(const TString& path) override { calls.push_back("run " + std::string(path.View())); }
  void PlayMusic(const TString& name, float fade) override {
    // The fade is cut to a whole number, so 1.5 is recorded as 1.
    calls.push_back("play " + std::string(name.View()) + " " + std::to_string(static_cast<int>(fade)));
  }
  void StopMusic() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearConfig();
    ClearAliases();
    SetDataFolders(TString(mDir / "user"), TString(mDir / "common"), TString(mDir / "desktop"));
    SetConfig("encryptionkey", "testkeysTEST");
    SetShellHost(&host);
  }
  void TearDown() override {
    // The settings go first, while the host and the data folders they were made with are still
    // set.
    DeleteUserSettings();
    SetShellHost(nullptr);
    ClearAliases();
    SetDataFolders(TString(), TString(), TString());
    ClearConfig();
  }
  bool LogHas(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

  LogCapture log;
  TempDir mDir;
  RecordingHost host;
};
