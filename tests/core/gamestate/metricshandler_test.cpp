// The play-statistics handler through the game-state store, on a stepped clock,
// writing into a temporary user-data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/base/memorycharge.h"
#include "core/base/platformtimer.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/metricsline.h"
#include "core/gamestate/vardominehandler.h"
#include "core/platform/platform.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "support/csvrecords.h"
#include "support/keyobserver.h"
#include "support/logcapture.h"
#include "support/packagewriter.h"
#include "support/printers.h"
#include "support/readfile.h"
#include "support/steppedtime.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The clock, the timers and time.dat count milliseconds, while written lines show whole seconds:
// 15 minutes are 900000 here and "900" in a line.
constexpr uint32_t kMinute = 60000;

// Low byte first, as time.dat stores it: 20 minutes are 1200000 or 0x00124F80, giving 80 4F 12 00.
// The braces build the string from a list of characters, so zero bytes are kept and the size is
// always 4.
std::string PlayTimeBytes(uint32_t ms) {
  return {static_cast<char>(ms), static_cast<char>(ms >> 8), static_cast<char>(ms >> 16), static_cast<char>(ms >> 24)};
}

// A test usually calls Start, drives the handler with Send and the stepped clock, calls End, and
// then reads back what landed in the folder. Files are read anew on each look, so a test can also
// check what is written before the end.
class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platformtimer::SetStart(0);
    ClearConfig();
  }
  // Most tests have already ended the store through End; deleting it again does nothing. Settings
  // are cleared last, once no handler is left, and live config actions are switched off for the
  // next test.
  void TearDown() override {
    DeleteGameState();
    SetConfigActionsLive(false);
    ClearConfig();
  }

  // The handler for the folder, told the folder as the engine start-up tells it;
  // "time.dat" holds the stored minutes first when given.
  void Start(std::optional<uint32_t> storedMs = std::nullopt) {
    // Must come before the handler is told "userdatadir", because that is when it reads the stored
    // time.
    if (storedMs) WriteBytes(mPath / "time.dat", PlayTimeBytes(*storedMs));
    TGameState::AddHandler(new TVardomineHandler(Folder()));
    Send("commondatadir", Folder());
    Send("userdatadir", Folder());
  }
  TString Folder() const { return TString(mPath.string()); }
  // A fresh folder of its own for one case of a table.
  void UseFolder(const std::string& name) {
    // Has to be called before Start, which writes time.dat into mPath and hands the same folder to
    // the handler.
    mPath = mFolder.Path() / name;
    fs::create_directories(mPath);
  }
  // Goes through the store and not straight to the handler, so consuming, storing and handler
  // order are tested as well.
  void Send(const TString& key, const TString& value) { GetGameState()->SetState(key, value); }
  // The plan of a block written after so many minutes of play.
  void SendElapsedPlan(int minutes) {
    const TString name = TString::Format("Progress-%d", minutes);
    Send(TString::Format("begin-elapsed(%d)", minutes), name);
    Send("add-state", "PlayedSimpleGame");
    Send(TString::Format("end-elapsed(%d)", minutes), name);
  }
  // Shutdown and destruction, as at the engine's end.
  void End() { DeleteGameState(); }

  std::vector<CsvRecord> Lines(const std::string& file = "metrics.txt") {
    // A file not yet written reads as empty text and gives no records, which is how tests check
    // that nothing has been written. The text stays in mText for exact checks and failure
    // messages.
    mText = ReadWholeFile((mPath / file).string());
    std::vector<CsvRecord> records;
    EXPECT_TRUE(SplitCsvRecords(mText, records)) << mText;
    return records;
  }
  std::vector<std::string> Names(const std::string& file = "metrics.txt") {
    std::vector<std::string> names;
    for (const CsvRecord& record : Lines(file)) names.push_back(record.fields[0]);
    return names;
  }
  // The fields after the block name, the date, the time and the total.
  static std::vector<std::string> Values(const CsvRecord& record) {
    // Needs a record of at least four fields; with fewer, the start would lie past the end.
    return {record.fields.begin() + 4, record.fields.end()};
  }
  uint32_t StoredPlayTime() {
    const std::string bytes = ReadBytes(mPath / "time.dat");
    EXPECT_EQ(bytes.size(), 4u);
    uint32_t ms = 0;
    // The cast to uint8_t stops bytes from 0x80 up from being sign-extended over the higher bits,
    // and the bound of 4 keeps the shift within 24 when the file is too long.
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) ms |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    return ms;
  }

  // Declared first, so the stepped clock is in place before the platform is made and goes only
  // after it. In the same way mPath needs mFolder above it.
  SteppedTime mTime{100000};
  TPlatform mPlatform{nullptr};
  TempDir mFolder;
  fs::path mPath = mFolder.Path();
  std::string mText;
};

