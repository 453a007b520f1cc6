// Processes on the engine entry: one running copy, and the test harness.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "enginetestkit.h"
#include "support/process.h"

static const bool kChildLeakCheckOff = DisableLeakCheckInChildren();

namespace {

// Returns the contents of each file whose name begins with "running-", in whatever order the
// folder is listed, so callers rely on the count unless there is just one.
std::vector<std::string> Running(const std::filesystem::path& folder) {
  std::vector<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("running-", 0) == 0) contents.push_back(ReadWholeFile(entry.path()));
  return contents;
}

// Polls up to 2000 times at 10 ms, about 20 seconds, and counts once more for the result, so a
// file appearing during the last sleep still counts.
bool WaitForRunning(const std::filesystem::path& folder, size_t count) {
  for (int i = 0; i < 2000 && Running(folder).size() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Running(folder).size() >= count;
}

using InstanceTest = EngineTest;

TEST_F(InstanceTest, ASecondCopyExitsAtOnceUnlessMultipleIsAllowedAndSaysWhy) {
  std::string folder = mTemp.Path().string();
  pid_t first = SpawnProcess({ENGINE_HELPER, folder});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForRunning(folder, 1));
  pid_t allowed = SpawnProcess({ENGINE_HELPER, folder, "--multiple"});
  ASSERT_TRUE(WaitForRunning(folder, 2));

  const std::filesystem::path said = mTemp.Path() / "second.err";
  {
    int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    pid_t second = SpawnProcess({ENGINE_HELPER, folder}, -1, err);
    close(err);
    // The second copy has ended before the files are counted, so it cannot add one afterwards.
    EXPECT_EQ(WaitExit(second), 0);
  }
  EXPECT_EQ(Running(folder).size(), 2u) << "the refused copy never reached its init callback";
  const std::string why = "is already running: this copy exits.";
  EXPECT_NE(ReadWholeFile(said).find(why), std::string::npos) << ReadWholeFile(said);

  // Both copies left running watch for this file and exit when it appears.
  std::ofstream(mTemp.Path() / "stop") << "";
  EXPECT_EQ(WaitExit(first), 0);
  EXPECT_EQ(WaitExit(allowed), 0);

  // The running copies' log keeps the line, with their later lines after it.
  std::string log;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(mTemp.Path() / "data"))
    if (entry.path().filename() == "logfile.txt") log = ReadWholeFile(entry.path());
  const size_t line = log.find(why);
  ASSERT_NE(line, std::string::npos) << log;
  // Searching from the position of the refusal proves the order: a line written after it means the
  // refused copy did not replace or cut the log.
  EXPECT_NE(log.find("engine helper: stop seen", line), std::string::npos) << log;
}

TEST_F(InstanceTest, HarnessBesideTheProgramSeesTheCommandLine) {
  std::string folder = mTemp.Path().string();
  // Created before the start, so the helper notes its command line and then ends by itself.
  std::ofstream(mTemp.Path() / "stop") << "";
  pid_t hooked = SpawnProcess({ENGINE_HELPER_HOOKED, folder, "-url=x"});
  EXPECT_EQ(WaitExit(hooked), 0);
  std::vector<std::string> seen = Running(folder);
  ASSERT_EQ(seen.size(), 1u);
  // The library's TestHook appends its words to the "-url=x" given here.
  EXPECT_EQ(seen[0], "-url=x --multiple hooked");
}

}  // namespace
