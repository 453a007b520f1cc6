#include <gtest/gtest.h>

#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/platform/platformhost.h"
#include "support/printers.h"

namespace {

TEST(PlatformEvent, KeyNames) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {kKeyEnter, "Enter"},       {kKeyEscape, "Escape"},   {kKeyTab, "Tab"},         {kKeyBackspace, "Backspace"},
      {kKeyUp, "Up"},             {kKeyDown, "Down"},       {kKeyLeft, "Left"},       {kKeyRight, "Right"},
      {kKeyInsert, "Paste"},      {kKeyPageUp, "PageUp"},   {kKeyPageDown, "PageDown"}, {kKeyShift, "ShiftKey"},
      {kKeyControl, "ControlKey"}, {kKeyAlt, "AltKey"},     {kKeyDelete, "Delete"},   {-100, "F1"},
      {-89, "F12"},               {65, "A"},                {'7', "7"},               {' ', " "},
  };
  // -100 and -89 lie 11 apart, as F1 and F12 do, so the two ends pin the run.
  for (const Case& c : cases) EXPECT_EQ(GetKeyName(c.code), TString(c.name)) << c.code;
}

class Host : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return nullptr; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return ready; }
  int GetMouseMode() override { return 1; }
  void Quit(int code) override { quit = code; }
  bool ready = false;
  int quit = -5;
};

TEST(Platform, FacadeForwardsToItsHostAndOwnsTheTaskList) {
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  // Static because a member of a local class cannot use the function's automatic variables.
  static int deleted = 0;
  struct Task : TTask {
    ~Task() override { ++deleted; }
    bool Run() override { return true; }
  };
  {
    Host host;
    TPlatform platform(&host);
    EXPECT_EQ(TPlatform::GetInstance(), &platform);
    EXPECT_FALSE(platform.IsDeviceReady());
    host.ready = true;
    EXPECT_TRUE(platform.IsDeviceReady());
    EXPECT_EQ(platform.GetMouseMode(), 1);
    platform.Quit(3);
    EXPECT_EQ(host.quit, 3);
    auto* kept = new Task;
    platform.AddTask(kept);
    platform.AddTask(new Task);
    EXPECT_TRUE(platform.RemoveTask(kept));
    // RemoveTask gives ownership back, so this delete makes the count 1; the other task goes with
    // the platform, making it 2.
    delete kept;
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

}  // namespace