TEST_F(StatisticsTest, TheSessionBlockIsWrittenAtShutdownWithItsValuesThen) {
  Start();
  EXPECT_EQ(GetConfig("collectspecs"), Folder());
  Send("begin-session", "SessionData");
  Send("add-value", "1.2.0.0");
  Send("add-timer", "SessionTime");
  Send("add-state", "LastGameHiScore");
  Send("add-state", "HighestSwarmLevel");
  Send("end-session", "SessionData");
  // Setting a key to anything but "0" starts the timer of the same name, here the one added to the
  // block above. The block is already closed, but its states and timers are looked up only when it
  // is written.
  Send("SessionTime", "1");
  mTime.Advance(65400);
  Send("LastGameHiScore", "1200");
  EXPECT_EQ(Lines().size(), 0u) << "nothing before shutdown";
  End();

  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 1u) << mText;
  EXPECT_EQ(lines[0].fields[0], "SessionData");
  EXPECT_TRUE(std::regex_match(lines[0].fields[1], std::regex(R"(\d\d\.\d\d\.\d{4})"))) << lines[0].fields[1];
  EXPECT_TRUE(std::regex_match(lines[0].fields[2], std::regex(R"(\d\d:\d\d:\d\d)"))) << lines[0].fields[2];
  // 65400 ms are cut to 65 whole seconds, while time.dat keeps the full count.
  EXPECT_EQ(lines[0].fields[3], "65");
  EXPECT_EQ(Values(lines[0]), (std::vector<std::string>{"1.2.0.0", "65", "1200", ""}));
  // HighestSwarmLevel was never set, so its field is a quoted empty string and the columns do not
  // shift. Lines end in CR LF.
  EXPECT_NE(mText.find(",1.2.0.0,65,1200,\"\"\r\n"), std::string::npos) << mText;
  EXPECT_EQ(StoredPlayTime(), 65400u);
}

// What a script sets through the store is kept by the store and by the
// handler (its copy of the value, its timer, the blocks' names and values),
// and counts against the script's cap for as long as either keeps it.
TEST_F(StatisticsTest, WhatAScriptSetsCountsWhileTheStoreAndTheHandlerKeepIt) {
  UseFolder("charges");
  Start();
  auto script = std::make_shared<TMemoryAccount>();
  const TString text(std::string(size_t{1} << 20, 'x'));
  const size_t kMiB = size_t{1} << 20;
  {
    // What is allocated while this scope lives is charged to the script's account; the engine's
    // own calls below run outside it.
    TMemoryAccountScope calling(&script);
    Send("long", text);
  }
  EXPECT_GE(script->GetHeld(), 2 * kMiB) << "the store's text and the handler's copy";
  EXPECT_LT(script->GetHeld(), 3 * kMiB);
  // Set anew by the engine: nothing of the script's is kept.
  Send("long", "0");
  // The stored text and the handler's copy were both replaced outside the scope, so both charges
  // must be gone. The 64 KiB of slack leaves room for small leftovers such as the key.
  EXPECT_LT(script->GetHeld(), kMiB / 16);
  {
    TMemoryAccountScope calling(&script);
    Send("begin-session", text);
    Send("add-value", text);
    Send("add-state", text);
    Send("end-session", "");
  }
  // Three texts of 1 MiB are kept twice. The store holds them as the values of the three keys,
  // although the handler consumes those, and the block holds them as its name, its value and its
  // state's name.
  EXPECT_GE(script->GetHeld(), 6 * kMiB) << "the store's texts, and the block's name and values";
  // Written at the end, and let go with everything else.
  End();
  EXPECT_EQ(script->GetHeld(), 0u);
}

TEST_F(StatisticsTest, TwoBeginSessionKeysOfOneNameAddToOneBlockWrittenOnce) {
  Start();
  Send("begin-session", "SessionData");
  Send("add-value", "1");
  Send("end-session", "SessionData");
  Send("begin-session", "Another");
  Send("add-value", "3");
  Send("end-session", "Another");
  // Opens the first block again rather than a new one, so "2" joins "1" in a single line.
  // "Another" in between shows that the blocks need not be consecutive.
  Send("begin-session", "SessionData");
  Send("add-value", "2");
  Send("end-session", "SessionData");
  End();
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << mText;
  EXPECT_EQ(lines[0].fields[0], "Another") << "in name order";
  EXPECT_EQ(lines[1].fields[0], "SessionData");
  EXPECT_EQ(Values(lines[1]), (std::vector<std::string>{"1", "2"}));
}

