#include "core/files/pathalias.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/collation.h"
#include "core/base/log.h"
#include "core/files/exclusions.h"
#include "core/files/filesystem.h"

namespace {

std::map<TString, TString>& Aliases() {
  static auto* aliases = new std::map<TString, TString>;
  return *aliases;
}

struct DataFolders {
  TString userData, commonData, desktop;
};
DataFolders& Folders() {
  static auto* folders = new DataFolders;
  return *folders;
}

TPathKind KindOfAlias(const TString& value) {
  switch (value.CStr()[0]) {
    case '@': return TPathKind::Package;
    case '&': return TPathKind::Memory;
    default: return TPathKind::Disk;
  }
}

// A name below a folder stays inside it: not absolute, no ".." component.
bool StaysInside(std::string_view rest) {
  if (rest.starts_with('/')) return false;
  size_t start = 0;
  for (;;) {
    size_t slash = rest.find('/', start);
    std::string_view part = rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

struct Prefix {
  const char* text;
  TString DataFolders::*folder;
};
constexpr Prefix kPrefixes[] = {
    {"user:", &DataFolders::userData},
    {"common:", &DataFolders::commonData},
    {"desktop:", &DataFolders::desktop},
};

// key: the normalised name; original: the same with its case kept. Nothing
// when the name is to be resolved again without its "assets/" in front.
std::optional<TResolvedPath> ResolveOnce(const TString& key, const TString& original, bool forReading) {
  auto found = Aliases().find(key);
  if (found != Aliases().end() && found->second.IsNotEmpty())
    return TResolvedPath{KindOfAlias(found->second), found->second};

  std::string_view name = key.View();
  if (name.starts_with("::")) {
    // A disk path as written: on a case-sensitive disk its case matters.
    TString rest = original.Substr(2);
    if (!StaysInside(rest.View()) || !PathAccess(rest, kAccessExists)) return TResolvedPath();
    return TResolvedPath{TPathKind::Disk, rest};
  }

  if (forReading && !IsNotExcluded(key)) return TResolvedPath();

  for (const Prefix& prefix : kPrefixes) {
    if (!name.starts_with(prefix.text)) continue;
    std::string_view rest = name.substr(std::char_traits<char>::length(prefix.text));
    const TString& folder = Folders().*prefix.folder;
    if (folder.IsEmpty() || !StaysInside(rest)) return TResolvedPath();
    TString path = folder + "/" + TString(rest);
    if (forReading && !PathAccess(path, kAccessExists)) return TResolvedPath();
    return TResolvedPath{TPathKind::Disk, path};
  }

  if (name.starts_with("assets/")) return std::nullopt;
  return TResolvedPath();
}

// "assets/" in front of a name is dropped, as often as it stands there; the
// map is asked after each step, as it may hold the name with the prefix.
TResolvedPath ResolveLocked(const TString& key, const TString& original, bool forReading) {
  std::string_view name = key.View();
  std::string_view kept = original.View();
  for (;;) {
    std::optional<TResolvedPath> resolved = ResolveOnce(TString(name), TString(kept), forReading);
    if (resolved) return *resolved;
    name.remove_prefix(7);
    kept.remove_prefix(7);
  }
}

}  // namespace

// Byte by byte: every byte changed is ASCII, which never stands inside a
// longer UTF-8 sequence. A name already in its form is shared, not copied.
TString NormaliseEngineName(const TString& name) {
  std::string_view text = name.View();
  auto changes = [](char c) { return (c >= 'A' && c <= 'Z') || c == '\\'; };
  size_t first = 0;
  while (first < text.size() && !changes(text[first])) ++first;
  if (first == text.size()) return name;
  std::string result(text);
  for (size_t i = first; i < result.size(); ++i) {
    char& c = result[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
    else if (c == '\\')
      c = '/';
  }
  return TString(result);
}

TMutex& GetAliasMutex() {
  static auto* mutex = new TMutex;
  return *mutex;
}

TMutex& GetExclusionMutex() {
  static auto* mutex = new TMutex;
  return *mutex;
}

TResolvedPath ResolveEnginePath(const TString& name, bool forReading) {
  // No file has a name this long; refusing it keeps hostile names cheap.
  if (name.ByteLength() > kMaxEngineNameBytes) return {};
  TString original = name;
  if (original.FindChar('\\') >= 0) original.Replace("\\", "/", kFindAll);
  TString key = NormaliseEngineName(name);
  TMutexLock lock(GetAliasMutex());
  return ResolveLocked(key, original, forReading);
}

TString ResolvePath(const TString& name, bool forReading) { return ResolveEnginePath(name, forReading).path; }

bool FileExists(const TString& name) { return ResolveEnginePath(name, true).kind != TPathKind::None; }

void SetDataFolders(const TString& userData, const TString& commonData, const TString& desktop) {
  TMutexLock lock(GetAliasMutex());
  Folders() = {userData, commonData, desktop};
}

TString GetUserDataFolder() {
  TMutexLock lock(GetAliasMutex());
  return Folders().userData;
}

TString GetCommonDataFolder() {
  TMutexLock lock(GetAliasMutex());
  return Folders().commonData;
}

TString GetDesktopDataFolder() {
  TMutexLock lock(GetAliasMutex());
  return Folders().desktop;
}

bool FindNextAlias(const TString& prefix, TString& name, bool recursive, uint64_t* looked) {
  TString lowered = NormaliseEngineName(prefix);
  std::string_view start = lowered.View();
  // In byte order the keys with one prefix stand together; a collation library
  // may order them otherwise, and then the whole map is searched.
  bool byteOrder = GetCollationHandler() == nullptr;
  TMutexLock lock(GetAliasMutex());
  auto& aliases = Aliases();
  auto it = name.IsNotEmpty() ? aliases.upper_bound(name) : (byteOrder ? aliases.lower_bound(lowered) : aliases.begin());
  for (; it != aliases.end(); ++it) {
    if (looked) ++*looked;
    std::string_view key = it->first.View();
    if (!key.starts_with(start)) {
      if (byteOrder && key > start) break;
      continue;
    }
    if (!recursive && key.find('/', start.size() + 1) != std::string_view::npos) continue;
    name = it->first;
    return true;
  }
  return false;
}

void SetAlias(const TString& name, const TString& value) {
  TString key = NormaliseEngineName(name);
  TMutexLock lock(GetAliasMutex());
  Aliases()[key] = value;
}

void SetMemoryAlias(const TString& name, const TString& value) {
  TString key = NormaliseEngineName(name);
  TMutexLock lock(GetAliasMutex());
  if (value.IsEmpty())
    Aliases().erase(key);
  else
    Aliases()[key] = value;
}

void ClearAliases() {
  TMutexLock lock(GetAliasMutex());
  Aliases().clear();
}

bool IsDataFileName(const TString& name) {
  std::string text(NormaliseEngineName(name).View());
  if (text.empty() || text.front() == '/' || text.find(':') != std::string::npos) return false;
  for (size_t start = 0;;) {
    size_t slash = text.find('/', start);
    std::string_view part(text.data() + start, (slash == std::string::npos ? text.size() : slash) - start);
    if (part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool IsDataPictureName(const TString& name, const TString& reader) {
  if (IsDataFileName(name)) return true;
  WriteLog("%s: not a picture of the data: %s", reader, name);
  return false;
}
