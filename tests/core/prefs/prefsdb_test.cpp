// The preferences database on a real file below a temporary user-data folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"
#include "crashstate.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/process.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

// SetUp puts this key into the configuration. Tests also search the saved file and the log for it,
// so it must be a text that neither would hold by chance.
const char* const kKey = "velmorrowTEST";

// Replaces the whole content, and an empty string leaves a file of zero length. The stream creates
// no folders, so a test that writes below the user folder before a database has opened there
// creates that folder first.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on the file behind the database's back.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opening creates the file when it does not exist, which the "another layout" case below relies
  // on. A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Gives each test its own folder tree and a fresh global configuration. TPrefsDB takes only the
// save flag, so the place of its file, its key and its installation reach it through the settings
// and aliases set here.
class PrefsTest : public ::testing::Test {
 protected:
  // These settings are global to the process, so leftovers are cleared before new ones are set.
  // They must be in place before a test constructs its first TPrefsDB.
  void SetUp() override {
    ClearConfig();
    ClearAliases();
    SetDataFolders(TString(mDir / "user"), TString(mDir / "common"), TString(mDir / "desktop"));
    SetConfig("encryptionkey", kKey);
  }
  // Databases local to a test body are destroyed before this runs, so they still close with the
  // folders and the key set.
  void TearDown() override {
    ClearAliases();
    SetDataFolders(TString(), TString(), TString());
    ClearConfig();
  }

  // The path at which the database is expected to keep its file. Journal, WAL, index and set-aside
  // names are made by appending a suffix to it.
  std::string File() const { return mDir / "user/prefsdb.dat"; }
  // Chooses the installation that databases opened afterwards belong to. The alias makes the name
  // "install.txt" lead to the file in the temporary folder; a further call overwrites that same
  // file.
  void SetInstallText(const std::string& text) {
    WriteFile(mDir / "install.txt", text);
    SetAlias("install.txt", TString(mDir / "install.txt"));
  }
  // Byte i is i * 7 modulo 256, so byte 1 is 7 and byte 37 is 259 - 256 = 3. As 7 is odd, 256
  // bytes hold every byte value once, and the first is zero, so code that stopped at a zero byte
  // would lose everything.
  std::string Blob(int32_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int32_t i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i * 7);
    return bytes;
  }

  void LeaveHotJournal();
  std::map<std::string, std::string> Outside() const;

  LogCapture mLog;
  TempDir mDir;
};

TEST_F(PrefsTest, GlobalsUsersAndBinaryValuesSurviveReopening) {
  const std::string progress = Blob(256);
  {
    // The flag decides whether changes reach the file. The writes below pass false as their last
    // argument, which means no commit yet, so it is the end of this block, closing the database,
    // that saves them.
    TPrefsDB db(true);
    EXPECT_EQ(db.GetUserCount(), 0);
    EXPECT_EQ(db.GetCurrentUser(), -1);
    db.SetString("fullscreen", "windowed-mode", kPrefsGlobals, false);
    db.SetInt("soundlevel", 750, 0, false);
    db.SetString("name", "Adalind", 1, false);
    db.SetBinary("progress", progress.data(), 256, 1, false);
    db.SetCurrentUser(1);
  }
  TPrefsDB db(true);
  EXPECT_EQ(db.GetUserCount(), 2);
  EXPECT_EQ(db.GetCurrentUser(), 1);
  EXPECT_EQ(db.GetString("fullscreen", "", kPrefsGlobals), "windowed-mode");
  EXPECT_EQ(db.GetInt("soundlevel", 0, 0), 750);
  EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), "Adalind");
  std::string back(256, '\0');
  // A buffer of exactly the value's size is enough: the bytes are copied and the answer is 0, not
  // the length.
  EXPECT_EQ(db.GetBinary("progress", back.data(), 256, kPrefsCurrentUser), 0);
  EXPECT_EQ(back, progress);

  // Keys are plain; values are not.
  std::string file = ReadWholeFile(File());
  EXPECT_NE(file.find("fullscreen"), std::string::npos);
  EXPECT_EQ(file.find("windowed-mode"), std::string::npos);
  EXPECT_EQ(file.find("Adalind"), std::string::npos);
  EXPECT_EQ(file.find(kKey), std::string::npos);
}

