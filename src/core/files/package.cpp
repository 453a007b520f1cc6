/*
 * Mounts packages by reading each directory through a TFile and entering its entries as aliases of
 * the form "@slot:offset,size". Opening such an alias leads TFlatFileMap to GetPackageMapping,
 * which hands out a share of the mapping in that slot. Because aliases carry the slot number, a
 * package mounted again under the same path keeps its slot. The package mutex guards the table,
 * and mounting takes the alias mutex before it.
 */
#include "core/files/package.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/byteorder.h"
#include "core/base/log.h"
#include "core/base/mutex.h"
#include "core/files/file.h"
#include "core/files/filesystem.h"
#include "core/files/pathalias.h"

namespace {

// The four magic bytes and the 32-bit entry count.
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kSmallestEntry = 9;  // length byte, empty name, offset, size

TMutex& PackageMutex() {
  static auto* mutex = new TMutex;
  return *mutex;
}

std::vector<TFileMapHandler>& Packages() {
  static auto* packages = new std::vector<TFileMapHandler>;
  return *packages;
}

bool ReadUInt32(TFile& file, uint32_t& value) {
  uint8_t bytes[4];
  if (file.Read(bytes, 4) != 4) return false;
  value = ReadLittleEndian32(bytes);
  return true;
}

// Reads the directory and enters its aliases; entries that lie outside the file
// are refused.
void RegisterEntries(TFile& file, const TString& path, int index) {
  uint32_t fileSize = static_cast<uint32_t>(std::max(file.GetSize(), 0));
  uint32_t count = 0;
  // The file must stand just past the magic, which MountPackage has already read.
  if (!ReadUInt32(file, count)) {
    WriteLog("ERROR: package %s has no entry count", path);
    return;
  }
  // A 26-byte file has room for (26 - 8) / 9 = 2 entries, so a count of 3 is logged. The loop
  // still runs and ends at the first entry it cannot read in full.
  if (count > (fileSize - kHeaderSize) / kSmallestEntry)
    WriteLog("ERROR: package %s claims %u entries, more than its %u bytes can hold", path, count, fileSize);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t length = 0;
    char name[256];
    uint32_t offset = 0;
    uint32_t size = 0;
    // The reads run left to right in the order of the fields on disk. A length byte is at most
    // 255, so the name fits its buffer; it has no terminating zero, which is why the length is
    // passed on.
    if (file.Read(&length, 1) != 1 || file.Read(name, length) != length || !ReadUInt32(file, offset) ||
        !ReadUInt32(file, size)) {
      WriteLog("ERROR: package %s: the directory ends inside entry %u", path, i);
      return;
    }
    TString entryName(name, length);
    // Summed in 64 bits: offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits and pass.
    if (uint64_t{offset} + size > fileSize) {
      WriteLog("ERROR: package %s: entry %s lies outside the file", path, entryName);
      continue;
    }
    if (entryName.IsEmpty()) continue;
    SetAlias(entryName, FormatString("@%d:%ld,%ld", index, static_cast<long>(offset), static_cast<long>(size)));
  }
}

}  // namespace

void MountPackages(const TString& folder) {
  std::vector<TString> names;
  TDirectoryIterator files(folder);
  for (TString name; files.Next(name);) names.push_back(name);
  MountPackageFiles(std::move(names));
}

void MountPackageFiles(std::vector<TString> fileNames) {
  std::erase_if(fileNames, [](const TString& name) { return name.View().find(".qzp") == std::string_view::npos; });
  // Sorting fixes the mount order, and so the slots of new packages, whatever order the names came
  // in.
  std::sort(fileNames.begin(), fileNames.end());
  for (const TString& name : fileNames) MountPackage("::assets/" + name);
}

void MountPackage(const TString& path) {
  // The alias map first, as the asset index takes them: one order, no deadlock.
  TMutexLock aliasLock(GetAliasMutex());
  TMutexLock lock(PackageMutex());
  auto& packages = Packages();
  auto same = std::find_if(packages.begin(), packages.end(), [&](const TFileMapHandler& p) { return p.GetPath() == path; });
  // A new package gets the index that push_back will give it below; holding the package mutex
  // throughout keeps that prediction true.
  int index = static_cast<int>(same != packages.end() ? same - packages.begin() : packages.size());

  TFile file;
  if (!file.Open(path, kFileRead)) return;
  char magic[4];
  if (file.Read(magic, 4) != 4) {
    WriteLog("ERROR: package %s is empty or too short to be a package", path);
    return;
  }
  if (std::memcmp(magic, "QZPK", 4) != 0) return;
  RegisterEntries(file, path, index);

  // A fresh mapping: readers of the old one keep theirs until they close.
  TFileMapHandler handler;
  // A handler that failed to map is stored all the same, so the table stays in step with the slot
  // numbers already written into aliases.
  if (!handler.Open(path)) WriteLog("Failed to open flat file %s", path);
  if (same != packages.end())
    packages[static_cast<size_t>(index)] = handler;
  else
    packages.push_back(handler);
}

std::shared_ptr<TFileMapData> GetPackageMapping(int index) {
  TMutexLock lock(PackageMutex());
  auto& packages = Packages();
  // This also refuses the -1 that TFlatFileMap passes for an oversized index.
  if (index < 0 || static_cast<size_t>(index) >= packages.size()) return nullptr;
  return packages[static_cast<size_t>(index)].GetData();
}

void UnmountAllPackages() {
  TMutexLock lock(PackageMutex());
  // Only the table's references go, and the next mount starts again at slot 0.
  Packages().clear();
}
