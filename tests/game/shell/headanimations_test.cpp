// The overlay's portrait animations on the offscreen device: a head animation
// plays once per call while it is not playing, shows while it plays and hides
// itself at the first frame move after it ended; drawing moves nothing.
#include <filesystem>

#include "animgen.h"
#include "core/anim/animatedsprite.h"
#include "core/anim/animatedtexture.h"
#include "core/anim/animationinstance.h"
#include "core/base/platformtimer.h"
#include "core/files/assetindex.h"
#include "game/shell/effects/gameassets.h"
#include "support/devicekit.h"
#include "support/steppedtime.h"

namespace {

class HeadAnimations : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterAnimationAssetKinds();
    platformtimer::SetStart(time.Now());
  }
  void TearDown() override {
    DeleteGameAssets();
    DeviceTest::TearDown();
  }
  // A head animation of four 16 x 16 frames, 100 ms each, in the game's data.
  void Generate(const std::string& name) {
    animgen::Spec spec;
    spec.frameCount = 4;
    spec.width = spec.height = 16;
    spec.colour = Argb(255, 220, 60, 40);
    spec.timelines.push_back({"main", 100, 400, {{1, {}}, {2, {}}, {3, {}}, {4, {}}}});
    const std::filesystem::path folder = Path("assets/graphics/gui_heads");
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(animgen::Generate(spec, folder, name, error)) << error;
    IndexAssetFolder("assets", TString());
  }
  SteppedTime time;
};

TEST_F(HeadAnimations, PlayOnceAtATimeAndHideWhenEnded) {
  Generate("gui_head_anim_maia_smile");
  C_GameAssets* overlay = CreateGameAssets();
  std::shared_ptr<TAnimatedSprite> smile = overlay->GetHeadAnimation(C_GameAssets::kHeadSmile);
  ASSERT_NE(smile, nullptr);
  EXPECT_EQ(overlay->GetHeadAnimation(C_GameAssets::kHeadBlink), nullptr) << "no description: skipped";
  EXPECT_FALSE(smile->IsVisible());
  EXPECT_FALSE(smile->IsAnimating(-1));
  overlay->PlayHeadAnimation(C_GameAssets::kHeadSmile);
  EXPECT_TRUE(smile->IsVisible());
  ASSERT_TRUE(smile->IsAnimating(-1));
  const std::shared_ptr<T2dAnimationInstance> playing = smile->GetInstance();
  time.Advance(150);
  overlay->MoveHeads();
  overlay->PlayHeadAnimation(C_GameAssets::kHeadSmile);  // already playing: not restarted
  EXPECT_EQ(smile->GetInstance(), playing);
  const int frame = smile->GetFrame();
  // Drawn frame after frame past its end, it has not moved.
  for (int i = 0; i < 6; ++i) {
    time.Advance(100);
    Frame([&] { overlay->DrawHeads(); });
  }
  EXPECT_TRUE(smile->IsAnimating(-1));
  EXPECT_EQ(smile->GetFrame(), frame);
  EXPECT_TRUE(smile->IsVisible());
  for (int i = 0; i < 6 && smile->IsAnimating(-1); ++i) {
    time.Advance(100);
    overlay->MoveHeads();
  }
  EXPECT_FALSE(smile->IsAnimating(-1));
  EXPECT_TRUE(smile->IsVisible()) << "its last frame shows once";
  overlay->MoveHeads();
  EXPECT_FALSE(smile->IsVisible()) << "hidden at the first frame move after its end";
  overlay->PlayHeadAnimation(C_GameAssets::kHeadSmile);
  EXPECT_TRUE(smile->IsAnimating(-1));
  EXPECT_NE(smile->GetInstance(), playing);
  // States without an animation do nothing.
  overlay->PlayHeadAnimation(C_GameAssets::kHeadNone);
  overlay->PlayHeadAnimation(7);
}

// The heads first show in a scene: making the overlay before the first frame
// queues them and waits for none.
TEST_F(HeadAnimations, TheOverlayQueuesTheHeadsWithoutWaitingForThem) {
  Generate("gui_head_anim_maia_smile");
  manager->HoldQueue(true);
  C_GameAssets* overlay = CreateGameAssets();
  std::shared_ptr<TAnimatedSprite> smile = overlay->GetHeadAnimation(C_GameAssets::kHeadSmile);
  ASSERT_NE(smile, nullptr);
  const std::shared_ptr<TTexture> texture = smile->GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(smile->GetFrame(), 0);
  manager->HoldQueue(false);
  overlay->PlayHeadAnimation(C_GameAssets::kHeadSmile);
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded) << "playing waits for its load";
  EXPECT_TRUE(smile->IsAnimating(-1));
}

}  // namespace
