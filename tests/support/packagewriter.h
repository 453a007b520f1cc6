#pragma once
// Builds package files (*.qzp) for tests, well-formed or deliberately broken:
// "QZPK", a 32-bit entry count, then per entry a one-byte name length, the
// name, a 32-bit offset and a 32-bit size, all little-endian.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

struct PackageEntry {
  std::string name;
  std::string data;
};

struct RawDirectoryEntry {
  std::string name;
  uint32_t offset;
  uint32_t size;
};

inline void AppendUInt32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Only a header and a directory: the count and every offset and size as given.
inline std::string BuildPackageDirectory(uint32_t count, const std::vector<RawDirectoryEntry>& entries,
                                         std::string_view magic = "QZPK") {
  std::string out(magic);
  AppendUInt32(out, count);
  for (const RawDirectoryEntry& entry : entries) {
    out += static_cast<char>(entry.name.size());
    out += entry.name;
    AppendUInt32(out, entry.offset);
    AppendUInt32(out, entry.size);
  }
  return out;
}

// A well-formed package: the directory, then the entries' bytes in order.
inline std::string BuildPackage(const std::vector<PackageEntry>& entries) {
  size_t directorySize = 8;
  for (const PackageEntry& entry : entries) directorySize += 9 + entry.name.size();
  std::vector<RawDirectoryEntry> directory;
  std::string data;
  for (const PackageEntry& entry : entries) {
    directory.push_back({entry.name, static_cast<uint32_t>(directorySize + data.size()),
                         static_cast<uint32_t>(entry.data.size())});
    data += entry.data;
  }
  return BuildPackageDirectory(static_cast<uint32_t>(entries.size()), directory) + data;
}

// Writes bytes to a file, creating its folders.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
