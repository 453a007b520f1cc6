#pragma once
// TAssetManager: the engine's one registry of loaded assets by name. It maps
// names (options included) to weak references, so everything that asks for a
// name while its asset lives gets the same object, and nothing is kept alive
// by the registry itself. LoadAsset turns a name into an asset of the kind its
// file's extension asks for, searching the standard extensions when the name
// has none. The manager owns the loader thread and tells every live asset,
// once each, about device loss and reset.
//
// TAssetMap: a small owning set of named assets (strong references).
#include <functional>
#include <map>
#include <memory>

#include "core/assets/asset.h"
#include "core/assets/assetloaderlink.h"
#include "core/base/tstring.h"

class TLoader;
class TSound;

class TAssetManagerBase {
 public:
  virtual void RestoreDeviceObjects() = 0;
  virtual void ReleaseDeviceObjects() = 0;
  virtual void QueueLoad(const std::shared_ptr<TAsset>& asset, bool urgent) = 0;
  virtual void DeferRelease(const std::shared_ptr<TAsset>& asset) = 0;
  virtual ~TAssetManagerBase() = default;
};

// How a kind of asset is made from a file. Each maker looks the name up
// itself and registers what it makes; the name it gets is the resolved file
// name followed by the options asked for.
struct TAssetKind {
  std::function<std::shared_ptr<TAsset>(const TString& name)> make;
  // Container files only: the contained object an item part ("<name>") names.
  std::function<std::shared_ptr<TAsset>(const std::shared_ptr<TAsset>& container, const TString& item)> findItem;
};
// The library that owns a kind registers it for its extensions (lower case,
// without the "."). Extensions nobody registered make no asset.
void RegisterAssetKind(const TString& extension, const TAssetKind& kind);

class TAssetManager : public TAssetManagerBase, public TAssetLoaderLink {
 public:
  // The first manager makes the asset-map mutex; the manager becomes the
  // assets' way to the loader.
  TAssetManager();
  // Releases the device objects (purging dead entries), stops the loader.
  ~TAssetManager() override;
  TAssetManager(const TAssetManager&) = delete;
  TAssetManager& operator=(const TAssetManager&) = delete;

  // The asset for a name, made when needed (null when no file or no kind
  // fits; "Failed to find assetName ..." unless quiet). ensureLoaded waits
  // for a load that has not happened yet.
  std::shared_ptr<TAsset> LoadAsset(const TString& name, bool ensureLoaded, bool quiet);
  // The live asset registered under exactly this name, or null.
  std::shared_ptr<TAsset> FindAsset(const TString& name);
  // Enters the name (replacing an earlier entry); with shortNames also the
  // name before its "?" and that cut at its last "." (unless it ends "]").
  void RegisterAsset(const TString& name, const std::shared_ptr<TAsset>& asset, bool shortNames);
  void UnregisterAsset(const TString& name);
  // The name itself when its file exists, else the name with the first
  // standard extension that gives an existing file; empty when none does.
  static TString FindAssetFile(const TString& name);

  // Makes the loader when there is none; releases its finished jobs here.
  void UpdateLoader() override;
  void WaitForLoad(const TAsset& asset, uint32_t ms) override;
  // Stops the loader thread (a job in hand ends first) and releases its
  // finished jobs; the loader object stays until the manager goes.
  void StopLoader();
  TLoader* GetLoader() const { return mLoader.get(); }

  // Each live asset once, whatever the number of names it is registered
  // under. Release runs under the map's lock, restore on a copy outside it.
  void RestoreDeviceObjects() override;
  void ReleaseDeviceObjects() override;
  // To the loader: the next job when urgent, else at the end.
  void QueueLoad(const std::shared_ptr<TAsset>& asset, bool urgent) override;
  // The reference is dropped on the main thread at the next UpdateLoader.
  void DeferRelease(const std::shared_ptr<TAsset>& asset) override;

  // The rest of TAssetLoaderLink.
  bool IsLoaderThread() const override;
  bool IsPaused() const override;
  void Pause() override;
  void Resume() override;
  void RaisePause() override;
  void HoldQueue(bool held) override;

  // Registered names (live or not), for tests and diagnostics.
  size_t GetEntryCount();

 private:
  TLoader& Loader();

  std::map<TString, std::weak_ptr<TAsset>> mRegistry;
  std::unique_ptr<TLoader> mLoader;
  bool mQueueHeld = false;  // for a loader made later
};

// The platform object's manager; null before it exists and after it is gone.
TAssetManager* GetAssetManager();

class TAssetMap {
 public:
  TAssetMap() = default;
  virtual ~TAssetMap() { Clear(); }
  TAssetMap(const TAssetMap&) = delete;
  TAssetMap& operator=(const TAssetMap&) = delete;

  // Backslashes in the name become "/". Stores the asset given, or else the
  // one LoadAsset makes; nothing (with "TAssetMap::AddAsset: Error loading
  // %s" unless quiet) when there is none.
  void AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset = nullptr, bool quiet = false);
  // AddAsset for each name up to a null entry.
  void AddAssets(const char* const* names);
  // The sound stored under the name (backslashes as "/"); null for another
  // kind. A missing name is loaded first when auto-load is on; else, or when
  // that fails, "Sound asset not found: %s" and null. Built with the sounds
  // (core_sound).
  std::shared_ptr<TSound> GetSound(const TString& name);
  void SetAutoLoad(bool autoLoad) { mAutoLoad = autoLoad; }
  // Drops every reference.
  void Clear() { mAssets.clear(); }

 private:
  std::map<TString, std::shared_ptr<TAsset>> mAssets;
  bool mAutoLoad = false;
};