// Storing what is stored already, as every start does with the current
// profile, writes nothing: the file, its change counter included, stays as
// it was. A changed value is written.
TEST_F(PrefsTest, StoringTheStoredValueAgainLeavesTheFileAlone) {
  {
    TPrefsDB db(true);
    db.SetString("name", "Adalind", 0, false);
    db.SetInt("soundlevel", 750, kPrefsGlobals, false);
    db.SetCurrentUser(0);
    db.Flush();
  }
  // Read only once the database is closed, so that these are the final bytes of the file.
  const std::string before = ReadWholeFile(File());
  {
    TPrefsDB db(true);
    // Stores the user that was just read, which is the same value again. The writes after it ask
    // for a commit, so an unchanged file shows that even a requested commit wrote nothing.
    db.SetCurrentUser(db.GetCurrentUser());
    db.SetString("name", "Adalind", 0, true);
    db.SetInt("soundlevel", 750, kPrefsGlobals, true);
    db.Flush();
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
  EXPECT_TRUE(ReadWholeFile(File()) == before);
  {
    TPrefsDB db(true);
    db.SetInt("soundlevel", 500, kPrefsGlobals, true);
  }
  EXPECT_FALSE(ReadWholeFile(File()) == before);
  TPrefsDB db(true);
  EXPECT_EQ(db.GetInt("soundlevel", 0, kPrefsGlobals), 500);
  EXPECT_EQ(db.GetString("name", "", 0), "Adalind");
}

TEST_F(PrefsTest, MissingSlotsReadAsDefaultsAndWritingCreatesThem) {
  TPrefsDB db(true);
  db.SetString("name", "zero", 0, false);
  db.SetString("name", "one", 1, false);
  EXPECT_EQ(db.GetString("name", "nobody", 3), "nobody");
  EXPECT_EQ(db.GetBinary("name", nullptr, 0, 3), -1);
  EXPECT_EQ(db.GetUserCount(), 2) << "reading creates nothing";
  // Slots have no gaps: writing slot 3 when only 0 and 1 exist also creates slot 2, so the count
  // goes from 2 to 4. Slot 2 then exists without values, and reading it gives the default.
  db.SetString("name", "three", 3, false);
  EXPECT_EQ(db.GetUserCount(), 4);
  EXPECT_EQ(db.GetString("name", "empty", 2), "empty");
  EXPECT_EQ(db.GetString("name", "", 3), "three");
}

TEST_F(PrefsTest, WithoutACurrentUserTheCurrentUserMeansTheGlobals) {
  TPrefsDB db(true);
  // Slot 0 exists but is not current. The "title" written next must land in the globals and not in
  // the only user there is.
  db.SetString("name", "shared", 0, false);
  db.SetString("title", "global", kPrefsCurrentUser, false);
  EXPECT_EQ(db.GetString("title", "", kPrefsCurrentUser), "global");
  EXPECT_EQ(db.GetString("title", "", kPrefsGlobals), "global");
  EXPECT_EQ(db.GetString("title", "none", 0), "none");
  const char bytes[] = {1, 2, 3};
  db.SetBinary("blob", bytes, 3, kPrefsCurrentUser, false);
  EXPECT_EQ(db.GetBinary("blob", nullptr, 0, kPrefsGlobals), 3);
  EXPECT_EQ(db.GetBinary("blob", nullptr, 0, kPrefsCurrentUser), -1) << "binary reads need a current user";
}

TEST_F(PrefsTest, TheCurrentUserReadsAndWritesItsOwnSlot) {
  TPrefsDB db(true);
  db.SetCurrentUser(-2);
  EXPECT_EQ(db.GetCurrentUser(), -1);
  // The current user is itself a global value stored as text under "curuser", so it can be read
  // and, further down, changed like any other preference.
  EXPECT_EQ(db.GetString("curuser", "", kPrefsGlobals), "-1") << "-2 is stored as -1";

  db.SetString("name", "first", 0, false);
  db.SetString("name", "second", 1, false);
  db.SetCurrentUser(1);
  // Slot 1 is reached both as kPrefsCurrentUser and by its index. A write made one way must be
  // seen by a read made the other way, while slot 0 stays as it was.
  db.SetString("name", "Bo", kPrefsCurrentUser, false);
  EXPECT_EQ(db.GetString("name", "", 1), "Bo");
  EXPECT_EQ(db.GetString("name", "", 0), "first");
  db.SetString("name", "Bea", 1, false);  // the current user by its index
  EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), "Bea");

  // A text once read is not answered again after binary bytes replaced it.
  db.SetBinary("name", "Cy", 2, kPrefsCurrentUser, false);
  EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), "Cy");
  // A default is not kept as the value.
  EXPECT_EQ(db.GetString("title", "one", kPrefsCurrentUser), "one");
  EXPECT_EQ(db.GetString("title", "two", kPrefsCurrentUser), "two");

  // Writing "curuser" among the globals is read back as the current user.
  db.SetInt("curuser", 0, kPrefsGlobals, false);
  EXPECT_EQ(db.GetCurrentUser(), 0);
  EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), "first");
}

TEST_F(PrefsTest, IntegersReadTheirLeadingDigits) {
  TPrefsDB db(true);
  // The default 99 stands in only for a key that is absent. A stored text without leading digits,
  // the empty one included, is present and reads as 0.
  const std::pair<const char*, int> cases[] = {{"letters", 0}, {"42abc", 42}, {"-7", -7}, {"", 0}};
  for (const auto& [text, value] : cases) {
    db.SetString("value", text, kPrefsGlobals, false);
    EXPECT_EQ(db.GetInt("value", 99, kPrefsGlobals), value) << text;
  }
  EXPECT_EQ(db.GetInt("absent", 99, kPrefsGlobals), 99);
}