TEST_F(StatisticsTest, AStatusBlockIsWrittenAtItsEndKeyWithItsValuesOfThatMoment) {
  Start();
  Send("level", "1");
  Send("begin-status", "LevelDone");
  // One key serves twice here: its stored value fills one field and the timer it runs fills the
  // next.
  Send("add-state", "level");
  Send("add-timer", "level");
  mTime.Advance(5000);
  EXPECT_EQ(Lines().size(), 0u);
  Send("end-status", "LevelDone");
  std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 1u) << mText;
  EXPECT_EQ(lines[0].fields[0], "LevelDone");
  EXPECT_EQ(Values(lines[0]), (std::vector<std::string>{"1", "5"}));

  mTime.Advance(3000);
  // Stops the timer at 5000 + 3000 = 8000 ms. A stopped timer keeps its count, so the block below
  // still gets 8.
  Send("level", "0");
  // The first block of this name was dropped once written, so this one starts empty and its line
  // holds the timer alone.
  Send("begin-status", "LevelDone");
  Send("add-timer", "level");
  Send("end-status", "LevelDone");
  End();
  lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << "written at its end and discarded, not again at shutdown\n" << mText;
  EXPECT_EQ(Values(lines[1]), std::vector<std::string>{"8"});
}

TEST_F(StatisticsTest, AnElapsedBlockPassedInAnEarlierSessionIsSkipped) {
  // 20 stored minutes are already past the block's 15, so an earlier session had its chance to
  // write it.
  Start(20 * kMinute);
  SendElapsedPlan(15);
  Send("after", "1");
  mTime.Advance(30 * kMinute);
  Send("tick", "1");
  End();
  EXPECT_TRUE(Names().empty()) << mText;
  EXPECT_EQ(StoredPlayTime(), 50 * kMinute);
}

TEST_F(StatisticsTest, AnElapsedBlockIsWrittenOnceTheTotalReachesItsMinutesAtTheNextChangeReadOrQuery) {
  struct Trigger {
    const char* what;
    void (*call)(TGameState&);
  };
  // Each way of using the store gets its own folder and a fresh handler, so one trigger cannot
  // write the block for another.
  const Trigger triggers[] = {
      {"change", [](TGameState& state) { state.SetState("tick", "1"); }},
      {"read", [](TGameState& state) { (void)state.GetState("tick"); }},
      {"mute query", [](TGameState& state) { (void)state.QueryMuteGame(); }},
      {"menu query", [](TGameState& state) { (void)state.QueryJumpToMenu(); }},
  };
  for (const Trigger& trigger : triggers) {
    UseFolder(trigger.what);
    Start(10 * kMinute);
    SendElapsedPlan(15);
    Send("PlayedSimpleGame", "yes");
    // 10 stored minutes plus 299999 ms make 899999 ms, one short of the 900000 the block waits
    // for; the single step further down reaches it exactly.
    mTime.Advance(5 * kMinute - 1);
    trigger.call(*GetGameState());
    EXPECT_TRUE(Names().empty()) << trigger.what << " at 14:59.999\n" << mText;
    mTime.Advance(1);
    // The handler has no timer callback of its own: moving the clock writes nothing until the
    // store calls it.
    EXPECT_TRUE(Names().empty()) << trigger.what << ": written only when the store is next used";
    trigger.call(*GetGameState());
    std::vector<CsvRecord> lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << trigger.what << "\n" << mText;
    EXPECT_EQ(lines[0].fields[0], "Progress-15");
    EXPECT_EQ(lines[0].fields[3], "900");
    EXPECT_EQ(Values(lines[0]), std::vector<std::string>{"yes"});
    trigger.call(*GetGameState());
    End();
    EXPECT_EQ(Names(), std::vector<std::string>{"Progress-15"}) << trigger.what << ": written once";
  }
}

TEST_F(StatisticsTest, AnElapsedBlockDueWithNothingAfterItIsWrittenAtTheEndBeforeTheMachineLines) {
  SetConfig("specs", "<specs><Memory>16384 kB</Memory></specs>");
  Start(10 * kMinute);
  Send("begin-session", "SessionData");
  Send("end-session", "SessionData");
  SendElapsedPlan(15);
  SendElapsedPlan(30);
  // The total becomes 10 + 6 = 16 minutes, past 15 but short of 30. No key follows, so the write
  // has to come from the shutdown itself.
  mTime.Advance(6 * kMinute);
  End();
  EXPECT_EQ(Names(), (std::vector<std::string>{"SessionData", "Progress-15", "ComputerSpecFields", "ComputerSpecs"}))
      << "a block still waiting at the end is dropped";
}

