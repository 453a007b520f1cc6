// The portal bridge: host commands, event texts to the host, pauses and mute,
// with a recording transport and a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/platformtimer.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/hosttransport.h"
#include "core/gamestate/portalbridge.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/sound/soundmanager.h"
#include "support/logcapture.h"
#include "support/steppedtime.h"

namespace {

class RecordingTransport : public THostTransport {
 public:
  // Reporting success lets the bridge go on as if the host had taken the record.
  bool Post(const THostRecord& record) override {
    records.push_back(record);
    return true;
  }
  // The texts the records spell, each up to its terminating zero.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    // The text is kept across records, because one longer than seven characters needs several. A
    // text whose zero never arrives is not returned.
    std::string text;
    for (const THostRecord& record : records) {
      // The first four characters sit in wParam and the next four in lParam, lowest byte first:
      // "SessionR" is 0x73736553 and 0x526E6F69. lParam is widened before the shift, since
      // shifting a 32-bit value by 32 is undefined.
      const uint64_t bytes = record.wParam | static_cast<uint64_t>(record.lParam) << 32;
      for (int i = 0; i < 8; ++i) {
        char c = static_cast<char>(bytes >> (8 * i));
        if (c == '\0') {
          // The rest of the record after the zero means nothing.
          texts.push_back(text);
          text.clear();
          break;
        }
        text += c;
      }
    }
    return texts;
  }
  std::vector<THostRecord> records;
};

// Notes the cursor calls the bridge makes.
class CursorHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return nullptr; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  void SetCursorImage(const std::shared_ptr<TTexture>&, int hotX, int hotY) override {
    calls.push_back("picture " + std::to_string(hotX) + "," + std::to_string(hotY));
  }
  void ShowCursor(bool shown) override { calls.push_back(shown ? "show" : "hide"); }
  // The hot spot 5,6 is a marker: when the bridge puts back the cursor it fetched here, the call
  // list shows "picture 5,6".
  void GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY) override {
    texture.reset();
    hotX = 5;
    hotY = 6;
  }
  void ShowSystemArrow() override { calls.push_back("arrow"); }
  void ReleaseMouseCapture() override { calls.push_back("release"); }
  std::vector<std::string> calls;
};

class PortalBridgeTest : public ::testing::Test {
 protected:
  // The platform timer starts at the stepped clock's present time, so time moves only when a test
  // advances it.
  void SetUp() override { platformtimer::SetStart(mTime.Now()); }
  // The bridge is shared by the whole program and would carry its modes and session into the next
  // test. Tests with several cases also call this themselves between cases, so it must bear being
  // run again when nothing is left to undo.
  void TearDown() override {
    DeleteGameState();
    TPortalBridge::Reset();
  }

  // Sets the bridge up as the engine's start does for the command line.
  TPortalBridge& Start(const std::string& commandLine) {
    TPortalBridge& bridge = TPortalBridge::Get();
    bridge.SetCommandLine(commandLine.c_str());
    bridge.SetupPortalSwitches(commandLine.c_str());
    // The -pq= switch takes its handler from the first mode, which is why its system mode reads
    // "qel" further down.
    if (commandLine.find("-pq=") != std::string::npos) bridge.SetupFirstMode();
    bridge.SetTransport(&mTransport);
    State()->SetState("cmdline", commandLine.c_str());
    return bridge;
  }
  TGameState* State() { return GetGameState(); }
  // The command travels in wParam. The message defaults to the one the bridge accepts, and a test
  // passes another to see it dropped.
  void Host(uint32_t command, uint32_t message = kHostUserMessage) {
    TPortalBridge::Get().DeliverHostRecord({message, command, 0});
  }
  uint32_t ClockMs() { return TPortalBridge::Get().GetGameClock().GetTime(); }

  SteppedTime mTime;
  CursorHost mHost;
  // The platform is given a pointer to mHost, so mHost is declared before it and destroyed after
  // it.
  TPlatform mPlatform{&mHost};
  RecordingTransport mTransport;
};

