#pragma once
// The game's screens on the window script, headless: a window manager with
// its root screen and the Lua window script (ScriptTest), the game's settings
// object over a preferences database below a temporary folder, the sound
// manager on the capture device, and sound effects made as small Oggs.
#include <gtest/gtest.h>

#include <string>

#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/script/scripttestkit.h"
#include "game/shell/fxspriteanimtask.h"
#include "game/shell/gameassets.h"
#include "game/shell/usersettings.h"
#include "soundgen.h"
#include "support/readfile.h"
#include "system/sound/testhooks.h"

class ScreenTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ClearConfig();
    SetDataFolders(TString((mPrefsDir.Path() / "user").c_str()), TString((mPrefsDir.Path() / "common").c_str()),
                   TString((mPrefsDir.Path() / "desktop").c_str()));
    SetConfig("encryptionkey", "testkeysTEST");
    RegisterSoundAssetKinds();
    RegisterOggDataSource();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
    sounds = CreateSoundManager();
  }
  void TearDown() override {
    DeleteGameAssets();
    DeleteUserSettings();
    platform.GetTaskList().Clear();
    ScriptTest::TearDown();
    DestroySoundManager();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
    SetDataFolders(TString(), TString(), TString());
    ClearConfig();
  }

  // A short tone as the data file of that name ("audio/sfx/000.ogg").
  void MakeSound(const std::string& name, int hertz = 700) {
    soundgen::SoundSpec spec;
    std::string error;
    ASSERT_TRUE(soundgen::ParseSound("x.ogg : tone " + std::to_string(hertz) + " 0.2", spec, error)) << error;
    const std::filesystem::path path = data.Root() / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(soundgen::WriteSound(spec, path.string(), error)) << error;
    SetAlias(TString(name), TString(path.string()));
  }
  bool LogHas(const std::string& text) const {
    return ReadWholeFile(GetLogPath().CStr()).find(text) != std::string::npos;
  }

  TSoundManager* sounds = nullptr;

 private:
  TempDir mPrefsDir;
};
