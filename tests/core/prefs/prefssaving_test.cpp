// The preferences database when its file cannot take the changes: the disk
// full, the folder write-protected or impossible to make. The changes stay
// readable, the problem is told, and the next commit that can write them
// does. The faults come from a file layer under SQLite (the tests run as
// root, whom file modes do not stop), or from a plain file where the folder
// would be, which nobody can make a folder of.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"
#include "support/faultyfiles.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

using Fault = FaultyFiles::Fault;

class PrefsSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearConfig();
    ClearAliases();
    UseFolder(mDir / "user");
    SetConfig("encryptionkey", "savingtestKEY");
  }
  void TearDown() override {
    ClearAliases();
    SetDataFolders(TString(), TString(), TString());
    ClearConfig();
  }
  void UseFolder(const std::string& folder) {
    SetDataFolders(TString(folder), TString(mDir / "common"), TString(mDir / "desktop"));
  }
  std::string File() const { return mDir / "user/prefsdb.dat"; }
  // The value as the file holds it now, read by a database of its own.
  std::string OnDisk(const char* key, int user) {
    TPrefsDB db(false);
    return std::string(db.GetString(key, "(absent)", user).View());
  }
  std::vector<std::string> NamesOnDisk() {
    TPrefsDB db(false);
    std::vector<std::string> names;
    for (int i = 0; i < db.GetUserCount(); ++i) names.emplace_back(db.GetString("name", "", i).View());
    return names;
  }
  int Lines(const std::string& text) const {
    const std::string log = mLog.Text();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  LogCapture mLog;
  TempDir mDir;
  FaultyFiles mFiles;
};

// A full disk mid-game: the changes read back, are told once as a full disk,
// leave the file at its last commit, and reach it at the first commit after
// room is made. No commit is attempted outside a transaction.
TEST_F(PrefsSaving, ChangesTheDiskHasNoRoomForAreKeptAndWrittenOnceThereIsRoom) {
  TPrefsDB db(true);
  db.SetString("name", "Ada", 0, true);
  db.SetCurrentUser(0);
  db.Flush();
  ASSERT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);

  mFiles.Set(Fault::kDiskFull);
  const std::string progress(5000, 'p');
  db.SetBinary("mapdata", progress.data(), static_cast<int32_t>(progress.size()), kPrefsCurrentUser, true);
  db.SetInt("foundgem", 12, kPrefsCurrentUser, true);
  db.SetString("name", "Bram", 1, true);
  EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kDiskFull);
  EXPECT_EQ(db.GetInt("foundgem", 0, kPrefsCurrentUser), 12) << "kept in memory";
  EXPECT_EQ(db.GetBinary("mapdata", nullptr, 0, kPrefsCurrentUser), 5000);
  EXPECT_EQ(db.GetUserCount(), 2);
  EXPECT_EQ(Lines("cannot be saved"), 1) << mLog.Text();
  EXPECT_EQ(Lines("the disk is full"), 1);
  EXPECT_EQ(Lines("no transaction is active"), 0) << mLog.Text();
  EXPECT_EQ(OnDisk("foundgem", 0), "(absent)") << "the file keeps its last commit";
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Ada"});

  mFiles.Set(Fault::kNone);
  db.Flush();
  EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);
  EXPECT_EQ(Lines("Preferences are saved again"), 1);
  EXPECT_EQ(OnDisk("foundgem", 0), "12");
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Ada", "Bram"}));
  TPrefsDB again(false);
  EXPECT_EQ(again.GetBinary("mapdata", nullptr, 0, 0), 5000);
}

