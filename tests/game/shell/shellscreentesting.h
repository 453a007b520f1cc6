#pragma once
// The game's screens on the window script, headless: a window manager with
// its root screen and the Lua window script (ScriptTest), the game's settings
// object over a preferences database below a temporary folder, the sound
// manager on the capture device, played for each frame's time, and sound
// effects made as small Oggs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/script/scripttestkit.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/effects/gameassets.h"
#include "game/app/gameentry.h"
#include "game/shell/progress/usersettings.h"
#include "soundgen.h"
#include "support/readfile.h"
#include "support/steppedsound.h"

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
    mSound.emplace();
    sounds = CreateSoundManager();
  }
  void TearDown() override {
    DeleteGameAssets();
    DeleteUserSettings();
    platform.GetTaskList().Clear();
    ScriptTest::TearDown();
    DestroySoundManager();
    mSound.reset();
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
  // One frame of the window manager, with the frame's time of sound played.
  void Frame(uint32_t ms = 16) {
    ScriptTest::Frame(ms);
    if (mSound) mSound->Step();
  }
  bool LogHas(const std::string& text) const {
    return ReadWholeFile(GetLogPath().CStr()).find(text) != std::string::npos;
  }

  TSoundManager* sounds = nullptr;

 private:
  TempDir mPrefsDir;
  std::optional<SteppedSound> mSound;
};

// The shell's screens as the game sets them up: the settings object (which
// binds its profile and option operations as Lua functions), the overlay with the key and test sounds, the screens' window types,
// and the screen scripts of data/scripts.
class ShellScreenTest : public ScreenTest {
 protected:
  // For the clipboard.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* name : {"audio/sfx/033.ogg", "audio/sfx/037.ogg"}) MakeSound(name);
    for (const auto& entry : std::filesystem::directory_iterator(QZ_DATA_SCRIPTS))
      data.Write("scripts/" + entry.path().filename().string(), ReadWholeFile(entry.path().c_str()));
    settings = CreateUserSettings();
    overlay = CreateGameAssets();
    RegisterGameWindowTypes();
    manager->SetScriptFlag(true);  // labels as the game shows them
    // The game's start script: waits for messages and runs button commands.
    StartCoroutine("while true do WaitForMessage() end");
  }

  // Runs Lua in the script's coroutine, as a button command would.
  void Command(const std::string& code) { ASSERT_TRUE(Run(code)); }
  // One frame: the tasks and messages, then the drawing.
  void Tick(uint32_t ms = 16) {
    Frame(ms);
    manager->Draw();
  }
  void Mouse(int kind, int x, int y) {
    manager->HandleEvent(Event(kind, x, y));
    manager->ProcessMessages();
  }
  void Click(int x, int y) {
    Mouse(kEventMouseMove, x, y);
    Mouse(kEventMouseDown, x, y);
    Mouse(kEventMouseUp, x, y);
    Tick();
  }
  void Type(const std::string& text) {
    for (char c : text) manager->HandleEvent(Event(kEventChar, 700, 500, static_cast<unsigned char>(c)));
  }
  void TypeCode(uint32_t code) { manager->HandleEvent(Event(kEventChar, 700, 500, static_cast<int>(code))); }
  void Key(int code, int modifiers = 0) { manager->HandleEvent(Event(kEventKeyDown, 700, 500, code, modifiers)); }
  TWindow* Find(const char* name) const { return root->FindChild(name, -1); }
  template <typename T>
  T* FindAs(const char* name) const {
    TWindow* window = Find(name);
    return window && window->IsKindOf(T::ClassId()) ? static_cast<T*>(window) : nullptr;
  }

  C_UserSettings* settings = nullptr;
  C_GameAssets* overlay = nullptr;
};
