#pragma once
// Shared pieces of the script tests: data files written into a temporary
// data root and entered in the file registry, a Lua state helper, a texture
// stand-in for pictures, and a fixture with a window manager, its root screen
// and the window script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/assets/assetmanager.h"
#include "core/files/pathalias.h"
#include "core/render/texture.h"
#include "core/script/luaapi.h"
#include "core/script/luathread.h"
#include "core/script/script.h"
#include "core/script/windowscript.h"
#include "core/windows/windowtestkit.h"
#include "support/tempdir.h"

// Data files for a test: each is written below a temporary folder and
// entered in the file registry under its engine name.
class DataFiles {
 public:
  ~DataFiles() { ClearAliases(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = mRoot.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    SetAlias(TString(name), TString(path.string()));
    return path.string();
  }
  const std::filesystem::path& Root() const { return mRoot.Path(); }

 private:
  TempDir mRoot;
};

// The value of a Lua expression, evaluated in L, as text ("nil" for nil).
inline std::string LuaEval(lua_State* L, const std::string& expression) {
  int top = lua_gettop(L);
  std::string code = "return tostring(" + expression + ")";
  std::string result;
  if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
    result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
  else
    result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  lua_settop(L, top);
  return result;
}

// A picture of a given size, registered in the asset manager so that
// TTexture::Get finds it; it records the parameters of its draws.
class TestPicture : public TTexture {
 public:
  TestPicture(int width, int height, bool alpha) : mWidth(width), mHeight(height), mAlpha(alpha) {
    SetLoadState(kAssetLoaded);
  }
  static std::shared_ptr<TestPicture> Register(TAssetManager& manager, const std::string& name, int width,
                                               int height, bool alpha) {
    auto picture = std::make_shared<TestPicture>(width, height, alpha);
    manager.RegisterAsset(TString(name), picture, false);
    return picture;
  }
  void Draw(const TDrawParams& params) override {
    ++draws;
    last = params;
  }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  bool Lock(uint32_t**, int*, int) override { return false; }
  void Unlock() override {}
  int GetWidth() override { return mWidth; }
  int GetHeight() override { return mHeight; }
  TString GetFileName() override { return "picture"; }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool HasAlpha() override { return mAlpha; }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  bool GetTexCoordTransform(float*, bool* rotated) override {
    *rotated = false;
    return false;
  }

  int draws = 0;
  TDrawParams last;

 private:
  int mWidth, mHeight;
  bool mAlpha;
};

// A window manager with its root screen (WindowTest), an asset manager, the
// window script installed as the manager's script, and data files.
class ScriptTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    assets = std::make_unique<TAssetManager>();
    script = new TWindowScript;
    manager->SetScript(script);
  }

  void TearDown() override {
    // The script goes first (it owns Lua objects the windows may hold).
    platform.GetTaskList().Clear();
    WindowTest::TearDown();
    assets.reset();
  }

  lua_State* L() { return script->GetOwnState(); }
  // Runs code in the window script; false when it failed.
  bool Run(const std::string& code) { return script->DoLuaString(TString(code)); }
  std::string Eval(const std::string& expression) { return LuaEval(L(), expression); }
  // One frame of the window manager: the task list, messages, destruction.
  void Frame(uint32_t ms = 16) {
    time.Advance(ms);
    manager->Update(0);
  }
  // Starts a screen script's coroutine, as the game starts its main loop.
  void StartCoroutine(const std::string& body) { ASSERT_TRUE(Run("return function() " + body + " end")); }
  // Delivers a message that no window handles to the script.
  void Post(int kind, const std::string& text) { manager->OnScriptMessage(new TMessage(kind, TString(text)), nullptr); }
  TModalWindow* Top() { return manager->GetTopModal(); }
  std::string TopName() { return Top() ? Text(Top()->GetName()) : ""; }

  DataFiles data;
  std::unique_ptr<TAssetManager> assets;
  TWindowScript* script = nullptr;
};
