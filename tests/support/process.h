#pragma once
// Child processes for tests about processes: started without a shell from an
// argument list, waited for with an optional time limit.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// args[0] is the program's path. The child's standard output goes to
// stdoutFd and its error output to stderrFd when they are given. -1 when the
// process could not be started.
inline pid_t SpawnProcess(const std::vector<std::string>& args, int stdoutFd = -1, int stderrFd = -1) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

constexpr int kProcessTimedOut = -100;
constexpr int kProcessKilled = -101;

// The exit code (as a signed byte). A process still running after the time
// limit is killed and gives kProcessTimedOut; one ended by a signal gives
// kProcessKilled. A negative limit waits for as long as it takes.
inline int WaitExit(pid_t pid, int seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, seconds < 0 ? 0 : WNOHANG);
    if (done == pid) return WIFEXITED(status) ? static_cast<int8_t>(WEXITSTATUS(status)) : kProcessKilled;
    if (done < 0) return kProcessKilled;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return kProcessTimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Child processes that make windows unload the graphics driver when they end,
// which leaves its allocations unattributable to the sanitizer's leak check.
// Tests that start such children turn the check off for them; it stays on in
// the test process itself, whose options are already read.
inline bool DisableLeakCheckInChildren() { return setenv("ASAN_OPTIONS", "detect_leaks=0", 1) == 0; }
