#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/sound/soundmanager.h"

namespace {

TEST(TSoundManager, SingletonLifeAndSoundThread) {
  EXPECT_EQ(GetSoundManager(), nullptr);
  TSoundManager* manager = CreateSoundManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GetSoundManager(), manager);
  EXPECT_TRUE(manager->Start());
  // The sound thread services the manager about every 30 ms.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (manager->GetUpdateCount() < 3 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(manager->GetUpdateCount(), 3);
  DestroySoundManager();
  EXPECT_EQ(GetSoundManager(), nullptr);
}

TEST(TSoundManager, MasterAndGroupVolumes) {
  TSoundManager manager;
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 1.0f);
  manager.SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(manager.GetVolume(0), 0.5f) << "a group without its own volume follows the master";
  manager.SetGroupVolume(1, 0.4f);
  EXPECT_FLOAT_EQ(manager.GetVolume(1), 0.2f);
  EXPECT_FLOAT_EQ(manager.GetGroupVolume(1), 0.2f);
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 0.5f);
  manager.SetGroupVolume(-1, 0.1f);
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 0.5f) << "-1 is the master for GetVolume";
  EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.05f) << "but an ordinary group for GetGroupVolume";
  manager.PauseAll(true);
  EXPECT_TRUE(manager.IsGloballyPaused());
  manager.PauseAll(false);
  EXPECT_FALSE(manager.IsGloballyPaused());
}

}  // namespace