TEST_F(StatisticsTest, AnElapsedBlockAlreadyDueWhileItIsFilledIsWrittenWholeAfterItsEndKey) {
  Start();
  // The total is past 15 minutes before the block is begun. Whether to skip is judged by the time
  // stored from earlier sessions, which is 0 here, so the block is still wanted.
  mTime.Advance(16 * kMinute);
  Send("score", "40");
  Send("begin-elapsed(15)", "Progress-15");
  Send("add-state", "score");
  Send("add-value", "7");
  // Each Send above was a use of the store that could have written a due block. An open block has
  // to wait for its end key, or the line would lack the values still to come.
  EXPECT_TRUE(Names().empty()) << mText;
  Send("end-elapsed(15)", "Progress-15");
  Send("tick", "1");
  End();
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 1u) << mText;
  EXPECT_EQ(Values(lines[0]), (std::vector<std::string>{"40", "7"}));
}

TEST_F(StatisticsTest, AKeyRunsItsOwnTimerReadThroughElapsedTime) {
  Start();
  // Times read back right-aligned in 12 characters, so the padding is part of the expected text.
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "           0") << "a timer never set";
  Send("level", "1");
  mTime.Advance(2500);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "        2500");
  EXPECT_EQ(GetGameState()->GetState("elapsed-time:level"), "        2500") << "any one character before the name";
  Send("level", "0");
  mTime.Advance(1000);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "        2500") << "stopped";
  // Continues from the stopped 2500. The later change to "3" does not restart it, so the two steps
  // of 500 add up to 3500.
  Send("level", "2");
  mTime.Advance(500);
  Send("level", "3");
  mTime.Advance(500);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "        3500") << "runs on while not \"0\"";
  // This value sets the timer back to 0 and lets it run, hence 10 after the next step and not
  // 3510.
  Send("level", "restart now");
  mTime.Advance(10);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "          10");
  EXPECT_EQ(GetGameState()->GetState("level"), "restart now") << "other keys read as stored";
  // All three name the timer with the empty name: the one character after "elapsed-time" is
  // skipped as a separator, even the "X".
  for (const char* key : {"elapsed-time", "elapsed-time.", "elapsed-timeX"})
    EXPECT_EQ(GetGameState()->GetState(key), "           0") << key;
}

TEST_F(StatisticsTest, ElapsedTimeSetsATimerThatStillRunsWhenItIsAheadOfTheClock) {
  Start();
  // Writing the key sets the timer's count without starting it; only a change of "level" does
  // that.
  Send("elapsed-time.level", "600000");
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "      600000");
  mTime.Advance(1000);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "      600000") << "stopped";
  // The clock stands near 101000 ms while the timer holds 600000, so a start time worked out as
  // clock minus count would lie before zero. The timer must count on from there all the same.
  Send("level", "1");
  mTime.Advance(1500);
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "      601500") << "restored past the clock, it runs";
  // Too large a number is held at 2147483647 ms, which the block below writes as 2147483 seconds.
  // The timer "never" was not set and writes 0.
  Send("elapsed-time.level", "99999999999");
  EXPECT_EQ(GetGameState()->GetState("elapsed-time.level"), "  2147483647") << "held to 32 bits";
  Send("elapsed-time", "5");
  EXPECT_EQ(GetGameState()->GetState("elapsed-time"), "           5") << "the empty name";
  Send("begin-status", "Timers");
  Send("add-timer", "level");
  Send("add-timer", "never");
  Send("end-status", "Timers");
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 1u) << mText;
  EXPECT_EQ(Values(lines[0]), (std::vector<std::string>{"2147483", "0"}));
}

TEST_F(StatisticsTest, KeysInsideABlockAreHiddenFromTheHandlersAfterIt) {
  std::vector<std::string> keys;
  Start();
  // Added after the statistics handler and after Start's own keys, so it sees just the later
  // changes that the handler lets through.
  TGameState::AddHandler(new KeyObserver(keys));
  Send("begin-session", "SessionData");
  Send("add-state", "score");
  // Inside a block even an ordinary key is consumed, so the observer's one "score" is the later
  // change to 10.
  Send("score", "9");
  Send("end-session", "SessionData");
  Send("score", "10");
  Send("begin-elapsed(15)", "Progress-15");
  Send("end-elapsed(15)", "Progress-15");
  // A block refused for its missing number still swallows its keys up to the end key.
  // "userdatadir" is passed on, since other handlers may need it.
  Send("begin-elapsed", "Broken");
  Send("add-value", "dropped");
  Send("end-elapsed", "Broken");
  Send("userdatadir", Folder());
  EXPECT_EQ(keys, (std::vector<std::string>{"score", "userdatadir"}));
  EXPECT_EQ(GetGameState()->GetState("score"), "10");
}

