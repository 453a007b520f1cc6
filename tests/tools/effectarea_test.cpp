// What a scene's particle effect covers: a fire its place, dust drifting over
// the whole scene nothing for long; the place follows the effect's point, and
// the same script measures the same every time.
#include "tools/effectarea/effectarea.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/files/pathalias.h"

namespace {

effectarea::Coverage MeasureOrFail(const char* script, int x = 0, int y = 0) {
  effectarea::Coverage coverage;
  std::string error;
  EXPECT_TRUE(effectarea::Measure(QZ_DATA_DIR, script, x, y, coverage, error)) << script << ": " << error;
  ClearAliases();
  return coverage;
}

TEST(EffectArea, AFireCoversItsPlaceAndDriftingDustNothing) {
  // The lamp flame: a base 14 wide at (12, 14) from its point, flames 30
  // high; its point at (0, 30), so that they burn inside the screen.
  const effectarea::Coverage lamp = MeasureOrFail("effects/lampflame.lua", 0, 30);
  ASSERT_EQ(lamp.boxes.size(), 1u);
  const effectarea::Box flame = lamp.boxes[0];
  EXPECT_LE(flame.x, 12 - 7);
  EXPECT_GE(flame.x + flame.w, 12 + 7);
  EXPECT_LE(flame.y, 44 - 20) << "the flames rise";
  EXPECT_GE(flame.y + flame.h, 44);
  EXPECT_LT(flame.w * flame.h, 40 * 50) << "no more than the fire";
  EXPECT_EQ(lamp.mask[44 * effectarea::kAreaWidth + 12], 1) << "its base burns all along";

  // Moved with its point, as an effect row draws it (to a pixel or so: the
  // flames' edges fall on other pixels there).
  const effectarea::Coverage moved = MeasureOrFail("effects/lampflame.lua", 400, 72);
  ASSERT_EQ(moved.boxes.size(), 1u);
  EXPECT_NEAR(moved.boxes[0].x, flame.x + 400, 3);
  EXPECT_NEAR(moved.boxes[0].y, flame.y + 42, 3);
  EXPECT_NEAR(moved.boxes[0].w, flame.w, 4);
  EXPECT_NEAR(moved.boxes[0].h, flame.h, 4);
  EXPECT_EQ(MeasureOrFail("effects/lampflame.lua", 0, 30).mask, lamp.mask) << "every measure alike";

  for (const char* dust : {"effects/flake_hef.lua", "effects/agora_atmosphere.lua", "effects/secretroom_flakes.lua"}) {
    const effectarea::Coverage air = MeasureOrFail(dust);
    EXPECT_EQ(std::accumulate(air.mask.begin(), air.mask.end(), 0), 0) << dust;
  }
  effectarea::Coverage none;
  std::string error;
  EXPECT_FALSE(effectarea::Measure(QZ_DATA_DIR, "effects/none_such.lua", 0, 0, none, error));
  EXPECT_NE(error.find("effects/none_such.lua"), std::string::npos) << error;
  ClearAliases();
}

}  // namespace
