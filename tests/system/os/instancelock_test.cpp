// The single-instance lock, checked against real second processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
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

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (mOld)
      setenv(mName, mOld->c_str(), 1);
    else
      unsetenv(mName);
  }

 private:
  const char* mName;
  std::optional<std::string> mOld;
};

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(mTemp / "run");
    std::filesystem::permissions(mTemp / "run", std::filesystem::perms::owner_all);
    program = mTemp / "game";
  }

  TempDir mTemp;
  ScopedEnv mRuntime{"XDG_RUNTIME_DIR", (mTemp / "run").c_str()};
  ScopedEnv mData{"XDG_DATA_HOME", (mTemp / "data").c_str()};
  std::string program;
};

TEST_F(InstanceLockTest, SecondProcessIsToldAFirstOneRuns) {
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(program), InstanceLock::Result::kAcquired);
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath(program)).parent_path(), mTemp / "run");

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

// The lock lies where no one else can write: the runtime folder, else the
// user's own data folder; never the shared temporary folder, where anyone
// could make the file under its well-known name first.
TEST_F(InstanceLockTest, TheLockLiesInAFolderOnlyTheUserCanWrite) {
  const std::filesystem::path data = mTemp / "data";
  struct Case {
    std::optional<std::string> runtime;  // none: unset
    std::filesystem::path folder;
  } cases[] = {
      {std::nullopt, data},
      {"", data},
      {"relative/run", data},
      {mTemp / "missing", data},
      {mTemp / "shared", data},  // writable by all, as /tmp is
  };
  std::filesystem::create_directories(mTemp / "shared");
  std::filesystem::permissions(mTemp / "shared", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  for (const Case& c : cases) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime ? c.runtime->c_str() : nullptr);
    const std::filesystem::path path = InstanceLock::LockFilePath(program);
    EXPECT_EQ(path.parent_path(), c.folder) << c.runtime.value_or("unset");
    EXPECT_NE(InstanceLock::LockFilePath(program), InstanceLock::LockFilePath(program + "2"));
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kAcquired);
    EXPECT_EQ(SecondCopy(program), kAlreadyRunning);
  }

  // A data folder others may write in holds no lock either: none is taken.
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv shared("XDG_DATA_HOME", (mTemp / "shared").c_str());
  EXPECT_EQ(InstanceLock::LockFilePath(program), "");
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kFailed);
}

TEST_F(InstanceLockTest, ALinkPlantedUnderTheLocksNameIsNotFollowed) {
  std::filesystem::create_symlink(mTemp / "target", InstanceLock::LockFilePath(program));
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(program), InstanceLock::Result::kFailed);
  EXPECT_FALSE(std::filesystem::exists(mTemp / "target"));
}

// A lock file of another user's, writable by all and locked, neither stops
// the game nor is written: only a file the user owns is trusted. (Only root
// can give a file away to make one here.)
TEST_F(InstanceLockTest, AnotherUsersLockFileNeitherStopsTheGameNorIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user's";
  const std::string path = InstanceLock::LockFilePath(program);
  int theirs = open(path.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(theirs, 0);
  ASSERT_EQ(fchown(theirs, 65534, 65534), 0);
  ASSERT_EQ(fchmod(theirs, 0666), 0);
  ASSERT_EQ(flock(theirs, LOCK_EX | LOCK_NB), 0);
  struct stat before{};
  ASSERT_EQ(fstat(theirs, &before), 0);

  InstanceLock lock;
  EXPECT_NE(lock.Acquire(program), InstanceLock::Result::kAlreadyRunning);
  EXPECT_NE(SecondCopy(program), kAlreadyRunning);
  struct stat after{};
  ASSERT_EQ(fstat(theirs, &after), 0);
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  close(theirs);
}

}  // namespace
