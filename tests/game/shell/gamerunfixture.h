#pragma once
// The game's entry run in the test process (storywalk::RunGame): each test
// in a temporary home, data and runtime folder of its own, the driver reset
// and the working folder put back afterwards, and the run's log at hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/readfile.h"
#include "support/tempdir.h"
#include "tests/game/shell/storywalk.h"

class GameRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = std::filesystem::current_path();
    for (const char* sub : {"home", "data", "run"}) std::filesystem::create_directories(mTemp.Path() / sub);
    std::filesystem::permissions(mTemp.Path() / "run", std::filesystem::perms::owner_all);
    setenv("HOME", (mTemp.Path() / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mTemp.Path() / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mTemp.Path() / "run").c_str(), 1);
  }
  void TearDown() override {
    storywalk::gDriver = storywalk::Driver();
    std::filesystem::current_path(mOldFolder);
  }

  // The game's log file of this test's runs.
  std::string Log() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mTemp.Path() / "data"))
      if (entry.path().filename() == "logfile.txt") return ReadWholeFile(entry.path().string());
    return {};
  }

  TempDir mTemp;
  std::filesystem::path mOldFolder;
};
