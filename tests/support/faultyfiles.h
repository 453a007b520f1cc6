#pragma once
// A file layer under SQLite that fails as a full disk or a write-protected
// folder does, for tests that run as root, whom file modes do not stop. While
// one exists it is SQLite's default layer, so every database opened (the
// preferences among them) goes through it; its faults can be switched on and
// off at any time, also under a database already open. It counts the syncs
// SQLite asks of the disk. Link SQLite.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>

class FaultyFiles {
 public:
  enum class Fault {
    kNone,
    // Nothing that needs more room is written: a file cannot grow, pages
    // already in it can be written over.
    kDiskFull,
    // The folder takes no new file and a database opens for reading only.
    kReadOnly,
  };

  FaultyFiles() {
    sReal = sqlite3_vfs_find(nullptr);
    sVfs = *sReal;
    sVfs.iVersion = sReal->iVersion;
    sVfs.zName = "faultyfiles";
    sVfs.szOsFile = static_cast<int>(sizeof(Wrapped)) + sReal->szOsFile;
    sVfs.pNext = nullptr;
    sVfs.xOpen = Open;
    sSyncs = 0;
    sqlite3_vfs_register(&sVfs, 1);
  }
  ~FaultyFiles() {
    sqlite3_vfs_unregister(&sVfs);
    sqlite3_vfs_register(sReal, 1);
    sFault = Fault::kNone;
  }
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  void Set(Fault fault) { sFault = fault; }
  // Syncs asked for since this layer was made.
  int Syncs() const { return sSyncs.load(); }

 private:
  struct Wrapped {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<Wrapped*>(file)->real; }
  static const sqlite3_io_methods* Of(sqlite3_file* file) { return Real(file)->pMethods; }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<Wrapped*>(file);
    wrapped->base.pMethods = nullptr;
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    const bool inFolder = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL);
    if (sFault == Fault::kReadOnly && name && inFolder && (flags & SQLITE_OPEN_READWRITE)) {
      if (!(flags & SQLITE_OPEN_MAIN_DB) || access(name, F_OK) != 0) return SQLITE_CANTOPEN;
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int code = sReal->xOpen(sReal, name, wrapped->real, flags, outFlags);
    if (wrapped->real->pMethods) wrapped->base.pMethods = Methods();
    return code;
  }
  // Each call goes to the real file's own methods.
  static const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = [] {
      sqlite3_io_methods m{};
      m.iVersion = 3;
      m.xClose = Close;
      m.xRead = [](sqlite3_file* f, void* data, int n, sqlite3_int64 at) { return Of(f)->xRead(Real(f), data, n, at); };
      m.xWrite = Write;
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Of(f)->xTruncate(Real(f), size); };
      m.xSync = [](sqlite3_file* f, int how) {
        sSyncs.fetch_add(1);
        return Of(f)->xSync(Real(f), how);
      };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Of(f)->xFileSize(Real(f), size); };
      m.xLock = [](sqlite3_file* f, int level) { return Of(f)->xLock(Real(f), level); };
      m.xUnlock = [](sqlite3_file* f, int level) { return Of(f)->xUnlock(Real(f), level); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Of(f)->xCheckReservedLock(Real(f), out); };
      m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Of(f)->xFileControl(Real(f), op, arg); };
      m.xSectorSize = [](sqlite3_file* f) { return Of(f)->xSectorSize(Real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return Of(f)->xDeviceCharacteristics(Real(f)); };
      m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Of(f)->iVersion >= 2 ? Of(f)->xShmMap(Real(f), page, size, extend, out) : SQLITE_IOERR;
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int how) {
        return Of(f)->iVersion >= 2 ? Of(f)->xShmLock(Real(f), offset, n, how) : SQLITE_IOERR;
      };
      m.xShmBarrier = [](sqlite3_file* f) {
        if (Of(f)->iVersion >= 2) Of(f)->xShmBarrier(Real(f));
      };
      m.xShmUnmap = [](sqlite3_file* f, int remove) {
        return Of(f)->iVersion >= 2 ? Of(f)->xShmUnmap(Real(f), remove) : SQLITE_OK;
      };
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        if (Of(f)->iVersion >= 3) return Of(f)->xFetch(Real(f), at, n, out);
        *out = nullptr;
        return SQLITE_OK;
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return Of(f)->iVersion >= 3 ? Of(f)->xUnfetch(Real(f), at, p) : SQLITE_OK;
      };
      return m;
    }();
    return &methods;
  }
  static int Close(sqlite3_file* file) { return Of(file)->xClose(Real(file)); }
  static int Write(sqlite3_file* file, const void* data, int n, sqlite3_int64 at) {
    if (sFault == Fault::kDiskFull) {
      sqlite3_int64 size = 0;
      if (Of(file)->xFileSize(Real(file), &size) != SQLITE_OK || at + n > size) return SQLITE_FULL;
    }
    return Of(file)->xWrite(Real(file), data, n, at);
  }

  static inline sqlite3_vfs* sReal = nullptr;
  static inline sqlite3_vfs sVfs{};
  static inline std::atomic<Fault> sFault{Fault::kNone};
  static inline std::atomic<int> sSyncs{0};
};
