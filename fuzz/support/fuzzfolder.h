/*
 * Hands out one temporary directory, created on the first call to Path(), and writes files whole,
 * replacing old content.
 */
#pragma once
// A scratch folder for targets that need real files; made once per process and
// removed at exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

class FuzzFolder {
 public:
  static const std::filesystem::path& Path() {
    static FuzzFolder folder;
    return folder.mPath;
  }
  // The stream is a temporary, closed at the end of the statement, so a reader may open the file
  // next.
  static void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  FuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qzfuzz.XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) std::abort();
    mPath = pattern;
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  std::filesystem::path mPath;
};