// A write-protected folder, with the file in it or without: nothing can be
// written, every change reads back, and once the folder takes writes the
// file is opened again (made when missing) and takes them all.
TEST_F(PrefsSaving, AWriteProtectedFolderKeepsTheChangesUntilItCanBeWritten) {
  for (const bool fileThere : {true, false}) {
    SCOPED_TRACE(fileThere ? "the file is there" : "no file yet");
    std::filesystem::remove_all(mDir / "user");
    if (fileThere) {
      TPrefsDB db(true);
      db.SetString("name", "Ada", 0, true);
    }
    mFiles.Set(Fault::kReadOnly);
    {
      TPrefsDB db(true);
      db.SetString("name", "Bram", 1, true);
      db.SetCurrentUser(1);
      db.SetInt("foundgem", 7, kPrefsCurrentUser, true);
      EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kCannotBeWritten);
      EXPECT_EQ(db.GetString("name", "", kPrefsCurrentUser), "Bram");
      EXPECT_EQ(db.GetInt("foundgem", 0, 1), 7);
      mFiles.Set(Fault::kNone);
      EXPECT_EQ(NamesOnDisk(), fileThere ? std::vector<std::string>{"Ada"} : std::vector<std::string>{});
      db.Flush();
      EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);
    }
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{fileThere ? "Ada" : "", "Bram"}));
    EXPECT_EQ(OnDisk("foundgem", 1), "7");
    TPrefsDB db(false);
    EXPECT_EQ(db.GetCurrentUser(), 1);
  }
  EXPECT_EQ(Lines("no transaction is active"), 0) << mLog.Text();
}

// A user-data folder below a plain file cannot be made: the database works
// from memory, says why it cannot save, and saves everything once the way is
// clear.
TEST_F(PrefsSaving, AFolderThatCannotBeMadeKeepsTheChangesUntilItCan) {
  std::ofstream(mDir / "plain") << "a file where a folder would be";
  UseFolder(mDir / "plain/user");
  {
    TPrefsDB db(true);
    db.SetString("name", "Ada", 0, true);
    db.SetCurrentUser(0);
    db.Flush();
    EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kFolderCannotBeMade);
    EXPECT_EQ(db.GetUserCount(), 1);
    EXPECT_EQ(db.GetCurrentUser(), 0);
    EXPECT_EQ(db.GetString("name", "", 0), "Ada");
    EXPECT_EQ(Lines("cannot be saved"), 1) << mLog.Text();
    std::filesystem::remove(mDir / "plain");
    db.SetInt("foundgem", 3, 0, true);
    EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(mDir / "plain/user/prefsdb.dat"));
  TPrefsDB db(false);
  EXPECT_EQ(db.GetUserCount(), 1);
  EXPECT_EQ(db.GetCurrentUser(), 0);
  EXPECT_EQ(db.GetString("name", "", 0), "Ada");
  EXPECT_EQ(db.GetInt("foundgem", 0, 0), 3);
}

// Players made and deleted while nothing can be written land in the file in
// the order the game shows them, each with its own values.
TEST_F(PrefsSaving, PlayersMadeAndDeletedWhileTheDiskIsFullKeepTheirPlaces) {
  TPrefsDB db(true);
  for (const char* name : {"A", "B", "C"}) db.SetString("name", name, db.GetUserCount(), true);
  mFiles.Set(Fault::kDiskFull);
  db.DeleteUser(0);                   // B C
  db.SetString("name", "D", 2, true);  // B C D
  db.SetInt("score", 4, 2, true);
  db.DeleteUser(1);                   // B D
  db.SetString("name", "E", 2, true);  // B D E
  db.DeleteUser(2);                   // B D
  db.SetInt("score", 2, 0, true);
  EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kDiskFull);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"A", "B", "C"}));
  mFiles.Set(Fault::kNone);
  db.Flush();
  ASSERT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"B", "D"}));
  TPrefsDB again(false);
  EXPECT_EQ(again.GetInt("score", -1, 0), 2);
  EXPECT_EQ(again.GetInt("score", -1, 1), 4);
  // And the next changes go on from there.
  db.SetString("name", "F", 2, true);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"B", "D", "F"}));
}

// A file opened for reading only, whose players another program changed
// before it could be written: what that program wrote is not overwritten,
// and the changes stay in memory, told as refused.
TEST_F(PrefsSaving, AFileChangedByAnotherProgramMeanwhileIsNotOverwritten) {
  {
    TPrefsDB db(true);
    db.SetString("name", "Ada", 0, true);
  }
  mFiles.Set(Fault::kReadOnly);
  TPrefsDB db(true);
  db.SetString("name", "Mine", 1, true);
  EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kCannotBeWritten);
  mFiles.Set(Fault::kNone);
  {
    TPrefsDB other(true);
    other.SetString("name", "Theirs", 1, true);
  }
  db.Flush();
  EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kRefused);
  EXPECT_EQ(db.GetString("name", "", 1), "Mine");
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Ada", "Theirs"}));
}

