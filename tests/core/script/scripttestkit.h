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
#include "core/gamestate/gamestate.h"
#include "core/script/luaapi.h"
#include "core/script/luathread.h"
#include "core/script/script.h"
#include "core/script/windowscript.h"
#include "core/windows/windowtestkit.h"
#include "support/tempdir.h"
#include "support/testpicture.h"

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
    // What scripts stored there would count against the next test's cap.
    DeleteGameState();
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
