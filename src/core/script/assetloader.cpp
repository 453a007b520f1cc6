/*
 * Gathers registry file names for a list script, then turns them into loaded assets and texture
 * atlases. LoadList binds the member functions into a private script and runs the list. AddFiles
 * puts matches into the atlas set while an atlas group is open, else into the collected set;
 * EndAtlas builds an atlas from the first, Start loads the second and holds the assets. Options
 * are attached as a name is added, so SetFlags has to come before the names it concerns.
 */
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

// The view points into name and must not outlive it. "ui/a.png?alpha" gives "ui/a.png"; without a
// "?" find answers npos and substr keeps the whole name.
std::string_view WithoutOptions(const TString& name) {
  std::string_view text = name.View();
  return text.substr(0, text.find('?'));
}

// Work charged to the run of L, when a script function does it.
void Charge(lua_State* L, uint64_t units) {
  if (L) ChargeScriptWork(L, units);
}

}  // namespace

TAssetLoader::TAssetLoader() = default;

TAssetLoader::~TAssetLoader() = default;

// The base must not be in the set yet: emplace would keep the old entry while names took the new
// one, and the two indexes would no longer match.
void TAssetLoader::TFileSet::Add(const std::string& base, const TString& name) {
  names.insert(name);
  byBase.emplace(base, name);
}

void TAssetLoader::TFileSet::Remove(std::map<std::string, TString, std::less<>>::iterator found) {
  names.erase(found->second);
  byBase.erase(found);
}

void TAssetLoader::TFileSet::Clear() {
  names.clear();
  byBase.clear();
}

// An animation description "dir/x.xml" is loaded on its own: the files of its
// frames ("dir/x.png", "dir/x_01.png", "dir/x.mask.png") go. Other pictures
// that merely begin alike ("dir/xylophone.png"), other descriptions and
// files in subfolders stay.
void TAssetLoader::DropFrameFiles(TFileSet& files, lua_State* L) {
  // Copied out first, since the second loop erases from the map that the first one walks.
  std::vector<std::string> bases;
  for (const auto& entry : files.byBase) {
    Charge(L, 1);
    const std::string& path = entry.first;
    if (path.size() > 4 && path.ends_with(".xml")) bases.emplace_back(path.substr(0, path.size() - 4));
  }
  // A description's frames stand together in byte order, after its name
  // and the mark that follows it.
  for (const std::string& base : bases) {
    for (char mark : {'.', '_'}) {
      const std::string start = base + mark;
      // For the base "ui/x" one walk covers "ui/x." and the other "ui/x_"; "ui/x1.png" sorts
      // between the two and is not visited.
      for (auto it = files.byBase.lower_bound(start); it != files.byBase.end() && it->first.starts_with(start);) {
        Charge(L, 1);
        const std::string& path = it->first;
        const bool frame = path.find('/', base.size()) == std::string::npos && !path.ends_with(".xml");
        // The successor is taken before Remove invalidates the current iterator; the map's other
        // iterators stay valid.
        auto next = std::next(it);
        if (frame) files.Remove(it);
        it = next;
      }
    }
  }
}

TString TAssetLoader::GetNextFile(const TString& prefix, const TString& previous, bool recursive, uint64_t* looked) {
  TString name = previous;
  return FindNextAlias(prefix, name, recursive, looked) ? name : TString();
}

TString TAssetLoader::ApplyFlags(const TString& name, lua_State* L) const {
  TString result = name;
  std::string_view path = name.View();
  Charge(L, mFlags.size());
  // Longest prefix first, as the names sort.
  for (auto it = mFlags.rbegin(); it != mFlags.rend(); ++it) {
    // With "a" set for "ui/" and "b" for "ui/big/", the name "ui/big/x.png" becomes
    // "ui/big/x.png?b,a". An empty prefix would match every name, so it is passed over.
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
  // With top 0, _ALERT stands at 1 as the error handler, Load at 2 and the group's table at 3 as
  // its one argument; lua_settop clears what is left.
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
  TFileSet& target = TargetSet();
  TString name;
  uint64_t looked = 0;
  // looked restarts at each match so that no name is charged twice; the charge after the loop
  // covers those passed since the last match.
  while (FindNextAlias(prefix, name, recursive, &looked)) {
    ChargeScriptWork(L, looked + ScriptWorkOfBytes(static_cast<uint64_t>(name.ByteLength())));
    looked = 0;
    const std::string base(WithoutOptions(name));
    // Looked up without options, so a file already in the set keeps the options it was first added
    // with. Excluding touches the current set alone: inside an atlas group, files collected
    // outside it stay.
    auto found = target.byBase.find(base);
    if (exclude) {
      if (found != target.byBase.end()) target.Remove(found);
    } else if (found == target.byBase.end()) {
      target.Add(base, ApplyFlags(name, L));
    }
  }
  ChargeScriptWork(L, looked);
  lua_pushnumber(L, 0);
  return 1;
}

int TAssetLoader::SetFlags(lua_State* L) {
  mFlags[NormaliseEngineName(LuaRead<TString>(L, 1))] = LuaRead<TString>(L, 2);
  return 0;
}

int TAssetLoader::StartFunction(lua_State* L) {
  Start(L);
  return 0;
}

int TAssetLoader::GetNextFileFunction(lua_State* L) {
  uint64_t looked = 0;
  TString name = GetNextFile(LuaRead<TString>(L, 1), LuaRead<TString>(L, 2), LuaRead<bool>(L, 3), &looked);
  ChargeScriptWork(L, looked);
  LuaPush(L, name);
  return 1;
}

int TAssetLoader::StartAtlas(lua_State* L) {
  ++mAtlasDepth;
  TString name = LuaRead<TString>(L, 1);
  // The first name that is not empty wins, so an unnamed outer group takes the name of a group
  // nested in it.
  if (name.IsNotEmpty() && mAtlasName.IsEmpty()) mAtlasName = name;
  return 0;
}

int TAssetLoader::EndAtlas(lua_State* L) {
  // Nested groups merge into the outermost; an end without a start does
  // nothing.
  if (mAtlasDepth == 0 || --mAtlasDepth > 0) return 0;
  DropFrameFiles(mAtlasFiles, L);
  if (mAtlasFiles.IsEmpty()) return 0;
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(mAtlasName);
  mAtlases.push_back(atlas);
  for (const TString& file : mAtlasFiles.names) atlas->AddImage(file);
  mAtlasFiles.Clear();
  atlas->Build(false);
  mAtlasName = TString();
  return 0;
}

void TAssetLoader::Start(lua_State* L) {
  if (mAtlasDepth > 0) EndAtlas(L);
  if (mCollected.IsEmpty() && mAtlases.empty()) return;
  DropFrameFiles(mCollected, L);
  TAssetManager* manager = GetAssetManager();
  for (const TString& file : mCollected.names) {
    Charge(L, 1);
    std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(file, false, false) : nullptr;
    if (asset)
      mLoaded.push_back(asset);
    else
      WriteLog("TAssetLoader Failed to load %s", file);
  }
  // Emptied so that a later Start asks only for files added since; mLoaded keeps the earlier
  // assets.
  mCollected.Clear();
}
