/*
 * Translates between the game's state keys and the messages of a host program. Keys reach SetState
 * through the portal handler and leave through PostToHost as texts packed into records; host
 * commands enter at DeliverHostRecord, pass through the store as a state key and end in
 * HostCommand. Restart and menu commands are noted as requests, which the Query methods later hand
 * out once. Host pause and game pause are separate flags over one game clock, and the volume
 * follows the flags only when EvaluateMute runs.
 */
#include "core/gamestate/portalbridge.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/base/byteorder.h"
#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/base/stringconversions.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/hosttransport.h"
#include "core/gamestate/qelvantuhandler.h"
#include "core/platform/platform.h"
#include "core/sound/soundmanager.h"
#include "system/os/timer.h"

namespace {

TPortalBridge* gBridge = nullptr;

constexpr uint32_t kScoreBroadcastInterval = 5000;
// The game-ready text is cut to this buffer, terminating zero included.
constexpr size_t kGameReadyBuffer = 256;

std::string Printf(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));

std::string Printf(size_t limit, const char* format, ...) {
  std::string text(limit, '\0');
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the whole text would need, which can exceed the buffer. With a
  // limit of 256 and a text of 300 characters, 255 are kept; a negative result gives an empty
  // string.
  int length = std::vsnprintf(text.data(), limit, format, args);
  va_end(args);
  text.resize(length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), limit - 1));
  return text;
}

}  // namespace

TPortalBridge::TPortalBridge() = default;

TPortalBridge& TPortalBridge::Get() {
  if (!gBridge) gBridge = new TPortalBridge;
  return *gBridge;
}

void TPortalBridge::Reset() {
  delete gBridge;
  gBridge = nullptr;
}

void TPortalBridge::InstallHandler(bool thirdMode) {
  if (mHandlerInstalled) return;
  mHandlerInstalled = true;
  TGameState::AddHandler(new TQelVantuHandler(thirdMode));
}

void TPortalBridge::SetupPortalSwitches(const TString& commandLine) {
  const bool first = commandLine.Find("-qel") >= 0;
  const bool second = commandLine.Find("-vantu") >= 0;
  const bool third = commandLine.Find("-dwe") >= 0;
  if (first) SetupFirstMode();
  if (second) {
    mSecondMode = true;
    InstallHandler(false);
  }
  // The first InstallHandler call fixes the handler's starting flag. With -dwe alone that is third
  // mode; with -qel as well, the handler already exists with the flag off, and the cmdline key in
  // SetState can raise it later.
  if (third) InstallHandler(!second);
}

void TPortalBridge::SetupFirstMode() {
  mFirstMode = true;
  GetGameClock();
  InstallHandler(false);
}

uint32_t TPortalBridge::GetHostPauseTotal() const { return platformtimer::HostPauseTotal(); }

TClock& TPortalBridge::GetGameClock() {
  if (!mGameClock) mGameClock = TClock::Create();
  return *mGameClock;
}

uint32_t TPortalBridge::GameSeconds() { return GetGameClock().GetTime() / 1000; }

void TPortalBridge::DeliverHostRecord(const THostRecord& record) {
  if (record.message != kHostUserMessage) {
    WriteLog("Host message 0x%x dropped", record.message);
    return;
  }
  TGameState* state = GetGameState();
  if (!state) return;
  mDelivering = true;
  // SetState accepts the command only while mDelivering is up, so the flag has to span this call
  // and drop right after it.
  state->SetIntState("windowmessage", static_cast<int32_t>(record.wParam));
  mDelivering = false;
}

bool TPortalBridge::SetState(std::string_view key, const char* value, bool& thirdMode) {
  if (!value) value = "";
  if (key == "windowmessage") {
    // Any script may write this key; only the host's transport commands.
    if (mDelivering)
      HostCommand(StringToClampedInt(value));
    else
      WriteLog("windowmessage %s not from the host: ignored", value);
    return true;
  }
  if (key == "loadbroadcast") {
    LoadProgress(100);
    return true;
  }
  if (key == "sessionready") {
    SessionReady();
    return true;
  }
  if (key == "cmdline") {
    std::string_view line(value);
    if (mSecondMode) {
      // The number stands one separator after the switch.
      constexpr std::string_view kSwitch = "-com_interval";
      size_t at = line.find(kSwitch);
      // For "-com_interval 30" the switch takes 13 characters, so the number is read from offset
      // 14. If the line ends right at the switch, the interval becomes -1, which means none.
      if (at == std::string_view::npos || at + kSwitch.size() + 1 > line.size())
        mCommercialInterval = -1;
      else
        mCommercialInterval = StringToClampedInt(value + at + kSwitch.size() + 1);
    } else if (line.find("-dwe") != std::string_view::npos) {
      thirdMode = true;
    }
    return false;
  }
  if (key == "level" || key == "sublevel") {
    TGameState* state = GetGameState();
    const bool level = key == "level";
    mLevel = level ? StringToClampedInt(value) : (state ? state->GetState("level").ToInt() : 0);
    mSublevel = level ? (state ? state->GetState("sublevel").ToInt() : 0) : StringToClampedInt(value);
    return false;
  }
  if (key == "pause") {
    GamePause(StringToClampedInt(value) != 0);
    return false;
  }
  if (key == "mute") {
    // Outside a portal mode the store mutes by itself.
    if (!InPortalMode()) return false;
    mGameMute = StringToClampedInt(value) != 0;
    EvaluateMute();
    return true;
  }
  if (key == "breaknow") {
    Break();
  } else if (key == "score") {
    Score(StringToClampedInt(value));
  } else if (key == "gamemode") {
    GameReady(value);
  } else if (key == "gameover") {
    FinalScore();
  } else if (key == "restartbutton") {
    RestartCheck();
  }
  return false;
}

