/*
 * Keeps the player profiles and their settings in the preferences database and applies them to the
 * display, sound and mouse cursor. Scripts reach the operations through the names bound in the
 * constructor; most toggles change the running game and store the new value. It also drives the
 * story's screens: OpenStageScreen lets the player's progress choose the next stage and runs its
 * script, and StepSaveNotice then reports a failed save over that screen. One global instance owns
 * the database, and the player's progress is created after it and deleted before it.
 */
#include "game/shell/progress/usersettings.h"

#include "game/shell/progress/profilename.h"

#include "core/base/log.h"
#include "core/gamestate/gamestate.h"
#include "core/platform/platform.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"
#include "core/sound/soundmanager.h"
#include "core/windows/modalwindow.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/profilename.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/host/shellhost.h"
#include "game/content/names/contentnames.h"

namespace {

std::unique_ptr<C_UserSettings> gUserSettings;

#ifdef QZ_TESTER_AIDS
constexpr bool kTesterBuild = true;
#else
constexpr bool kTesterBuild = false;
#endif

// Body and title arrive as script arguments, in the order StepSaveNotice lists them, so the texts
// need no quoting inside the code.
constexpr const char* kSaveNotice =
    "local body, title = ...; DisplayDialog{ 'scripts/ok.lua', body = body, title = title }";

// Paired by position with kSoundDefaults. CreateNewUser walks both, so a key added here needs its
// default at the same place there.
const char* const kSoundKeys[] = {"soundlevel", "musiclevel", "soundoff", "customcursor"};
const int kSoundDefaults[] = {750, 750, 0, 1};

void RunLua(const char* code) {
  if (TWindowManager* manager = TWindowManager::Instance())
    if (TWindowScriptInterface* script = manager->GetScript()) script->DoLuaString(code);
}

void ShowWindow(TWindow* window, bool shown) {
  if (!window) return;
  if (shown) {
    window->AddFlags(TWindow::kVisible);
  } else {
    window->RemoveFlags(TWindow::kVisible);
  }
}

void ShowSystemCursor(bool shown) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->ShowCursor(shown);
}

}  // namespace

bool C_UserSettings::TesterAidsSwitchedOn() { return kTesterBuild || IsEnabled("cheatmode"); }

// With savesHeld the database holds its commits back until ReleaseSaves is called.
C_UserSettings::C_UserSettings(bool savesHeld) : mPrefs(std::make_unique<TPrefsDB>(true, savesHeld)) {
  mTester = TesterAidsSwitchedOn();
  mBindings.Bind("ToggleFullScreen", this, &C_UserSettings::ToggleFullScreen);
  mBindings.Bind("ToggleLetterbox", this, &C_UserSettings::ToggleLetterbox);
  mBindings.Bind("ToggleSoundMute", this, &C_UserSettings::ToggleSoundMute);
  mBindings.Bind("ToggleCustomCursor", this, &C_UserSettings::ToggleCustomCursor);
  mBindings.Bind("SetCurrentGameMode", this, &C_UserSettings::SetCurrentGameMode);
  mBindings.Bind("GetNumUsers", this, &C_UserSettings::GetNumUsers);
  mBindings.Bind("CreateNewUser", this, &C_UserSettings::CreateNewUser);
  mBindings.Bind("SetCurrentUser", this, &C_UserSettings::SetCurrentUser);
  mBindings.Bind("ModifyUserSettings", this, &C_UserSettings::ModifyUserSettings);
  mBindings.Bind("ChangeCurrentUserName", this, &C_UserSettings::ChangeCurrentUserName);
  mBindings.Bind("DeleteUser", this, &C_UserSettings::DeleteUser);
  mBindings.Bind("IsNameInUse", this, &C_UserSettings::IsNameInUse);
  mBindings.Bind("QuitToMainMenu", this, &C_UserSettings::QuitToMainMenu);
  // Selecting the stored profile again looks idle but applies its sound levels.
  SetCurrentUser(mPrefs->GetCurrentUser());
}

C_UserSettings::~C_UserSettings() = default;

int C_UserSettings::GetCurrentUser() { return mPrefs->GetCurrentUser(); }
int C_UserSettings::GetNumUsers() { return mPrefs->GetUserCount(); }
TString C_UserSettings::GetUserName(int index) { return FilterProfileName(mPrefs->GetString("name", "", index)); }
TString C_UserSettings::GetCurrentUserName() { return GetUserName(GetCurrentUser()); }

