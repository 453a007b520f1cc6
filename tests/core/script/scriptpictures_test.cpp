// Screen scripts' pictures on the offscreen device (the screens of
// data/pictures.lua beside this file): one picture under names that differ
// only in a word its load does not read is decoded and kept once, and what
// the pictures of a script's windows hold counts against the script's memory
// cap, so that a screen of many large pictures ends at the cap and plays on.
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/gamestate/gamestate.h"
#include "core/image/imagecodecs.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/script/luastate.h"
#include "core/script/windowscript.h"
#include "core/widgets/image.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "support/devicekit.h"
#include "support/steppedtime.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kSide = 2048;
constexpr int64_t kPictureBytes = int64_t{kSide} * kSide * 4;
constexpr size_t kCap = size_t{64} << 20;

class PicturesHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  TWindowManager* manager = nullptr;
};

class ScriptPicturesTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    windows = new TWindowManager;
    host.manager = windows;
    windows->SetRootWindow(new TScreen);
    script = new TWindowScript;
    windows->SetScript(script);
    Picture("pictures/p.png", kSide, 0xFF2050A0);
    Picture("pictures/q.png", kSide, 0xFFA05020);
    Picture("pictures/small.png", 4, 0xFF808080);
    std::ifstream fixture(QZ_TEST_SOURCE_DIR "/data/pictures.lua");
    std::stringstream text;
    text << fixture.rdbuf();
    PutAsset("scripts/pictures.lua", text.str());
    ASSERT_TRUE(Run("dofile('scripts/pictures.lua')")) << LogText();
    SetScriptLimits(5000ms, kCap);
  }

  void TearDown() override {
    ResetScriptLimits();
    // The script goes first (it owns Lua objects the windows may hold).
    platform.GetTaskList().Clear();
    windows->Teardown();
    delete windows;
    host.manager = nullptr;
    DeleteGameState();
    DeviceTest::TearDown();
  }

  // A picture of one colour, side x side, in the game's data.
  void Picture(const std::string& name, uint32_t side, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(side) * side, colour);
    const TString saved = Put("saved.png", "");
    ASSERT_TRUE(SavePng(saved, 1.0f, side, side, size_t(side) * 4, reinterpret_cast<const uint8_t*>(pixels.data())));
    PutAsset(name, ReadAll(saved));
  }

  bool Run(const std::string& code) { return script->DoLuaString(TString(code)); }
  int Shown() {
    lua_State* L = script->GetOwnState();
    lua_getglobal(L, "gShown");
    const int shown = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return shown;
  }
  size_t Stored() { return GetScriptStoredBytes(script->GetOwnState()); }
  // A frame: events (the loader lets go of what it held), then drawing.
  void Frame() {
    time.Advance(16);
    TPlatformEvent move;
    move.kind = kEventMouseMove;
    windows->HandleEvent(move);
    windows->Update(0);
    windows->Draw();
  }
  // The pictures of the top screen's image windows, one for each window.
  std::vector<TTexture*> Shown(const char* screen) {
    std::vector<TTexture*> pictures;
    TModalWindow* top = windows->GetTopModal();
    EXPECT_TRUE(top && top->GetName() == screen);
    if (!top) return pictures;
    for (TWindow* child : top->GetChildren())
      if (child->IsKindOf(TImage::ClassId())) pictures.push_back(static_cast<TImage*>(child)->GetTexture().get());
    return pictures;
  }

  SteppedTime time;
  PicturesHost host;
  TPlatform platform{&host};
  TWindowManager* windows = nullptr;
  TWindowScript* script = nullptr;
};

TEST_F(ScriptPicturesTest, OnePictureUnderManyNamesIsDecodedAndKeptOnce) {
  const int64_t memoryBefore = impl->GetTextureMemory();
  const size_t storedBefore = Stored();
  ASSERT_TRUE(Run("ShowUnderNames(128)")) << LogText();
  const std::vector<TTexture*> pictures = Shown("names");
  ASSERT_EQ(pictures.size(), 128u);
  EXPECT_EQ(std::set<TTexture*>(pictures.begin(), pictures.end()).size(), 1u);
  ASSERT_NE(pictures[0], nullptr);
  EXPECT_EQ(pictures[0]->GetWidth(), int(kSide));
  EXPECT_EQ(impl->GetTextureMemory() - memoryBefore, kPictureBytes);
  // Charged once, to the script that asked for it.
  EXPECT_GE(Stored(), storedBefore + size_t(kPictureBytes));
  EXPECT_LT(Stored(), storedBefore + size_t(kPictureBytes) + (size_t{1} << 20));
}

struct LooksCase {
  const char* what;
  const char* show;
};

void PrintTo(const LooksCase& c, std::ostream* out) { *out << c.what; }

class ScriptPicturesCapTest : public ScriptPicturesTest, public ::testing::WithParamInterface<LooksCase> {};

// Twelve pictures of 16 MiB and more, each a texture of its own, under a cap
// of 64 MiB.
TEST_P(ScriptPicturesCapTest, ManyLargePicturesEndAtTheCapAndTheScreenPlaysOn) {
  const int64_t memoryBefore = impl->GetTextureMemory();
  const size_t storedBefore = Stored();
  EXPECT_FALSE(Run(GetParam().show));
  EXPECT_TRUE(LogHas("A script reached its memory cap of 64 MiB; memory refused")) << LogText();
  EXPECT_GE(Shown(), 2);
  EXPECT_LT(Shown(), 4);
  EXPECT_LE(Stored(), kCap) << LogText();
  EXPECT_LE(impl->GetTextureMemory() - memoryBefore, int64_t{kCap});
  // The screen plays on with the pictures it took, and takes calls again.
  Frame();
  int large = 0;
  for (TTexture* picture : Shown("looks")) large += picture && picture->GetWidth() == int(kSide);
  EXPECT_EQ(large, Shown());
  EXPECT_LE(Stored(), kCap);
  EXPECT_TRUE(Run("after = 1"));
  // Closed, it gives its room back (once the renderer draws another
  // picture than its last).
  ASSERT_TRUE(Run("DoPopModal('looks') ShowSmall()"));
  Frame();
  EXPECT_LT(Stored(), storedBefore + (size_t{1} << 20));
  EXPECT_EQ(impl->GetTextureMemory() - memoryBefore, 4 * 4 * 4);
  EXPECT_TRUE(Run("ShowUnderNames(2)")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Looks, ScriptPicturesCapTest,
                         ::testing::Values(LooksCase{"descriptions", "ShowEveryLook()"},
                                           LooksCase{"SetBitmap", "ShowEveryLookLater()"}),
                         [](const ::testing::TestParamInfo<LooksCase>& info) { return std::string(info.param.what); });

}  // namespace