TEST_F(PrefsTest, BinaryReadsAnswerTheLengthOrCopy) {
  TPrefsDB db(true);
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  db.SetBinary("all", bytes.data(), 256, 0, false);
  db.SetBinary("empty", "", 0, 0, false);
  // The answers: -1 for an absent value, the length when the buffer is missing or too small, 0
  // once the bytes are copied. With 255 bytes of room for 256 nothing is copied, not even a part;
  // with 300 the bytes after the value's end are not checked. An empty value also answers 0, as
  // its length.
  EXPECT_EQ(db.GetBinary("all", nullptr, 0, 0), 256);
  std::string small(255, '#');
  EXPECT_EQ(db.GetBinary("all", small.data(), 255, 0), 256);
  EXPECT_EQ(small, std::string(255, '#'));
  std::string big(300, '#');
  EXPECT_EQ(db.GetBinary("all", big.data(), 300, 0), 0);
  EXPECT_EQ(big.substr(0, 256), bytes);
  EXPECT_EQ(db.GetBinary("empty", nullptr, 0, 0), 0);
  EXPECT_EQ(db.GetBinary("absent", big.data(), 300, 0), -1);
}

TEST_F(PrefsTest, InstallationsSharingTheFileKeepTheirOwnValues) {
  SetInstallText("Alpha Edition");
  {
    TPrefsDB db(true);
    db.SetString("mode", "alpha", kPrefsGlobals, false);
    db.SetString("name", "Ada", 0, false);
  }
  // Another text selects another installation in the same file, so neither the globals nor the
  // users written above are visible. The value stored here under the same key must not replace the
  // first one.
  SetInstallText("beta edition");
  {
    TPrefsDB db(true);
    EXPECT_EQ(db.GetString("mode", "none", kPrefsGlobals), "none");
    EXPECT_EQ(db.GetUserCount(), 0);
    db.SetString("mode", "beta", kPrefsGlobals, false);
  }
  SetInstallText("ALPHA EDITION");
  {
    TPrefsDB db(true);
    EXPECT_EQ(db.GetString("mode", "", kPrefsGlobals), "alpha") << "letters count lower-cased";
    EXPECT_EQ(db.GetString("name", "", 0), "Ada");
  }
  SetInstallText("");
  {
    // The installation opened last was the first one, under its upper-case spelling, so that is
    // the one an empty text falls back to.
    TPrefsDB db(true);
    EXPECT_EQ(db.GetString("mode", "", kPrefsGlobals), "alpha") << "an empty file keeps the last installation";
  }
  // The text file stays on disk, but without its alias it is no longer found. The setting then
  // names an installation that has stored nothing yet, hence the default.
  ClearAliases();
  SetConfig("installkey", "/opt/velmorrow");
  TPrefsDB db(true);
  EXPECT_EQ(db.GetString("mode", "none", kPrefsGlobals), "none") << "without the file the setting names it";
}

TEST_F(PrefsTest, DeletingAUserKeepsTheCurrentUserOnItsOwnSlot) {
  // Users above a deleted slot move down by one: with user 2 current, deleting 0 makes the same
  // user number 1, still named "u2". Deleting a higher slot changes nothing for the current user,
  // and deleting the current user itself leaves none (-1), so its name is read from the globals.
  // Slot 3 does not exist among three users, so deleting it does nothing.
  struct Case {
    int current, deleted, currentAfter;
    const char* nameAfter;  // the current user's name, or the globals' when none
  } cases[] = {
      {2, 0, 1, "u2"}, {0, 2, 0, "u0"}, {1, 1, -1, "global"}, {1, 3, 1, "u1"}, {-1, 0, -1, "global"},
  };
  for (const Case& c : cases) {
    // Without this the users left by the previous case would still be there, and the counts below
    // would not hold.
    std::filesystem::remove(File());
    {
      TPrefsDB db(true);
      db.SetString("name", "global", kPrefsGlobals, false);
      for (int slot = 0; slot < 3; ++slot) db.SetString("name", TString::Format("u%d", slot), slot, false);
      db.SetCurrentUser(c.current);
      EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), c.current < 0 ? "global" : TString::Format("u%d", c.current));
      db.DeleteUser(c.deleted);
      EXPECT_EQ(db.GetUserCount(), c.deleted < 3 ? 2 : 3);
      EXPECT_EQ(db.GetCurrentUser(), c.currentAfter) << "current " << c.current << ", deleted " << c.deleted;
      EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), c.nameAfter);
      // Written after the deletion, at the shifted index or among the globals. Finding it again
      // below shows that later writes go to the right place in the file too.
      db.SetString("note", "mine", kPrefsCurrentUser, false);
    }
    // Deleting commits; the rest reaches the file when the database closes.
    TPrefsDB db(false);
    EXPECT_EQ(db.GetCurrentUser(), c.currentAfter);
    EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), c.nameAfter);
    EXPECT_EQ(db.GetString("note", "", kPrefsCurrentUser), "mine");
  }
}