void C_UserSettings::CreateNewUser(const TString& name) {
  // Profiles are numbered from 0, so the count before the insertion is the new one's index: with
  // three profiles it is 3.
  const int n = GetNumUsers();
  mPrefs->SetString("name", name, n, true);
  // Without a current profile these read the global values, which the game
  // never writes: the new profile gets the defaults.
  for (size_t k = 0; k < std::size(kSoundKeys); ++k)
    mPrefs->SetInt(kSoundKeys[k], mPrefs->GetInt(kSoundKeys[k], kSoundDefaults[k], kPrefsCurrentUser), n, true);
  // Comes after the writes, since SetCurrentUser ignores an index that is not below the profile
  // count.
  SetCurrentUser(n);
}

// A negative index is let through and means no current profile; the sound levels then stay as they
// were.
void C_UserSettings::SetCurrentUser(int index) {
  if (index >= GetNumUsers()) return;
  mPrefs->SetCurrentUser(index);
  mPrefs->Flush();  // the choice outlasts the run
  if (index >= 0) ApplySoundLevels();
}

void C_UserSettings::ChangeCurrentUserName(const TString& name) {
  mPrefs->SetString("name", name, kPrefsCurrentUser, true);
}

void C_UserSettings::DeleteUser(int index) {
  const int count = GetNumUsers();
  if (index < 0 || index >= count) return;
  // Read before the deletion, because the database renumbers the profiles behind the deleted slot.
  const int current = GetCurrentUser();
  mPrefs->DeleteUser(index);
  if (index == current) {
    // count is still the old number. Deleting current profile 2 selects 1; deleting profile 0 of
    // three selects 1, the last one left; deleting the only profile gives -1, no profile.
    SetCurrentUser(index > 0 ? index - 1 : count - 2);
  } else {
    // The database moved the current profile down with its slot.
    SetCurrentUser(GetCurrentUser());
  }
}

bool C_UserSettings::IsNameInUse(const TString& name) {
  const int count = GetNumUsers();
  for (int i = 0; i < count; ++i)
    if (GetUserName(i).Compare(name, TFindFlags(true, false, false, false, false)) == 0) return true;
  return false;
}

bool C_UserSettings::IsFullScreen() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform && platform->IsFullScreen();
}

// The setting is stored only if the platform really switched, but the scripts are told either way,
// so that a control on the screen can match the actual state.
bool C_UserSettings::ToggleFullScreen() {
  TPlatform* platform = TPlatform::GetInstance();
  const bool target = !IsFullScreen();
  const bool switched = platform && platform->SetFullScreen(target);
  if (switched) mPrefs->SetInt("fullscreen", target ? 1 : 0, kPrefsGlobals, true);
  SendToggleFullScreen();
  return switched;
}

// Stores what the platform reports rather than a wanted state, as the change has already happened.
void C_UserSettings::OnFullScreenChanged() {
  mPrefs->SetInt("fullscreen", IsFullScreen() ? 1 : 0, kPrefsGlobals, true);
  SendToggleFullScreen();
}

void C_UserSettings::SendToggleFullScreen() { RunLua("SendGameMessage( 'togglefullscreen' );"); }

bool C_UserSettings::ToggleLetterbox() {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return false;
  const bool target = !platform->IsLetterbox();
  // A refused switch returns before the setting is written, so the stored value keeps matching the
  // display.
  if (!platform->SetLetterbox(target)) return false;
  mPrefs->SetInt("letterbox", target ? 1 : 0, kPrefsGlobals, true);
  return true;
}

void C_UserSettings::ToggleSoundMute() {
  // Flips the stored flag: 0 becomes 1, and 1 becomes 0.
  const int muted = (mPrefs->GetInt("soundoff", 0, kPrefsCurrentUser) + 1) % 2;
  TGameState* state = GetGameState();
  if (state) state->SetIntState("mute", muted);
  mPrefs->SetInt("soundoff", muted, kPrefsCurrentUser, true);
  // Asked after SetIntState so that the answer includes the new flag. The game state decides
  // whether the sound is silent; the flag alone counts only when there is no game state.
  const bool silent = state ? state->QueryMuteGame() : muted != 0;
  if (TSoundManager* sound = GetSoundManager()) sound->SetMasterVolume(silent ? 0.0f : 1.0f);
}

