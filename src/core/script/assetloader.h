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
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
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
  // looked, when given, grows by the names gone over.
  virtual TString GetNextFile(const TString& prefix, const TString& previous, bool recursive,
                              uint64_t* looked = nullptr);

  // Runs the list file and walks the group's table; false when the file does
  // not run or the group is not a table (names collected by direct calls
  // stay).
  bool LoadList(const TString& listFile, const TString& group);
  // Ends an open atlas group, then loads the collected files (in name order)
  // and forgets them. From a script function: charged to the run of L.
  void Start(lua_State* L = nullptr);

  // For tests and diagnostics.
  const std::set<TString>& GetCollectedFiles() const { return mCollected.names; }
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
  // Files collected, each at most once whatever its options: in name order,
  // and by the name without its options (in byte order), so that a folder's
  // files are added in time in proportion to the folder.
  struct TFileSet {
    std::set<TString> names;
    std::map<std::string, TString, std::less<>> byBase;
    void Add(const std::string& base, const TString& name);
    void Remove(std::map<std::string, TString, std::less<>>::iterator found);
    void Clear();
    bool IsEmpty() const { return names.empty(); }
  };
  // The name with the options of every flags prefix it begins with; each
  // prefix looked at is charged to the run of L.
  TString ApplyFlags(const TString& name, lua_State* L) const;
  // Takes out the frame files of the animation descriptions (see above).
  static void DropFrameFiles(TFileSet& files, lua_State* L);
  TFileSet& TargetSet() { return mAtlasDepth > 0 ? mAtlasFiles : mCollected; }

  std::map<TString, TString> mFlags;
  TFileSet mCollected;
  TFileSet mAtlasFiles;
  std::vector<std::shared_ptr<TTextureAtlas>> mAtlases;
  std::vector<std::shared_ptr<TAsset>> mLoaded;
  int mAtlasDepth = 0;
  TString mAtlasName;
};