TEST_F(PortalBridgeTest, TextsGoOutInEightByteRecordsEndedByTheirZero) {
  Start("-qel");
  State()->SetState("sessionready", "1");
  ASSERT_EQ(mTransport.records.size(), 4u) << "29 characters and the zero";
  for (const THostRecord& record : mTransport.records) EXPECT_EQ(record.message, kHostUserMessage);
  // The text has 29 characters, so with its zero it fills 30 bytes: three full records and six
  // bytes of a fourth. That last record holds bytes 24 to 29, which are t, a, >, the quote, the
  // closing bracket and the zero.
  const THostRecord& last = mTransport.records.back();
  EXPECT_EQ(last.lParam & 0xff, static_cast<uint32_t>(')')) << "the fifth byte of the last record";
  EXPECT_EQ((last.lParam >> 8) & 0xff, 0u) << "the zero in the sixth";
  EXPECT_EQ(mTransport.Texts(), std::vector<std::string>{"SessionReady(\"<data></data>\")"});
  EXPECT_EQ(last.wParam & 0xff, static_cast<uint32_t>('t')) << "little-endian: byte 24 is the lowest";

  State()->SetState("sessionready", "1");
  EXPECT_EQ(mTransport.records.size(), 4u) << "once per run";
}

struct Step {
  std::string key;  // "host" delivers the value as a host command
  std::string value;
  // The clock moves by this much before the step's key or command is delivered, not after it.
  uint32_t advanceMs = 0;
};

struct TextCase {
  const char* name;
  std::string commandLine;
  std::vector<Step> steps;
  std::vector<std::string> texts;
};

TEST_F(PortalBridgeTest, GameKeysBecomeTheHostsEventTexts) {
  const std::string longMode(300, 'm');
  // The text is cut at 255 characters, which leaves one byte of 256 for the zero. The opening part
  // takes 23 of them, so 232 of the 300 letters remain and the closing tags are lost.
  const std::string cutReady = ("GameReady(\"<data><mode>" + longMode).substr(0, 255);
  // Times in the texts are whole seconds of the game clock, which starts with host command 7: a
  // score set 61000 ms later carries 61. In the restart case the first button press sends nothing
  // although 30 s have passed the interval of 20, because no score is in yet. The game's end
  // submits one, and the second press then sends "Restart".
  const std::vector<TextCase> cases = {
      {"load progress before session ready, first mode only",
       "-qel",
       {{"loadbroadcast", "1"}, {"sessionready", "1"}, {"loadbroadcast", "1"}},
       {"LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")", "SessionReady(\"<data></data>\")"}},
      {"no load progress in the second mode", "-vantu", {{"loadbroadcast", "1"}}, {}},
      {"breaks count up and a session start counts again",
       "-qel",
       {{"breaknow", "1"}, {"breaknow", "1"}, {"host", "7"}, {"breaknow", "1"}},
       {"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
        "GameBreak(\"<data><breakpoint>2</breakpoint></data>\")",
        "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"}},
      {"one handler however many switches", "-qel -dwe", {{"breaknow", "1"}},
       {"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"}},
      {"game ready", "-qel", {{"gamemode", "timed"}}, {"GameReady(\"<data><mode>timed</mode></data>\")"}},
      {"a long game ready text is cut to its buffer", "-qel", {{"gamemode", longMode}}, {cutReady}},
      {"the game's pause in the second mode",
       "-vantu",
       {{"pause", "1"}, {"pause", "1"}, {"pause", "0"}},
       {"GamePause(\"<data>true</data>\")", "GamePause(\"<data>false</data>\")"}},
      {"no pause texts in the first mode", "-qel", {{"pause", "1"}, {"pause", "0"}}, {}},
      {"final score in the second mode",
       "-vantu",
       {{"host", "7"}, {"level", "3"}, {"sublevel", "2"}, {"score", "120", 61000}, {"gameover", "1"}},
       {"ScoreBroadcast(\"<game><score>120</score><time>61</time></game>\")",
        "ScoreSubmit(\"<game><score>120</score><time>61</time><level>3</level><sublevel>2</sublevel></game>\")",
        "GameEnd(\"<gamedata></gamedata>\")"}},
      {"final score in the first mode",
       "-qel",
       {{"host", "7"}, {"host", "5", 4000}, {"score", "-8"}, {"gameover", "1"}},
       {"ScoreBroadcast(\"<game><score>-8</score><time>4</time></game>\")",
        "ScoreSubmit(\"<game><score>-8</score><time>4</time></game>\")", "GameEnd(\"<gamedata></gamedata>\")"}},
      {"no score outside a session", "-qel", {{"score", "10"}}, {}},
      {"restart once a score is in and the interval has passed",
       "-vantu -com_interval=20",
       {{"host", "7"}, {"restartbutton", "1", 30000}, {"gameover", "1"}, {"restartbutton", "1"}},
       {"ScoreSubmit(\"<game><score>0</score><time>30</time><level>0</level><sublevel>0</sublevel></game>\")",
        "GameEnd(\"<gamedata></gamedata>\")", "Restart"}},
      {"with -pq= nothing is sent", "-pq=1", {{"sessionready", "1"}, {"breaknow", "1"}, {"gameover", "1"}}, {}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.commandLine);
    for (const Step& step : c.steps) {
      mTime.Advance(step.advanceMs);
      if (step.key == "host")
        Host(static_cast<uint32_t>(std::stoi(step.value)));
      else
        State()->SetState(step.key.c_str(), step.value.c_str());
    }
    EXPECT_EQ(mTransport.Texts(), c.texts);
    mTransport.records.clear();
    // Each case needs a new bridge, since the break count, the once-only texts and the session
    // would otherwise run on into the next one.
    TearDown();
  }
}