void C_UserSettings::ToggleCustomCursor() {
  const int on = (mPrefs->GetInt("customcursor", 1, kPrefsCurrentUser) + 1) % 2;
  mPrefs->SetInt("customcursor", on, kPrefsCurrentUser, true);
  EnableCustomCursor(on != 0, kCursorNormal);
}

void C_UserSettings::ModifyUserSettings() {
  EnableCustomCursor(mPrefs->GetInt("customcursor", 1, kPrefsCurrentUser) == 1, kCursorNormal);
}

void C_UserSettings::SetCurrentGameMode(int mode) {
  if (mode == 0 || mode == 1) mGameMode = mode;
}

// Settings never stored default to full screen, letterbox and custom cursor on.
void C_UserSettings::ApplyStartupSettings() {
  const bool fullScreen = mPrefs->GetInt("fullscreen", 1, kPrefsGlobals) == 1;
  const bool letterbox = mPrefs->GetInt("letterbox", 1, kPrefsGlobals) == 1;
  const bool customCursor = mPrefs->GetInt("customcursor", 1, kPrefsCurrentUser) == 1;
  if (TPlatform* platform = TPlatform::GetInstance()) platform->SetDisplayMode(800, 600, fullScreen, letterbox, 0);
  ApplySoundLevels();
  EnableCustomCursor(customCursor, kCursorNormal);
}

// Levels are stored in thousandths, so the default of 750 becomes a volume of 0.75. Muting acts on
// the master volume and leaves both levels intact.
void C_UserSettings::ApplySoundLevels() {
  TSoundManager* sound = GetSoundManager();
  if (!sound) return;
  sound->SetGroupVolume(0, static_cast<float>(mPrefs->GetInt("soundlevel", 750, kPrefsCurrentUser)) / 1000.0f);
  sound->SetGroupVolume(1, static_cast<float>(mPrefs->GetInt("musiclevel", 750, kPrefsCurrentUser)) / 1000.0f);
  sound->SetMasterVolume(mPrefs->GetInt("soundoff", 0, kPrefsCurrentUser) != 0 ? 0.0f : 1.0f);
}

// The windows are borrowed: this class never deletes them, and a null one counts as missing. Pass
// new pointers before the old windows go away.
void C_UserSettings::SetCursorWindows(TWindow* normal, TWindow* hand, TWindow* eye, TWindow* hot) {
  mNormalCursor = normal;
  mHandCursor = hand;
  mEyeCursor = eye;
  mHotCursor = hot;
}

TWindow* C_UserSettings::CursorWindow(int32_t kind) const {
  switch (kind) {
    case kCursorNormal: return mNormalCursor;
    case kCursorEye: return mEyeCursor;
    case kCursorHot: return mHotCursor;
    case kCursorHand: return mHandCursor;
    default: return nullptr;
  }
}

// mCursorState 0 means that the custom cursor is switched off; otherwise it holds the kind last
// set. A kind without a window is ignored and the present cursor stays. force matters only for the
// normal cursor, where it switches the custom cursor on.
void C_UserSettings::SetCursor(int32_t kind, bool force) {
  const bool on = mCursorState != 0;
  switch (kind) {
    case kCursorNormal:
      if (!mNormalCursor) return;
      ShowWindow(mEyeCursor, false);
      ShowWindow(mHotCursor, false);
      ShowWindow(mHandCursor, false);
      if (on || force) {
        mCursorState = kCursorNormal;
        ShowWindow(mNormalCursor, true);
      } else {
        // With the custom cursor off, the system cursor takes the place of the normal one.
        ShowWindow(mNormalCursor, false);
        ShowSystemCursor(true);
      }
      return;
    case kCursorEye:
    case kCursorHot:
    case kCursorHand:
      if (!CursorWindow(kind)) return;
      for (int32_t other = kCursorNormal; other <= kCursorHand; ++other)
        if (other != kind) ShowWindow(CursorWindow(other), false);
      ShowWindow(CursorWindow(kind), true);
      // The special cursors appear even with the custom cursor off, in place of the system one.
      // The state then stays 0, so the next call for the normal kind brings the system cursor
      // back.
      if (on) {
        mCursorState = kind;
      } else {
        ShowSystemCursor(false);
      }
      return;
    case kCursorNone:
      for (int32_t other = kCursorNormal; other <= kCursorHand; ++other) ShowWindow(CursorWindow(other), false);
      if (on) {
        mCursorState = kCursorNone;
      } else {
        ShowSystemCursor(false);
      }
      return;
    default:
      return;
  }
}

