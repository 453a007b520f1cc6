/*
 * Runs OpenUrl against a fake launcher script, so that a test can see whether a program was
 * started and what arguments it got. SetUp writes the script and changes PATH for the whole
 * process; the script logs to a file, which Opened reads; TearDown restores PATH for the next
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/readfile.h"
#include "support/tempdir.h"
#include "system/os/openurl.h"

namespace {

// A stand-in xdg-open first on the PATH writes each argument it gets on a line.
class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // printf repeats its format for each argument, so an address split at its spaces would give
    // several bracketed lines.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" << (dir / "opened") << "'\n";
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
  std::string Opened() {
    // The script writes from its own process, so its log is polled: 300 tries 10 ms apart wait
    // about three seconds.
    for (int i = 0; i < 300; ++i) {
      std::string text = ReadWholeFile(dir / "opened");
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  TempDir dir;
  std::string oldPath;
};

TEST_F(OpenUrlTest, RefusesAnythingButHttpAndHttps) {
  for (const char* address : {"", " \r\n", "http://", "https://", "file:///etc/passwd", "javascript:x",
                              "ftp://example.org", "-h", "httpx://a", "/usr/bin/xterm"}) {
    std::string error;
    EXPECT_FALSE(sys::os::OpenUrl(address, &error)) << address;
    EXPECT_FALSE(error.empty()) << address;
  }
  // A script started by mistake needs a moment to write its log.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(dir / "opened"));
}

TEST_F(OpenUrlTest, OpensTheTrimmedAddressAsOneArgumentWithoutAShell) {
  EXPECT_TRUE(sys::os::OpenUrl("  hTTps://example.org/?q=$(touch x);echo a b\r\n"));
  EXPECT_EQ(Opened(), "[hTTps://example.org/?q=$(touch x);echo a b]\n");
}

TEST_F(OpenUrlTest, MissingXdgOpenIsAFailure) {
  setenv("PATH", (dir.Path() / "nowhere").c_str(), 1);
  std::string error;
  EXPECT_FALSE(sys::os::OpenUrl("http://example.org", &error));
  EXPECT_NE(error.find("xdg-open"), std::string::npos);
}

}  // namespace
