/*
 * Collects statistics from the stream of game-state changes and writes them as blocks of values. A
 * begin key opens a block, "add-" keys fill it and an "end-" key closes it; ordinary keys update
 * the timers and states in mState, which is handed to WriteBlock. Status blocks are written at
 * their end key, elapsed blocks once enough play time has passed, and session blocks at Shutdown.
 * Nothing here runs on a clock: state changes, reads and queries first check for elapsed blocks
 * that are due, which needs UsePaths to have enabled the handler.
 */
#include "core/gamestate/metricshandler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "core/base/log.h"
#include "core/base/stringconversions.h"
#include "core/gamestate/playtimefile.h"
#include "core/platform/platform.h"
#include "core/settings/settings.h"

namespace {

// "begin-elapsed" + one character + minutes; "elapsed-time" + one character + a timer's name.
constexpr std::string_view kBeginElapsed = "begin-elapsed";
constexpr int32_t kMinutesStart = 14;
constexpr std::string_view kElapsedTime = "elapsed-time";
constexpr int32_t kTimerNameStart = 13;
constexpr uint32_t kMsPerMinute = 60000;

// The leading digits; a number too large for 32 bits stops at the largest.
int32_t LeadingNumber(std::string_view text) {
  int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // 64 bits hold the largest kept number times ten plus nine, so the limit applies before
    // anything overflows. "30min" gives 30, and text without a leading digit gives 0.
    number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(number);
}

// Only a name inside the user-data folder: no folder part, no way up.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// The engine's own files in the user-data folder, with the companions that
// share their names ("prefsdb.dat-journal", "time.dat.XXXXXX", ".damaged"
// copies): statistics lines appended there would damage them.
bool IsEngineFileName(std::string_view name) {
  static constexpr std::string_view kEngineFiles[] = {"prefsdb.dat", "logfile.txt", "time.dat", "machineid.txt"};
  for (std::string_view engineFile : kEngineFiles) {
    // Only the start of the name is compared, which covers the companions too: "Time.DAT.old" is
    // refused because of "time.dat".
    if (name.size() < engineFile.size()) continue;
    // Compared without case: the folder may lie on a file system without it.
    if (std::equal(engineFile.begin(), engineFile.end(), name.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      return true;
  }
  return false;
}

}  // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler(const TString& userDataFolder) : mAllowedFolder(userDataFolder) {
  mState.sessionStart = TPlatform::GetTimer();
}

TMetricsGameStateHandler::~TMetricsGameStateHandler() = default;

bool TMetricsGameStateHandler::SetState(const char* keyText, const char* valueText) {
  const TString key(keyText ? keyText : ""), value(valueText ? valueText : "");
  // Blocks already due go first, so they are written with the state before this change.
  WriteDueElapsedBlocks();
  if (ProcessBlock(key, value)) return true;
  const std::string_view name = key.View();
  if (name == "commondatadir") return false;
  if (name == "userdatadir") {
    SetUserDataFolder(value);
  } else if (name == "outputfile") {
    SetOutputFile(value);
  } else if (name.starts_with(kElapsedTime)) {
    const TString timer = key.Substr(kTimerNameStart);
    mState.SetTimer(timer, StringToClampedInt(value.CStr()));
    mKeyCharges[timer].Set(static_cast<size_t>(2 * timer.ByteLength()) + 2 * TMemoryCharge::kEntryBytes);
  } else {
    mState.ChangeTimer(key, value);
    mState.states[key] = value;
    mKeyCharges[key].Set(static_cast<size_t>(3 * key.ByteLength() + value.ByteLength()) +
                         3 * TMemoryCharge::kEntryBytes);
  }
  return false;
}

const char* TMetricsGameStateHandler::GetState(const char* key, const char* current) {
  WriteDueElapsedBlocks();
  const TString name(key ? key : "");
  if (!name.View().starts_with(kElapsedTime)) return current;
  // Padded on the left to twelve characters; the member keeps the text alive after the return.
  mAnswer = TString::Format("%12d", mState.TimerValue(name.Substr(kTimerNameStart)));
  return mAnswer.CStr();
}

bool TMetricsGameStateHandler::QueryRestartMode() {
  WriteDueElapsedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu() {
  WriteDueElapsedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryMuteGame() {
  WriteDueElapsedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryPaused() {
  WriteDueElapsedBlocks();
  return false;
}

void TMetricsGameStateHandler::Shutdown() {
  for (const auto& [name, block] : mSessionBlocks) WriteBlock(block, mState);
  TGameStateHandler::Shutdown();
}

void TMetricsGameStateHandler::WriteDueElapsedBlocks() {
  if (!mEnabled) return;
  // Whole minutes only: 125000 ms are 2 minutes, so a block for minute 2 is due and one for minute
  // 3 waits. Stopping at the first block not yet due relies on the blocks standing in ascending
  // order.
  const int64_t minutes = mState.TotalPlayTime() / kMsPerMinute;
  while (!mElapsedBlocks.empty()) {
    auto first = mElapsedBlocks.begin();
    // A block still being filled is written after its end key.
    if (minutes < first->first || &first->second == mCurrentBlock) break;
    WriteBlock(first->second, mState);
    mElapsedBlocks.erase(first);
  }
}

void TMetricsGameStateHandler::WriteErrorLine(const TString& message) {
  TStatusBlock line("TVardomineHandlerError");
  line.Add(std::make_shared<TConstValue>(message));
  WriteBlock(line, mState);
}

// True means the key belonged to a block: whatever comes between a begin key and the next "end-"
// key is consumed, so it reaches neither the states nor later handlers, and a second begin key in
// between has no effect.
bool TMetricsGameStateHandler::ProcessBlock(const TString& key, const TString& value) {
  const std::string_view name = key.View();
  switch (mState.blockState) {
    case TStatisticsState::kIdle:
      return BeginBlock(key, value);
    case TStatisticsState::kSkipped:
      if (name.starts_with("end-")) mState.blockState = TStatisticsState::kIdle;
      return true;
    default:
      break;
  }
  if (name.starts_with("end-")) {
    // Session and elapsed blocks are kept and only stop being filled; the status block is written
    // now and dropped, so the pointer to it must be cleared as well.
    if (mState.blockState == TStatisticsState::kStatus && mStatusBlock) WriteBlock(*mStatusBlock, mState);
    mStatusBlock.reset();
    mCurrentBlock = nullptr;
    mState.blockState = TStatisticsState::kIdle;
  } else if (mCurrentBlock) {
    if (name == "add-state")
      mCurrentBlock->Add(std::make_shared<TStatusValue>(value));
    else if (name == "add-timer")
      mCurrentBlock->Add(std::make_shared<TElapsedTimeValue>(value));
    else if (name == "add-value")
      mCurrentBlock->Add(std::make_shared<TConstValue>(value));
  }
  return true;
}

bool TMetricsGameStateHandler::BeginBlock(const TString& key, const TString& value) {
  const std::string_view name = key.View();
  if (name == "begin-status") {
    mStatusBlock = std::make_unique<TStatusBlock>(value);
    mCurrentBlock = mStatusBlock.get();
    mState.blockState = TStatisticsState::kStatus;
  } else if (name == "begin-session") {
    // A repeated session name finds the block made earlier, so Shutdown writes one block for each
    // name.
    TStatusBlock& block = mSessionBlocks[value];
    block.SetName(value);
    mCurrentBlock = &block;
    mState.blockState = TStatisticsState::kSession;
  } else if (name.starts_with(kBeginElapsed)) {
    BeginElapsedBlock(key, value);
  } else {
    return false;
  }
  return true;
}

void TMetricsGameStateHandler::BeginElapsedBlock(const TString& key, const TString& value) {
  // The minute is compared with the play time of earlier sessions: with 300000 ms stored, minute 5
  // counts as passed and is skipped, while minute 6 opens a block.
  const int32_t minutes = LeadingNumber(key.Substr(kMinutesStart).View());
  // Without a number the block's values are dropped until its end key.
  mCurrentBlock = nullptr;
  mState.blockState = TStatisticsState::kElapsed;
  if (minutes == 0) {
    WriteErrorLine("Incorrect time value in: " + key);
  } else if (mState.storedPlayTime / kMsPerMinute >= static_cast<uint32_t>(minutes)) {
    // Passed in an earlier session, so written then.
    mState.blockState = TStatisticsState::kSkipped;
  } else {
    TStatusBlock& block = mElapsedBlocks[minutes];
    block.SetName(value);
    mCurrentBlock = &block;
  }
}

void TMetricsGameStateHandler::SetUserDataFolder(const TString& folder) {
  // The folder is fixed by the constructor; this key can only confirm it, and that switches
  // writing on.
  if (folder.IsEmpty() || folder != mAllowedFolder) {
    WriteLog("Warning: the statistics stay in the user-data folder %s; the folder %s is ignored", mAllowedFolder,
             folder);
    return;
  }
  SetConfig("collectspecs", folder);
  UsePaths();
}

void TMetricsGameStateHandler::SetOutputFile(const TString& name) {
  std::string_view file = name.View();
  // One leading slash is allowed and put back below, so "stats.txt" and "/stats.txt" both become
  // "/stats.txt".
  if (file.starts_with('/')) file.remove_prefix(1);
  if (!IsPlainFileName(file)) {
    WriteLog("Warning: the statistics file name \"%s\" is not a plain file name; it is ignored", name);
    return;
  }
  if (IsEngineFileName(file)) {
    WriteLog("Warning: the statistics file name \"%s\" names one of the engine's own files; it is ignored", name);
    return;
  }
  mState.outputFile = "/" + TString(file);
  UsePaths();
}

// Both path keys lead here once accepted, and each call reads the stored play time again. With an
// empty allowed folder it returns early and does not enable the elapsed blocks.
void TMetricsGameStateHandler::UsePaths() {
  if (mAllowedFolder.IsEmpty()) return;
  mState.userDataFolder = mAllowedFolder;
  mState.metricsPath = mAllowedFolder + mState.outputFile;
  mState.timePath = mAllowedFolder + "/time.dat";
  ReadPlayTimeFile(mState.timePath, mState.storedPlayTime);
  mEnabled = true;
}
