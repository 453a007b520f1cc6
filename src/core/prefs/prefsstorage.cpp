#include "core/prefs/prefsstorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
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

struct TPrefsStorage::Statements {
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

  // The installation's row (-1 when there is none) and its users in id
  // order; false when they cannot be read.
  bool FindInstall(std::string_view key, int64_t& install, std::vector<int64_t>& users) {
    install = -1;
    users.clear();
    {
      Use find(installFind);
      find->Text(1, key);
      const int code = find->Step();
      if (code == SQLITE_ROW) install = find->ColumnInt(0);
      else if (code != SQLITE_DONE) return false;
    }
    if (install < 0) return true;
    Use list(userList);
    list->Int(1, install);
    int code;
    while ((code = list->Step()) == SQLITE_ROW) users.push_back(list->ColumnInt(0));
    return code == SQLITE_DONE;
  }
};

const char* DescribeSaveProblem(TSaveProblem problem) {
  switch (problem) {
    case TSaveProblem::kNone: return "nothing is wrong";
    case TSaveProblem::kFolderCannotBeMade: return "the folder cannot be made";
    case TSaveProblem::kCannotBeWritten: return "the folder or the file cannot be written";
    case TSaveProblem::kDiskFull: return "the disk is full";
    case TSaveProblem::kRefused: return "the database refused the change";
  }
  return "the database refused the change";
}

TPrefsStorage::TPrefsStorage(bool save) : mSave(save) {}

TPrefsStorage::~TPrefsStorage() {
  if (mSave && mChanged && !Commit())
    WriteLog("ERROR: preferences cannot be saved in %s: %s; the changes since the last save are lost", mPath,
             DescribeSaveProblem(mProblem));
  Close();
}

void TPrefsStorage::Open(const std::string& requested) {
  Close();
  mPath = requested.empty() ? requested : std::filesystem::path(requested).lexically_normal().string();
  mSelected = false;
  mInstall = -1;
  mUsers.clear();
  mRemovedUsers.clear();
  mMetaChanged.clear();
  mGlobalsChanged.clear();
  mChanged = false;
  mProblem = TSaveProblem::kNone;
  // What cannot be opened now is kept in memory; the first commit says why.
  if (!requested.empty()) OpenFile(requested);
}

TPrefsStorage::OpenResult TPrefsStorage::OpenFile(const std::string& requested) {
  const std::filesystem::path file(requested);
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (!std::filesystem::is_directory(parent, error)) {
    mOpenProblem = TSaveProblem::kFolderCannotBeMade;
    mOpenDetail = "the folder " + parent.string() + " cannot be made";
    if (!mQuiet) WriteLog("ERROR: preferences database, the folder %s cannot be made", parent.string());
    return OpenResult::Failed;
  }
  // The folders above the file are the player's own, links or not; the file
  // is opened without following a link of its own, which SQLite can only
  // tell for a path with no link in it at all.
  const std::filesystem::path folder = std::filesystem::canonical(parent, error);
  mPath = (error ? file : folder / file.filename()).lexically_normal().string();
  auto ready = [&] { return SetAsideLinkedPrefsFile(mPath) && SetAsideUnsafeJournals(mPath); };
  mOpenProblem = TSaveProblem::kRefused;
  mOpenDetail = "it cannot be opened safely";
  OpenResult result = ready() ? TryOpen(mPath) : OpenResult::Failed;
  if (result == OpenResult::Damaged) {
    Close();
    const std::string aside = PrefsAsideName(mPath);
    if (!aside.empty() && MovePrefsFileAside(mPath, aside)) {
      WriteLog("ERROR: the preferences file %s is damaged or not a preferences file; it is kept as %s and a "
               "new one is started",
               mPath, aside);
      mOpenProblem = TSaveProblem::kRefused;
      result = ready() ? TryOpen(mPath) : OpenResult::Failed;
    } else {
      WriteLog("ERROR: the preferences file %s is damaged and cannot be set aside", mPath);
    }
  }
  if (result != OpenResult::Ok && result != OpenResult::Started) Close();
  return result;
}

