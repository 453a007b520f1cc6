#pragma once
// Runs the engine headless in the test process with recording callbacks: the
// data folders point into a temporary folder, the callbacks note what they see,
// and a script of per-frame actions drives the run.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/settings/settingsfile.h"
#include "platform/enginemain.h"
#include "support/pinlibraries.h"
#include "support/runfolders.h"

struct EngineRecord {
  std::vector<std::string> calls;  // "init", "update", "render", "shutdown"
  std::vector<TPlatformEvent> events;
  std::vector<int> eventUpdates;  // the number of updates run when each event arrived
  int updates = 0;
  int renders = 0;
  bool initResult = true;
  bool refuseEvents = false;
  // Runs in the update callback with the number of the update (1, 2, ...).
  std::function<void(int)> onUpdate;
  // Runs in the render callback with the number of the frame.
  std::function<void(int)> onRender;
  std::function<bool()> onInit;

  static EngineRecord& Get() {
    static EngineRecord record;
    return record;
  }
};

namespace enginetest {

inline bool Init(const char*) {
  EngineRecord& r = EngineRecord::Get();
  r.calls.push_back("init");
  bool result = r.initResult;
  if (r.onInit)
    result = r.onInit();
  else if (r.initResult)
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
  PinLoadedLibraries();
  return result;
}

inline bool Event(TPlatformEvent* event) {
  EngineRecord& r = EngineRecord::Get();
  r.events.push_back(*event);
  r.eventUpdates.push_back(r.updates);
  if (event->kind == kEventQuitRequest) TPlatform::GetInstance()->Quit(0);
  return !r.refuseEvents;
}

inline void Render() {
  EngineRecord& r = EngineRecord::Get();
  if (r.calls.empty() || r.calls.back() != "render") r.calls.push_back("render");
  ++r.renders;
  if (r.onRender) r.onRender(r.renders);
}

inline void Update(float) {
  EngineRecord& r = EngineRecord::Get();
  if (r.calls.empty() || r.calls.back() != "update") r.calls.push_back("update");
  ++r.updates;
  if (r.onUpdate) r.onUpdate(r.updates);
}

inline void Shutdown() { EngineRecord::Get().calls.push_back("shutdown"); }

}  // namespace enginetest

class EngineTest : public RunFoldersTest {
 protected:
  void SetUp() override {
    RunFoldersTest::SetUp();
    EngineRecord::Get() = EngineRecord();
  }

  int Run(const std::string& commandLine = "--multiple") {
    StoreProgramPaths();
    return EngineMain(commandLine.c_str(), 1, enginetest::Init, enginetest::Event, enginetest::Render,
                      enginetest::Update, enginetest::Shutdown, false);
  }

  EngineRecord& Record() { return EngineRecord::Get(); }
};
