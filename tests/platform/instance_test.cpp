// Processes on the engine entry: one running copy, and the test harness.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "enginetestkit.h"
#include "support/process.h"

static const bool kChildLeakCheckOff = DisableLeakCheckInChildren();

namespace {

std::vector<std::string> Running(const std::filesystem::path& folder) {
  std::vector<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("running-", 0) == 0) contents.push_back(ReadWholeFile(entry.path()));
  return contents;
}

bool WaitForRunning(const std::filesystem::path& folder, size_t count) {
  for (int i = 0; i < 2000 && Running(folder).size() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Running(folder).size() >= count;
}

using InstanceTest = EngineTest;

TEST_F(InstanceTest, ASecondCopyExitsAtOnceUnlessMultipleIsAllowed) {
  std::string folder = mTemp.Path().string();
  pid_t first = SpawnProcess({ENGINE_HELPER, folder});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForRunning(folder, 1));

  pid_t second = SpawnProcess({ENGINE_HELPER, folder});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_EQ(Running(folder).size(), 1u) << "the second copy never reached its init callback";

  pid_t allowed = SpawnProcess({ENGINE_HELPER, folder, "--multiple"});
  EXPECT_TRUE(WaitForRunning(folder, 2));

  std::ofstream(mTemp.Path() / "stop") << "";
  EXPECT_EQ(WaitExit(first), 0);
  EXPECT_EQ(WaitExit(allowed), 0);
}

TEST_F(InstanceTest, HarnessBesideTheProgramSeesTheCommandLine) {
  std::string folder = mTemp.Path().string();
  std::ofstream(mTemp.Path() / "stop") << "";
  pid_t hooked = SpawnProcess({ENGINE_HELPER_HOOKED, folder, "-url=x"});
  EXPECT_EQ(WaitExit(hooked), 0);
  std::vector<std::string> seen = Running(folder);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "-url=x --multiple hooked");
}

}  // namespace
