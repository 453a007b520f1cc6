// The program itself: it starts headless on its data folder, opens its first
// screen, and a close request (here the terminate signal, which the window
// system turns into one) goes through the screen scripts' quit message and
// ends it with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/process.h"
#include "support/readfile.h"
#include "support/tempdir.h"

static const bool kChildLeakCheckOff = DisableLeakCheckInChildren();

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
  pid_t pid = SpawnProcess({VELMORROW});
  ASSERT_GT(pid, 0);
  // The display mode's line comes once the window system is up and turns the
  // signal into a close request; before that the signal would just end it.
  bool windowUp = false;
  for (int i = 0; i < 6000 && !windowUp; ++i) {
    windowUp = FindLog(temp.Path() / "data").find("Pixel Shader Version") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(windowUp);
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid), 0);
  const std::string log = FindLog(temp.Path() / "data");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

// A second copy started while the first runs says why it leaves, naming
// the game as the window does, and leaves the first running.
TEST(Program, ASecondCopyNamesTheGameAsItLeaves) {
  TempDir temp;
  std::filesystem::create_directories(temp.Path() / "data");
  setenv("XDG_DATA_HOME", (temp.Path() / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
  pid_t first = SpawnProcess({VELMORROW});
  ASSERT_GT(first, 0);
  bool started = false;
  for (int i = 0; i < 1000 && !started; ++i) {
    started = FindLog(temp.Path() / "data").find("Velmorrow_Brannick, version") != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(started);
  const std::filesystem::path said = temp.Path() / "second.err";
  {
    int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    pid_t second = SpawnProcess({VELMORROW}, -1, err);
    close(err);
    EXPECT_EQ(WaitExit(second), 0);
  }
  const std::string why = ReadWholeFile(said.string());
  EXPECT_NE(why.find("Another copy of Velmorrow is already running"), std::string::npos) << why;
  EXPECT_EQ(why.find("Velmorrow_Brannick"), std::string::npos) << why;
  kill(first, SIGTERM);
  EXPECT_EQ(WaitExit(first), 0) << "the first copy ran on";
}

}  // namespace
