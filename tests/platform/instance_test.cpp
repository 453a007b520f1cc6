// Processes on the engine entry: one running copy, and the test harness.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "enginetestkit.h"

extern char** environ;

// Child processes unload the graphics driver when they end, which leaves its
// allocations unattributable to the sanitizer's leak check; it stays on in
// the test process itself.
static const bool kChildLeakCheckOff = setenv("ASAN_OPTIONS", "detect_leaks=0", 1) == 0;

namespace {

pid_t Start(const char* program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The exit code, or -100 when the process did not end in time (it is killed).
int WaitExit(pid_t pid, int seconds = 20) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? static_cast<int8_t>(WEXITSTATUS(status)) : -101;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -100;
}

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
  pid_t first = Start(ENGINE_HELPER, {folder});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForRunning(folder, 1));

  pid_t second = Start(ENGINE_HELPER, {folder});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_EQ(Running(folder).size(), 1u) << "the second copy never reached its init callback";

  pid_t allowed = Start(ENGINE_HELPER, {folder, "--multiple"});
  EXPECT_TRUE(WaitForRunning(folder, 2));

  std::ofstream(mTemp.Path() / "stop") << "";
  EXPECT_EQ(WaitExit(first), 0);
  EXPECT_EQ(WaitExit(allowed), 0);
}

TEST_F(InstanceTest, HarnessBesideTheProgramSeesTheCommandLine) {
  std::string folder = mTemp.Path().string();
  std::ofstream(mTemp.Path() / "stop") << "";
  pid_t hooked = Start(ENGINE_HELPER_HOOKED, {folder, "-url=x"});
  EXPECT_EQ(WaitExit(hooked), 0);
  std::vector<std::string> seen = Running(folder);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "-url=x --multiple hooked");
}

}  // namespace
