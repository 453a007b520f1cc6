#pragma once
// What the progress target and its seed maker share: the stage table the
// saves are made over, the saved game every input edits, the stored values
// an input names, and the edits that turn one save into another.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/shell/memorystore.h"

namespace progressfuzz {

using Store = MemoryStore;

inline const char* const kInts[] = {"bigpearl", "actualidx", "foundgem", "showgem", "rewardcounter", "hintprocess",
                             "actualmicrogametype"};
inline const char* const kBinaries[] = {"mapdata", "inventoryitems", "encyclopediaitems"};

// The game's stage table with element tables on a few visits, so that saves
// hold wanted lists.
struct Stages {
  StageRecord records[kStageCount];
  std::deque<std::vector<SceneElement>> tables;
  std::deque<std::string> names;
  void Give(int stage, int rows, int linked) {
    std::vector<SceneElement> table;
    for (int r = 0; r < rows; ++r) {
      SceneElement e;
      e.id = r;
      e.kind = r % 7 == 6 ? kElemHotspot : kElemItem;
      e.code = r < linked ? 100 + r : -1;
      e.interactive = 1;
      e.visibleAtStart = r % 3 != 0;
      e.name = names.emplace_back("thing" + std::to_string(r % (rows / 2 + 1))).c_str();
      table.push_back(e);
    }
    tables.push_back(std::move(table));
    records[stage].elements = tables.back().data();
    records[stage].elementCount = rows;
  }
  Stages() {
    for (int i = 0; i < kStageCount; ++i) records[i] = gStageTable[i];
    Give(2, 50, 3);
    Give(15, 45, 0);
    Give(24, 20, 2);
    Give(88, 60, 1);
  }
};

inline const Stages& GetStages() {
  static const Stages stages;
  return stages;
}

// A saved game with some play in it.
inline const Store& GetPlayedSave() {
  static const Store save = [] {
    Store store;
    TRandom random;
    C_PlayerProgress played(GetStages().records, &random);
    played.SetCurrentStageIndex(2);
    played.RegisterFoundElement(played.GetStageProgress(2).wanted[0].elementId);
    played.MarkStageDone();
    played.AddGem(10);
    played.GetInventory().AddItem(14);
    played.SaveTo(store);
    return store;
  }();
  return save;
}


inline uint32_t Take(const uint8_t*& data, const uint8_t* end, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes && data < end; ++i) v |= static_cast<uint32_t>(*data++) << (8 * i);
  return v;
}

// Edits the stored values by the input's operations.
inline void Edit(Store& store, const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  while (data < end) {
    const uint32_t op = Take(data, end, 1) % 6;
    const uint32_t key = Take(data, end, 1);
    std::vector<uint8_t>& binary = store.binaries[kBinaries[key % 3]];
    switch (op) {
      case 0:
        store.ints[kInts[key % 7]] = static_cast<int>(Take(data, end, 4));
        break;
      case 1:
        if (key & 0x80) {
          store.ints.erase(kInts[key % 7]);
        } else {
          store.binaries.erase(kBinaries[key % 3]);
        }
        break;
      case 2: {  // overwrite in place, growing at the end
        const size_t at = Take(data, end, 3) % (binary.size() + 1);
        const size_t n = Take(data, end, 1);
        for (size_t i = 0; i < n && data < end; ++i) {
          if (at + i >= binary.size()) binary.push_back(0);
          binary[at + i] = *data++;
        }
        break;
      }
      case 3:
        binary.resize(Take(data, end, 3) % (2 * binary.size() + 9));
        break;
      case 4: {  // one int32 of a value, aligned
        if (binary.size() >= 4) {
          const size_t at = (Take(data, end, 3) % (binary.size() / 4)) * 4;
          const uint32_t v = Take(data, end, 4);
          std::memcpy(binary.data() + at, &v, 4);
        }
        break;
      }
      case 5: {  // a small value of its own
        const size_t n = Take(data, end, 1);
        binary.assign(data, data + std::min<size_t>(n, static_cast<size_t>(end - data)));
        data += binary.size();
        break;
      }
    }
  }
}


// The input that turns the stored values of from into those of to: ints set
// or removed, binaries resized and their differing bytes overwritten.
inline std::string EncodeEdits(const Store& from, const Store& to) {
  std::string out;
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  for (int k = 0; k < 7; ++k) {
    const auto had = from.ints.find(kInts[k]);
    const auto want = to.ints.find(kInts[k]);
    if (want != to.ints.end() && (had == from.ints.end() || had->second != want->second)) {
      put(0, 1);
      put(static_cast<uint32_t>(k), 1);
      put(static_cast<uint32_t>(want->second), 4);
    } else if (want == to.ints.end() && had != from.ints.end()) {
      put(1, 1);
      put(0x80u | static_cast<uint32_t>(k), 1);
    }
  }
  for (int k = 0; k < 3; ++k) {
    const auto had = from.binaries.find(kBinaries[k]);
    const auto want = to.binaries.find(kBinaries[k]);
    if (want == to.binaries.end()) {
      if (had != from.binaries.end()) {
        put(1, 1);
        put(static_cast<uint32_t>(k), 1);
      }
      continue;
    }
    std::vector<uint8_t> now = had == from.binaries.end() ? std::vector<uint8_t>() : had->second;
    const std::vector<uint8_t>& target = want->second;
    while (now.size() != target.size()) {  // a resize reaches at most twice the size and 8 more
      const size_t size = std::min(target.size(), 2 * now.size() + 8);
      put(3, 1);
      put(static_cast<uint32_t>(k), 1);
      put(static_cast<uint32_t>(size), 3);
      now.resize(size);
    }
    for (size_t at = 0; at < target.size();) {
      if (now[at] == target[at]) {
        ++at;
        continue;
      }
      size_t n = 0;
      while (at + n < target.size() && n < 255 && now[at + n] != target[at + n]) ++n;
      put(2, 1);
      put(static_cast<uint32_t>(k), 1);
      put(static_cast<uint32_t>(at), 3);
      put(static_cast<uint32_t>(n), 1);
      for (size_t i = 0; i < n; ++i) out += static_cast<char>(target[at + i]);
      at += n;
    }
  }
  return out;
}

}  // namespace progressfuzz
