// The multisampling fallback when the device is made: on devices that offer
// chosen levels, and on the framework with the real graphics device.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gfxdevicehooks.h"
#include "platform/multisample.h"
#include "support/pinlibraries.h"
#include "support/sdlinput.h"
#include "system/app/framework.h"

namespace {

struct FallbackCase {
  int asked;
  std::set<int> offered;  // types a device can be made with besides 0
  bool noDeviceAtAll;
  std::vector<int> tried;  // the types asked for, in order
  int last;
};

TEST(MultisampleTest, EveryLevelDownFromTheOneAskedForIsTriedInTurn) {
  const FallbackCase cases[] = {
      {6, {2, 4, 6}, false, {6}, 6},
      {6, {4}, false, {6, 4}, 4},
      {6, {2}, false, {6, 4, 2}, 2},
      {6, {}, false, {6, 4, 2, 0}, 0},
      {4, {2}, false, {4, 2}, 2},
      {0, {2, 4, 6}, false, {0}, 0},
      // 3 is no level: three tries without multisampling, none of them 3.
      {3, {2, 4, 6}, false, {0, 0, 0}, -1},
      {6, {}, true, {6, 4, 2, 0}, 0},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.asked);
    std::vector<int> tried;
    int last = MakeDeviceWithMultisample(c.asked, [&](int type, int& obtained) {
      tried.push_back(type);
      if (c.noDeviceAtAll) return false;
      // A driver without the type asked for makes the device without multisampling.
      obtained = c.offered.count(type) ? type : 0;
      return true;
    });
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(last, c.last);
  }
}

TEST(MultisampleTest, OnlyTwoFourAndSixAreLevels) {
  for (int level : {-2, 0, 1, 3, 5, 7, 8}) EXPECT_EQ(MultisampleType(level), 0) << level;
  for (int level : {2, 4, 6}) EXPECT_EQ(MultisampleType(level), level);
}

// The real device hooks, noting what the framework asks of them.
class NotingHooks : public TGfxDeviceHooks {
 public:
  void PrepareWindow(const sys::app::DeviceSettings& settings) override {
    journal.push_back("prepare " + std::to_string(settings.multisample));
    TGfxDeviceHooks::PrepareWindow(settings);
  }
  bool CreateDevice(SDL_Window* window, sys::app::DeviceSettings& settings) override {
    journal.push_back("create");
    return TGfxDeviceHooks::CreateDevice(window, settings);
  }
  void DestroyDevice() override {
    if (GetDevice()) journal.push_back("destroy");
    TGfxDeviceHooks::DestroyDevice();
  }
  std::vector<std::string> journal;
};

TEST(MultisampleTest, TheFrameworkEndsOnTheFirstLevelTheDriverHasOnAWindowMadeForIt) {
  NotingHooks hooks;
  sys::app::Framework framework(&hooks);
  ASSERT_TRUE(framework.CreateWindow("multisample test", 320, 240));
  PinLoadedLibraries();
  sys::app::DeviceSettings settings;
  settings.width = 320;
  settings.height = 240;
  ASSERT_TRUE(framework.CreateDevice(settings));
  const uint32_t firstWindow = framework.Window().Id();
  hooks.journal.clear();

  std::vector<int> tried;
  const int level = MakeDeviceWithMultisample(6, [&](int type, int& obtained) {
    tried.push_back(type);
    settings.multisample = type;
    if (!framework.CreateDevice(settings)) return false;
    obtained = framework.GetDeviceSettings().multisample;
    return true;
  });
  std::vector<int> expected;
  for (int l = 6; l >= std::max(level, 0); l -= 2) expected.push_back(l);
  EXPECT_EQ(tried, expected) << "no level skipped";
  ASSERT_TRUE(framework.HasDevice());
  ASSERT_NE(hooks.GetDevice(), nullptr);
  EXPECT_EQ(framework.GetDeviceSettings().multisample, std::max(level, 0));
  EXPECT_EQ(hooks.GetDevice()->MultisampleLevel(), std::max(level, 0));
  if (level > 0) {
    EXPECT_NE(framework.Window().Id(), firstWindow) << "another level needs another window";
    // The old device went before the new one came.
    auto destroyed = std::find(hooks.journal.begin(), hooks.journal.end(), "destroy");
    auto created = std::find(hooks.journal.begin(), hooks.journal.end(), "create");
    EXPECT_LT(destroyed, created);
  }

  // Input is read from the window there is now.
  bool closed = false;
  framework.SetMessageCallback([&](const sys::app::Message& m) {
    closed |= m.kind == sys::app::MessageKind::kClose;
    return true;
  });
  SdlInput(framework.Window().Id()).Window(SDL_WINDOWEVENT_CLOSE);
  framework.PumpMessages();
  EXPECT_TRUE(closed);
  framework.Shutdown();
}

}  // namespace