TEST_F(PortalBridgeTest, AScoreSetEveryFrameReachesTheHostAtMostEveryFiveSeconds) {
  Start("-qel");
  Host(7);
  Host(5);
  // The score is set before the clock moves, so frame n falls at n * 16 ms. Frame 312 is at 4992
  // ms, too early; frame 313 is at 5008 ms and is the second one sent, with score 313 and time 5.
  // The last frame is at 11504 ms, before a fourth could be due.
  for (int frame = 0; frame < 12 * 60; ++frame) {
    State()->SetIntState("score", frame);
    mTime.Advance(16);
  }
  // 11.5 s of frames: at 0, at 5 s and at 10 s.
  std::vector<std::string> texts = mTransport.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "ScoreBroadcast(\"<game><score>0</score><time>0</time></game>\")");
  EXPECT_EQ(texts[1], "ScoreBroadcast(\"<game><score>313</score><time>5</time></game>\")");
}

TEST_F(PortalBridgeTest, AHostPauseHoldsTheGameClockAndLeavesThePlatformTimerOut) {
  TPortalBridge& bridge = Start("-qel");
  Host(7);
  Host(5);
  mTime.Advance(2000);
  // Taken just before the pause, this value must come back unchanged after it: the 3000 ms that
  // pass in between are added to the host pause total and left out of the platform timer.
  const uint32_t timerBefore = TPlatform::GetTimer();
  // Cursor calls made while the session started would otherwise mix with those of the pause.
  mHost.calls.clear();
  Host(4);
  EXPECT_TRUE(bridge.IsHostPaused());
  EXPECT_TRUE(State()->QueryMuteGame());
  EXPECT_EQ(mHost.calls, (std::vector<std::string>{"hide", "arrow"}));
  mTime.Advance(3000);
  // 2000 ms ran before the pause and none of the 3000 ms since count. After the pause the clock
  // goes on from there, so one more second gives 3000.
  EXPECT_EQ(ClockMs(), 2000u);
  Host(5);
  EXPECT_EQ(mHost.calls, (std::vector<std::string>{"hide", "arrow", "picture 5,6", "show"}));
  EXPECT_EQ(bridge.GetHostPauseTotal(), 3000u);
  EXPECT_EQ(TPlatform::GetTimer(), timerBefore) << "the pause is not platform time";
  EXPECT_FALSE(State()->QueryMuteGame());
  mTime.Advance(1000);
  EXPECT_EQ(ClockMs(), 3000u);
  // Command 6 arrives when no pause is on, so the total must not grow a second time.
  Host(6);
  EXPECT_EQ(bridge.GetHostPauseTotal(), 3000u) << "no pause to end";
}

TEST_F(PortalBridgeTest, AGamePausedByItselfKeepsItsClockThroughAHostPause) {
  TPortalBridge& bridge = Start("-qel");
  Host(7);
  Host(5);
  mTime.Advance(1000);
  // The game stops its own clock before the host does. Ending the host's pause must therefore
  // leave the clock stopped until the game lifts its own pause.
  State()->SetState("pause", "1");
  EXPECT_TRUE(bridge.GetGameClock().IsPaused());
  mHost.calls.clear();
  Host(4);
  Host(9);
  EXPECT_TRUE(bridge.GetGameClock().IsPaused()) << "the end of the host pause does not start it";
  // With the game already paused, the host's pause and its end leave the cursor alone, so neither
  // hiding nor restoring is recorded.
  EXPECT_TRUE(mHost.calls.empty());
  mTime.Advance(500);
  // The 500 ms passed under the game's own pause, so the clock still shows 1000. After "pause" is
  // set to 0, the next 500 ms count and give 1500.
  EXPECT_EQ(ClockMs(), 1000u);
  State()->SetState("pause", "0");
  mTime.Advance(500);
  EXPECT_EQ(ClockMs(), 1500u);
}

