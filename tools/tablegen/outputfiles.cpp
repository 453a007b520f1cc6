/*
 * Reads and writes whole files as bytes, without line-end translation, so that the comparison in
 * WriteIfChanged is exact.
 */
#include "tools/tablegen/outputfiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tablegen {

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return !in.bad();
}

bool WriteIfChanged(const std::string& path, const std::string& text, bool* changed) {
  if (changed) *changed = false;
  std::string old;
  // A file that is missing or cannot be read counts as different and is written.
  if (ReadWholeFile(path, old) && old == text) return true;
  std::error_code error;
  std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  // Written beside and renamed, so a stopped build never leaves half a source.
  const std::string temporary = path + ".new";
  {
    // The inner scope closes the stream before the rename, and the flush brings write errors to
    // light while the old file is still in place.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temporary, target, error);
  if (error) return false;
  if (changed) *changed = true;
  return true;
}

}  // namespace tablegen
