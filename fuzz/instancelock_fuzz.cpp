// The single-instance lock over what may lie under its name: the input's
// first byte says where the runtime folder is (none, the user's own, one all
// may write in, a missing one) and whether the data folder is private, the
// second what is planted under the lock's name (nothing, the user's own file,
// another user's file writable by all, a FIFO, a link to a file, a folder),
// the third whether someone holds a lock on it; the rest is the planted
// file's bytes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "support/fuzzfolder.h"
#include "system/os/instancelock.h"

namespace {

namespace fs = std::filesystem;

enum Planted { kNothing, kOwnFile, kTheirFile, kFifo, kLink, kFolder, kKinds };

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const fs::path root = FuzzFolder::Path() / "lock";
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root / "run");
  fs::create_directories(root / "data");
  fs::create_directories(root / "shared");
  fs::permissions(root / "run", fs::perms::owner_all);
  fs::permissions(root / "shared", fs::perms::all | fs::perms::sticky_bit);
  const bool privateData = (data[0] & 4) == 0;
  if (!privateData) fs::permissions(root / "data", fs::perms::all);
  switch (data[0] & 3) {
    case 0: unsetenv("XDG_RUNTIME_DIR"); break;
    case 1: setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1); break;
    case 2: setenv("XDG_RUNTIME_DIR", (root / "shared").c_str(), 1); break;
    default: setenv("XDG_RUNTIME_DIR", (root / "missing").c_str(), 1); break;
  }
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  const bool privateRuntime = (data[0] & 3) == 1;
  const std::string program = (root / "game").string();
  const std::string path = sys::os::InstanceLock::LockFilePath(program);

  // Where no one else may write, or nowhere.
  const fs::path folder = fs::path(path).parent_path();
  if (privateRuntime ? folder != root / "run" : privateData ? folder != root / "data" : !path.empty()) std::abort();

  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  int planted = static_cast<int>(data[1] % kKinds);
  if (planted == kTheirFile && geteuid() != 0) planted = kOwnFile;  // only root can give a file away
  int holder = -1;
  if (!path.empty()) {
    switch (planted) {
      case kOwnFile:
      case kTheirFile:
        FuzzFolder::Write(path, bytes);
        if (planted == kTheirFile && (chown(path.c_str(), 65534, 65534) != 0 || chmod(path.c_str(), 0666) != 0))
          std::abort();
        break;
      case kFifo:
        if (mkfifo(path.c_str(), 0666) != 0) std::abort();
        break;
      case kLink:
        FuzzFolder::Write(root / "target", bytes);
        fs::create_symlink(root / "target", path);
        break;
      case kFolder: fs::create_directory(path); break;
      default: break;
    }
    if ((data[2] & 1) && (planted == kOwnFile || planted == kTheirFile)) {
      holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (holder < 0 || flock(holder, LOCK_EX | LOCK_NB) != 0) std::abort();
    }
  }

  sys::os::InstanceLock lock;
  const sys::os::InstanceLock::Result result = lock.Acquire(program);
  // Another copy is told of only by a lock held in the user's own file.
  const bool ownHeld = holder >= 0 && planted == kOwnFile;
  if ((result == sys::os::InstanceLock::Result::kAlreadyRunning) != ownHeld) std::abort();
  if (result == sys::os::InstanceLock::Result::kAcquired && (path.empty() || planted > kOwnFile)) std::abort();
  // Nothing planted is written.
  if (!path.empty() && (planted == kOwnFile || planted == kTheirFile) && ReadAll(path) != bytes) std::abort();
  if (!path.empty() && planted == kLink && ReadAll(root / "target") != bytes) std::abort();
  lock.Release();
  if (holder >= 0) close(holder);
  return 0;
}