TEST_F(StatisticsTest, BeginElapsedWithoutANumberWritesTheErrorLineAndDropsTheBlock) {
  // No bracket, an unclosed one, an empty one, no number, zero and a negative number: only a
  // positive count of minutes is accepted.
  const std::vector<std::string> keys = {"begin-elapsed",   "begin-elapsed(",   "begin-elapsed()",
                                         "begin-elapsed(x)", "begin-elapsed(0)", "begin-elapsed(-5)"};
  Start();
  for (const std::string& key : keys) {
    Send(key, "Broken");
    Send("add-value", "dropped");
    Send("end-elapsed", "Broken");
  }
  Send("after", "1");
  // An hour is enough to bring out a block that was kept by mistake with a small number of
  // minutes; only the error lines may be there.
  mTime.Advance(60 * kMinute);
  End();
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), keys.size()) << mText;
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(lines[i].fields[0], "TVardomineHandlerError");
    EXPECT_EQ(Values(lines[i]), std::vector<std::string>{"Incorrect time value in: " + keys[i]});
  }
}

TEST_F(StatisticsTest, AHugeMinuteNumberWaitsWithoutOverflowing) {
  Start();
  // The first number does not fit in 64 bits. The second is 2^31, and 2^31 * 60000 is 0 in 32-bit
  // arithmetic, which would make the block due at once.
  for (const char* key : {"begin-elapsed(99999999999999999999)", "begin-elapsed(2147483648)"}) {
    Send(key, "Forever");
    Send("add-value", "1");
    Send("end-elapsed", "Forever");
  }
  Send("begin-elapsed(5)", "Soon");
  Send("end-elapsed(5)", "Soon");
  mTime.Advance(10 * kMinute);
  Send("tick", "1");
  End();
  EXPECT_EQ(Names(), std::vector<std::string>{"Soon"}) << mText;
}

TEST_F(StatisticsTest, OutputFileNamesTheFileInTheUserDataFolder) {
  // One leading slash is dropped, so both spellings end up as stats.csv in the user-data folder.
  for (const char* name : {"stats.csv", "/stats.csv"}) {
    UseFolder(name[0] == '/' ? "slash" : "plain");
    Start();
    Send("outputfile", name);
    Send("begin-status", "Done");
    Send("end-status", "Done");
    End();
    EXPECT_EQ(Names("stats.csv"), std::vector<std::string>{"Done"}) << name;
    EXPECT_FALSE(fs::exists(mPath / "metrics.txt")) << name;
  }
}

TEST_F(StatisticsTest, AnOutputFileThatIsNoPlainFileNameIsIgnored) {
  LogCapture log;
  fs::create_directories(mFolder.Path() / "sub");
  UseFolder("data");
  Start();
  // The leading slash goes first and the rest is judged: "/" leaves nothing and "//x" still holds
  // a slash. Two dots are refused wherever they stand, even in "a..b".
  const std::vector<std::string> names = {"", "/", "../escape.csv", "sub/x.csv", "..", "a..b", "//x", "/../x"};
  for (const std::string& name : names) {
    Send("outputfile", name);
    EXPECT_EQ(log.Count("Warning: the statistics file name \"" + name + "\" is not a plain file name; it is ignored"),
              1)
        << name;
  }
  Send("begin-status", "Done");
  Send("end-status", "Done");
  End();
  EXPECT_EQ(Names(), std::vector<std::string>{"Done"});
  std::vector<std::string> files;
  // Lists the whole temporary folder and not just "data", so that a file written one level up
  // would show. The order of a directory listing is unspecified, hence the sort.
  for (const auto& entry : fs::recursive_directory_iterator(mFolder.Path()))
    files.push_back(fs::relative(entry.path(), mFolder.Path()).string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"data", "data/metrics.txt", "data/time.dat", "sub"}));
}

