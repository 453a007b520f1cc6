#pragma once
// A test that runs the program's entry in the test process: a temporary home,
// data and runtime folder of its own (XDG_DATA_HOME and XDG_RUNTIME_DIR
// below it), the working folder put back afterwards, and the run's log at
// hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/readfile.h"
#include "support/tempdir.h"

class RunFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = std::filesystem::current_path();
    for (const char* sub : {"home", "data", "run"}) std::filesystem::create_directories(mTemp.Path() / sub);
    std::filesystem::permissions(mTemp.Path() / "run", std::filesystem::perms::owner_all);
    setenv("HOME", (mTemp.Path() / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mTemp.Path() / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mTemp.Path() / "run").c_str(), 1);
  }
  void TearDown() override { std::filesystem::current_path(mOldFolder); }

  // The log the runs wrote in their user-data folder.
  std::string Log() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mTemp.Path() / "data"))
      if (entry.path().filename() == "logfile.txt") return ReadWholeFile(entry.path().string());
    return {};
  }

  TempDir mTemp;
  std::filesystem::path mOldFolder;
};
