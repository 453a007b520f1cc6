#pragma once
// A stage table for tests: the game's own, with element tables of the test's
// in place of those of some hidden-object stages.
#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "game/content/tables.h"

inline SceneElement Row(int32_t id, int32_t kind, const char* name, int32_t code = -1, bool visible = true,
                        bool interactive = true) {
  SceneElement e;
  e.id = id;
  e.kind = kind;
  e.name = name;
  e.code = code;
  e.visibleAtStart = visible;
  e.interactive = interactive;
  return e;
}

class TestStages {
 public:
  TestStages() {
    for (size_t i = 0; i < mStages.size(); ++i) mStages[i] = gStageTable[i];
  }
  // Gives the stage the element table (kept alive by this object).
  void SetElements(int stage, std::vector<SceneElement> rows) {
    mTables.push_back(std::move(rows));
    mStages[stage].elements = mTables.back().data();
    mStages[stage].elementCount = static_cast<int32_t>(mTables.back().size());
  }
  StageRecord& operator[](int stage) { return mStages[stage]; }
  // A text that lives as long as the table.
  const char* Text(const std::string& text) { return mTexts.emplace_back(text).c_str(); }
  // n findable items "<prefix>0"..., one row each, ids from first.
  std::vector<SceneElement> Items(int first, int n, const std::string& prefix) {
    std::vector<SceneElement> rows;
    for (int k = 0; k < n; ++k) rows.push_back(Row(first + k, kElemItem, Text(prefix + std::to_string(k))));
    return rows;
  }
  const StageRecord* data() const { return mStages.data(); }

 private:
  std::array<StageRecord, 94> mStages;
  std::deque<std::vector<SceneElement>> mTables;
  std::deque<std::string> mTexts;
};