TPrefsStorage::OpenResult TPrefsStorage::TryOpen(const std::string& path) {
  // A link put in its place since the folder was looked at is refused too.
  int code = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
  if (code != SQLITE_OK) {
    mOpenProblem = ProblemOfLastError();
    LogError("opening the file");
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
    LogError("reading the layout");
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  if (OurLayout().empty()) {
    if (!mQuiet) WriteLog("ERROR: preferences database, the layout to compare with cannot be made");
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
    LogError("checking the file");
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
    if (!mQuiet)
      WriteLog("ERROR: preferences database, the file is write-protected; changes are kept until it can be written");
  }

  // A new file gets every table at once.
  if (layout.empty() &&
      sqlite3_exec(mDb, (std::string("BEGIN;") + kSchema + "COMMIT;").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    code = sqlite3_errcode(mDb);
    mOpenProblem = ProblemOfLastError();
    LogError("making the tables");
    if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  mStatements = new Statements;
  if (!mStatements->Prepare(mDb)) {
    LogError("preparing the statements");
    return OpenResult::Damaged;
  }
  return layout.empty() ? OpenResult::Started : OpenResult::Ok;
}

void TPrefsStorage::Close() {
  delete mStatements;
  mStatements = nullptr;
  if (mDb) sqlite3_close(mDb);
  mDb = nullptr;
}

bool TPrefsStorage::OpenForWriting() {
  if (mStatements && sqlite3_db_readonly(mDb, "main") == 0) return true;
  if (mPath.empty()) {
    SetProblem(TSaveProblem::kFolderCannotBeMade, "there is no folder for it");
    return false;
  }
  // The file open now, if any, stays for reading until another can write.
  sqlite3* const readDb = mDb;
  Statements* const readStatements = mStatements;
  mDb = nullptr;
  mStatements = nullptr;
  mQuiet = true;
  const OpenResult result = OpenFile(mPath);
  mQuiet = false;
  TSaveProblem problem = mOpenProblem;
  std::string detail = mOpenDetail;
  int64_t install = mInstall;
  if (result == OpenResult::Ok || result == OpenResult::Started) {
    if (sqlite3_db_readonly(mDb, "main") == 1) {
      problem = TSaveProblem::kCannotBeWritten;
      detail = "it opens for reading only";
    } else if (result == OpenResult::Started) {
      // Started here (the file read was set aside, or is gone): nobody's
      // players are in it, and memory holds the only copy of ours.
      problem = TSaveProblem::kNone;
    } else if (!MatchesWhatWasRead(install)) {
      problem = TSaveProblem::kRefused;
      detail = "another program changed its players since they were read";
    } else {
      problem = TSaveProblem::kNone;
    }
  }
  if (problem != TSaveProblem::kNone) {
    Close();
    mDb = readDb;
    mStatements = readStatements;
    SetProblem(problem, detail);
    return false;
  }
  delete readStatements;
  if (readDb) sqlite3_close(readDb);
  if (result == OpenResult::Started)
    ForgetRowsInFile();
  else
    mInstall = install;
  return true;
}

void TPrefsStorage::ForgetRowsInFile() {
  mInstall = -1;
  for (UserRow& row : mUsers) row.id = -1;
  mRemovedUsers.clear();
}

bool TPrefsStorage::MatchesWhatWasRead(int64_t& install) {
  std::vector<int64_t> inFile, known;
  int64_t found = -1;
  if (!mStatements->FindInstall(mInstallKey, found, inFile)) return false;
  for (const UserRow& row : mUsers)
    if (row.id >= 0) known.push_back(row.id);
  known.insert(known.end(), mRemovedUsers.begin(), mRemovedUsers.end());
  std::sort(known.begin(), known.end());
  if (mInstall >= 0) return found == mInstall && inFile == known;
  // Nothing was read from a file: one that has no players of this
  // installation yet takes what was kept.
  if (!known.empty() || !inFile.empty()) return false;
  install = found;
  return true;
}

bool TPrefsStorage::WriteChanges(int64_t& install, std::vector<int64_t>& ids) {
  install = mInstall;
  if (install < 0) {
    Use add(mStatements->installAdd);
    add->Text(1, mInstallKey);
    if (add->Step() != SQLITE_DONE) return false;
    install = sqlite3_last_insert_rowid(mDb);
  }
  for (const int64_t id : mRemovedUsers) {
    // The row and its values go together, in this one transaction.
    Use values(mStatements->userValuesDelete);
    values->Int(1, id);
    if (values->Step() != SQLITE_DONE) return false;
    Use user(mStatements->userDelete);
    user->Int(1, id);
    if (user->Step() != SQLITE_DONE) return false;
  }
  for (const auto& [key, value] : mMetaChanged) {
    Use put(mStatements->metaPut);
    put->Text(1, key).Blob(2, value);
    if (put->Step() != SQLITE_DONE) return false;
  }
  for (const auto& [key, value] : mGlobalsChanged) {
    Use put(mStatements->globalPut);
    put->Int(1, install).Text(2, key).Blob(3, value);
    if (put->Step() != SQLITE_DONE) return false;
  }
  ids.clear();
  for (const UserRow& row : mUsers) {
    int64_t id = row.id;
    if (id < 0) {
      // Added after every row there is: slots stay in id order.
      Use add(mStatements->userAdd);
      add->Int(1, install);
      if (add->Step() != SQLITE_DONE) return false;
      id = sqlite3_last_insert_rowid(mDb);
    }
    ids.push_back(id);
    for (const auto& [key, value] : row.changed) {
      Use put(mStatements->userPut);
      put->Int(1, id).Text(2, key).Blob(3, value);
      if (put->Step() != SQLITE_DONE) return false;
    }
  }
  return true;
}

void TPrefsStorage::SetProblem(TSaveProblem problem, const std::string& detail) {
  // Said once: every commit after the first failure fails alike.
  if (problem != mProblem)
    WriteLog("ERROR: preferences cannot be saved in %s: %s (%s); they are kept and saved once that works again",
             mPath, DescribeSaveProblem(problem), detail);
  mProblem = problem;
}

void TPrefsStorage::LogError(const char* doing) {
  if (mDb) mOpenDetail = sqlite3_errmsg(mDb);
  if (mQuiet) return;
  WriteLog("ERROR: preferences database, %s: %s", doing, mDb ? sqlite3_errmsg(mDb) : "out of memory");
}

TSaveProblem TPrefsStorage::ProblemOfLastError() const {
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

bool TPrefsStorage::GetMeta(std::string_view key, std::string& value) {
  if (auto changed = mMetaChanged.find(key); changed != mMetaChanged.end()) {
    value = changed->second;
    return true;
  }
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

void TPrefsStorage::SetMeta(std::string_view key, std::string_view value) {
  if (std::string stored; GetMeta(key, stored) && stored == value) return;
  mMetaChanged.insert_or_assign(std::string(key), std::string(value));
  mChanged = true;
}

bool TPrefsStorage::SelectInstall(std::string_view key) {
  mInstallKey = key;
  mSelected = true;
  mInstall = -1;
  mUsers.clear();
  mRemovedUsers.clear();
  mGlobalsChanged.clear();
  std::vector<int64_t> users;
  if (mStatements && !mStatements->FindInstall(key, mInstall, users)) {
    LogError("finding the installation");
    mInstall = -1;
    users.clear();
  }
  for (const int64_t id : users) mUsers.push_back({id, {}});
  if (mInstall >= 0) return false;
  mChanged = true;
  return true;
}

bool TPrefsStorage::Read(int slot, std::string_view key, std::string& value) {
  if (!mSelected || slot < -1 || slot >= GetUserCount()) return false;
  const Values& changed = slot < 0 ? mGlobalsChanged : mUsers[static_cast<size_t>(slot)].changed;
  if (auto found = changed.find(key); found != changed.end()) {
    value = found->second;
    return true;
  }
  const int64_t owner = slot < 0 ? mInstall : mUsers[static_cast<size_t>(slot)].id;
  if (!mStatements || owner < 0) return false;
  Use query(slot < 0 ? mStatements->globalGet : mStatements->userGet);
  query->Int(1, owner).Text(2, key);
  int code = query->Step();
  if (code == SQLITE_ROW) {
    value = query->ColumnBytes(0);
    return true;
  }
  if (code != SQLITE_DONE) LogError("reading a value");
  return false;
}

bool TPrefsStorage::Write(int slot, std::string_view key, std::string_view value) {
  if (!mSelected || slot < -1) return false;
  while (slot >= GetUserCount()) {
    mUsers.emplace_back();
    mChanged = true;
  }
  // The same bytes again change nothing: with no change, a commit touches no
  // file (every start stores the current profile and the last key).
  if (std::string stored; Read(slot, key, stored) && stored == value) return true;
  Values& changed = slot < 0 ? mGlobalsChanged : mUsers[static_cast<size_t>(slot)].changed;
  changed.insert_or_assign(std::string(key), std::string(value));
  mChanged = true;
  return true;
}

bool TPrefsStorage::DeleteUser(int slot) {
  if (slot < 0 || slot >= GetUserCount()) return false;
  const int64_t id = mUsers[static_cast<size_t>(slot)].id;
  if (id >= 0) mRemovedUsers.push_back(id);
  mUsers.erase(mUsers.begin() + slot);
  mChanged = true;
  return true;
}

bool TPrefsStorage::Commit() {
  if (!mSave) return true;
  if (!mChanged) return true;
  if (!OpenForWriting()) return false;
  int64_t install = -1;
  std::vector<int64_t> ids;
  // Every change or none: a failure anywhere leaves the file as it was and
  // the changes in memory for the next commit.
  bool written = sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 WriteChanges(install, ids) && sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!written) {
    const TSaveProblem problem = ProblemOfLastError();
    const std::string detail = sqlite3_errmsg(mDb);
    if (!sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    SetProblem(problem, detail);
    return false;
  }
  mInstall = install;
  for (size_t i = 0; i < mUsers.size(); ++i) {
    mUsers[i].id = ids[i];
    mUsers[i].changed.clear();
  }
  mRemovedUsers.clear();
  mMetaChanged.clear();
  mGlobalsChanged.clear();
  mChanged = false;
  if (mProblem != TSaveProblem::kNone) WriteLog("Preferences are saved again in %s", mPath);
  mProblem = TSaveProblem::kNone;
  return true;
}
