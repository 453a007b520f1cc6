/*
 * Writes lines through the log and reads the file back to check their layout, the wrap at the size
 * limit, restarts, concurrent writers and the fallback to the error output. InitLog picks the
 * folder or, given null, stops logging, and GetLogPath names the file now in use. The fixture
 * gives each test a log in its own temporary folder. The last test needs no log file and covers
 * the texts made for DirectX error codes.
 */
#include <gtest/gtest.h>

#include "support/printers.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/base/log.h"
#include "support/tempdir.h"

namespace {

// Reads in binary so that string positions equal byte offsets in the file, which the wrap test
// depends on. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLog((dir.Path() / "logs").c_str()); }
  // Stops logging before the fixture's temporary folder is destroyed.
  void TearDown() override { InitLog(nullptr); }
  // Asks for the path on each call, so it follows a later InitLog.
  std::string Content() { return ReadFile(GetLogPath().CStr()); }
  TempDir dir;
};

TEST_F(LogTest, LinesCarryTimeAndTextVerbatim) {
  WriteLog("first line");
  // Without further arguments the text is not a format string, so its percent signs must come out
  // untouched.
  WriteLog("100% sure, %d %s");
  std::string content = Content();
  EXPECT_NE(content.find(": first line\n"), std::string::npos);
  EXPECT_NE(content.find(": 100% sure, %d %s\n"), std::string::npos);
  // ctime's text: "Www Mmm dd hh:mm:ss yyyy"
  ASSERT_GT(content.size(), 26u);
  EXPECT_EQ(content[3], ' ');
  EXPECT_EQ(content[13], ':');
  // The time takes characters 0 to 23, then ": " stands at 24 and the text starts at 26.
  EXPECT_EQ(content.substr(24, 2), ": ");
}

TEST_F(LogTest, FormattedWrite) {
  WriteLog("Failed to run script %s: %d", TString("a.lua"), 3);
  EXPECT_NE(Content().find("Failed to run script a.lua: 3\n"), std::string::npos);
}

TEST_F(LogTest, WrapsBehindAMarker) {
  std::string filler(100, 'x');
  int lines = 0;
  for (; lines < 1500; ++lines) WriteLog(TString::Format("line %05d %s", lines, filler.c_str()));
  std::string content = Content();
  // The oldest line is still at the top: wrapping overwrites the second half of the file and keeps
  // the start-up lines.
  EXPECT_EQ(content.find("line 00000"), 26u);
  size_t marker = content.find("LOG WRAP AROUND");
  ASSERT_NE(marker, std::string::npos);
  // Wrapping resumes at half the limit, 51200, and the marker's text follows about one time prefix
  // later. The tolerance allows for a few bytes either way.
  EXPECT_NEAR(static_cast<double>(marker), 51200.0 + 24, 8);
  // Nothing was written much beyond the wrap limit.
  EXPECT_LT(content.size(), 102400u + 200u);
  EXPECT_GT(content.find("line 01499"), marker);
}

TEST_F(LogTest, NewRunStartsAFreshFile) {
  WriteLog("from the first run");
  InitLog((dir.Path() / "logs").c_str());
  WriteLog("from the second run");
  std::string content = Content();
  EXPECT_EQ(content.find("first run"), std::string::npos);
  EXPECT_NE(content.find("second run"), std::string::npos);
}

// A log folder below a plain file cannot be made: the lines go to the error
// output, the first one saying why, until the file can be written again.
TEST_F(LogTest, ALogThatCannotBeWrittenGoesToTheErrorOutput) {
  // The temporary stream closes at the end of this statement, so the plain file exists before
  // InitLog runs.
  std::ofstream(dir / "plain") << "a file where a folder would be";
  InitLog((dir.Path() / "plain/logs").c_str());
  ::testing::internal::CaptureStderr();
  WriteLog("ERROR: preferences cannot be saved in somewhere");
  WriteLog("second line");
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("plain/logs/logfile.txt cannot be written (Not a directory); the log goes here\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(": ERROR: preferences cannot be saved in somewhere\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find(": second line\n"), std::string::npos) << printed;
  // The first and last match coincide only if the text occurs once; that it occurs at all was
  // checked above.
  EXPECT_EQ(printed.find("the log goes here"), printed.rfind("the log goes here")) << "said once";

  // The folder becomes possible without another InitLog, so the next write has to try the file
  // again by itself.
  std::filesystem::remove(dir / "plain");
  std::filesystem::create_directories(dir / "plain/logs");
  ::testing::internal::CaptureStderr();
  WriteLog("third line");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(Content().find(": third line\n"), std::string::npos);
}

// A disk that fills up after the log opened refuses the line's bytes, not
// the open: the line still reaches the error output, with the reason. The
// log file is made a link to /dev/full, which takes every open and refuses
// every write as a full disk does.
TEST_F(LogTest, ALineAFullDiskRefusesGoesToTheErrorOutput) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteLog("first line");
  ASSERT_NE(Content().find(": first line\n"), std::string::npos);
  const std::filesystem::path file(GetLogPath().CStr());
  // The swap works only if the next line opens the file by its path; a handle kept from the first
  // line would go on writing to the removed file.
  std::filesystem::remove(file);
  std::filesystem::create_symlink("/dev/full", file);
  ::testing::internal::CaptureStderr();
  WriteLog("ERROR: a line the disk refuses");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("logfile.txt cannot be written (No space left on device); the log goes here\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(": ERROR: a line the disk refuses\n"), std::string::npos) << printed;
}

TEST_F(LogTest, StoppedAndMemoryMaxForms) {
  InitLog("__MEMORYMAX__=1234");
  WriteLog("still logging");
  EXPECT_NE(Content().find("still logging"), std::string::npos);
  // The path is copied now because GetLogPath is empty once logging has stopped.
  std::string path = GetLogPath().CStr();
  InitLog(nullptr);
  EXPECT_TRUE(GetLogPath().IsEmpty());
  WriteLog("dropped");
  EXPECT_EQ(ReadFile(path).find("dropped"), std::string::npos);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) WriteLog(TString::Format("thread %d line %d end", t, i));
    });
  for (auto& thread : threads) thread.join();
  // 4 threads times 50 lines give 200, far too little to wrap, so no marker line disturbs the
  // count. A line torn by another thread would lose its " end" or change the count.
  std::istringstream in(Content());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
    ++count;
  }
  EXPECT_EQ(count, 200);
}

TEST(DxError, TextsAndLine) {
  TString a = GetDxErrorText(0x88A00001);
  TString b = GetDxErrorText(0x88A10502);
  EXPECT_EQ(a, TString("GFXERR_OUTOFVIDEOMEMORY: Out of video memory."));
  EXPECT_NE(a, b);
  // Neighbouring codes must not share one text, or the log could not tell them apart.
  EXPECT_NE(GetDxErrorText(0x1234), GetDxErrorText(0x1235));
  EXPECT_EQ(FormatDxError("DX Error: %s (0x%x), File %s, Line %d", "NAME: text", 0x88760868u, "platformdata", 1022),
            TString("DX Error: NAME: text (0x88760868), File platformdata, Line 1022"));
}

}  // namespace
