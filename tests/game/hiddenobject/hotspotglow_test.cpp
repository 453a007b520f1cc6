// The glow that marks the hotspots of a visit never passes over their words:
// the courtyard's first visit on the real screen, drawn frame after frame
// while the glows play, keeps every pixel of each shown hotspot's words in
// the words' colour.
#include <algorithm>
#include <string>
#include <vector>

#include "game/content/records.h"
#include "game/content/tables.h"
#include "locationtesting.h"
#include "support/picturewords.h"
#include "support/screenshot.h"
#include "system/gfx/device.h"

namespace {

constexpr int kCourtyardVisit = 23;

class HotspotGlow : public LocationTest {};

TEST_F(HotspotGlow, NeverPassesOverTheWordsOfAHotspot) {
  PictureWords pictures;
  std::string error;
  ASSERT_TRUE(pictures.Load(error)) << error;
  NewGameAt(kCourtyardVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  Frames(90);  // every glow up and spread
  const StageRecord& stage = gStageTable[kCourtyardVisit];
  struct Watched {
    PictureWord word;
    int fewest = -1, most = 0;
  };
  std::vector<Watched> watched;
  for (int32_t r = 0; r < stage.elementCount; ++r) {
    const SceneElement& row = stage.elements[r];
    if (row.kind != kElemHotspot || !Shown(row.id)) continue;
    if (auto word = pictures.At("graphics/" + std::string(row.picture), row.pos.x, row.pos.y)) watched.push_back({*word});
  }
  ASSERT_GE(watched.size(), 2u) << "the stuck papyrus and the mangle, at least";
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); };
  for (int frame = 0; frame < 240; ++frame) {
    ASSERT_TRUE(stack->Frame(frameMs, 0xFF000000));
    ASSERT_TRUE(stack->Draw(0xFF000000));
    const Screenshot shot = CaptureBackBuffer(*stack->device, 800, 600);
    for (Watched& w : watched) {
      int inColour = 0;
      for (int y = w.word.rect.top; y < w.word.rect.bottom; ++y)
        for (int x = w.word.rect.left; x < w.word.rect.right; ++x) {
          int distance = 0;
          for (int shift : {0, 8, 16})
            distance = std::max(distance, std::abs(channel(shot.At(x, y), shift) - channel(w.word.colour, shift)));
          inColour += distance <= 24;
        }
      w.fewest = w.fewest < 0 ? inColour : std::min(w.fewest, inColour);
      w.most = std::max(w.most, inColour);
    }
  }
  for (const Watched& w : watched) {
    EXPECT_GT(w.most, 40) << w.word.words;
    EXPECT_EQ(w.fewest, w.most) << "\"" << w.word.words << "\": a glow's spark lay over " << w.most - w.fewest
                                << " of the pixels of its words";
  }
}

}  // namespace
