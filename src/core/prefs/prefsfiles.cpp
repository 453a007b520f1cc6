#include "core/prefs/prefsfiles.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/base/log.h"

namespace {

namespace fs = std::filesystem;

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};
constexpr int kMaxAsideNumber = 9999;

// A rollback journal that names another journal ends in: the name, its length
// (4 bytes, big-endian), a checksum of the name (4 bytes), then these 8 bytes.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::streamoff kRecordTail = 16;

// Links count, dangling or not; so does a name that cannot be looked at.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// A plain file with a second name elsewhere; false when it cannot be told.
bool IsHardLinked(const std::string& path) {
  std::error_code error;
  const std::uintmax_t links = fs::hard_link_count(path, error);
  return !error && links > 1;
}

enum class Journal { Absent, Usable, NamesAnother, Unreadable, HardLinked };

// The checksum is not looked at: a record whose checksum fails is ignored by
// SQLite, but ours never end in one at all.
Journal Inspect(const std::string& path, bool rollback) {
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  if (type == fs::file_type::not_found) return Journal::Absent;
  // SQLite refuses a linked journal (and with it the whole file), fails on a
  // folder and waits forever on a pipe.
  if (type != fs::file_type::regular) return Journal::Unreadable;
  // It would write its pages into the other file.
  if (IsHardLinked(path)) return Journal::HardLinked;
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < 0) return Journal::Unreadable;
  if (!rollback || size < kRecordTail) return Journal::Usable;
  unsigned char tail[kRecordTail];
  in.seekg(size - kRecordTail);
  in.read(reinterpret_cast<char*>(tail), kRecordTail);
  if (!in) return Journal::Unreadable;
  const uint32_t nameLength = static_cast<uint32_t>(tail[0]) << 24 | static_cast<uint32_t>(tail[1]) << 16 |
                              static_cast<uint32_t>(tail[2]) << 8 | tail[3];
  const bool names = std::memcmp(tail + 8, kJournalMagic, sizeof kJournalMagic) == 0 && nameLength > 0 &&
                     nameLength <= static_cast<uint64_t>(size - kRecordTail);
  return names ? Journal::NamesAnother : Journal::Usable;
}

}  // namespace

std::string PrefsAsideName(const std::string& path) {
  for (int number = 1; number <= kMaxAsideNumber; ++number) {
    std::string name = path + ".damaged";
    if (number > 1) name += "." + std::to_string(number);
    bool taken = Exists(name);
    for (const char* suffix : kCompanions) taken = taken || Exists(name + suffix);
    if (!taken) return name;
  }
  return {};
}

bool MovePrefsFileAside(const std::string& path, const std::string& aside) {
  std::error_code error;
  fs::rename(path, aside, error);
  if (error) return false;
  for (const char* suffix : kCompanions) {
    if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, error);
  }
  return true;
}

bool SetAsideLinkedPrefsFile(const std::string& path) {
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  const char* why = nullptr;
  if (type == fs::file_type::symlink)
    why = "is a symbolic link";
  else if (type == fs::file_type::regular && IsHardLinked(path))
    why = "has more than one link";
  if (!why) return true;
  const std::string aside = PrefsAsideName(path);
  if (aside.empty() || !MovePrefsFileAside(path, aside)) {
    WriteLog("ERROR: the preferences file %s %s and cannot be set aside", path, why);
    return false;
  }
  WriteLog("ERROR: the preferences file %s %s; it is kept as %s and a new one is started", path, why, aside);
  return true;
}

bool SetAsideUnsafeJournals(const std::string& path) {
  bool safe = true;
  for (const bool rollback : {true, false}) {
    const std::string journal = path + (rollback ? "-journal" : "-wal");
    const Journal found = Inspect(journal, rollback);
    if (found == Journal::Absent || found == Journal::Usable) continue;
    const char* why = found == Journal::NamesAnother ? "names another journal, which this program never writes"
                      : found == Journal::HardLinked ? "has more than one link"
                                                     : "cannot be read";
    const std::string aside = PrefsAsideName(journal);
    std::error_code renameError;
    if (!aside.empty()) fs::rename(journal, aside, renameError);
    if (aside.empty() || renameError) {
      WriteLog("ERROR: the preferences journal %s %s and cannot be set aside", journal, why);
      safe = false;
    } else {
      WriteLog("ERROR: the preferences journal %s %s; it is kept as %s and not used", journal, why, aside);
    }
  }
  // The index holds nothing of its own: SQLite makes it again from the WAL.
  const std::string index = path + "-shm";
  std::error_code error;
  const fs::file_type type = fs::symlink_status(index, error).type();
  if (type != fs::file_type::not_found && (type != fs::file_type::regular || IsHardLinked(index))) {
    std::error_code removeError;
    fs::remove(index, removeError);
    if (removeError) {
      WriteLog("ERROR: the preferences index %s is a link or not a plain file and cannot be removed", index);
      safe = false;
    } else {
      WriteLog("ERROR: the preferences index %s is a link or not a plain file; it is removed", index);
    }
  }
  return safe;
}
