#pragma once
// TAssetLoader: preloads a group of assets described by an asset-list file, a
// Lua file run in a private script with these functions:
//   Add("ui/*"), AddTree("ui/*")         files below a prefix (the tree: in
//                                        every subfolder too)
//   Exclude(...), ExcludeTree(...)       take such files out again
//   SetFlags("ui/", "alpha")             load options for names below a prefix
//   AsAtlas{ name = "menu", "ui/*" }     gather files into one texture atlas
//   Load{ "ui/*", "-ui/big/*", AsAtlas{...} }   masks ("-" excludes, always
//                                        recursive), nested lists, atlases
//   Start()                              load what was collected so far
// and a global table named by the group, which LoadList walks with Load.
//
// Start asks the asset manager for every collected file (they load on the
// loader thread) and keeps the assets alive while the loader lives. An
// animation description ("x.xml") is loaded on its own: its frame files
// ("x.png", "x_01.png", "x.mask.png") are not loaded beside it.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/luaapi.h"

class TAsset;
class TTextureAtlas;

class TAssetLoader {
 public:
  TAssetLoader();
  // Drops every reference it holds.
  virtual ~TAssetLoader();
  TAssetLoader(const TAssetLoader&) = delete;
  TAssetLoader& operator=(const TAssetLoader&) = delete;

  // The next file-registry name after the previous one that begins with the
  // prefix (only the prefix's own folder unless recursive); empty at the end.
  virtual TString GetNextFile(const TString& prefix, const TString& previous, bool recursive);

  // Runs the list file and walks the group's table; false when the file does
  // not run or the group is not a table (names collected by direct calls
  // stay).
  bool LoadList(const TString& listFile, const TString& group);
  // Ends an open atlas group, then loads the collected files (in name order)
  // and forgets them.
  void Start();

  // For tests and diagnostics.
  const std::set<TString>& GetCollectedFiles() const { return mCollected; }
  const std::vector<std::shared_ptr<TAsset>>& GetLoadedAssets() const { return mLoaded; }
  const std::vector<std::shared_ptr<TTextureAtlas>>& GetAtlases() const { return mAtlases; }

  // The functions of the list script.
  int AddFiles(lua_State* L);
  int SetFlags(lua_State* L);
  int StartFunction(lua_State* L);
  int GetNextFileFunction(lua_State* L);
  int StartAtlas(lua_State* L);
  int EndAtlas(lua_State* L);

 private:
  // The name with the options of every flags prefix it begins with.
  TString ApplyFlags(const TString& name) const;
  std::set<TString>& TargetSet() { return mAtlasDepth > 0 ? mAtlasFiles : mCollected; }

  std::map<TString, TString> mFlags;
  std::set<TString> mCollected;
  std::set<TString> mAtlasFiles;
  std::vector<std::shared_ptr<TTextureAtlas>> mAtlases;
  std::vector<std::shared_ptr<TAsset>> mLoaded;
  int mAtlasDepth = 0;
  TString mAtlasName;
};
