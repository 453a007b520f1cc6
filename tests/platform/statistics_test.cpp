// The play-statistics handler in the engine: asked for by the setting
// "vardomine" or the file "vardomine.qzmod", fed the game's plan at start and
// writing "metrics.txt" and "time.dat" in the user-data folder across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/pathalias.h"
#include "core/gamestate/gamestate.h"
#include "core/settings/settings.h"
#include "enginetestkit.h"
#include "support/csvrecords.h"
#include "support/packagewriter.h"
#include "support/steppedtime.h"

namespace fs = std::filesystem;

namespace {

// Plays whole runs of the engine on a stepped clock and reads back the files they leave behind. A
// run is ReadSettings followed by Play, whose hooks send the statistics plan at init and then one
// minute of play per update. Lines and Names parse "metrics.txt" afresh at each call and leave its
// raw text in mText for the failure messages. The data folder lasts from one Play to the next
// within a test, so totals and blocks carry over between runs.
constexpr uint32_t kMinute = 60000;

class StatisticsEngineTest : public EngineTest {
 protected:
  // settings.xml read as the program's entry reads it, before the engine starts.
  void ReadSettings(bool statistics) {
    // The working directory is set for the whole process, so that the settings file written below
    // is found by its relative name.
    fs::current_path(mTemp.Path());
    WriteBytes(mTemp.Path() / "assets/settings.xml",
               std::string("<settings>") + (statistics ? "<vardomine>1</vardomine>" : "") + "</settings>");
    ASSERT_TRUE(ReadSettingsXml(kSettingsFileName));
  }

  // One run of the game: the plan sent at init as the game sends it, then a
  // minute of play per frame for the given minutes.
  void Play(int minutes) {
    // A fresh record drops the hooks and results of an earlier run in the same test.
    Record() = EngineRecord();
    Record().onInit = [] {
      TGameState* state = GetGameState();
      if (!state) return false;
      state->SetState("begin-session", "SessionData");
      state->SetState("add-value", GetConfig("version"));
      state->SetState("add-timer", "SessionTime");
      state->SetState("add-state", "LastGameHiScore");
      state->SetState("end-session", "SessionData");
      for (int at : {15, 30, 45, 59}) {
        const TString name = TString::Format("Progress-%d", at);
        state->SetState(TString::Format("begin-elapsed(%d)", at), name);
        state->SetState("add-state", "PlayedSimpleGame");
        state->SetState(TString::Format("end-elapsed(%d)", at), name);
      }
      // Starts the timer that the plan added; after ten minutes it stands at 600 seconds in the
      // session line.
      state->SetState("SessionTime", "1");
      TPlatform::GetInstance()->SetDisplayMode(320, 240, false, false, 0);
      return true;
    };
    Record().onUpdate = [this, minutes](int n) {
      // The clock moves before this frame's states are set, so a block that falls due in a frame
      // reports the values of the frame before.
      mTime.Advance(kMinute);
      GetGameState()->SetState("PlayedSimpleGame", TString::Format("%d", n));
      GetGameState()->SetState("LastGameHiScore", TString::Format("%d", 100 * n));
      // Updates count from 1, so Play(10) advances ten minutes and ends with a high score of 1000.
      if (n == minutes) TPlatform::GetInstance()->Quit(0);
    };
    EXPECT_EQ(Run(), 0);
  }

  // A file the runs left in the user-data folder; empty when there is none.
  fs::path UserFile(const std::string& name) const {
    // The name is searched for at any depth below "data". That folder must exist, because the
    // iterator throws when it does not.
    for (const auto& entry : fs::recursive_directory_iterator(mTemp.Path() / "data"))
      if (entry.path().filename() == name) return entry.path();
    return {};
  }
  std::vector<CsvRecord> Lines() {
    const fs::path path = UserFile("metrics.txt");
    mText = path.empty() ? std::string() : ReadWholeFile(path.string());
    std::vector<CsvRecord> records;
    EXPECT_TRUE(SplitCsvRecords(mText, records)) << mText;
    return records;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const CsvRecord& record : Lines()) names.push_back(record.fields[0]);
    return names;
  }
  uint32_t StoredPlayTime() const {
    const fs::path path = UserFile("time.dat");
    const std::string bytes = path.empty() ? std::string() : ReadBytes(path);
    EXPECT_EQ(bytes.size(), 4u);
    uint32_t ms = 0;
    // The play time is stored as four bytes, lowest first: 600000 ms is 0x000927C0, stored as C0
    // 27 09 00. The casts keep bytes above 127 from turning negative.
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) ms |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    return ms;
  }

  SteppedTime mTime;
  std::string mText;
};