TEST_F(PrefsTest, UserSlotsAreBounded) {
  // Slots run from 0 to kMaxUserSlots - 1, so kMaxUserSlots is the first one refused. As writing a
  // slot also creates those below it, a refused write must create none at all, and the count stays
  // 0.
  TPrefsDB db(true);
  db.SetString("name", "far", kMaxUserSlots, false);
  db.SetString("name", "below", -3, false);
  db.SetBinary("blob", "x", 1, 100000, false);
  EXPECT_EQ(db.GetUserCount(), 0);
  EXPECT_EQ(db.GetString("name", "default", kMaxUserSlots), "default");
  EXPECT_EQ(db.GetBinary("blob", nullptr, 0, 100000), -1);
  db.SetCurrentUser(5000);
  EXPECT_EQ(db.GetCurrentUser(), -1);
  EXPECT_EQ(mLog.Count("ERROR: preferences user slot 5000 is out of range"), 1);
  // A stored current user out of range (a damaged or edited file) is none.
  db.SetString("curuser", "99999", kPrefsGlobals, false);
  EXPECT_EQ(db.GetCurrentUser(), -1);
  // With no valid current user this goes to the globals. Had 99999 been taken as a slot, the count
  // would no longer be 0.
  db.SetString("name", "mine", kPrefsCurrentUser, false);
  EXPECT_EQ(db.GetUserCount(), 0);
}

TEST_F(PrefsTest, DamagedAndForeignValuesReadAsAbsent) {
  SetInstallText("");  // both keys below use the same installation row
  {
    TPrefsDB db(true);
    db.SetString("name", "Ada", kPrefsGlobals, false);
    db.SetString("mode", "window", kPrefsGlobals, false);
  }
  // Puts a zero byte in the place of byte 9 of the stored value: the first 8 bytes, the zero, then
  // everything from byte 10 on. The length stays the same, and only this one value suffers; "mode"
  // must still read.
  RunSql(File(), "UPDATE globals SET value = substr(value, 1, 8) || x'00' || substr(value, 10) WHERE key = 'name'");
  {
    TPrefsDB db(true);
    EXPECT_EQ(db.GetString("name", "absent", kPrefsGlobals), "absent");
    EXPECT_EQ(db.GetString("mode", "", kPrefsGlobals), "window");
  }
  EXPECT_EQ(mLog.Count("ERROR: the preference name is damaged or was written under another key; it reads as absent"), 1);

  // The key is changed between two databases, so the value written under the first key is now read
  // under another. It must come out as absent and not as garbage.
  SetConfig("encryptionkey", "otherkeyABCD");
  TPrefsDB db(true);
  EXPECT_EQ(db.GetString("mode", "absent", kPrefsGlobals), "absent");
  EXPECT_EQ(mLog.Count("ERROR: the preference mode is damaged or was written under another key; it reads as absent"), 1);
  EXPECT_EQ(mLog.Text().find(kKey), std::string::npos) << "the key never reaches the log";
  EXPECT_EQ(mLog.Text().find("otherkeyABCD"), std::string::npos);
}

TEST_F(PrefsTest, ADamagedFileIsSetAsideAndANewOneStarted) {
  // Two hundred values spread over three users make the file large enough for the damages below to
  // hit stored data and not just the header.
  auto makeValid = [&] {
    std::filesystem::remove(File());
    TPrefsDB db(true);
    for (int i = 0; i < 200; ++i) db.SetString(TString::Format("key%d", i), "value", i % 3, false);
  };
  const std::pair<const char*, std::function<void()>> damages[] = {
      {"not a database", [&] { WriteFile(File(), std::string(5000, 'x')); }},
      {"truncated", [&] { makeValid(); std::filesystem::resize_file(File(), std::filesystem::file_size(File()) / 2); }},
      {"zeroed pages",
       [&] {
         makeValid();
         std::string bytes = ReadWholeFile(File());
         ASSERT_GT(bytes.size(), 12288u);
         // The first 4096 bytes, with the SQLite header, stay intact, so the file still looks like
         // a database and the damage shows only further in. The size check before this keeps the
         // range inside the file.
         std::fill(bytes.begin() + 4096, bytes.begin() + 12288, '\0');
         WriteFile(File(), bytes);
       }},
      {"another layout", [&] { RunSql(File(), "CREATE TABLE globals(a, b); CREATE TABLE metaglobals(x);"); }},
      // SQLite reads a file of a later write version but writes nothing to it.
      {"a later format",
       [&] {
         makeValid();
         std::string bytes = ReadWholeFile(File());
         // Offset 18 of the header holds the write version. SQLite writes files of versions 1 and
         // 2, so 3 makes it treat the file as read-only.
         bytes[18] = 3;
         WriteFile(File(), bytes);
       }},
  };
  for (const auto& [what, damage] : damages) {
    // The first case writes its file before any database has opened, so the folder has to exist
    // already.
    std::filesystem::create_directories(mDir / "user");
    std::filesystem::remove(File());
    // Each case expects its file under the plain ".damaged" name, which is used only while it is
    // free.
    std::filesystem::remove(File() + ".damaged");
    damage();
    // Taken after the damage is done: the file set aside has to match it byte for byte, without
    // repair.
    const std::string before = ReadWholeFile(File());
    {
      TPrefsDB db(true);
      EXPECT_EQ(db.GetUserCount(), 0) << what;
      db.SetString("name", "fresh", 0, true);
    }
    EXPECT_EQ(ReadWholeFile(File() + ".damaged"), before) << what << ": the old file is kept";
    TPrefsDB db(false);
    EXPECT_EQ(db.GetString("name", "", 0), "fresh") << what;
  }
  EXPECT_EQ(mLog.Count("ERROR: the preferences file " + File() + " is damaged or not a preferences file; it is kept as " +
                       File() + ".damaged and a new one is started"),
            5);
  EXPECT_EQ(mLog.Count("ERROR: preferences database, the file is of a later format and can only be read"), 1);
}

