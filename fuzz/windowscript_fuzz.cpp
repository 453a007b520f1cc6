// Screen scripts from data: window descriptions and screen code run in the
// window script through the restricted library, as a modal screen, with
// messages, frames and a quit request. Hostile text must end in a Lua error:
// no crash, no script file read from outside the data (the sentinel files
// below set FUZZ_ESCAPED when they run), and what the engine keeps for the
// scripts within their memory cap (CheckScriptHoard), their pictures among
// it: the data holds three large ones, and textures keep their pixels on the
// heap, as on the software renderer. There is no asset manager: a picture
// loads at once on the script's thread (its decoding spends the run's
// budget), and no two names share a texture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/files/pathalias.h"
#include "core/gamestate/gamestate.h"
#include "core/image/imagecodecs.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texturedata.h"
#include "core/script/luaapi.h"
#include "core/script/windowscript.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "fuzz/support/fuzzhost.h"
#include "fuzz/support/luabudget.h"
#include "fuzz/support/nobrowser.h"
#include "system/os/timer.h"

namespace {

uint32_t gNow = 100000;
FuzzHost gHost;
TPlatform* gPlatform = nullptr;

const char kLibrary[] = "return { name = 'lib' }";
const char kEscape[] = "FUZZ_ESCAPED = true";

void WriteSentinel(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << kEscape;
}

void Frame(TWindowManager* manager, uint32_t ms) {
  gNow += ms;
  manager->Update(0);
}

// Texture data whose device memory is the process's: level 0 stays on the
// heap, where the hoard check sees it.
class HeapTextureData : public TTextureData {
 public:
  void ReleaseDeviceObjects() override { std::vector<uint32_t>().swap(mPixels); }
  void Restore() override {}
  bool UploadRect(int width, int height, const uint32_t* pixels) override {
    if (!pixels || width != int(mWidth) || height != int(mHeight)) return false;
    mPixels.assign(pixels, pixels + size_t(width) * size_t(height));
    return true;
  }
  bool SetSize(int width, int height, bool) override {
    if (width <= 0 || height <= 0) return false;
    mWidth = mDeviceWidth = uint32_t(width);
    mHeight = mDeviceHeight = uint32_t(height);
    mPixels.assign(size_t(width) * size_t(height), 0);
    UpdateTexCoordScale();
    return true;
  }
  bool HasDeviceTexture() const override { return true; }
  size_t GetHeldBytes() const override { return TTextureData::GetHeldBytes() + mPixels.capacity() * 4; }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  void Clear() override { std::fill(mPixels.begin(), mPixels.end(), 0u); }
  bool Lock(uint32_t** pixels, int* pitch, int) override {
    if (mPixels.empty()) return false;
    *pixels = mPixels.data();
    *pitch = int(mWidth);
    return true;
  }
  void Unlock() override {}

 private:
  std::vector<uint32_t> mPixels;
};

// Pictures of the data, 1024 x 1024 (4 MiB a texture): a, b and c, written
// into the user folder first.
void RegisterPictures(const std::filesystem::path& user) {
  static std::string files[3];
  constexpr uint32_t kSide = 1024;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0xFF204080u + uint32_t(i) * 0x300000u);
    const std::string name(1, char('a' + i));
    SavePng(TString(("user:" + name + ".png").c_str()), 1.0f, kSide, kSide, size_t(kSide) * 4,
            reinterpret_cast<const uint8_t*>(pixels.data()));
    std::ifstream in(user / (name + ".png"), std::ios::binary);
    files[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    RegisterMemoryFile(TString(("pictures/" + name + ".png").c_str()), files[i].data(), uint32_t(files[i].size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  HeapPeak::InstallHooks();
  InitLog(nullptr);
  sys::os::SetMillisecondSource([] { return gNow; });
  SetRendererBackendFactory([] { return std::make_unique<FuzzNullBackend>(false); });
  gPlatform = new TPlatform(&gHost);
  // Files a script may read, and sentinels outside the data.
  RegisterMemoryFile("scripts/lib.lua", kLibrary, sizeof kLibrary - 1);
  std::filesystem::path outside = std::filesystem::temp_directory_path() / "qzfuzz-windowscript";
  WriteSentinel(outside / "user" / "escape.lua");
  WriteSentinel(outside / "escape.lua");
  std::string user = (outside / "user").string();
  SetDataFolders(TString(user), TString(user), TString(user));
  KeepBrowsersAway(outside / "bin");
  SetTextureDataFactory([] { return std::make_unique<HeapTextureData>(); });
  RegisterPictures(outside / "user");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFuzzScriptLimits();
  const HeapPeak heap;
  RegisterMemoryFile("scripts/fuzz.lua", data, static_cast<uint32_t>(size));
  auto* manager = new TWindowManager;
  gHost.manager = manager;
  manager->SetRootWindow(new TScreen);
  auto* script = new TWindowScript;
  manager->SetScript(script);

  // Once as a file run by the engine, once as a modal screen.
  script->RunScript("scripts/fuzz.lua");
  script->DoLuaString("return function() DoModal('scripts/fuzz.lua'); FlushMessages() end");
  const int kinds[] = {kPressAnyKey, kButtonPress, kGeneric, kUserMessageBase};
  for (int i = 0; i < 6; ++i) {
    manager->PostMessage(new TMessage(kinds[i % 4], i % 2 ? "raw:A" : "ok"));
    if (TModalWindow* top = manager->GetTopModal(); top && i == 4)
      manager->PostMessage(new TMessage(kCloseWindow, top->GetSerialString()));
    Frame(manager, 400);
  }
  TPlatformEvent quit;
  quit.kind = kEventQuitRequest;
  manager->HandleEvent(quit);
  Frame(manager, 16);

  lua_State* L = script->GetOwnState();
  // Raw: the input may have given the globals metamethods.
  lua_pushstring(L, "FUZZ_ESCAPED");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_isnil(L, -1)) {
    std::fprintf(stderr, "a script file outside the data was run\n");
    std::abort();
  }
  lua_pop(L, 1);
  CheckScriptHoard(heap);

  gPlatform->RemoveTask(script);
  delete script;
  manager->Teardown();
  delete manager;
  gHost.manager = nullptr;
  RegisterMemoryFile("scripts/fuzz.lua", nullptr, 0);
  // Each input is a game of its own: what its scripts stored in the game
  // state goes with it.
  DeleteGameState();
  return 0;
}
