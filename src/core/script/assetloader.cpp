#include "core/script/assetloader.h"

#include <string>
#include <string_view>

#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/render/textureatlas.h"
#include "core/script/embeddedsources.h"
#include "core/script/luabinding.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/script.h"

namespace {

std::string_view WithoutOptions(const TString& name) {
  std::string_view text = name.View();
  return text.substr(0, text.find('?'));
}

// Whether the set holds the name, options aside.
std::set<TString>::iterator FindIgnoringOptions(std::set<TString>& files, const TString& name) {
  std::string_view wanted = WithoutOptions(name);
  for (auto it = files.begin(); it != files.end(); ++it)
    if (WithoutOptions(*it) == wanted) return it;
  return files.end();
}

// An animation description "dir/x.xml" is loaded on its own: the files of its
// frames ("dir/x.png", "dir/x_01.png", "dir/x.mask.png") go. Other pictures
// that merely begin alike ("dir/xylophone.png"), other descriptions and
// files in subfolders stay.
void DropFrameFiles(std::set<TString>& files) {
  std::vector<std::string> bases;
  for (const TString& name : files) {
    std::string_view path = WithoutOptions(name);
    if (path.size() > 4 && path.ends_with(".xml")) bases.emplace_back(path.substr(0, path.size() - 4));
  }
  for (const std::string& base : bases) {
    for (auto it = files.begin(); it != files.end();) {
      std::string_view path = WithoutOptions(*it);
      bool frame = path.size() > base.size() && path.starts_with(base) &&
                   (path[base.size()] == '.' || path[base.size()] == '_') &&
                   path.find('/', base.size()) == std::string_view::npos && !path.ends_with(".xml");
      it = frame ? files.erase(it) : std::next(it);
    }
  }
}

}  // namespace

TAssetLoader::TAssetLoader() = default;

TAssetLoader::~TAssetLoader() = default;

TString TAssetLoader::GetNextFile(const TString& prefix, const TString& previous, bool recursive) {
  TString name = previous;
  return FindNextAlias(prefix, name, recursive) ? name : TString();
}

TString TAssetLoader::ApplyFlags(const TString& name) const {
  TString result = name;
  std::string_view path = name.View();
  // Longest prefix first, as the names sort.
  for (auto it = mFlags.rbegin(); it != mFlags.rend(); ++it) {
    if (it->first.IsEmpty() || !path.starts_with(it->first.View())) continue;
    result += result.FindChar('?') < 0 ? "?" : ",";
    result += it->second;
  }
  return result;
}

bool TAssetLoader::LoadList(const TString& listFile, const TString& group) {
  auto script = std::make_unique<TScript>();
  lua_State* L = script->GetOwnState();
  if (!L) return false;
  RegisterFunction(L, "_AddFiles", this, &TAssetLoader::AddFiles);
  RegisterFunction(L, "SetFlags", this, &TAssetLoader::SetFlags);
  RegisterFunction(L, "Start", this, &TAssetLoader::StartFunction);
  RegisterFunction(L, "GetNextFile", this, &TAssetLoader::GetNextFileFunction);
  RegisterFunction(L, "_StartAtlas", this, &TAssetLoader::StartAtlas);
  RegisterFunction(L, "_EndAtlas", this, &TAssetLoader::EndAtlas);
  const TString& support = GetAssetLoaderSupportSource();
  if (LoadScriptText(L, support.CStr(), static_cast<size_t>(support.ByteLength()), "assetloadersupport.lua") == 0) {
    if (ProtectedCall(L, 0, 0) != 0) lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
  }
  if (!script->RunScript(listFile)) return false;
  if (group.IsEmpty()) return true;
  int top = lua_gettop(L);
  ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
  ProtectedGetField(L, LUA_GLOBALSINDEX, "Load");
  ProtectedGetField(L, LUA_GLOBALSINDEX, group.CStr());
  bool ran = false;
  if (lua_istable(L, -1)) {
    ran = true;
    ProtectedCall(L, 1, 0, top + 1);
  }
  lua_settop(L, top);
  return ran;
}

int TAssetLoader::AddFiles(lua_State* L) {
  TString prefix = LuaRead<TString>(L, 1);
  bool exclude = LuaRead<bool>(L, 2);
  bool recursive = LuaRead<bool>(L, 3);
  std::set<TString>& target = TargetSet();
  TString name;
  while (FindNextAlias(prefix, name, recursive)) {
    auto found = FindIgnoringOptions(target, name);
    if (exclude) {
      if (found != target.end()) target.erase(found);
    } else if (found == target.end()) {
      target.insert(ApplyFlags(name));
    }
  }
  lua_pushnumber(L, 0);
  return 1;
}

int TAssetLoader::SetFlags(lua_State* L) {
  mFlags[NormaliseEngineName(LuaRead<TString>(L, 1))] = LuaRead<TString>(L, 2);
  return 0;
}

int TAssetLoader::StartFunction(lua_State*) {
  Start();
  return 0;
}

int TAssetLoader::GetNextFileFunction(lua_State* L) {
  LuaPush(L, GetNextFile(LuaRead<TString>(L, 1), LuaRead<TString>(L, 2), LuaRead<bool>(L, 3)));
  return 1;
}

int TAssetLoader::StartAtlas(lua_State* L) {
  ++mAtlasDepth;
  TString name = LuaRead<TString>(L, 1);
  if (name.IsNotEmpty() && mAtlasName.IsEmpty()) mAtlasName = name;
  return 0;
}

int TAssetLoader::EndAtlas(lua_State*) {
  // Nested groups merge into the outermost; an end without a start does
  // nothing.
  if (mAtlasDepth == 0 || --mAtlasDepth > 0) return 0;
  DropFrameFiles(mAtlasFiles);
  if (mAtlasFiles.empty()) return 0;
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(mAtlasName);
  mAtlases.push_back(atlas);
  for (const TString& file : mAtlasFiles) atlas->AddImage(file);
  mAtlasFiles.clear();
  atlas->Build(false);
  mAtlasName = TString();
  return 0;
}

void TAssetLoader::Start() {
  if (mAtlasDepth > 0) EndAtlas(nullptr);
  if (mCollected.empty() && mAtlases.empty()) return;
  DropFrameFiles(mCollected);
  TAssetManager* manager = GetAssetManager();
  for (const TString& file : mCollected) {
    std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(file, false, false) : nullptr;
    if (asset)
      mLoaded.push_back(asset);
    else
      WriteLog("TAssetLoader Failed to load %s", file);
  }
  mCollected.clear();
}
