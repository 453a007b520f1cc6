#include "core/prefs/prefsconnection.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "core/prefs/prefsfiles.h"

namespace {

// Byte 18 of a database's header is the format version a writer needs;
// above 2 it is one this SQLite reads but does not write.
bool IsOfALaterWriteFormat(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[20] = {};
  return file.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2;
}

// A stored value is at most a few megabytes; a longer string or blob in the
// file is refused by SQLite itself.
constexpr int kLengthLimit = 32 << 20;
constexpr int kBusyMilliseconds = 2000;

const char* const kSchema =
    "CREATE TABLE metaglobals(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
    "CREATE TABLE install(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
    "CREATE TABLE globals(install INTEGER NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
    " PRIMARY KEY(install, key));"
    "CREATE TABLE users(id INTEGER PRIMARY KEY, install INTEGER NOT NULL);"
    "CREATE INDEX users_by_install ON users(install, id);"
    "CREATE TABLE uservalues(user INTEGER NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
    " PRIMARY KEY(user, key));";

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(mStatement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &mStatement, nullptr) == SQLITE_OK;
  }
  // Starts a use; the statement is reset again when the use ends.
  Statement& Begin() {
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
    return *this;
  }
  void End() { sqlite3_reset(mStatement); }
  Statement& Int(int index, int64_t value) {
    sqlite3_bind_int64(mStatement, index, value);
    return *this;
  }
  Statement& Text(int index, std::string_view text) {
    sqlite3_bind_text64(mStatement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
  }
  Statement& Blob(int index, std::string_view bytes) {
    if (bytes.empty())
      sqlite3_bind_zeroblob(mStatement, index, 0);
    else
      sqlite3_bind_blob64(mStatement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return sqlite3_step(mStatement); }
  int64_t ColumnInt(int column) { return sqlite3_column_int64(mStatement, column); }
  std::string ColumnBytes(int column) {
    const void* data = sqlite3_column_blob(mStatement, column);
    int size = sqlite3_column_bytes(mStatement, column);
    return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
  }

 private:
  sqlite3_stmt* mStatement = nullptr;
};

// Ends a statement's use on every path out of a scope.
class Use {
 public:
  explicit Use(Statement& statement) : mStatement(statement.Begin()) {}
  ~Use() { mStatement.End(); }
  Statement* operator->() { return &mStatement; }

 private:
  Statement& mStatement;
};

// What says the file is not a sound preferences file, which is set aside. A
// text or blob past the length limit is one too: we never store one, so a
// file that claims one is damaged, and left in place it could never be
// opened nor written.
bool IsDamage(int code) {
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT || code == SQLITE_ERROR ||
         code == SQLITE_TOOBIG;
}

// One row of sqlite_master; the root page is left out, it says where, not what.
struct LayoutRow {
  std::string type, name, table, sql;
  bool hasSql;
  bool operator==(const LayoutRow&) const = default;
};

// The file's objects in name order. false, with SQLite's code, when they
// cannot be read.
bool ReadLayout(sqlite3* db, std::vector<LayoutRow>& rows, int& code) {
  sqlite3_stmt* query = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", -1, &query,
                            nullptr);
  auto text = [&](int column) {
    const unsigned char* value = sqlite3_column_text(query, column);
    const int size = sqlite3_column_bytes(query, column);
    return value ? std::string(reinterpret_cast<const char*>(value), static_cast<size_t>(size)) : std::string();
  };
  if (code == SQLITE_OK) {
    while ((code = sqlite3_step(query)) == SQLITE_ROW)
      rows.push_back({text(0), text(1), text(2), text(3), sqlite3_column_type(query, 3) != SQLITE_NULL});
  }
  sqlite3_finalize(query);
  return code == SQLITE_DONE;
}

// What the tables above leave in sqlite_master, their own indexes included.
const std::vector<LayoutRow>& OurLayout() {
  static const std::vector<LayoutRow> layout = [] {
    std::vector<LayoutRow> rows;
    sqlite3* db = nullptr;
    int code;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !ReadLayout(db, rows, code))
      rows.clear();
    sqlite3_close(db);
    return rows;
  }();
  return layout;
}

}  // namespace