TEST_F(PrefsTest, EachDamagedFileIsKeptUnderItsOwnName) {
  std::filesystem::create_directories(mDir / "user");
  const std::string asides[] = {File() + ".damaged", File() + ".damaged.2", File() + ".damaged.3"};
  for (int round = 0; round < 3; ++round) {
    // Each round fills the file with its own letter, 'a', 'b' or 'c', and numbers the journal, so
    // mixed-up files would be noticed.
    WriteFile(File(), std::string(3000, static_cast<char>('a' + round)));
    // A journal that SQLite leaves alone (its first byte is zero) goes with its file.
    WriteFile(File() + "-journal", std::string(600, '\0') + std::to_string(round));
    TPrefsDB db(true);
    db.SetString("name", "fresh", 0, true);
  }
  // Checked only after the last round, so an aside overwritten by a later one would show up.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(ReadWholeFile(asides[round]) == std::string(3000, static_cast<char>('a' + round))) << asides[round];
    EXPECT_TRUE(ReadWholeFile(asides[round] + "-journal") == std::string(600, '\0') + std::to_string(round))
        << asides[round] << "-journal";
    EXPECT_EQ(mLog.Count("ERROR: the preferences file " + File() + " is damaged or not a preferences file; it is kept as " +
                         asides[round] + " and a new one is started"),
              1);
  }
}

TEST_F(PrefsTest, AFileWhoseObjectsAreNotExactlyOursIsSetAside) {
  // Each of these files still has the three preference tables or more, so looking for the tables
  // by name would accept it. Some of the additions would run their own expressions or statements
  // when the preferences are read or written, so the whole schema has to match.
  const std::pair<const char*, const char*> changes[] = {
      {"a check run on every write", "ALTER TABLE globals ADD COLUMN c CHECK(length(printf('%.*c', 100000, 'x')) > 0)"},
      {"a generated column", "ALTER TABLE uservalues ADD COLUMN g GENERATED ALWAYS AS (zeroblob(100000)) VIRTUAL"},
      {"an index on an expression", "CREATE INDEX slow ON globals(printf('%.*c', 100000, key))"},
      {"a trigger", "CREATE TRIGGER wipe AFTER INSERT ON globals BEGIN DELETE FROM users; END"},
      {"a view", "CREATE VIEW everything AS SELECT * FROM globals"},
      {"another table", "CREATE TABLE extra(x)"},
      {"a missing index", "DROP INDEX users_by_install"},
      {"a column declared otherwise",
       "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'value BLOB', 'value ANY')"
       " WHERE name = 'metaglobals'"},
  };
  for (const auto& [what, sql] : changes) {
    // Removes the aside of the previous case as well, so each case gets the plain ".damaged" name
    // and the log count at the end can look for one identical line.
    std::filesystem::remove_all(mDir / "user");
    {
      TPrefsDB db(true);
      db.SetString("name", "old", 0, true);
    }
    RunSql(File(), sql);
    const std::string before = ReadWholeFile(File());
    {
      TPrefsDB db(true);
      EXPECT_EQ(db.GetUserCount(), 0) << what;
      db.SetString("name", "fresh", 0, true);
    }
    EXPECT_TRUE(ReadWholeFile(File() + ".damaged") == before) << what << ": the old file is kept";
    TPrefsDB db(false);
    EXPECT_EQ(db.GetString("name", "", 0), "fresh") << what;
  }
  EXPECT_EQ(mLog.Count("ERROR: the preferences file " + File() + " is damaged or not a preferences file; it is kept as " +
                       File() + ".damaged and a new one is started"),
            static_cast<int>(std::size(changes)));
}

TEST_F(PrefsTest, AnEmptyFileIsStartedInPlace) {
  std::filesystem::create_directories(mDir / "user");
  // SQLite takes a file of zero length for a new, empty database, so there is nothing to keep and
  // no aside is expected.
  WriteFile(File(), "");
  {
    TPrefsDB db(true);
    db.SetString("name", "fresh", 0, true);
  }
  TPrefsDB db(false);
  EXPECT_EQ(db.GetString("name", "", 0), "fresh");
  EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));
}