std::string TPortalBridge::GetState(std::string_view key, const char* current, bool thirdMode) {
  if (key == "systemmode") {
    std::string mode = current ? current : "";
    if (mSecondMode) mode = "vantu";
    if (mFirstMode) mode = "qel";
    if (thirdMode) mode = "dwe";
    return mode;
  }
  if (key == "restartbutton") return CommercialIntervalPassed() ? "1" : "0";
  return current ? current : "";
}

bool TPortalBridge::CommercialIntervalPassed() {
  // The comparison is strict: with an interval of 30 the answer turns true at 31 game seconds.
  return mCommercialInterval >= 0 && GameSeconds() > static_cast<uint32_t>(mCommercialInterval);
}

bool TPortalBridge::QueryRestartMode() {
  if (!InPortalMode() || !mRestartRequested) return false;
  // The request is used up here, so a second query returns false until a new one is noted.
  mRestartRequested = false;
  mSessionActive = true;
  EvaluateMute();
  return true;
}

bool TPortalBridge::QueryJumpToMenu() {
  if (!InPortalMode() || !mJumpToMenuRequested) return false;
  mJumpToMenuRequested = false;
  // Makes the next command 7 skip its restart request, as the jump has already ended the session.
  mMenuJumpMarker = true;
  mSessionActive = false;
  EvaluateMute();
  return true;
}

void TPortalBridge::HostCommand(int32_t command) {
  if (!InPortalMode()) return;
  switch (command) {
    case 1:
      mJumpToMenuRequested = true;
      break;
    case 2:
      mHostMute = true;
      break;
    case 3:
      mHostMute = false;
      break;
    case 4:
      if (HasPortalQuit())
        if (TPlatform* platform = TPlatform::GetInstance()) platform->ReleaseMouseCapture();
      BeginHostPause();
      break;
    case 5:
    case 6:
    case 9:
    case 10:
      EndHostPause();
      break;
    case 7:
      mSessionActive = true;
      mLastScoreBroadcast.reset();
      // Cleared before EndHostPause, which would otherwise return before restarting the clock and
      // restoring the cursor.
      mGamePaused = false;
      EndHostPause();
      GetGameClock().Stop();
      GetGameClock().Start();
      mBreakCounter = 0;
      // The marker starts out true, so the first command 7 of a run begins a session without a
      // restart request; so does one that follows a menu jump.
      if (mMenuJumpMarker)
        mMenuJumpMarker = false;
      else
        mRestartRequested = true;
      break;
    case 8:
      mRestartRequested = true;
      break;
    default:
      break;
  }
  EvaluateMute();
}

void TPortalBridge::BeginHostPause() {
  TClock& clock = GetGameClock();
  if (mHostPaused) return;
  mHostPaused = true;
  mHostPauseStart = sys::os::Milliseconds();
  // While the game itself is paused its clock already stands still, so just the host flag and
  // start time are recorded.
  if (mGamePaused) return;
  clock.Pause();
  if (TPlatform* platform = TPlatform::GetInstance()) {
    platform->ShowCursor(false);
    platform->ShowSystemArrow();
  }
}

void TPortalBridge::EndHostPause() {
  if (!mHostPaused) return;
  mHostPaused = false;
  // Unsigned subtraction stays right across a wrap of the clock: from 0xFFFFFF00 to 0x100 gives
  // 512 ms. The span counts even if the game is paused too, so this comes before that test.
  platformtimer::AddHostPause(sys::os::Milliseconds() - mHostPauseStart);
  if (mGamePaused) return;
  GetGameClock().Start();
  if (TPlatform* platform = TPlatform::GetInstance()) {
    std::shared_ptr<TTexture> picture;
    int hotX = 0, hotY = 0;
    platform->GetCursorImage(picture, hotX, hotY);
    platform->SetCursorImage(picture, hotX, hotY);
    platform->ShowCursor(true);
  }
}

