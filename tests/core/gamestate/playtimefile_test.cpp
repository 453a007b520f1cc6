// "time.dat": read only when exactly 4 bytes long, replaced by rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/gamestate/playtimefile.h"
#include "support/logcapture.h"
#include "support/packagewriter.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Being read and being logged are separate results: a missing file is neither, while the other
// refused cases leave a log line.
struct ReadCase {
  enum Kind { kFile, kFolder, kMissing, kLink, kHardLink, kFifo };
  const char* what;
  std::string bytes;  // the file's bytes (for a link: the bytes of the file it leads to)
  Kind kind;
  bool read;
  bool logged;
};

TEST(PlayTimeFile, OnlyARegularFileOfExactlyFourBytesIsRead) {
  // The length is passed so that the string does not depend on a terminating zero. The lowest byte
  // comes first: 10 20 30 C0 reads as 0xC0302010.
  const std::string good("\x10\x20\x30\xC0", 4);
  const std::vector<ReadCase> cases = {
      {"4 bytes", good, ReadCase::kFile, true, false},
      {"3 bytes", std::string("\x10\x20\x30", 3), ReadCase::kFile, false, true},
      {"5 bytes", std::string("\x10\x20\x30\x40\x50", 5), ReadCase::kFile, false, true},
      {"empty", "", ReadCase::kFile, false, true},
      {"missing", "", ReadCase::kMissing, false, false},
      {"a folder", "", ReadCase::kFolder, false, true},
      {"a link to a file elsewhere", good, ReadCase::kLink, false, true},
      {"a hard link to a file elsewhere", good, ReadCase::kHardLink, false, true},
      {"a FIFO", "", ReadCase::kFifo, false, true},
  };
  for (const ReadCase& c : cases) {
    // New folders and a new log for each case keep one case's file or message from counting in the
    // next.
    TempDir folder, elsewhere;
    LogCapture log;
    const fs::path path = folder.Path() / "time.dat";
    const fs::path target = elsewhere.Path() / "kept.dat";
    switch (c.kind) {
      case ReadCase::kFile:
        WriteBytes(path, c.bytes);
        break;
      case ReadCase::kFolder:
        fs::create_directory(path);
        break;
      case ReadCase::kMissing:
        break;
      case ReadCase::kLink:
        WriteBytes(target, c.bytes);
        fs::create_symlink(target, path);
        break;
      // A hard link looks like a regular file of the right size; what differs is its link count of
      // 2, so a check for symbolic links alone would let it through.
      case ReadCase::kHardLink:
        WriteBytes(target, c.bytes);
        fs::create_hard_link(target, path);
        break;
      case ReadCase::kFifo:
        // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so
        // a reader that opened it that way would hang the test instead of failing it.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    }
    // The start value must survive a refused read, so a caller's time is changed only when the
    // read succeeds.
    uint32_t ms = 12345;
    EXPECT_EQ(ReadPlayTimeFile(TString(path.string()), ms), c.read) << c.what;
    EXPECT_EQ(ms, c.read ? 0xC0302010u : 12345u) << c.what;
    EXPECT_EQ(log.Text().find("time.dat") != std::string::npos, c.logged) << c.what << "\n" << log.Text();
    // Reading the bytes back makes sense just for the plain file cases. A file of the wrong size
    // must be left there unchanged, not deleted or shortened.
    if (c.kind == ReadCase::kFile) {
      EXPECT_EQ(ReadBytes(path), c.bytes) << c.what << ": the file is kept as it is";
    }
    if (c.kind == ReadCase::kLink) {
      EXPECT_TRUE(fs::is_symlink(path)) << c.what;
    }
  }
}

TEST(PlayTimeFile, AFileThatCannotBeOpenedIsNotReadAndSaysSo) {
  // Root may open a file whatever its mode bits say, so mode 0 would not cause the failure this
  // test needs.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  TempDir folder;
  LogCapture log;
  const fs::path path = folder.Path() / "time.dat";
  WriteBytes(path, std::string("\x01\x00\x00\x00", 4));
  chmod(path.c_str(), 0);
  uint32_t ms = 7;
  EXPECT_FALSE(ReadPlayTimeFile(TString(path.string()), ms));
  EXPECT_EQ(ms, 7u);
  EXPECT_NE(log.Text().find("cannot be read"), std::string::npos) << log.Text();
}

TEST(PlayTimeFile, IsWrittenLittleEndianByRenamingANewFileOverTheOld) {
  // Both kinds of link lead to the same outside file, and writing in place would change that file
  // through either one. Renaming a new file over the name cuts the tie and leaves the outside file
  // alone.
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link in its place" : "a link in its place");
    TempDir folder, elsewhere;
    const fs::path path = folder.Path() / "time.dat";
    const fs::path outside = elsewhere.Path() / "kept.dat";
    WriteBytes(outside, "outside");
    if (hard)
      fs::create_hard_link(outside, path);
    else
      fs::create_symlink(outside, path);

    ASSERT_TRUE(WritePlayTimeFile(TString(path.string()), 0x04030201u));
    EXPECT_FALSE(fs::is_symlink(path)) << "the name is replaced, not written through";
    // The hard link had a count of 2, so a count of 1 shows that the name now belongs to a file of
    // its own.
    EXPECT_EQ(fs::hard_link_count(path), 1u);
    EXPECT_EQ(ReadBytes(path), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(ReadBytes(outside), "outside");
    // Listing the whole folder finds a leftover temporary file whatever it is called.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"time.dat"}) << "no temporary file is left";

    uint32_t ms = 0;
    // The reader refuses links and wrong sizes, so reading the value back also shows that the
    // writer leaves a file the reader accepts.
    ASSERT_TRUE(ReadPlayTimeFile(TString(path.string()), ms));
    EXPECT_EQ(ms, 0x04030201u);
  }
}

TEST(PlayTimeFile, AFolderThatCannotTakeItIsReported) {
  TempDir folder;
  LogCapture log;
  // The parent folder "gone" was never made, so there is nowhere to put the new file.
  EXPECT_FALSE(WritePlayTimeFile(TString((folder.Path() / "gone" / "time.dat").string()), 5));
  EXPECT_NE(log.Text().find("ERROR: the play time cannot be written"), std::string::npos) << log.Text();

  // A folder in the file's place is not replaced.
  fs::create_directory(folder.Path() / "time.dat");
  // A file cannot be renamed over a folder, so this write fails after its folder was found
  // writable. The single entry counted below is the blocking folder itself.
  EXPECT_FALSE(WritePlayTimeFile(TString((folder.Path() / "time.dat").string()), 5));
  EXPECT_TRUE(fs::is_directory(folder.Path() / "time.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
      << "the temporary file is removed";
  EXPECT_FALSE(WritePlayTimeFile(TString(), 5));
}

}  // namespace