TEST_F(PortalBridgeTest, PortalQuitReleasesTheCaptureAndStartsTheSessionInsteadOfPosting) {
  TPortalBridge& bridge = Start("-pq=1");
  Host(4);
  EXPECT_EQ(mHost.calls.front(), "release");
  // The commands that pause and resume do not start a session in this mode; the break that follows
  // does, and it sends no record.
  Host(5);
  EXPECT_FALSE(bridge.IsSessionActive());
  State()->SetState("breaknow", "1");
  EXPECT_TRUE(bridge.IsSessionActive());
  EXPECT_FALSE(bridge.IsHostPaused()) << "nothing posted, so no pause after it";
  EXPECT_TRUE(mTransport.records.empty());
}

TEST_F(PortalBridgeTest, SystemModeNamesTheLaterModeInItsOrder) {
  // The pairs form a ring: dwe wins over qel, qel over vantu, and vantu over dwe. No plain ranking
  // of the three gives these results, so changing the order in which they are asked can break one
  // pair while mending another.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-qel", "qel"}, {"-vantu", "vantu"}, {"-dwe", "dwe"}, {"-vantu -dwe", "vantu"},
      {"-qel -dwe", "dwe"}, {"-qel -vantu", "qel"}, {"-pq=1", "qel"},
  };
  for (const auto& [line, mode] : cases) {
    SCOPED_TRACE(line);
    Start(line);
    EXPECT_EQ(State()->GetState("systemmode"), mode.c_str());
    TearDown();
  }
  // TearDown has removed the portal handlers, so the key acts as an ordinary one and gives back
  // what was stored.
  GetGameState()->SetState("systemmode", "stored");
  EXPECT_EQ(GetGameState()->GetState("systemmode"), "stored") << "no handler without a portal switch";
}

TEST_F(PortalBridgeTest, TheRestartButtonWaitsForTheCommercialInterval) {
  // Without "=" the interval stays at -1, which means the button is never offered; with "=" and no
  // digits it is 0. A number too large for an int is held at 2147483647. The option has no effect
  // with -qel.
  const std::vector<std::pair<std::string, int>> lines = {
      {"-vantu", -1},
      {"-vantu -com_interval=20", 20},
      {"-vantu -com_interval", -1},
      {"-vantu -com_interval=", 0},
      {"-vantu -com_interval=99999999999999", 2147483647},
      {"-qel -com_interval=20", -1},
  };
  for (const auto& [line, interval] : lines) {
    SCOPED_TRACE(line);
    TPortalBridge& bridge = Start(line);
    EXPECT_EQ(bridge.GetCommercialInterval(), interval);
    Host(7);
    mTime.Advance(20000);
    // More whole seconds than the interval must have passed since the session start. With an
    // interval of 20 the answer is "0" at 20 s and "1" at 21 s, while an interval of 0 gives "1"
    // both times.
    EXPECT_EQ(State()->GetState("restartbutton"), interval >= 0 && interval < 20 ? "1" : "0");
    mTime.Advance(1000);
    EXPECT_EQ(State()->GetState("restartbutton"), interval >= 0 && interval < 21 ? "1" : "0");
    TearDown();
  }
}

TEST_F(PortalBridgeTest, MuteIsWantedWhileAnyoneAsksAndRestoresTheVolume) {
  TSoundManager* sound = CreateSoundManager();
  sound->SetMasterVolume(0.7f);
  struct Case {
    const char* action;  // "host <n>" or "key=value"
    bool muted;
  };
  // The rows run in one session and build on each other, so their order matters. Each reason to
  // mute is switched on and off again before the next: commands 2 and 3, the "mute" key, the
  // "pause" key, then the host's pause with 4 and 10.
  const std::vector<Case> cases = {
      {"pause=0", true},  // no session yet
      {"host 7", false},  {"host 2", true},  {"host 3", false}, {"mute=1", true},
      {"mute=0", false},  {"pause=1", true}, {"pause=0", false}, {"host 4", true},
      {"host 10", false}, {"host 1", false}, // a jump request alone changes nothing
  };
  Start("-qel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    std::string action = c.action;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. The command number follows its five characters.
    if (action.rfind("host ", 0) == 0) {
      Host(static_cast<uint32_t>(std::stoi(action.substr(5))));
    } else {
      size_t equals = action.find('=');
      State()->SetState(action.substr(0, equals).c_str(), action.substr(equals + 1).c_str());
    }
    EXPECT_EQ(State()->QueryMuteGame(), c.muted);
    EXPECT_FLOAT_EQ(sound->GetVolume(-1), c.muted ? 0.0f : 0.7f);
  }
  // The jump asked for by command 1 takes effect when this query answers it. The session ends
  // there, and having no session is again a reason to mute in this mode.
  EXPECT_TRUE(State()->QueryJumpToMenu());
  EXPECT_TRUE(State()->QueryMuteGame()) << "the session ended";
  EXPECT_FALSE(State()->QueryJumpToMenu()) << "answered once";
  // The first mode ends with mute wanted, so the bridge is reset and the volume set afresh before
  // the second mode is tried.
  TearDown();

  // The second mode does not mute for a missing session.
  sound->SetMasterVolume(0.7f);
  Start("-vantu");
  State()->SetState("pause", "0");
  EXPECT_FALSE(State()->QueryMuteGame());
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.7f);
  DestroySoundManager();
}

