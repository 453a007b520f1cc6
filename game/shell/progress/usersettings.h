#pragma once
// C_UserSettings: the game's settings and players. It owns the preferences
// database in which the profiles live, applies the display, sound and cursor
// settings, offers the profile and option operations (the screen scripts reach
// them as Lua functions of the same names), and turns the story's next stage
// into the screen script that shows it.
//
// Preference keys: per profile "name", "soundlevel" and "musiclevel"
// (thousandths, 750), "soundoff" (0), "customcursor" (1); global
// "fullscreen" (1) and "letterbox" (1). Every write commits at once.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "game/shell/host/scriptbindings.h"

class TPrefsDB;
class TWindow;

// Cursor kinds.
enum : int32_t { kCursorNormal = 1, kCursorEye = 2, kCursorHot = 3, kCursorHand = 4, kCursorNone = 5 };

class C_UserSettings {
 public:
  // Opens the preferences database (saving on) and selects its current
  // profile. The profile and option operations become Lua functions of the
  // same names (ToggleFullScreen, ToggleLetterbox, ToggleSoundMute,
  // ToggleCustomCursor, SetCurrentGameMode, GetNumUsers, CreateNewUser,
  // SetCurrentUser, ModifyUserSettings, ChangeCurrentUserName, DeleteUser,
  // IsNameInUse, QuitToMainMenu) until the object goes. savesHeld: the
  // database's commits wait until ReleaseSaves (the game's start holds them
  // until its first frame has been shown).
  explicit C_UserSettings(bool savesHeld = false);
  ~C_UserSettings();
  C_UserSettings(const C_UserSettings&) = delete;
  C_UserSettings& operator=(const C_UserSettings&) = delete;

  TPrefsDB* GetPrefs() { return mPrefs.get(); }

  // Profiles.
  int GetCurrentUser();
  int GetNumUsers();
  TString GetUserName(int index);
  TString GetCurrentUserName();
  // Appends a profile with the current profile's sound and cursor choices (the
  // defaults without one) and makes it current.
  void CreateNewUser(const TString& name);
  // Nothing for an index at or above the number of profiles; -1 selects none.
  void SetCurrentUser(int index);
  void ChangeCurrentUserName(const TString& name);
  // Deleting the current profile selects the one before it, or the last one
  // left when it was the first; deleting another keeps the current profile
  // current. Out of range, nothing changes.
  void DeleteUser(int index);
  // Whether a profile has the name, ignoring the case of ASCII letters.
  bool IsNameInUse(const TString& name);

  // Options.
  bool ToggleFullScreen();
  bool ToggleLetterbox();
  void ToggleSoundMute();
  void ToggleCustomCursor();
  void ModifyUserSettings();
  void SetCurrentGameMode(int mode);
  int GetGameMode() const { return mGameMode; }
  bool IsFullScreen();
  // The engine switched between full screen and window (Alt+Enter).
  void OnFullScreenChanged();
  // The display mode as stored, the sound levels and the cursor.
  void ApplyStartupSettings();
  void ApplySoundLevels();

  // The cursor windows of the four kinds (normal, hand, eye, hot); not owned.
  void SetCursorWindows(TWindow* normal, TWindow* hand, TWindow* eye, TWindow* hot);
  void SetCursor(int32_t kind, bool force);
  void EnableCustomCursor(bool on, int32_t kind);
  int32_t GetCursorState() const { return mCursorState; }

  // Testing aids: on with the engine's cheat mode, or in builds made with them.
  // Never by a profile's name.
  static bool TesterAidsSwitchedOn();
  void SetTester(bool on) { mTester = on; }
  bool IsTester() const { return mTester; }

  // Closes the screens from the top while the top one has a parent.
  void QuitToMainMenu();
  // Closes the screens above the game window, advances the story and opens
  // the new stage's screen. The main menu also gets a fresh progress.
  void OpenStageScreen();

  // Tells the player, in plain words and once, that changes cannot be saved
  // and why: after a stage's screen opened (the story's save points come
  // just before), over that screen once it has come out of its cover. Told
  // again only when saving has worked in between. screenInCover: the top
  // screen is still coming out of its cover (the notice then waits). Answers
  // whether it opened the notice.
  bool StepSaveNotice(bool screenInCover);
  // Lets the commits held since the start go, making the one asked for.
  void ReleaseSaves();

 private:
  TWindow* CursorWindow(int32_t kind) const;
  void SendToggleFullScreen();

  TWindow* mNormalCursor = nullptr;
  TWindow* mHandCursor = nullptr;
  TWindow* mEyeCursor = nullptr;
  TWindow* mHotCursor = nullptr;
  int32_t mCursorState = -1;
  std::unique_ptr<TPrefsDB> mPrefs;
  int mGameMode = 0;
  bool mTester = false;
  bool mScreenOpened = false;  // since the last StepSaveNotice
  bool mSaveNoticeDue = false;  // a screen opened that has not been told yet
  bool mSaveProblemTold = false;
  C_ScriptBindings mBindings;  // last: unbound before the rest goes
};

// The one settings object. Creating deletes the previous one and makes a new
// progress; deleting deletes the progress first.
C_UserSettings* CreateUserSettings(bool savesHeld = false);
C_UserSettings* GetUserSettings();
void DeleteUserSettings();
