// The program itself: it starts headless, opens its window, and a close
// request (here the terminate signal, which the window system turns into one)
// ends it with exit code 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/readfile.h"
#include "support/tempdir.h"

extern char** environ;

// Child processes unload the graphics driver when they end, which leaves its
// allocations unattributable to the sanitizer's leak check; it stays on in
// the test process itself.
static const bool kChildLeakCheckOff = setenv("ASAN_OPTIONS", "detect_leaks=0", 1) == 0;

namespace {

std::string FindLog(const std::filesystem::path& data) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data, error))
    if (entry.path().filename() == "logfile.txt") return ReadWholeFile(entry.path().string());
  return {};
}

TEST(Program, OpensItsWindowAndACloseRequestEndsItWithZero) {
  TempDir temp;
  std::filesystem::create_directories(temp.Path() / "data");
  setenv("XDG_DATA_HOME", (temp.Path() / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
  char* argv[] = {const_cast<char*>(VELMORROW), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, VELMORROW, nullptr, nullptr, argv, environ), 0);
  bool started = false;
  for (int i = 0; i < 1000 && !started; ++i) {
    started = FindLog(temp.Path() / "data").find("the game's screens are not built yet") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(started);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGTERM);
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