TEST_F(StatisticsEngineTest, QuittingLeavesTheSessionLineAndThePlayTime) {
  ReadSettings(true);
  Play(10);
  const std::vector<CsvRecord> lines = Lines();
  ASSERT_EQ(Names(), (std::vector<std::string>{"SessionData", "ComputerSpecFields", "ComputerSpecs"})) << mText;
  const std::vector<std::string>& session = lines[0].fields;
  ASSERT_EQ(session.size(), 7u) << mText;
  EXPECT_EQ(session[3], "600");
  EXPECT_EQ(session[5], "600") << "the session's timer";
  EXPECT_EQ(session[6], "1000") << "the last high score";
  EXPECT_EQ(StoredPlayTime(), 10 * kMinute);
  EXPECT_EQ(UserFile("metrics.txt").parent_path(), UserFile("logfile.txt").parent_path());
}

TEST_F(StatisticsEngineTest, AnElapsedBlockIsWrittenOnceAcrossRuns) {
  ReadSettings(true);
  Play(10);
  ReadSettings(true);
  // The second run starts from 10 stored minutes, so the 15-minute block falls due in its fifth
  // frame: 15 * 60 = 900 seconds, with the value 4 set in the fourth frame.
  Play(6);
  const std::vector<CsvRecord> lines = Lines();
  int progress = 0;
  for (const CsvRecord& record : lines) progress += record.fields[0].starts_with("Progress-");
  ASSERT_EQ(progress, 1) << mText;
  ASSERT_EQ(lines[3].fields[0], "Progress-15") << "after the first run's three lines\n" << mText;
  EXPECT_EQ(lines[3].fields[3], "900");
  EXPECT_EQ(lines[3].fields[4], "4") << "the state of the frame before";
  EXPECT_EQ(StoredPlayTime(), 16 * kMinute);

  ReadSettings(true);
  // This run starts at 16 minutes, already past 15, and must not write that block again.
  Play(2);
  int count = 0;
  for (const std::string& name : Names()) count += name == "Progress-15";
  EXPECT_EQ(count, 1) << "passed in an earlier run\n" << mText;
  EXPECT_EQ(StoredPlayTime(), 18 * kMinute);
}

TEST_F(StatisticsEngineTest, OneHandlerWhetherTheSettingOrTheFileOrBothAskForIt) {
  struct Case {
    const char* what;
    bool setting;
    bool file;
    int sessions;
  };
  const Case cases[] = {{"the setting", true, false, 1},
                        {"the file", false, true, 1},
                        {"both", true, true, 1},
                        {"neither", false, false, 0}};
  for (const Case& c : cases) {
    // Files from the case before would otherwise be counted in this one.
    fs::remove_all(mTemp.Path() / "data");
    fs::create_directories(mTemp.Path() / "data");
    ReadSettings(c.setting);
    if (c.file) {
      // The marker is empty: that the file is there is enough to ask for the handler.
      WriteBytes(mTemp.Path() / "marker", "");
      SetAlias(TString("vardomine.qzmod"), TString((mTemp.Path() / "marker").string()));
    }
    Play(1);
    int sessions = 0, specs = 0;
    for (const std::string& name : Names()) {
      sessions += name == "SessionData";
      specs += name == "ComputerSpecs";
    }
    EXPECT_EQ(sessions, c.sessions) << c.what << "\n" << mText;
    EXPECT_EQ(specs, c.sessions) << c.what;
    // The play-time file must exist exactly when a handler ran.
    EXPECT_EQ(UserFile("time.dat").empty(), c.sessions == 0) << c.what;
  }
}

}  // namespace