TEST_F(StatisticsTest, AnotherUserDataFolderIsIgnored) {
  LogCapture log;
  TempDir other;
  const TString otherFolder(other.Path().string());
  Start();
  // The folder accepted in Start stays in force; a second one is reported and changes nothing.
  Send("userdatadir", otherFolder);
  Send("begin-status", "Done");
  Send("end-status", "Done");
  End();
  EXPECT_EQ(Names(), std::vector<std::string>{"Done"});
  EXPECT_TRUE(fs::is_empty(other.Path()));
  EXPECT_EQ(log.Count("Warning: the statistics stay in the user-data folder " + mPath.string() + "; the folder " +
                      other.Path().string() + " is ignored"),
            1)
      << log.Text();

  // Never told its own folder, the handler reads and writes nothing.
  UseFolder("untold");
  // Start is left out because it would tell the handler its own folder. Being told a different one
  // does not set it working.
  TGameState::AddHandler(new TVardomineHandler(Folder()));
  Send("userdatadir", otherFolder);
  Send("begin-status", "Done");
  Send("end-status", "Done");
  End();
  EXPECT_TRUE(fs::is_empty(mPath));
  EXPECT_TRUE(fs::is_empty(other.Path()));
}

TEST_F(StatisticsTest, ADamagedTimeFileIsNotReadAndThePlayTimeStartsFromThisSession) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    bool logged;
  };
  // If the size were not checked, the damaged files would read as 20 minutes too: the fourth byte
  // is 0, so the first three already give the number, and the fifth is surplus.
  const std::string twenty = PlayTimeBytes(20 * kMinute);
  const Case cases[] = {
      {"3 bytes", twenty.substr(0, 3), true},
      {"5 bytes", twenty + "x", true},
      {"missing", std::nullopt, false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    UseFolder(c.what);
    if (c.bytes) WriteBytes(mPath / "time.dat", *c.bytes);
    Start();
    if (c.bytes) {
      EXPECT_EQ(ReadBytes(mPath / "time.dat"), *c.bytes) << c.what << ": kept as it is";
    }
    EXPECT_EQ(log.Text().find("time.dat") != std::string::npos, c.logged) << c.what << "\n" << log.Text();
    // With 20 minutes taken from the file this block would be skipped as passed, so its line
    // proves that the count began at 0.
    SendElapsedPlan(15);
    mTime.Advance(15 * kMinute);
    End();
    EXPECT_EQ(Names(), std::vector<std::string>{"Progress-15"}) << c.what << ": not skipped, so nothing was read";
    EXPECT_EQ(StoredPlayTime(), 15 * kMinute) << c.what;
  }
}

TEST_F(StatisticsTest, ATimeFileInAFoldersPlaceIsLeftAndReported) {
  LogCapture log;
  // A folder of that name can be neither read as the stored time nor replaced by it. The lines in
  // metrics.txt must not suffer from that.
  fs::create_directory(mPath / "time.dat");
  Start();
  Send("begin-status", "Done");
  Send("end-status", "Done");
  End();
  EXPECT_EQ(Names(), std::vector<std::string>{"Done"});
  EXPECT_TRUE(fs::is_directory(mPath / "time.dat"));
  EXPECT_NE(log.Text().find("is not a regular file"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("ERROR: the play time file"), std::string::npos) << log.Text();
}

// What may stand in the statistics file's place, planted by someone else.
struct PlantedCase {
  enum Kind { kLinkToAFile, kLinkToNothing, kHardLink, kFolder, kReadFifo };
  const char* what;
  Kind kind;
};

TEST_F(StatisticsTest, OnlyARegularFileOfTheFolderTakesTheLines) {
  const PlantedCase cases[] = {
      {"a link to a file elsewhere", PlantedCase::kLinkToAFile},
      {"a link to no file yet", PlantedCase::kLinkToNothing},
      {"a hard link to a file elsewhere", PlantedCase::kHardLink},
      {"a folder", PlantedCase::kFolder},
      {"a FIFO that someone reads", PlantedCase::kReadFifo},
  };
  for (const PlantedCase& c : cases) {
    LogCapture log;
    TempDir elsewhere;
    UseFolder(c.what);
    const fs::path planted = mPath / "metrics.txt", target = elsewhere.Path() / "notes.txt";
    // Stays -1 except for the FIFO, the only case that opens and closes it.
    int reader = -1;
    switch (c.kind) {
      case PlantedCase::kLinkToAFile:
        WriteBytes(target, "the player's own notes\n");
        fs::create_symlink(target, planted);
        break;
      case PlantedCase::kLinkToNothing:
        // The target does not exist, so writing through the link would create it; the check that
        // the other folder is still empty catches that.
        fs::create_symlink(target, planted);
        break;
      case PlantedCase::kHardLink:
        WriteBytes(target, "the player's own notes\n");
        fs::create_hard_link(target, planted);
        break;
      case PlantedCase::kFolder:
        fs::create_directory(planted);
        break;
      case PlantedCase::kReadFifo:
        ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
        // Without O_NONBLOCK this open would wait for a writer. The open read end also means that
        // a writer's open would succeed, so only a check of the file type can keep the lines out.
        reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        break;
    }
    Start(5 * kMinute);
    // Two lines are refused but the warning is expected once, so that a long session does not fill
    // the log.
    for (const char* name : {"First", "Second"}) {
      Send("begin-status", name);
      Send("end-status", name);
    }
    mTime.Advance(kMinute);
    End();

    // The folder's text is the system's own message for a failed open; the other three reasons
    // come from checks on what was found.
    const char* const refusal = c.kind == PlantedCase::kFolder     ? ": Is a directory"
                                : c.kind == PlantedCase::kHardLink ? ": it has more than one link"
                                : c.kind == PlantedCase::kReadFifo ? ": it is not a regular file"
                                                                   : ": it is a link";
    EXPECT_EQ(log.Count("Warning: the statistics are not written to " + planted.string() + refusal), 1)
        << c.what << "\n" << log.Text();
    if (c.kind == PlantedCase::kReadFifo) {
      char bytes[64];
      // Either 0 for the end of the data or -1 when nothing is waiting; a positive count would be
      // bytes that got in.
      EXPECT_LT(read(reader, bytes, sizeof bytes), 1) << "nothing reached the FIFO";
      close(reader);
    }
    const bool targetPlanted = c.kind == PlantedCase::kLinkToAFile || c.kind == PlantedCase::kHardLink;
    if (targetPlanted) {
      EXPECT_EQ(ReadBytes(target), "the player's own notes\n") << c.what;
    }
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()) || targetPlanted) << c.what;
    // 5 stored minutes and 1 played: time.dat is still written when the lines are refused.
    EXPECT_EQ(StoredPlayTime(), 6 * kMinute) << c.what << ": the statistics go on";
  }
}

