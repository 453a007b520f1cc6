/*
 * Turns a Lua file into byte code that callers share. Compile answers a registered asset of that
 * name, or else loads the file in a short-lived Lua state, dumps the function to a string and
 * registers the result. Nothing here calls the loaded function. The asset kind registered last
 * leads to the same path.
 */
#include "core/script/scriptcode.h"

#include "core/assets/assetmanager.h"
#include "core/script/luaapi.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"

namespace {

int AppendChunk(lua_State*, const void* data, size_t size, void* buffer) {
  static_cast<std::string*>(buffer)->append(static_cast<const char*>(data), size);
  // Zero tells lua_dump to go on; it may hand over the chunk in several pieces.
  return 0;
}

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
  lua_State* L = NewLuaState();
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
  CloseLuaState(L);
  return code;
}

void RegisterScriptAssetKind() {
  TAssetKind kind;
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> {
    // What follows a "?" is no part of the file name: "a.lua?x" compiles and registers as "a.lua".
    int options = name.FindChar('?');
    return TScriptCode::Compile(options < 0 ? name : name.Substr(0, options), TString());
  };
  RegisterAssetKind("lua", kind);
}
