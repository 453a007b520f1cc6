#pragma once
// TPortalBridge: the process-wide state of a game run inside a portal's host
// program. The host's numbered commands arrive as the state "windowmessage";
// the game's progress keys ("sessionready", "score", "gameover", "pause", ...)
// become event texts posted to the host. The bridge pauses the game against a
// game clock of its own while the host holds it, and mutes the sound while
// the host or the game asks. Main thread only.
//
// Modes: the first ("-qel" or "-pq="), the second ("-vantu") and the third
// ("-dwe", a flag of the portal handler). Commands and most keys act only in
// the first or second mode.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/tstring.h"

class TClock;
class THostTransport;
struct THostRecord;

class TPortalBridge {
 public:
  static TPortalBridge& Get();
  // A fresh state, for the start and the end of an engine run.
  static void Reset();

  // Start-up: the switches "-qel", "-vantu" and "-dwe" set up their modes,
  // and later "-pq=" the first. Each adds the portal handler to the game-state
  // store unless one is there: one handler however many switches ask.
  void SetupPortalSwitches(const TString& commandLine);
  void SetupFirstMode();
  // The command line, for the switches the bridge tests later ("-pq=").
  void SetCommandLine(const TString& commandLine) { mCommandLine = commandLine; }
  // Where event texts go; not owned. Null: they go nowhere.
  void SetTransport(THostTransport* transport) { mTransport = transport; }
  // A record from the host's transport. A command (the host message number)
  // is stored as "windowmessage", which the portal handler acts on; only
  // commands delivered here are acted on. Other records are dropped with a
  // log line.
  void DeliverHostRecord(const THostRecord& record);

  bool IsFirstMode() const { return mFirstMode; }
  bool IsSecondMode() const { return mSecondMode; }
  bool InPortalMode() const { return mFirstMode || mSecondMode; }
  bool IsHostPaused() const { return mHostPaused; }
  bool IsGamePaused() const { return mGamePaused; }
  bool IsSessionActive() const { return mSessionActive; }
  bool IsMutedByBridge() const { return mMuted; }
  // What the platform timer leaves out.
  uint32_t GetHostPauseTotal() const;
  int32_t GetBreakCounter() const { return mBreakCounter; }
  int32_t GetCommercialInterval() const { return mCommercialInterval; }
  // The game clock, made on first use.
  TClock& GetGameClock();

  // What the portal handler does with the store's calls.
  bool SetState(std::string_view key, const char* value, bool& thirdMode);
  std::string GetState(std::string_view key, const char* current, bool thirdMode);
  bool QueryRestartMode();
  bool QueryJumpToMenu();
  bool QueryMuteGame() const { return mMuted; }
  bool QueryPaused() const { return InPortalMode() && mHostPaused; }

 private:
  TPortalBridge();
  void InstallHandler(bool thirdMode);
  bool HasPortalQuit() const { return mCommandLine.Find("-pq=") >= 0; }
  uint32_t GameSeconds();

  void HostCommand(int32_t command);
  void BeginHostPause();
  void EndHostPause();
  void GamePause(bool paused);
  void EvaluateMute();
  void PostToHost(std::string_view text, bool pauseAfter);
  void SendText(std::string_view text);

  void SessionReady();
  void LoadProgress(int percent);
  void Break();
  void GameReady(const char* mode);
  void Score(int score);
  void FinalScore();
  void RestartCheck();
  bool CommercialIntervalPassed();

  TString mCommandLine;
  THostTransport* mTransport = nullptr;
  bool mHandlerInstalled = false;
  bool mDelivering = false;

  bool mFirstMode = false;
  bool mSecondMode = false;
  std::shared_ptr<TClock> mGameClock;
  bool mHostPaused = false;
  uint32_t mHostPauseStart = 0;
  bool mGamePaused = false;
  bool mHostMute = false;
  bool mGameMute = false;
  bool mMuted = false;
  float mSavedVolume = 0.0f;
  bool mSessionActive = false;
  bool mJumpToMenuRequested = false;
  bool mRestartRequested = false;
  bool mMenuJumpMarker = true;
  bool mSessionReadySent = false;
  bool mScoreSubmitted = false;
  int32_t mBreakCounter = 0;
  std::optional<uint32_t> mLastScoreBroadcast;  // none sent since the session began
  int32_t mLevel = 0;
  int32_t mSublevel = 0;
  int32_t mCommercialInterval = -1;
};