TEST_F(StatisticsTest, AFifoThatNoOneReadsDoesNotStopTheGame) {
  LogCapture log;
  const fs::path planted = mPath / "metrics.txt";
  ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
  Start();
  // Opening a FIFO for writing blocks until someone reads, so the keys are sent from another
  // thread that the test can time. This thread only waits meanwhile, so the store is not used from
  // two threads at once.
  auto written = std::async(std::launch::async, [this] {
    Send("begin-status", "Done");
    Send("end-status", "Done");
  });
  const bool finished = written.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!finished) {
    // Let the blocked writer go, so that the test can end.
    const int reader = open(planted.c_str(), O_RDONLY);
    // The reader stays open until the writer is done, since writing to a FIFO whose reader has
    // gone raises SIGPIPE. A stuck writer must be released in any case, because the future's
    // destructor waits for it.
    written.wait();
    close(reader);
  }
  EXPECT_TRUE(finished) << "the statistics line waited for a reader";
  End();
  EXPECT_EQ(log.Count("Warning: the statistics are not written to " + planted.string() + ": it is not a regular file"),
            1)
      << log.Text();
  EXPECT_TRUE(fs::exists(mPath / "time.dat"));
}

TEST_F(StatisticsTest, AnOutputFileNamingAnEngineFileIsIgnored) {
  // The slash and the case make no difference: "PrefsDB.dat" is refused too, although the disk may
  // hold it as a separate file.
  const std::vector<std::string> names = {"prefsdb.dat", "/prefsdb.dat", "prefsdb.dat-journal", "PrefsDB.dat",
                                          "logfile.txt", "time.dat",     "/time.dat",           "machineid.txt"};
  for (const std::string& name : names) {
    LogCapture log;
    // The index of the name gives each case its own folder. It is worked out from the element's
    // address, so the loop variable must remain a reference.
    UseFolder("x" + std::to_string(&name - names.data()));
    const std::string file = name.front() == '/' ? name.substr(1) : name;
    const bool isTimeFile = file == "time.dat";
    // time.dat gets a valid minute, because the handler reads it at the start and a damaged one
    // would add its own messages.
    const std::string bytes = isTimeFile ? PlayTimeBytes(kMinute) : "the engine's own bytes";
    WriteBytes(mPath / file, bytes);
    Start();
    Send("outputfile", name);
    EXPECT_EQ(log.Count("Warning: the statistics file name \"" + name +
                        "\" names one of the engine's own files; it is ignored"),
              1)
        << name << "\n" << log.Text();
    Send("begin-status", "Done");
    Send("end-status", "Done");
    // The other files are compared while the handler is still at work. time.dat is checked after
    // the end instead, when the total is written back; the clock has not moved, so it is still one
    // minute.
    if (!isTimeFile) {
      EXPECT_EQ(ReadBytes(mPath / file), bytes) << name;
    }
    End();
    EXPECT_EQ(Names(), std::vector<std::string>{"Done"}) << name << ": the lines stay in metrics.txt";
    if (isTimeFile) {
      EXPECT_EQ(StoredPlayTime(), kMinute) << name;
    }
  }
}

