#include "core/script/scriptcode.h"

#include "core/assets/assetmanager.h"
#include "core/script/luaapi.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"

namespace {

int AppendChunk(lua_State*, const void* data, size_t size, void* buffer) {
  static_cast<std::string*>(buffer)->append(static_cast<const char*>(data), size);
  return 0;
}

// One state per thread compiles every file: making a state maps a heap of its
// own and closing it unmaps it, which cost several times the compile itself
// while other threads run. Only compiled functions go through it, dropped at
// once, so its garbage stays small.
class CompileState {
 public:
  CompileState() = default;
  CompileState(const CompileState&) = delete;
  CompileState& operator=(const CompileState&) = delete;
  ~CompileState() { CloseLuaState(mState); }
  lua_State* Get() {
    if (!mState) mState = NewLuaState();
    return mState;
  }

 private:
  lua_State* mState = nullptr;
};

thread_local CompileState tCompile;

}  // namespace

TClassId TScriptCode::ClassId() {
  static const char id = 0;
  return &id;
}

TScriptCode::TScriptCode(std::string bytes) : mBytes(std::move(bytes)) { SetLoadState(kAssetLoaded); }

std::shared_ptr<TScriptCode> TScriptCode::Compile(const TString& fileName, const TString&, TString* error) {
  if (fileName.IsEmpty()) return nullptr;
  TAssetManager* manager = GetAssetManager();
  if (manager) {
    std::shared_ptr<TAsset> found = manager->FindAsset(fileName);
    if (found && found->IsKindOf(ClassId())) return std::static_pointer_cast<TScriptCode>(found);
  }
  lua_State* L = tCompile.Get();
  if (!L) {
    if (error) *error = "no memory for a Lua state";
    return nullptr;
  }
  std::shared_ptr<TScriptCode> code;
  if (LoadScriptFile(L, fileName) != 0) {
    if (error) *error = lua_tostring(L, -1);
  } else {
    std::string bytes;
    lua_dump(L, AppendChunk, &bytes);
    code = std::make_shared<TScriptCode>(std::move(bytes));
    if (manager) manager->RegisterAsset(fileName, code, false);
  }
  lua_settop(L, 0);
  return code;
}

void RegisterScriptAssetKind() {
  TAssetKind kind;
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> {
    int options = name.FindChar('?');
    return TScriptCode::Compile(options < 0 ? name : name.Substr(0, options), TString());
  };
  RegisterAssetKind("lua", kind);
}