void TPortalBridge::GamePause(bool paused) {
  if (!InPortalMode()) return;
  if (paused != mGamePaused) {
    mGamePaused = paused;
    // During a host pause only the flag changes; EndHostPause reads it later to decide whether the
    // clock may run again.
    if (!mHostPaused) {
      if (paused)
        GetGameClock().Pause();
      else
        GetGameClock().Start();
      if (mSecondMode)
        PostToHost(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")", true);
    }
  }
  EvaluateMute();
}

void TPortalBridge::EvaluateMute() {
  // Outside the second mode a missing session mutes too, so the first mode is silent until a
  // session becomes active.
  const bool wanted =
      mHostMute || mGamePaused || mHostPaused || mGameMute || (!mSecondMode && !mSessionActive);
  TSoundManager* sound = GetSoundManager();
  // Acts on changes alone: saving the volume again while already muted would store 0 and lose the
  // level to return to.
  if (wanted && !mMuted) {
    mMuted = true;
    mSavedVolume = sound ? sound->GetVolume(-1) : 0.0f;
    if (sound) sound->SetMasterVolume(0.0f);
  } else if (!wanted && mMuted) {
    mMuted = false;
    if (sound) sound->SetMasterVolume(mSavedVolume);
    mSavedVolume = 0.0f;
  }
}

void TPortalBridge::PostToHost(std::string_view text, bool pauseAfter) {
  if (HasPortalQuit()) {
    mSessionActive = true;
    return;
  }
  if (mSecondMode) pauseAfter = false;
  SendText(text);
  // In the first mode the game now waits: the host's command 5, 6, 7, 9 or 10 ends this pause.
  if (pauseAfter) BeginHostPause();
  EvaluateMute();
}

void TPortalBridge::SendText(std::string_view text) {
  // Eight bytes a record, the terminating zero included; the bytes after the
  // zero in the last record mean nothing.
  const size_t total = text.size() + 1;
  // A text of 7 characters fills one record with its zero; 8 characters need a second record,
  // which is all zero.
  for (size_t at = 0; at < total; at += 8) {
    uint8_t group[8] = {};
    if (at < text.size()) std::memcpy(group, text.data() + at, std::min<size_t>(8, text.size() - at));
    if (mTransport) mTransport->Post({kHostUserMessage, ReadLittleEndian32(group), ReadLittleEndian32(group + 4)});
  }
}

void TPortalBridge::SessionReady() {
  if (mSessionReadySent) return;
  mSessionReadySent = true;
  PostToHost("SessionReady(\"<data></data>\")", true);
}

void TPortalBridge::LoadProgress(int percent) {
  if (!mFirstMode || mSessionReadySent) return;
  percent = std::clamp(percent, 0, 100);
  PostToHost(Printf(128, "LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")", percent), true);
}

void TPortalBridge::Break() {
  // Unsigned, so that the largest count wraps instead of overflowing.
  mBreakCounter = static_cast<int32_t>(static_cast<uint32_t>(mBreakCounter) + 1u);
  PostToHost(Printf(128, "GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", mBreakCounter), true);
}

void TPortalBridge::GameReady(const char* mode) {
  PostToHost(Printf(kGameReadyBuffer, "GameReady(\"<data><mode>%s</mode></data>\")", mode), true);
}

void TPortalBridge::Score(int score) {
  if (!mSessionActive) return;
  const uint32_t now = sys::os::Milliseconds();
  // The gap is counted from the last score sent: after one at 10000 ms, one at 14999 is dropped
  // and one at 15000 goes out. Dropped scores are not kept. Command 7 empties the time, so a new
  // session's first score passes.
  if (mLastScoreBroadcast && now - *mLastScoreBroadcast < kScoreBroadcastInterval) return;
  mLastScoreBroadcast = now;
  PostToHost(Printf(128, "ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")",
                    static_cast<long>(score), static_cast<long>(GameSeconds())),
             false);
}

void TPortalBridge::FinalScore() {
  TGameState* state = GetGameState();
  const long score = state ? state->GetState("score").ToInt() : 0;
  const long seconds = GameSeconds();
  if (mSecondMode) {
    PostToHost(Printf(192,
                      "ScoreSubmit(\"<game><score>%ld</score><time>%ld</time><level>%d</level>"
                      "<sublevel>%d</sublevel></game>\")",
                      score, seconds, mLevel, mSublevel),
               false);
    mScoreSubmitted = true;
  } else {
    PostToHost(Printf(128, "ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")", score, seconds),
               false);
  }
  // The session ends between the two texts, so the mute check within the last PostToHost already
  // sees it as over. The score text asks for no pause, leaving that to GameEnd.
  mSessionActive = false;
  PostToHost("GameEnd(\"<gamedata></gamedata>\")", true);
}

void TPortalBridge::RestartCheck() {
  // mScoreSubmitted stays set once a second-mode score has gone out, so later checks depend on the
  // interval alone.
  if (mSecondMode && mScoreSubmitted && CommercialIntervalPassed()) PostToHost("Restart", false);
}
