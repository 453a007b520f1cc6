/*
 * Keeps byte blocks and ints in two separate maps, so one key can hold both; a write can be read
 * back at once, and Flush only counts its calls.
 */
#pragma once
// A profile's stored values in memory, for the progress's saving and loading
// (the tests and the fuzzer).
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/shell/progress/progressstore.h"

class MemoryStore : public C_ProgressStore {
 public:
  // Gives -1 for an absent key and 0 once copied; a null or short buffer gets the stored size and
  // no bytes, so 12 bytes against capacity 8 return 12.
  int32_t GetBinary(const TString& key, void* buffer, int32_t capacity) override {
    auto at = binaries.find(std::string(key.View()));
    if (at == binaries.end()) return -1;
    const int32_t size = static_cast<int32_t>(at->second.size());
    if (!buffer || capacity < size) return size;
    if (size) std::memcpy(buffer, at->second.data(), static_cast<size_t>(size));
    return 0;
  }
  int GetInt(const TString& key, int defaultValue) override {
    auto at = ints.find(std::string(key.View()));
    return at == ints.end() ? defaultValue : at->second;
  }
  void SetBinary(const TString& key, const void* data, int32_t size) override {
    auto bytes = static_cast<const uint8_t*>(data);
    // Replaces the whole old value; size 0 keeps the key, so GetBinary then gives 0, not -1.
    binaries[std::string(key.View())].assign(bytes, bytes + size);
  }
  void SetInt(const TString& key, int value) override { ints[std::string(key.View())] = value; }
  void Flush() override { ++flushes; }

  std::map<std::string, std::vector<uint8_t>> binaries;
  std::map<std::string, int> ints;
  int flushes = 0;
};