// Switching on has to force the kind, because mCursorState may still be 0 and SetCursor would
// otherwise show the system cursor again.
void C_UserSettings::EnableCustomCursor(bool on, int32_t kind) {
  if (on) {
    ShowSystemCursor(false);
    SetCursor(kind, true);
    return;
  }
  ShowSystemCursor(true);
  mCursorState = 0;
  for (int32_t k = kCursorNormal; k <= kCursorHand; ++k) ShowWindow(CursorWindow(k), false);
}

void C_UserSettings::QuitToMainMenu() { CloseScreensDownTo(nullptr); }

// Closes the old screens, advances the story and runs the script of the stage reached; a kind
// without a script opens nothing. AdvanceStage does its saving inside that call, before the
// progress may be replaced below.
void C_UserSettings::OpenStageScreen() {
  CloseScreensDownTo("thegame");
  C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t kind = progress ? progress->AdvanceStage() : -1;
  const char* script = GetStageScreenScript(kind);
  if (!script) return;
  C_ShellHost* host = GetShellHost();
  if (!host) WriteLog("Warning: no screen can be opened for %s", script);
  // StepSaveNotice picks this up at its next call; a save problem is announced only after a screen
  // has been opened.
  mScreenOpened = true;
  if (kind == kStageMainMenu) {
    // The menu gets a fresh progress object. The local pointer is dead from here on, which is why
    // the music is started through GetPlayerProgress again.
    DeletePlayerProgress();
    CreatePlayerProgress();
    if (host) host->RunScript(script);
    GetPlayerProgress()->PlayMusic(kMenuMusic);
    return;
  }
  if (host) host->RunScript(script);
}

// Returns true only in the call that shows the notice. A problem is told once and stays quiet
// until it has cleared. The notice is due from the opening of a screen until it is shown or the
// saves prove to be in order.
bool C_UserSettings::StepSaveNotice(bool screenInCover) {
  if (mScreenOpened) mSaveNoticeDue = true;
  mScreenOpened = false;
  const TSaveProblem problem = mPrefs->GetSaveProblem();
  if (problem == TSaveProblem::kNone) {
    // Forgotten once saving works again, so a later failure is told anew.
    mSaveProblemTold = false;
    // A held commit has not tried the file yet: its problem, if any, is told
    // over the screen opened meanwhile.
    if (!mPrefs->AreCommitsHeld()) mSaveNoticeDue = false;
    return false;
  }
  if (mSaveProblemTold || !mSaveNoticeDue) return false;
  // The notice lies over the screen it interrupts, not over its cover.
  if (screenInCover) return false;
  // Cleared even if the script fails to run; mSaveProblemTold then stays false and the next opened
  // screen brings another try.
  mSaveNoticeDue = false;
  // The last text serves problems that have no text of their own.
  const char* body = kSaveFailedLabels[3];
  switch (problem) {
    case TSaveProblem::kFolderCannotBeMade: body = kSaveFailedLabels[0]; break;
    case TSaveProblem::kCannotBeWritten: body = kSaveFailedLabels[1]; break;
    case TSaveProblem::kDiskFull: body = kSaveFailedLabels[2]; break;
    default: break;
  }
  // Nothing waits for the answer: play goes on once it is read.
  mSaveProblemTold = RunScriptCode(kSaveNotice, "save notice", {TString(body), TString(kSaveFailedTitleLabel)});
  return mSaveProblemTold;
}

void C_UserSettings::ReleaseSaves() { mPrefs->HoldCommits(false); }

C_UserSettings* CreateUserSettings(bool savesHeld) {
  // The old instance goes first, so two databases are never open at once; make_unique alone would
  // build the new one before releasing the old.
  gUserSettings.reset();
  gUserSettings = std::make_unique<C_UserSettings>(savesHeld);
  // Created once the global is set, because the progress finds its database through
  // GetUserSettings.
  CreatePlayerProgress();
  return gUserSettings.get();
}

C_UserSettings* GetUserSettings() { return gUserSettings.get(); }

void DeleteUserSettings() {
  // The progress goes first, while the settings it saves through still exist.
  DeletePlayerProgress();
  gUserSettings.reset();
}
