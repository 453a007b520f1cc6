// The first screen's pictures asked for ahead of it, on the offscreen device,
// with the loader's queue held as at start: queued, they wait under the names
// the menu asks for; asked for, they load through the hold; let go, they go
// with their last holder.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "core/assets/loader.h"
#include "core/image/imagefixtures.h"
#include "core/render/texture.h"
#include "game/content/names/contentnames.h"
#include "game/shell/screens/firstscreenpictures.h"
#include "support/devicekit.h"
#include "support/gate.h"

namespace {

class FirstScreenPictures : public DeviceTest {};

TEST_F(FirstScreenPictures, QueuedTheyWaitAskedForTheyLoadThroughTheQueuesHold) {
  for (const char* name : kMainMenuPictures)
    PutAsset(std::string(name) + ".png", RgbaPng(8, 4, [](uint32_t, uint32_t) { return 0xFF336699u; }));
  manager->HoldQueue(true);
  C_FirstScreenPictures pictures;
  pictures.Queue();
  const size_t count = std::size(kMainMenuPictures);
  ASSERT_EQ(pictures.GetPictures().size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(pictures.GetPictures()[i], TTexture::Find(kMainMenuPictures[i])) << kMainMenuPictures[i];
    EXPECT_EQ(pictures.GetPictures()[i]->GetLoadState(), kAssetNotLoaded);
  }
  EXPECT_EQ(GetLoader()->GetQueuedCount(), count) << "queued, and held back";

  pictures.Request();
  EXPECT_TRUE(WaitUntil([&] {
    for (const std::shared_ptr<TTexture>& picture : pictures.GetPictures())
      if (picture->GetLoadState() != kAssetLoaded) return false;
    return true;
  }));
  EXPECT_TRUE(GetLoader()->IsQueueHeld());
  EXPECT_EQ(pictures.GetPictures().front()->GetWidth(), 8);

  std::weak_ptr<TTexture> first = pictures.GetPictures().front();
  pictures.Release();
  manager->UpdateLoader();
  EXPECT_TRUE(first.expired());
}

}  // namespace
