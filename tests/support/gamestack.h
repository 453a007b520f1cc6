#pragma once
// The game's stack around one screen, headless: the offscreen device and
// renderer, the loader thread, the file index of a data folder, the window
// manager with the window script, strings, sound, the user settings (with
// their preferences database) and the game's assets, on a stepped clock that
// the sound follows too.
// Shared by the tests and benchmarks that play the hidden-object screen on
// the build's data; it needs no test framework, so a failed start is
// reported by Start's answer and GetError.
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/mathtypes.h"
#include "core/platform/platformhost.h"
#include "core/strings/stringtable.h"
#include "platform/gfxdevicehooks.h"
#include "support/steppedsound.h"
#include "support/steppedtime.h"
#include "support/tempdir.h"

class TAssetManager;
class TPlatform;
class TScreen;
class TWindow;
class TWindowManager;
class TWindowScript;
namespace sys::gfx {
class Device;
}

struct GameStackOptions {
  int width = 800, height = 600;
  std::string dataFolder;        // indexed as the game's own files
  std::string userFolder;        // the profiles' folder; empty: one below the stack's temporary folder
  std::string encryptionKey = "testkeysTEST";
  bool pinDriver = true;         // the graphics driver stays loaded, so leak checks do not see its memory
  TWindow* (*sceneFactory)() = nullptr;  // made for "HOGameWindow"; the real screen when null
  int drawEvery = 0;             // Frame draws every nth frame: 1 each, 0 none (see DrawEvery)
};

class GameStack {
 public:
  GameStack();
  ~GameStack();
  GameStack(const GameStack&) = delete;
  GameStack& operator=(const GameStack&) = delete;

  // Builds the stack and starts the window script's waiting main thread;
  // false with GetError on failure (what was built is torn down by Stop).
  bool Start(const GameStackOptions& options);
  // Closes every screen and tears the stack down, the game's singletons
  // first; safe to call twice.
  void Stop();
  bool IsReady() const { return mReady; }
  const std::string& GetError() const { return mError; }

  // One frame as the game makes it: the clock stepped and the sound played
  // for the step, tasks, messages and the frame move; drawn as DrawEvery
  // asks (by default never). False when a drawing's clear failed.
  bool Frame(uint32_t ms, uint32_t clearColour);
  // The state as it stands drawn: the back buffer cleared to the colour and
  // the windows drawn (not presented); false when the clear failed.
  bool Draw(uint32_t clearColour);
  // Frame draws every nth frame: 1 each, 0 none. Drawing changes no state,
  // so only a test that reads pixels draws: each frame where particle
  // effects must have started where they are drawn, else once before it
  // reads (Draw).
  void DrawEvery(int n) { mDrawEvery = n; }
  // Runs at the end of every Frame, drawn or not: a test's look at the state
  // frame by frame.
  std::function<void()> afterFrame;
  // A pointer event of the kind (kEventMouseMove, ...) through the window
  // manager, as the platform hands it on, and the messages it posted.
  void Pointer(int kind, const TPoint& at);
  // Another button's event (kRightButtonUp, ...) at the point, the same way.
  void MouseButton(int32_t code, const TPoint& at);
  // A left click: move, down and up at the point.
  void ClickAt(const TPoint& at);
  // Lets the loader thread finish what it was given.
  void DrainLoader();
  // Pops every screen above the root and lets the destroyed windows go.
  void CloseScreens();
  std::string ReadLog() const;
  const std::filesystem::path& GetTempFolder() const { return mTemp.Path(); }

  SteppedTime time;
  std::unique_ptr<TPlatform> platform;
  std::unique_ptr<TAssetManager> assets;
  TStringTable strings;
  TWindowManager* manager = nullptr;
  TScreen* root = nullptr;
  TWindowScript* script = nullptr;
  sys::gfx::Device* device = nullptr;

 private:
  class Host : public TPlatformHost {
   public:
    TWindowManager* GetWindowManager() override { return manager; }
    TAssetManager* GetAssetManager() override { return assets; }
    bool HasWindow() override { return true; }
    bool IsDeviceReady() override { return true; }
    int GetMouseMode() override { return 0; }
    void Quit(int) override {}
    TStringTable* GetStringTable() override { return strings; }
    void GetDisplayMode(int* w, int* h, bool*, bool*, int*) override {
      if (w) *w = width;
      if (h) *h = height;
    }

    TWindowManager* manager = nullptr;
    TAssetManager* assets = nullptr;
    TStringTable* strings = nullptr;
    int width = 0, height = 0;
  };

  bool Fail(const std::string& why);

  TempDir mTemp;
  Host mHost;
  TGfxDeviceHooks mHooks;
  std::optional<SteppedSound> mSound;
  SDL_Window* mWindow = nullptr;
  bool mStarted = false;
  bool mReady = false;
  int mDrawEvery = 0;
  uint64_t mFrames = 0;
  std::string mError;
};
