// The memory game's tables: five orbs numbered by their rows, each with its
// colour's picture and a tone of its own, far enough apart that the hit
// circles never overlap, and one sparkle script per orb beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/content/names/contentnames.h"
#include "game/content/tables.h"

namespace {

// Finds the stage by name. If there is none, it returns an empty record whose table pointers are
// null, so the fatal pointer checks in both tests stop them before any row is read. The record is
// static so that the reference stays valid.
const StageRecord& MemoryStage() {
  for (const StageRecord& stage : gStageTable)
    if (std::string(stage.name) == "mg_memory") return stage;
  static const StageRecord none{};
  return none;
}

TEST(MemoryTables, FiveOrbsInTheirColoursWithTonesOfTheirOwnAndHitCirclesApart) {
  const StageRecord& stage = MemoryStage();
  ASSERT_EQ(stage.kind, kStageMGMemory);
  ASSERT_EQ(stage.elements, gMGElements_memory);
  // Has to hold before the loop, where i also indexes kMemoryOrbColours.
  ASSERT_EQ(stage.elementCount, kMemoryOrbCount);
  std::set<std::string> sounds;
  for (int32_t i = 0; i < stage.elementCount; ++i) {
    SCOPED_TRACE(i);
    const SceneElement& row = stage.elements[i];
    EXPECT_EQ(row.kind, kElemPiece);
    EXPECT_EQ(row.id, i) << "the row index numbers the orb";
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    const std::string picture = row.picture;
    EXPECT_EQ(picture, std::string("mg_memory/mg_memory_") + kMemoryOrbColours[i] + "jewel");
    sounds.insert(row.sound);
    EXPECT_EQ(std::string(row.sound).size(), 3u);
    // Looking only at earlier orbs covers each pair once. A distance of exactly two radii passes,
    // as the circles then touch without overlapping.
    for (int32_t j = 0; j < i; ++j) {
      const TPoint a = row.pos, b = stage.elements[j].pos;
      EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 2.0 * kMemoryOrbRadius) << "orbs " << j << " and " << i;
    }
  }
  EXPECT_EQ(sounds.size(), static_cast<size_t>(kMemoryOrbCount));
}

TEST(MemoryTables, OneSparkleScriptPerOrbBesideIt) {
  const StageRecord& stage = MemoryStage();
  ASSERT_EQ(stage.effects, gMGEffects_memory);
  ASSERT_EQ(stage.effectCount, kMemoryOrbCount);
  // Collects orb indexes rather than effects, so the scripts may come in any order. Two scripts
  // beside the same orb add one entry, which leaves another orb without a sparkle and the final
  // size too small.
  std::set<int32_t> near;
  for (int32_t i = 0; i < stage.effectCount; ++i) {
    SCOPED_TRACE(i);
    const SceneEffect& row = stage.effects[i];
    // Effects are numbered from 1, although the orbs are numbered from 0.
    EXPECT_EQ(row.id, i + 1);
    EXPECT_TRUE(row.active);
    EXPECT_EQ(std::string(row.script), "effects/memory_crystalspark" + std::to_string(i + 1) + ".lua");
    for (int32_t orb = 0; orb < stage.elementCount; ++orb) {
      const TPoint a = row.pos, b = stage.elements[orb].pos;
      if (std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2) near.insert(orb);
    }
  }
  EXPECT_EQ(near.size(), static_cast<size_t>(kMemoryOrbCount)) << "each orb has its sparkle within 2 pixels";
}

}  // namespace