// Leaves in the user folder what a crash inside a commit leaves: the file with
// some of the commit's pages written, and the journal that undoes them.
void PrefsTest::LeaveHotJournal() {
  {
    TPrefsDB db(true);
    // The rows must fill many more pages than the tiny cache below can hold, or nothing would be
    // written before the commit.
    for (int i = 0; i < 400; ++i) db.SetString(TString::Format("key%d", i), "committed", kPrefsGlobals, false);
    db.SetString("name", "committed", 0, true);
  }
  // The copies are made outside the user folder, because the rollback below still needs the real
  // names. They are moved into place at the end, so nothing of them remains outside.
  const std::string committed = ReadWholeFile(File()), copy = mDir / "copy";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  // A tiny cache makes SQLite write changed pages over the old ones before the commit.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE globals SET value = zeroblob(length(value));",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Copied while the transaction is still open: at this moment the file holds some new pages and
  // the journal holds the old ones.
  std::filesystem::copy_file(File(), copy);
  std::filesystem::copy_file(File() + "-journal", copy + "-journal");
  // Ends the transaction properly, which restores the real file and finishes with its journal.
  // Only after closing are both replaced by the copies taken in the middle.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::rename(copy, File());
  std::filesystem::rename(copy + "-journal", File() + "-journal");
  // Were the file equal to the committed one, no page would have been written early, and the tests
  // using it would pass without any rollback.
  ASSERT_NE(ReadWholeFile(File()), committed) << "the file needs its journal";
}

// Every file and folder outside the user-data folder, with its bytes.
std::map<std::string, std::string> PrefsTest::Outside() const {
  std::map<std::string, std::string> found;
  for (auto it = std::filesystem::recursive_directory_iterator(mDir.Path());
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->path() == mDir.Path() / "user") {
      // Keeps the iterator from descending into the user folder, whose content may change; its
      // siblings are still visited.
      it.disable_recursion_pending();
      continue;
    }
    // Paths are the keys, so a file that appears, disappears or changes its bytes makes two
    // results differ. Folders have no bytes and count by their path alone.
    found[it->path()] = it->is_regular_file() ? ReadWholeFile(it->path()) : "(not a file)";
  }
  return found;
}

TEST_F(PrefsTest, AHotJournalOfOursRollsBackToTheLastCommit) {
  LeaveHotJournal();
  TPrefsDB db(true);
  // The first and last of the 400 keys and two between them, so that pages in different parts of
  // the table are checked.
  for (int i : {0, 7, 200, 399}) EXPECT_EQ(db.GetString(TString::Format("key%d", i), "", kPrefsGlobals), "committed") << i;
  EXPECT_EQ(db.GetString("name", "", 0), "committed");
  EXPECT_FALSE(std::filesystem::exists(File() + "-journal.damaged"));
  EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));
}

TEST_F(PrefsTest, AJournalNamingAnotherFileIsSetAsideAndNothingOutsideIsTouched) {
  // The record SQLite reads at a journal's end: the name of another journal to
  // delete once this one is rolled back.
  const std::string victim = mDir / "victim";
  // The length 4 is needed: taken as a C string, the literal would be empty.
  std::string record = std::string("\0\0\0\0", 4) + victim;
  uint32_t sum = 0;
  // The checksum in this record is the plain sum of the name's bytes.
  for (unsigned char c : victim) sum += c;
  for (uint32_t value : {static_cast<uint32_t>(victim.size()), sum})
    for (int shift = 24; shift >= 0; shift -= 8) record += static_cast<char>(value >> shift & 0xFF);
  record += "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";

  WriteFile(victim, "the player's own file");
  LeaveHotJournal();
  // Appended to a journal that really needs rolling back. SQLite would act on the name only in
  // such a journal, so an idle one would prove nothing.
  WriteFile(File() + "-journal", ReadWholeFile(File() + "-journal") + record);
  const std::string journal = ReadWholeFile(File() + "-journal");
  // Includes the victim file, so both its deletion and a change of its bytes would be noticed.
  const auto outside = Outside();
  {
    TPrefsDB db(true);
    db.SetString("name", "after", 0, true);
  }
  EXPECT_EQ(Outside(), outside);
  EXPECT_TRUE(ReadWholeFile(File() + "-journal.damaged") == journal) << "the journal is kept";
  EXPECT_EQ(mLog.Count("ERROR: the preferences journal " + File() +
                       "-journal names another journal, which this program never writes; it is kept as " + File() +
                       "-journal.damaged and not used"),
            1);
  TPrefsDB db(false);
  // The pages half written by the interrupted commit are not undone once the journal is set aside,
  // so only what was saved afterwards is checked.
  EXPECT_EQ(db.GetString("name", "", 0), "after");
}