TEST_F(StatisticsTest, TheTotalPlayTimeStopsAtTheLargestCount) {
  // 0xFFFFFF00 is 4294967040, and 1000 more passes the 32-bit limit of 4294967295. A wrapped total
  // would be 744 ms; it is held at the limit instead and shown as 4294967 seconds.
  Start(0xFFFFFF00u);
  mTime.Advance(1000);
  Send("begin-status", "Done");
  Send("end-status", "Done");
  End();
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].fields[3], "4294967");
  EXPECT_EQ(StoredPlayTime(), 0xFFFFFFFFu);
}

TEST_F(StatisticsTest, TheMachineLinesComeFromTheSpecsText) {
  SetConfig("specs",
            "<specs><OperatingSystem>Linux 6.1 x86_64</OperatingSystem><Memory>16384 kB</Memory><Empty/>"
            "<Processor>Fast, \"new\" CPU</Processor><MaxTextureSize>16384x16384</MaxTextureSize></specs>");
  Start();
  End();
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << mText;
  EXPECT_EQ(lines[0].fields[0], "ComputerSpecFields");
  // The first line carries the element names and the second their texts in the same order. "Empty"
  // keeps its place in both, or the later columns would no longer match.
  EXPECT_EQ(Values(lines[0]),
            (std::vector<std::string>{"OperatingSystem", "Memory", "Empty", "Processor", "MaxTextureSize"}));
  EXPECT_EQ(lines[1].fields[0], "ComputerSpecs");
  EXPECT_EQ(Values(lines[1]),
            (std::vector<std::string>{"Linux 6.1 x86_64", "16384 kB", "", "Fast, \"new\" CPU", "16384x16384"}));
  // Checks the raw text, which the split records no longer show: a quote inside a field is doubled
  // and the comma stays within the quotes.
  EXPECT_NE(mText.find(",\"Linux 6.1 x86_64\",16384 kB,\"\",\"Fast, \"\"new\"\" CPU\",16384x16384\r\n"),
            std::string::npos)
      << mText;

  for (const char* specs : {"", "no markup", "<a><b></a>"}) {
    // The texts are 0, 9 and 10 characters long, so the lengths give three different folder names.
    UseFolder(std::string("specs") + std::to_string(std::strlen(specs)));
    SetConfig("specs", specs);
    Start();
    End();
    EXPECT_TRUE(Names().empty()) << specs;
  }
}

TEST_F(StatisticsTest, NoLineNamesTheMachineOrItsUser) {
  // The test sets no "specs" text, so the machine lines expected below depend on the live actions.
  SetConfigActionsLive(true);
  Start();
  Send("begin-session", "SessionData");
  Send("end-session", "SessionData");
  End();
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names, (std::vector<std::string>{"SessionData", "ComputerSpecFields", "ComputerSpecs"})) << mText;

  std::vector<std::string> personal;
  char host[256] = {};
  // The last byte of the zeroed array is held back, so the name ends in a zero even if it had to
  // be cut.
  if (gethostname(host, sizeof host - 1) == 0) personal.push_back(host);
  if (const passwd* user = getpwuid(getuid())) personal.push_back(user->pw_name);
  if (const char* user = std::getenv("USER")) personal.push_back(user);
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    // A file that cannot be read gives an empty text, which goes into the list harmlessly because
    // short texts are passed over below.
    std::string id = ReadWholeFile(file);
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    personal.push_back(id);
  }
  std::error_code error;
  // With the error code, a system without this folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) {
    std::string address = ReadWholeFile((entry.path() / "address").string());
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.back()))) address.pop_back();
    // The all-zero address belongs to the loopback device and identifies no machine.
    if (address != "00:00:00:00:00:00") personal.push_back(address);
  }
  for (const std::string& text : personal) {
    // An empty text would be found in any line, and one or two letters could turn up by chance, so
    // only longer texts are searched for.
    if (text.size() >= 3) {
      EXPECT_EQ(mText.find(text), std::string::npos) << "\"" << text << "\" in\n" << mText;
    }
  }
  EXPECT_EQ(mText.find("MachineName"), std::string::npos);
}

}  // namespace
