#pragma once
// A fresh file layer for each test: the working folder is a temporary folder
// (so "assets" and "::" names lie in it), with user-data, common-data and
// desktop folders below it, empty registries and a log of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/log.h"
#include "core/files/exclusions.h"
#include "core/files/file.h"
#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "support/packagewriter.h"
#include "support/printers.h"
#include "support/tempdir.h"

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(mTemp.Path());
    for (const char* folder : {"user", "common", "desktop"}) std::filesystem::create_directories(mTemp / folder);
    SetDataFolders(TString(mTemp / "user/"), TString(mTemp / "common/"), TString(mTemp / "desktop/"));
    ResetRegistries();
    InitLog((mTemp / "log").c_str());
  }

  void TearDown() override {
    InitLog(nullptr);
    ResetRegistries();
    SetDataFolders(TString(), TString(), TString());
    std::filesystem::current_path(mOldFolder);
  }

  static void ResetRegistries() {
    ClearAliases();
    ClearExclusions();
    UnmountAllPackages();
  }

  std::string Path(const std::string& relative) const { return mTemp / relative; }
  void Write(const std::string& relative, std::string_view bytes) const { WriteBytes(mTemp.Path() / relative, bytes); }
  std::string LogText() const { return ReadBytes(GetLogPath().CStr()); }
  // A file below the game's data folder ("assets", its folders made), known
  // by its plain name.
  TString PutAsset(const std::string& name, std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path("assets/" + name)).parent_path());
    Write("assets/" + name, bytes);
    SetAlias(TString(name.c_str()), TString(Path("assets/" + name).c_str()));
    return TString(name.c_str());
  }

  // The whole content of an engine file, or "<not opened>".
  static std::string ReadAll(const TString& name) {
    TFile file;
    if (!file.Open(name, kFileRead)) return "<not opened>";
    std::string text;
    char buffer[256];
    while (unsigned n = file.Read(buffer, sizeof buffer)) text.append(buffer, n);
    return text;
  }

  TempDir mTemp;
  std::filesystem::path mOldFolder;
};