struct TPrefsConnection::Statements {
  Statement metaGet, metaPut, installFind, installAdd, userList, userAdd, userDelete, userValuesDelete, globalGet,
      globalPut, userGet, userPut;

  bool Prepare(sqlite3* db) {
    return metaGet.Prepare(db, "SELECT value FROM metaglobals WHERE key = ?1") &&
           metaPut.Prepare(db, "INSERT OR REPLACE INTO metaglobals(key, value) VALUES(?1, ?2)") &&
           installFind.Prepare(db, "SELECT id FROM install WHERE key = ?1") &&
           installAdd.Prepare(db, "INSERT INTO install(key) VALUES(?1)") &&
           userList.Prepare(db, "SELECT id FROM users WHERE install = ?1 ORDER BY id") &&
           userAdd.Prepare(db, "INSERT INTO users(install) VALUES(?1)") &&
           userDelete.Prepare(db, "DELETE FROM users WHERE id = ?1") &&
           userValuesDelete.Prepare(db, "DELETE FROM uservalues WHERE user = ?1") &&
           globalGet.Prepare(db, "SELECT value FROM globals WHERE install = ?1 AND key = ?2") &&
           globalPut.Prepare(db, "INSERT OR REPLACE INTO globals(install, key, value) VALUES(?1, ?2, ?3)") &&
           userGet.Prepare(db, "SELECT value FROM uservalues WHERE user = ?1 AND key = ?2") &&
           userPut.Prepare(db, "INSERT OR REPLACE INTO uservalues(user, key, value) VALUES(?1, ?2, ?3)");
  }
};

TPrefsConnection::TPrefsConnection() = default;

TPrefsConnection::~TPrefsConnection() { Close(); }

TPrefsConnection::TPrefsConnection(TPrefsConnection&& other) noexcept
    : mDb(std::exchange(other.mDb, nullptr)),
      mStatements(std::move(other.mStatements)),
      mOpenProblem(other.mOpenProblem),
      mOpenDetail(std::move(other.mOpenDetail)) {}

TPrefsConnection& TPrefsConnection::operator=(TPrefsConnection&& other) noexcept {
  if (this != &other) {
    Close();
    mDb = std::exchange(other.mDb, nullptr);
    mStatements = std::move(other.mStatements);
    mOpenProblem = other.mOpenProblem;
    mOpenDetail = std::move(other.mOpenDetail);
  }
  return *this;
}

TPrefsConnection::OpenResult TPrefsConnection::Open(std::string requested, std::string& path, bool quiet,
                                                    bool syncStart) {
  Close();
  const std::filesystem::path file(requested);
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (!std::filesystem::is_directory(parent, error)) {
    mOpenProblem = TSaveProblem::kFolderCannotBeMade;
    mOpenDetail = "the folder " + parent.string() + " cannot be made";
    if (!quiet) WriteLog("ERROR: preferences database, the folder %s cannot be made", parent.string());
    return OpenResult::Failed;
  }
  // The folders above the file are the player's own, links or not; the file
  // is opened without following a link of its own, which SQLite can only
  // tell for a path with no link in it at all.
  const std::filesystem::path folder = std::filesystem::canonical(parent, error);
  path = (error ? file : folder / file.filename()).lexically_normal().string();
  auto ready = [&] { return SetAsideLinkedPrefsFile(path) && SetAsideUnsafeJournals(path); };
  mOpenProblem = TSaveProblem::kRefused;
  mOpenDetail = "it cannot be opened safely";
  OpenResult result = ready() ? TryOpen(path, quiet, syncStart) : OpenResult::Failed;
  if (result == OpenResult::Damaged) {
    Close();
    const std::string aside = PrefsAsideName(path);
    if (!aside.empty() && MovePrefsFileAside(path, aside)) {
      WriteLog("ERROR: the preferences file %s is damaged or not a preferences file; it is kept as %s and a "
               "new one is started",
               path, aside);
      mOpenProblem = TSaveProblem::kRefused;
      result = ready() ? TryOpen(path, quiet, syncStart) : OpenResult::Failed;
    } else {
      WriteLog("ERROR: the preferences file %s is damaged and cannot be set aside", path);
    }
  }
  if (result != OpenResult::Ok && result != OpenResult::Started) Close();
  return result;
}

