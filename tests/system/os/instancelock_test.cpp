// The single-instance lock, checked against real second processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"
#include "system/os/instancelock.h"

using sys::os::InstanceLock;

namespace {

constexpr int kAcquired = 10;
constexpr int kAlreadyRunning = 11;

// What a second copy of the program finds.
int SecondCopy(const std::string& program) {
  pid_t pid = SpawnProcess({QZ_INSTANCE_HELPER, program});
  return pid > 0 ? WaitExit(pid, -1) : -1;
}

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    mOldRuntime = old ? old : "";
    mHadRuntime = old != nullptr;
    setenv("XDG_RUNTIME_DIR", mTemp.Path().c_str(), 1);
    program = mTemp / "game";
  }
  void TearDown() override {
    if (mHadRuntime) {
      setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  TempDir mTemp;
  std::string program;

 private:
  std::string mOldRuntime;
  bool mHadRuntime = false;
};

TEST_F(InstanceLockTest, SecondProcessIsToldAFirstOneRuns) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(program), InstanceLock::Result::kAcquired);
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath(program)).parent_path(), mTemp.Path());

  EXPECT_EQ(SecondCopy(program), kAlreadyRunning);
  EXPECT_EQ(SecondCopy(mTemp / "./other/../game"), kAlreadyRunning);  // the same program
  EXPECT_EQ(SecondCopy(mTemp / "another-game"), kAcquired);

  lock.Release();
  EXPECT_EQ(SecondCopy(program), kAcquired);
}

TEST_F(InstanceLockTest, CrashedFirstCopyLeavesNoStaleLock) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t first = SpawnProcess({QZ_INSTANCE_HELPER, program, "hold"}, out[1]);
  close(out[1]);
  ASSERT_GT(first, 0);
  char buffer[8] = {};
  ASSERT_GT(read(out[0], buffer, sizeof buffer), 0);  // it holds the lock now
  close(out[0]);

  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kAlreadyRunning);
  EXPECT_FALSE(lock.IsHeld());

  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kAcquired);
}

TEST_F(InstanceLockTest, ProgramsStartedFromTheFirstCopyDoNotInheritTheLock) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(program), InstanceLock::Result::kAcquired);
  pid_t child = SpawnProcess({"/bin/sleep", "30"});  // as a browser opened from the game would be
  ASSERT_GT(child, 0);
  lock.Release();  // the first copy ends; its child runs on
  EXPECT_EQ(SecondCopy(program), kAcquired);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(InstanceLockTest, WithoutRuntimeFolderTheTempFolderAndUserIdNameTheFile) {
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::path path = InstanceLock::LockFilePath(program);
  EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_NE(path.filename().string().find("-" + std::to_string(getuid()) + "-"), std::string::npos);
  EXPECT_NE(InstanceLock::LockFilePath(program), InstanceLock::LockFilePath(program + "2"));
}

TEST_F(InstanceLockTest, UnusableLockFolderFails) {
  setenv("XDG_RUNTIME_DIR", (mTemp / "missing").c_str(), 1);  // falls back to the temp folder
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath(program)).parent_path(),
            std::filesystem::temp_directory_path());
  // A link planted under the lock's name is not followed.
  setenv("XDG_RUNTIME_DIR", mTemp.Path().c_str(), 1);
  std::filesystem::create_symlink(mTemp / "target", InstanceLock::LockFilePath(program));
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kFailed);
  EXPECT_FALSE(std::filesystem::exists(mTemp / "target"));
}

}  // namespace