TEST_F(PortalBridgeTest, RestartAndMenuRequestsAreAnsweredOnce) {
  TPortalBridge& bridge = Start("-qel");
  Host(7);
  EXPECT_FALSE(State()->QueryRestartMode()) << "the first session start follows the menu marker";
  Host(8);
  // Command 8 asks for a restart within the running session. The first query uses the request up,
  // so a game that asks in each frame restarts once.
  EXPECT_TRUE(State()->QueryRestartMode());
  EXPECT_FALSE(State()->QueryRestartMode());
  Host(7);
  EXPECT_TRUE(State()->QueryRestartMode()) << "a later session start is a restart";
  Host(1);
  // Answering this query ends the session and puts the menu marker back, so the next command 7
  // counts as a first start and not as a restart.
  EXPECT_TRUE(State()->QueryJumpToMenu());
  EXPECT_FALSE(bridge.IsSessionActive());
  Host(7);
  EXPECT_FALSE(State()->QueryRestartMode()) << "back from the menu";
  EXPECT_TRUE(bridge.IsSessionActive());
  EXPECT_FALSE(TPortalBridge::Get().QueryPaused());
}

TEST_F(PortalBridgeTest, CommandsComeOnlyFromTheHostAndOnlyInAPortalMode) {
  LogCapture log;
  TPortalBridge& bridge = Start("-qel");
  // The key that holds the last host command can also be set like any other key. Set this way it
  // is logged and ignored, whereas the same 7 delivered as a host record starts the session.
  State()->SetState("windowmessage", "7");
  EXPECT_FALSE(bridge.IsSessionActive()) << "a script cannot send host commands";
  EXPECT_EQ(log.Count("windowmessage 7 not from the host: ignored"), 1);
  // The command is valid but the message number is 0x402 instead of 0x400, so the record is
  // dropped before its command is looked at.
  Host(7, kHostUserMessage + 2);
  EXPECT_FALSE(bridge.IsSessionActive());
  EXPECT_EQ(log.Count("Host message 0x402 dropped"), 1);
  Host(7);
  EXPECT_TRUE(bridge.IsSessionActive());
  EXPECT_EQ(State()->GetState("windowmessage"), "7");
  TearDown();

  // TearDown has reset the bridge, so the reference is taken anew. This switch makes system mode
  // "dwe", in which commands 7 and 4 start no session and no pause.
  TPortalBridge& third = Start("-dwe");
  Host(7);
  Host(4);
  EXPECT_FALSE(third.IsSessionActive());
  EXPECT_FALSE(third.IsHostPaused());
  EXPECT_FALSE(TPortalBridge::Get().QueryPaused());
}

TEST(HostRecord, EncodesThreeLittleEndianWordsAndDecodesOnlyItsOwnSize) {
  uint8_t bytes[kHostRecordSize];
  EncodeHostRecord({0x400, 0x04030201, 0xfffffffe}, bytes);
  // Each word is written lowest byte first, whatever the machine's own order: 0x400 becomes 00 04
  // 00 00, and 0xfffffffe becomes fe ff ff ff.
  const uint8_t expected[kHostRecordSize] = {0x00, 0x04, 0, 0, 1, 2, 3, 4, 0xfe, 0xff, 0xff, 0xff};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12), std::vector<uint8_t>(expected, expected + 12));
  THostRecord record;
  ASSERT_TRUE(DecodeHostRecord(bytes, sizeof bytes, record));
  EXPECT_EQ(record.message, 0x400u);
  EXPECT_EQ(record.wParam, 0x04030201u);
  EXPECT_EQ(record.lParam, 0xfffffffeu);
  // A record that is one byte short, an empty one and a null pointer with the right size are all
  // refused, so a caller must check the result before using the record.
  EXPECT_FALSE(DecodeHostRecord(bytes, 11, record));
  EXPECT_FALSE(DecodeHostRecord(bytes, 0, record));
  EXPECT_FALSE(DecodeHostRecord(nullptr, 12, record));
}

}  // namespace
