// The engine's own script functions called from a screen script with any
// arguments: long texts, description tables, tables that hold themselves,
// message objects, over and over. Each call's work counts against the run's
// budget, so every input ends in time (a lost charge is a timeout) and no
// call crashes; what the engine keeps of the calls stays within the scripts'
// memory cap (CheckScriptHoard).
//
// The input: a byte of rounds, then calls, each a byte naming the function,
// a byte of argument count and the arguments, each a kind byte and its
// bytes (see ReadValue). The calls run in a Lua loop, rounds times over,
// each in a pcall, in one script run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/files/pathalias.h"
#include "core/gamestate/gamestate.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/script/luaapi.h"
#include "core/script/luamessage.h"
#include "core/script/windowscript.h"
#include "core/windows/message.h"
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

// The functions the window script offers, and those every script state has.
const char* const kFunctions[] = {
    "LoaderReset", "_Load", "_Unload", "PostCreate", "GetLabel", "_RegisterHotkey", "SetLabel", "TagHotKey",
    "_SetBitmap", "SetPosition", "SetCommand", "StripKeyFromLabel", "SetWindowName", "FillRect", "GetTimer",
    "GetConfig", "IsEnabled", "DoSelectLayer", "SetWindowVisible", "GetButtonToggleState", "SetButtonToggleState",
    "PopWindow", "RealSetFocus", "UpdateWindow", "PushModal", "ClearModalChildren", "GetWindowDepth", "DoPopModal",
    "HandleGetMessage", "GenericCreate", "CreateNamedMessage", "CreateCloseMessage", "PostMessage",
    "PostMessageToParent", "_GetString", "_StartMovie", "_IsMoviePlaying", "IsMovieReady", "StopMovie",
    "GetMovieVariable", "SetMovieVariable", "ImageLoaded", "DestroyWindow", "DoFitToChildren", "GetState",
    "_SetState", "QueryMuteGame", "QueryRestartMode", "QueryJumpToMenu", "SetupXSell", "SetTopModalOnly", "_ALERT",
    "DebugOut", "toparams", "loadfile", "dofile", "require", "GetClosure", "DumpTable", "collectgarbage"};

// Runs the calls (a list of {f, n, arguments...}) that many rounds.
const char kDriver[] = R"lua(
return function(calls, rounds)
  for round = 1, rounds do
    for i = 1, #calls do
      local call = calls[i]
      pcall(call.f, unpack(call, 1, call.n))
    end
  end
end
)lua";

// The window kinds a description may name.
const char* const kTypes[] = {"Window", "Text", "Button", "Bitmap", "TextEdit", "Slider", "XSellWindow", "Nothing"};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  bool AtEnd() const { return mAt >= mSize; }
  uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
  std::string Text() {
    size_t length = Byte();
    length = std::min(length, mSize - std::min(mAt, mSize));
    std::string text(reinterpret_cast<const char*>(mData) + mAt, length);
    mAt += length;
    return text;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

// Long texts stop at 1 MiB: a longer one-word label makes the text layout
// itself slow in one call, which is the layout's bound, not the budget's.
constexpr int kLongestText = 20;

// Pushes one argument as its kind byte says.
void ReadValue(lua_State* L, Reader& in, int depth) {
  switch (in.Byte() % 8) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushinteger(L, static_cast<int16_t>(in.Byte() << 8 | in.Byte())); break;
    case 2: {
      const std::string text = in.Text();
      lua_pushlstring(L, text.data(), text.size());
      break;
    }
    case 3: {
      // A piece of text repeated to 2^k bytes.
      const int power = in.Byte() % (kLongestText + 1);
      const std::string piece = in.Text();
      std::string text(size_t{1} << power, 'x');
      if (!piece.empty())
        for (size_t i = 0; i < text.size(); ++i) text[i] = piece[i % piece.size()];
      lua_pushlstring(L, text.data(), text.size());
      break;
    }
    case 4: {
      // A window description: a kind, a name, a label, and nested items.
      lua_newtable(L);
      lua_pushstring(L, kTypes[in.Byte() % std::size(kTypes)]);
      lua_setfield(L, -2, "typename");
      const std::string name = in.Text();
      lua_pushlstring(L, name.data(), name.size());
      lua_setfield(L, -2, "name");
      if (depth < 3) {
        ReadValue(L, in, depth + 1);
        lua_setfield(L, -2, "label");
        ReadValue(L, in, depth + 1);
        lua_rawseti(L, -2, 1);
      }
      break;
    }
    case 5: {
      // A table that holds itself many times over.
      lua_newtable(L);
      const int count = 1 + in.Byte() * 2;
      for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_rawseti(L, -2, i);
      }
      break;
    }
    case 6: {
      const int32_t kind = in.Byte() % 16;
      LuaMessage::Push(L, new TMessage(kind == 15 ? kUserMessageBase : kind, TString(in.Text())));
      break;
    }
    default: lua_pushboolean(L, in.Byte() & 1); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  HeapPeak::InstallHooks();
  InitLog(nullptr);
  sys::os::SetMillisecondSource([] { return gNow; });
  SetRendererBackendFactory([] { return std::make_unique<FuzzNullBackend>(false); });
  gPlatform = new TPlatform(&gHost);
  static const char kLibrary[] = "return { name = 'lib' }";
  RegisterMemoryFile("scripts/lib.lua", kLibrary, sizeof kLibrary - 1);
  static const char kList[] = "group = { 'scripts/*' }";
  RegisterMemoryFile("lists/group.lua", kList, sizeof kList - 1);
  KeepBrowsersAway(std::filesystem::temp_directory_path() / "qzfuzz-scriptfunctions" / "bin");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFuzzScriptLimits();
  const HeapPeak heap;
  auto* manager = new TWindowManager;
  gHost.manager = manager;
  manager->SetRootWindow(new TScreen);
  auto* script = new TWindowScript;
  manager->SetScript(script);

  lua_State* L = script->GetOwnState();
  Reader in(data, size);
  const int rounds = 1 + in.Byte();
  if (luaL_loadbuffer(L, kDriver, sizeof kDriver - 1, "driver") == 0 && lua_pcall(L, 0, 1, 0) == 0) {
    lua_newtable(L);
    for (int call = 1; call <= 16 && !in.AtEnd(); ++call) {
      lua_newtable(L);
      lua_getglobal(L, kFunctions[in.Byte() % std::size(kFunctions)]);
      lua_setfield(L, -2, "f");
      const int count = in.Byte() % 5;
      for (int i = 1; i <= count; ++i) {
        ReadValue(L, in, 0);
        lua_rawseti(L, -2, i);
      }
      lua_pushinteger(L, count);
      lua_setfield(L, -2, "n");
      lua_rawseti(L, -2, call);
    }
    lua_pushinteger(L, rounds);
    script->RunFunction(2, 0);
  }
  lua_settop(L, 0);
  // The windows made are updated and drawn once.
  gNow += 16;
  manager->Update(0);
  CheckScriptHoard(heap);

  gPlatform->RemoveTask(script);
  delete script;
  manager->Teardown();
  delete manager;
  gHost.manager = nullptr;
  // Each input is a game of its own: what its scripts stored in the game
  // state goes with it.
  DeleteGameState();
  return 0;
}