// A preferences file that is a link, to a database elsewhere, to a file that
// is not one, or to nothing, is set aside: SQLite would write through it.
// The new file takes what is saved; nothing outside the folder changes.
TEST_F(PrefsTest, APreferencesFileThatIsALinkIsSetAsideAndNothingOutsideIsTouched) {
  const std::string elsewhere = mDir / "elsewhere.dat", missing = mDir / "missing.dat";
  const struct {
    const char* what;
    const char* why;
    std::function<void()> make;
  } links[] = {
      {"a link to a database", "is a symbolic link", [&] { std::filesystem::create_symlink(elsewhere, File()); }},
      {"a link to nothing", "is a symbolic link", [&] { std::filesystem::create_symlink(missing, File()); }},
      {"a hard link of a database", "has more than one link",
       [&] { std::filesystem::create_hard_link(elsewhere, File()); }},
  };
  for (const auto& link : links) {
    std::filesystem::remove_all(mDir / "user");
    {
      TPrefsDB db(true);
      db.SetString("name", "elsewhere", 0, true);
    }
    // The link target is a real, valid database, so only the link itself can be the reason for
    // setting it aside. Its user must not show up in the new file.
    std::filesystem::rename(File(), elsewhere);
    link.make();
    const auto outside = Outside();
    const std::string line = "ERROR: the preferences file " + File() + " " + link.why + "; it is kept as " + File() +
                             ".damaged and a new one is started";
    // Both symbolic-link cases log the same line, so what counts is the increase and not the
    // total.
    const int before = mLog.Count(line);
    {
      TPrefsDB db(true);
      EXPECT_EQ(db.GetUserCount(), 0) << link.what << ": a new file is started";
      db.SetString("name", "after", 0, true);
    }
    EXPECT_EQ(Outside(), outside) << link.what;
    // Opening a link to nothing for writing would create its target.
    EXPECT_FALSE(std::filesystem::exists(missing)) << link.what;
    std::error_code error;
    // symlink_status looks at the link itself. exists() would follow it and report a kept link to
    // nothing as missing.
    EXPECT_NE(std::filesystem::symlink_status(File() + ".damaged", error).type(), std::filesystem::file_type::not_found)
        << link.what << ": the link is kept";
    EXPECT_EQ(mLog.Count(line), before + 1) << link.what;
    TPrefsDB db(false);
    EXPECT_EQ(db.GetString("name", "", 0), "after") << link.what;
    std::filesystem::remove(elsewhere);
  }
}

// Companion files that are links of a file elsewhere would have SQLite write
// journal, WAL or index pages into it; a linked index would keep the save
// from being read at all. They are set aside (the index, which SQLite makes
// again, removed) before the file opens, and the save reads as it was.
TEST_F(PrefsTest, CompanionFilesThatAreLinksAreNeverWrittenThrough) {
  const std::string elsewhere = mDir / "elsewhere";
  const struct {
    const char* suffix;
    bool symbolic;
    bool wal;
    std::string line;
  } cases[] = {
      {"-journal", false, false, "journal " + File() + "-journal has more than one link; it is kept as " + File() +
                                     "-journal.damaged and not used"},
      {"-wal", false, true, "journal " + File() + "-wal has more than one link; it is kept as " + File() +
                                "-wal.damaged and not used"},
      {"-shm", false, true, "index " + File() + "-shm is a link or not a plain file; it is removed"},
      {"-shm", true, true, "index " + File() + "-shm is a link or not a plain file; it is removed"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.suffix) + (c.symbolic ? " as a symbolic link" : " as a hard link");
    std::filesystem::remove_all(mDir / "user");
    {
      TPrefsDB db(true);
      db.SetString("name", "before", 0, true);
    }
    // A file may come in WAL mode: SQLite then keeps its WAL and index.
    if (c.wal) RunSql(File(), "PRAGMA journal_mode = WAL");
    // A first byte of zero: SQLite takes the file for a journal left empty.
    WriteFile(elsewhere, std::string(1, '\0') + std::string(40000, 'e'));
    if (c.symbolic)
      std::filesystem::create_symlink(elsewhere, File() + c.suffix);
    else
      std::filesystem::create_hard_link(elsewhere, File() + c.suffix);
    const auto outside = Outside();
    const int before = mLog.Count("ERROR: the preferences " + c.line);
    {
      TPrefsDB db(true);
      EXPECT_EQ(db.GetString("name", "", 0), "before") << what << ": the save reads as usual";
      // Enough changes that a journal, WAL or index reached through the link would certainly have
      // been written to.
      for (int i = 0; i < 50; ++i) db.SetString(TString::Format("key%d", i), "after", kPrefsGlobals, false);
      db.SetString("name", "after", 0, true);
    }
    EXPECT_EQ(Outside(), outside) << what;
    EXPECT_EQ(mLog.Count("ERROR: the preferences " + c.line), before + 1) << what;
    TPrefsDB db(false);
    EXPECT_EQ(db.GetString("name", "", 0), "after") << what;
  }
}