// A file open for reading only that the retry finds damaged (and sets aside)
// or gone: the new file it starts takes every slot and value memory holds, in
// slot order, and the next start finds the players there.
TEST_F(PrefsSaving, ANewFileTheRetryStartsTakesWhatMemoryHolds) {
  const std::pair<const char*, std::function<void()>> losses[] = {
      {"damaged", [&] { std::ofstream(File(), std::ios::binary | std::ios::trunc) << std::string(5000, 'x'); }},
      {"removed", [&] { std::filesystem::remove(File()); }},
  };
  for (const auto& [what, lose] : losses) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(mDir / "user");
    {
      TPrefsDB db(true);
      for (const char* name : {"Ada", "Cleo"}) db.SetString("name", name, db.GetUserCount(), true);
      db.SetCurrentUser(0);
    }
    mFiles.Set(Fault::kReadOnly);
    TPrefsDB db(true);
    db.DeleteUser(1);
    db.SetString("name", "Ada L", 0, true);
    db.SetString("name", "Bram", 1, true);
    db.SetCurrentUser(1);
    db.SetInt("foundgem", 12, kPrefsCurrentUser, true);
    const std::string progress(5000, 'p');
    db.SetBinary("mapdata", progress.data(), static_cast<int32_t>(progress.size()), 0, true);
    db.SetInt("soundlevel", 300, kPrefsGlobals, true);
    ASSERT_EQ(db.GetSaveProblem(), TSaveProblem::kCannotBeWritten);
    mFiles.Set(Fault::kNone);
    lose();
    db.Flush();
    EXPECT_EQ(db.GetSaveProblem(), TSaveProblem::kNone);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Ada L", "Bram"}));
    {
      TPrefsDB again(false);
      EXPECT_EQ(again.GetCurrentUser(), 1);
      EXPECT_EQ(again.GetInt("foundgem", 0, kPrefsCurrentUser), 12);
      EXPECT_EQ(again.GetBinary("mapdata", nullptr, 0, 0), 5000);
      EXPECT_EQ(again.GetInt("soundlevel", 0, kPrefsGlobals), 300);
    }
    // And the next changes go on from there.
    db.SetString("name", "Dana", 2, true);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Ada L", "Bram", "Dana"}));
  }
  EXPECT_EQ(Lines("is damaged or not a preferences file"), 1) << mLog.Text();
}

// Commits held from the start wait for the disk not at all: a new file is
// made, its installation and the values committed meanwhile stay in memory
// (read back, not in the file), and nothing is synced until the hold goes,
// when one commit writes them all. The end commits under a hold too.
TEST_F(PrefsSaving, HeldCommitsTouchNoDiskUntilTheHoldGoes) {
  {
    TPrefsDB db(true, true);
    db.SetString("name", "Ann", 0, true);
    db.SetInt("customcursor", 1, kPrefsCurrentUser, true);
    db.Flush();
    EXPECT_EQ(mFiles.Syncs(), 0);
    EXPECT_EQ(db.GetString("name", "", 0), "Ann");
    EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{});
    db.HoldCommits(false);
    EXPECT_GT(mFiles.Syncs(), 0);
    EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(OnDisk("customcursor", kPrefsGlobals), "1");

    db.HoldCommits(true);
    db.SetString("name", "Bea", 1, true);
    EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Ann"});
  }
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Ann", "Bea"})) << "deferred, not dropped";
  EXPECT_EQ(mLog.Text().find("ERROR"), std::string::npos) << mLog.Text();
}

// Without the hold, the same start syncs at its first commit.
TEST_F(PrefsSaving, UnheldCommitsReachTheDiskAtOnce) {
  TPrefsDB db(true);
  const int opened = mFiles.Syncs();
  EXPECT_GT(opened, 0) << "the new file and its installation";
  db.SetString("name", "Ann", 0, true);
  EXPECT_GT(mFiles.Syncs(), opened);
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Ann"});
}

}  // namespace
