// A plug-in module for the tests: it consumes the changes of keys beginning
// with "plugin-", answers "plugin-last" with the last change it saw, and mutes
// the game after "plugin-mute" = "1". Variants: QZ_NULL_HANDLER (the factory
// answers null) and QZ_NO_DESTROY (no "DestroyHandler" export).
#include <string>

#include "core/gamestate/gamestatehandler.h"

namespace {

int gCreated = 0;
int gDestroyed = 0;

class Plugin : public TGameStateHandler {
 public:
  bool SetState(const char* key, const char* value) override {
    std::string name(key);
    mLast = name + "=" + value;
    if (name == "plugin-mute") mMute = std::string(value) == "1";
    return name.starts_with("plugin-");
  }
  const char* GetState(const char* key, const char* current) override {
    return std::string(key) == "plugin-last" ? mLast.c_str() : current;
  }
  bool QueryMuteGame() override { return mMute; }

 private:
  std::string mLast;
  bool mMute = false;
};

}  // namespace

extern "C" TGameStateHandler* CreateHandler() {
  ++gCreated;
#ifdef QZ_NULL_HANDLER
  return nullptr;
#else
  return new Plugin;
#endif
}

#ifndef QZ_NO_DESTROY
extern "C" void DestroyHandler(TGameStateHandler* handler) {
  ++gDestroyed;
  delete handler;
}
#endif

extern "C" int PluginsCreated() { return gCreated; }
extern "C" int PluginsDestroyed() { return gDestroyed; }