TEST_F(PrefsTest, AJournalOrWalThatCannotBeReadIsSetAside) {
  const std::string target = mDir / "elsewhere";
  // Neither can be read as a plain file: one is a link, whose target here exists and must keep its
  // bytes, the other a folder.
  const std::pair<const char*, std::function<void(const std::string&)>> kinds[] = {
      {"a link", [&](const std::string& name) { std::filesystem::create_symlink(target, name); }},
      {"a folder", [&](const std::string& name) { std::filesystem::create_directory(name); }},
  };
  for (const char* suffix : {"-journal", "-wal"}) {
    for (const auto& [what, make] : kinds) {
      // Clears the aside of the previous kind too, so both kinds end up under the same name and
      // log the same line, as counted after the loop.
      std::filesystem::remove_all(mDir / "user");
      WriteFile(target, "a file elsewhere");
      {
        TPrefsDB db(true);
        db.SetString("name", "before", 0, true);
      }
      // Made only after the database has closed, since the name must be free and the save must
      // already be complete without a journal.
      make(File() + suffix);
      const auto outside = Outside();
      {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetString("name", "", 0), "before") << suffix << ", " << what;
        db.SetString("name", "after", 0, true);
      }
      TPrefsDB db(false);
      EXPECT_EQ(db.GetString("name", "", 0), "after") << suffix << ", " << what << ": the file is written again";
      EXPECT_EQ(Outside(), outside) << suffix << ", " << what;
      std::error_code error;
      EXPECT_NE(std::filesystem::symlink_status(File() + suffix + ".damaged", error).type(),
                std::filesystem::file_type::not_found)
          << suffix << ", " << what;
    }
    EXPECT_EQ(mLog.Count("ERROR: the preferences journal " + File() + suffix + " cannot be read; it is kept as " +
                         File() + suffix + ".damaged and not used"),
              static_cast<int>(std::size(kinds)))
        << suffix;
  }
}

TEST_F(PrefsTest, WithoutSavingNothingReachesTheFile) {
  {
    TPrefsDB db(false);
    // Asks for a commit, and Flush follows, yet with the save flag off neither may write.
    db.SetString("name", "gone", 0, true);
    db.Flush();
  }
  TPrefsDB db(true);
  EXPECT_EQ(db.GetUserCount(), 0);
  EXPECT_EQ(db.GetString("name", "absent", 0), "absent");
}

TEST_F(PrefsTest, AMissingKeyIsReportedAndTheDatabaseStillOpens) {
  // Takes away the key that SetUp has set. The constructor logs its absence once and goes on, and
  // values can still be written and read back in the same database.
  ClearConfig();
  TPrefsDB db(true);
  EXPECT_EQ(mLog.Count("ERROR: No encryption key set before TPrefsDB construction!"), 1);
  db.SetString("name", "kept", 0, true);
  EXPECT_EQ(db.GetString("name", "", 0), "kept");
}

// The last whole line of a writer's output as a step; fallback when none.
int LastPrintedStep(const std::string& printed, int fallback) {
  // Only a line ended by a newline counts, as the kill may cut off the last one. For "3\n4\n5" the
  // last newline is at 3 and the one before at 1, so parsing starts at 2 and stops at the newline
  // with 4. The test for end == 0 keeps end - 1 from wrapping around.
  size_t end = printed.rfind('\n');
  if (end == std::string::npos) return fallback;
  size_t start = end == 0 ? std::string::npos : printed.rfind('\n', end - 1);
  return std::stoi(printed.substr(start == std::string::npos ? 0 : start + 1));
}

// A writer commits step after step and is killed at random moments; each
// reopening finds exactly a step it committed. Half the rounds kill at any
// moment from the start (opening included), half once the writer has
// committed in that round, so that every run gets to commit.
TEST(PrefsCrash, KilledWritersAlwaysLeaveACommittedState) {
  TempDir dir;
  // The fixed seed gives the same delays in each run; where a kill lands within the writer's work
  // still varies.
  std::mt19937 random(20240613);
  // The step found in the previous round. All writers share one folder, so it is also the last
  // known step when a writer is killed before it prints anything.
  int last = 0;
  for (int round = 0; round < 30; ++round) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    pid_t pid = SpawnProcess({PREFS_WRITER, dir.Path().string()}, output[1]);
    // The parent must give up its copy of the writing end, or the read loop after the kill would
    // never see the end of the output.
    close(output[1]);
    ASSERT_GT(pid, 0);
    std::string printed;
    char buffer[4096];
    if (round % 2 == 1) {
      // Stops at the first complete line. When the writer ends early, read returns 0 and the loop
      // ends as well, so it cannot hang on a dead writer.
      for (ssize_t n; printed.find('\n') == std::string::npos && (n = read(output[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(n));
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 100000)(random));
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitExit(pid), kProcessKilled);
    // What was printed before the kill stays in the pipe, and it has to be collected before the
    // last step can be judged.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    const int known = LastPrintedStep(printed, last);

    SetDataFolders(TString(dir.Path().string()), TString(), TString());
    SetConfig("encryptionkey", crashstate::kKey);
    TPrefsDB db(false);
    const int n = db.GetInt("counter", 0, kPrefsGlobals);
    // A kill can fall between a commit and its printing: when 7 was printed last, the file may
    // hold 7 or 8, but nothing older or newer.
    EXPECT_TRUE(n == known || n == known + 1) << "round " << round << ": step " << n << ", last printed " << known;
    // The counter alone could match while other values come from another step, so the blob and all
    // users are compared with step n as well.
    EXPECT_EQ(crashstate::Check(db, n), "") << "round " << round << ", step " << n;
    last = n;
  }
  SetDataFolders(TString(), TString(), TString());
  ClearConfig();
  // The 15 odd rounds of the 30 wait for a printed step before the kill, and each writer carries
  // on from the stored step, so the counter rises by at least one in each of them.
  EXPECT_GE(last, 15) << "the writers got to commit";
}

}  // namespace
