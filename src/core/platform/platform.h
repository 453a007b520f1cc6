#pragma once
// TPlatform: the platform facade that the engine and the game call. One per
// process; GetInstance is null before it is made and after it is gone. Work
// that needs the window system or the device is forwarded to the platform
// object behind it (TPlatformHost).
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/random.h"
#include "core/base/tasklist.h"
#include "core/base/tstring.h"

class TAssetManager;
class TPlatformHost;
class TStringTable;
class TTexture;
class TWindowManager;

class TPlatform {
 public:
  explicit TPlatform(TPlatformHost* host);
  // Clears the task list (deleting every task) and the global instance.
  ~TPlatform();
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  static TPlatform* GetInstance();

  TWindowManager* GetWindowManager();
  // The asset manager of the platform object; null without one.
  TAssetManager* GetAssetManager();
  // The localised string table; null without one.
  TStringTable* GetStringTable();
  TTaskList& GetTaskList() { return mTasks; }
  void AddTask(TTask* task) { mTasks.Add(task); }
  bool RemoveTask(TTask* task) { return mTasks.Remove(task); }

  // Milliseconds since the platform started, less host pauses; any thread.
  static uint32_t GetTimer();
  void Quit(int exitCode);
  bool IsDeviceReady();
  bool HasWindow();
  int GetMouseMode();
  // Opens an http or https address in the user's browser; anything else is
  // refused with a log line. At most one address is opened in
  // kUrlIntervalMs on the platform timer: the others are dropped with a log
  // line, so that a script posting links in a loop cannot start a browser
  // for each.
  bool OpenUrl(const TString& address);
  static constexpr uint32_t kUrlIntervalMs = 1000;
  static void Sleep(uint32_t milliseconds);
  // The next number of the platform's generator.
  uint32_t Random() { return mRandom.NextUInt32(); }
  TRandom& GetRandom() { return mRandom; }
  bool IsWindowActive();
  bool StringToClipboard(const TString& text);
  TString GetClipboardText();
  // The renderer met an out-of-video-memory answer; nothing else to do.
  void OutOfVideoMemory() {}
  // Starts the sound manager; answers success.
  bool StartSound();

  // Display modes and the cursor, carried out by the platform object.
  void SetDisplayMode(int width, int height, bool fullScreen, bool letterbox, int multisample);
  void GetDisplayMode(int* width, int* height, bool* fullScreen, bool* letterbox, int* multisample);
  bool SetFullScreen(bool fullScreen);
  bool IsFullScreen();
  bool SetLetterbox(bool on);
  bool IsLetterbox();
  void SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
  void ShowCursor(bool shown);
  void GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY);
  void ShowSystemArrow();
  void ReleaseMouseCapture();
  void SetDialogBoxMode(bool on);
  // The game area's offset in the back buffer; the hosted view scale.
  TPoint GetScreenOffset() const;
  bool GetViewScale(float& scale) const;

  TPlatformHost* GetHost() const { return mHost; }

 private:
  TPlatformHost* mHost;
  TTaskList mTasks;
  TRandom mRandom;
  bool mOpenedUrl = false;
  uint32_t mUrlOpenedAt = 0;
};

// Whether the path names a file the file layer can open: loose, in a package
// or behind a path alias. The script library's module search asks it of each
// candidate, so that modules may lie in packages.
bool FileExistsA(const char* path);