TPrefsConnection::OpenResult TPrefsConnection::TryOpen(const std::string& path, bool quiet, bool syncStart) {
  // A link put in its place since the folder was looked at is refused too.
  int code = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
  if (code != SQLITE_OK) {
    mOpenProblem = ProblemOfLastError();
    LogError("opening the file", quiet);
    return OpenResult::Failed;
  }
  // The file is outside input: nothing in it may run code or rewrite our
  // statements' effects.
  sqlite3_db_config(mDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(mDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(mDb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(mDb, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(mDb, SQLITE_LIMIT_LENGTH, kLengthLimit);
  sqlite3_busy_timeout(mDb, kBusyMilliseconds);

  // The layout is compared before anything reads the rows: constraints,
  // generated columns or indexes of a file's own would run on every check and
  // every write.
  std::vector<LayoutRow> layout;
  if (!ReadLayout(mDb, layout, code)) {
    mOpenProblem = ProblemOfLastError();
    LogError("reading the layout", quiet);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  if (OurLayout().empty()) {
    if (!quiet) WriteLog("ERROR: preferences database, the layout to compare with cannot be made");
    return OpenResult::Failed;
  }
  if (!layout.empty() && layout != OurLayout()) {
    WriteLog("ERROR: preferences database, the file holds other tables or objects than ours");
    return OpenResult::Damaged;
  }

  sqlite3_stmt* check = nullptr;
  code = sqlite3_prepare_v2(mDb, "PRAGMA integrity_check(1)", -1, &check, nullptr);
  bool healthy = false;
  if (code == SQLITE_OK) {
    code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      healthy = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(check);
  if (code != SQLITE_OK && code != SQLITE_DONE) {
    mOpenProblem = ProblemOfLastError();
    LogError("checking the file", quiet);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  if (!healthy) return OpenResult::Damaged;
  // A file of a later format opens for reading only: every write would fail
  // and nothing would ever be saved, so it is set aside. One the system
  // write-protects is read; changes are kept until it can be written.
  if (sqlite3_db_readonly(mDb, "main") == 1) {
    if (IsOfALaterWriteFormat(path)) {
      WriteLog("ERROR: preferences database, the file is of a later format and can only be read");
      return OpenResult::Damaged;
    }
    if (!quiet)
      WriteLog("ERROR: preferences database, the file is write-protected; changes are kept until it can be written");
  }

  // A new file gets every table at once.
  if (layout.empty()) {
    if (!syncStart) sqlite3_exec(mDb, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    std::string script = "BEGIN;";
    script.append(kSchema).append("COMMIT;");
    const bool made = sqlite3_exec(mDb, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    code = sqlite3_errcode(mDb);
    // Every commit after waits for the disk, and its sync takes these pages with it.
    if (!syncStart) sqlite3_exec(mDb, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (!made) {
      mOpenProblem = ProblemOfLastError();
      LogError("making the tables", quiet);
      if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
      return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
  }
  mStatements = std::make_unique<Statements>();
  if (!mStatements->Prepare(mDb)) {
    LogError("preparing the statements", quiet);
    return OpenResult::Damaged;
  }
  return layout.empty() ? OpenResult::Started : OpenResult::Ok;
}

void TPrefsConnection::Close() {
  mStatements.reset();
  if (mDb) sqlite3_close(mDb);
  mDb = nullptr;
}

bool TPrefsConnection::IsWritable() const { return mStatements && sqlite3_db_readonly(mDb, "main") == 0; }

bool TPrefsConnection::GetMeta(std::string_view key, std::string& value) {
  if (!mStatements) return false;
  Use query(mStatements->metaGet);
  query->Text(1, key);
  int code = query->Step();
  if (code == SQLITE_ROW) {
    value = query->ColumnBytes(0);
    return true;
  }
  if (code != SQLITE_DONE) LogError("reading a bookkeeping value");
  return false;
}

bool TPrefsConnection::Read(Owner owner, int64_t row, std::string_view key, std::string& value) {
  if (!mStatements) return false;
  Use query(owner == Owner::kInstall ? mStatements->globalGet : mStatements->userGet);
  query->Int(1, row).Text(2, key);
  int code = query->Step();
  if (code == SQLITE_ROW) {
    value = query->ColumnBytes(0);
    return true;
  }
  if (code != SQLITE_DONE) LogError("reading a value");
  return false;
}

bool TPrefsConnection::FindInstall(std::string_view key, int64_t& install, std::vector<int64_t>& users) {
  install = -1;
  users.clear();
  if (!mStatements) return false;
  {
    Use find(mStatements->installFind);
    find->Text(1, key);
    const int code = find->Step();
    if (code == SQLITE_ROW) install = find->ColumnInt(0);
    else if (code != SQLITE_DONE) return false;
  }
  if (install < 0) return true;
  Use list(mStatements->userList);
  list->Int(1, install);
  int code;
  while ((code = list->Step()) == SQLITE_ROW) users.push_back(list->ColumnInt(0));
  return code == SQLITE_DONE;
}

bool TPrefsConnection::Begin() { return sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }

bool TPrefsConnection::Finish() { return sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }

void TPrefsConnection::Abandon() {
  if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TPrefsConnection::AddInstall(std::string_view key, int64_t& install) {
  Use add(mStatements->installAdd);
  add->Text(1, key);
  if (add->Step() != SQLITE_DONE) return false;
  install = sqlite3_last_insert_rowid(mDb);
  return true;
}

bool TPrefsConnection::DeleteUser(int64_t user) {
  Use values(mStatements->userValuesDelete);
  values->Int(1, user);
  if (values->Step() != SQLITE_DONE) return false;
  Use row(mStatements->userDelete);
  row->Int(1, user);
  return row->Step() == SQLITE_DONE;
}

bool TPrefsConnection::PutMeta(std::string_view key, std::string_view value) {
  Use put(mStatements->metaPut);
  put->Text(1, key).Blob(2, value);
  return put->Step() == SQLITE_DONE;
}

bool TPrefsConnection::PutValue(Owner owner, int64_t row, std::string_view key, std::string_view value) {
  Use put(owner == Owner::kInstall ? mStatements->globalPut : mStatements->userPut);
  put->Int(1, row).Text(2, key).Blob(3, value);
  return put->Step() == SQLITE_DONE;
}

bool TPrefsConnection::AddUser(int64_t install, int64_t& user) {
  Use add(mStatements->userAdd);
  add->Int(1, install);
  if (add->Step() != SQLITE_DONE) return false;
  user = sqlite3_last_insert_rowid(mDb);
  return true;
}

TSaveProblem TPrefsConnection::ProblemOfLastError() const {
  if (!mDb) return TSaveProblem::kRefused;
  const int system = sqlite3_system_errno(mDb);
  switch (sqlite3_errcode(mDb)) {
    case SQLITE_FULL:
      return TSaveProblem::kDiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return TSaveProblem::kCannotBeWritten;
    case SQLITE_IOERR:
      if (system == ENOSPC || system == EDQUOT) return TSaveProblem::kDiskFull;
      if (system == EACCES || system == EPERM || system == EROFS) return TSaveProblem::kCannotBeWritten;
      return TSaveProblem::kRefused;
    default:
      return TSaveProblem::kRefused;
  }
}

std::string TPrefsConnection::LastError() const { return mDb ? sqlite3_errmsg(mDb) : "out of memory"; }

void TPrefsConnection::LogError(const char* doing, bool quiet) {
  if (mDb) mOpenDetail = sqlite3_errmsg(mDb);
  if (quiet) return;
  WriteLog("ERROR: preferences database, %s: %s", doing, mDb ? sqlite3_errmsg(mDb) : "out of memory");
}
