/*
 * Turns names into shared assets and passes loader calls on to a loader made on first use.
 * LoadAsset asks the registry, then finds a file, picks the maker by the file's extension, makes
 * the asset and enters it under its names; later requests get the same object while somebody still
 * holds it. One process-wide mutex guards both the registry and the table of kinds, and LoadAsset
 * does not hold it while a maker runs. On destruction the device objects go first, then the
 * loader, then the registry entries.
 */
#include "core/assets/assetmanager.h"

#include <set>
#include <string_view>
#include <vector>

#include "core/assets/assetname.h"
#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/base/mutex.h"
#include "core/files/pathalias.h"

namespace {

std::atomic<TAssetManager*> gManager{nullptr};

// Guards the registry and the kinds; made on first use, kept until exit.
TMutex& MapMutex() {
  static TMutex* mutex = new TMutex;
  return *mutex;
}

// Callers hold MapMutex while they use the returned map.
std::map<TString, TAssetKind>& Kinds() {
  static auto* kinds = new std::map<TString, TAssetKind>;
  return *kinds;
}

// The order decides: when both "a.xml" and "a.png" exist, the name "a" finds "a.xml".
constexpr const char* kStandardExtensions[] = {".xml", ".anm", ".jpg", ".jp2", ".png", ".spx",
                                               ".ogg", ".mesh", ".lua", ".p3d", ".dae", ".pvr"};

// The live assets of a registry, each once, in registry order.
std::vector<std::shared_ptr<TAsset>> LiveAssetsOnce(const std::map<TString, std::weak_ptr<TAsset>>& registry) {
  std::vector<std::shared_ptr<TAsset>> live;
  // Compared by address, because one asset can stand under several names.
  std::set<const TAsset*> seen;
  for (const auto& [name, weak] : registry)
    if (std::shared_ptr<TAsset> asset = weak.lock(); asset && seen.insert(asset.get()).second)
      live.push_back(std::move(asset));
  return live;
}

}  // namespace

void RegisterAssetKind(const TString& extension, const TAssetKind& kind) {
  TMutexLock lock(MapMutex());
  Kinds()[extension] = kind;
}

TAssetManager* GetAssetManager() { return gManager.load(); }

TAssetManager::TAssetManager() {
  MapMutex();
  gManager.store(this);
  SetAssetLoaderLink(this);
}

TAssetManager::~TAssetManager() {
  ReleaseDeviceObjects();
  // While the loader stops its last job may still reach the registry and
  // ask the manager about the loader: the thread ends before the loader goes.
  StopLoader();
  mLoader.reset();
  SetAssetLoaderLink(nullptr);
  TAssetManager* self = this;
  // Clears the global pointer only while it still names this manager, so one made later stays
  // current.
  gManager.compare_exchange_strong(self, nullptr);
  TMutexLock lock(MapMutex());
  mRegistry.clear();
}

// ---- registry --------------------------------------------------------------------

std::shared_ptr<TAsset> TAssetManager::FindAsset(const TString& name) {
  TMutexLock lock(MapMutex());
  auto found = mRegistry.find(name);
  // An entry whose asset has died gives null here, just like a name that was never entered.
  return found == mRegistry.end() ? nullptr : found->second.lock();
}

void TAssetManager::RegisterAsset(const TString& name, const std::shared_ptr<TAsset>& asset, bool shortNames) {
  TMutexLock lock(MapMutex());
  mRegistry[name] = asset;
  if (!shortNames) return;
  // With short names, "img/a.png?x" is entered three times: in full, as "img/a.png" and as
  // "img/a".
  TString shortName = StripAssetOptions(name);
  if (shortName != name) mRegistry[shortName] = asset;
  if (shortName.View().ends_with(']')) return;
  std::string_view text = shortName.View();
  size_t dot = text.rfind('.');
  if (dot != std::string_view::npos) mRegistry[TString(text.substr(0, dot))] = asset;
}

void TAssetManager::UnregisterAsset(const TString& name) {
  TMutexLock lock(MapMutex());
  mRegistry.erase(name);
}

size_t TAssetManager::GetEntryCount() {
  TMutexLock lock(MapMutex());
  return mRegistry.size();
}

TString TAssetManager::FindAssetFile(const TString& name) {
  if (name.IsEmpty()) return TString();
  if (FileExists(name)) return name;
  for (const char* extension : kStandardExtensions) {
    TString candidate = name + extension;
    if (FileExists(candidate)) return candidate;
  }
  return TString();
}

std::shared_ptr<TAsset> TAssetManager::LoadAsset(const TString& name, bool ensureLoaded, bool quiet) {
  auto waitWhenNeeded = [ensureLoaded](const std::shared_ptr<TAsset>& asset) {
    // An asset that has already failed is not tried again; the caller gets it as it is.
    if (ensureLoaded && asset->GetLoadState() == kAssetNotLoaded) asset->EnsureLoaded();
  };
  if (std::shared_ptr<TAsset> found = FindAsset(name)) {
    waitWhenNeeded(found);
    return found;
  }

  // Splits the name into path, item and options: "m/a.p3d<b>?c" gives the path "m/a.p3d", the item
  // part "<b>" and the options "?c". The options are cut off first, so a "<" after the "?" belongs
  // to them.
  std::string_view text = name.View();
  size_t mark = text.find('?');
  TString options = mark == std::string_view::npos ? TString() : TString(text.substr(mark));
  std::string_view path = text.substr(0, mark);
  size_t open = path.find('<');
  TString item = open == std::string_view::npos ? TString() : GetAssetItem(TString(path.substr(open)));
  const bool hasItem = open != std::string_view::npos;
  path = path.substr(0, open);

  TString file = FindAssetFile(TString(path));
  if (file.IsEmpty()) {
    if (!quiet)
      WriteLog("TAssetManager::LoadAsset: Failed to find assetName %s with any standard extension "
               "(jpg/jp2/png/anm/xml/ogg/mod/p3d/dae)",
               name);
    return nullptr;
  }
  std::string_view fileText = file.View();
  size_t dot = fileText.rfind('.');
  // Taken from the file found, not the name asked for, so a name without an extension still gets
  // its kind; "A.PNG" gives "png".
  TString extension = dot == std::string_view::npos ? TString() : TString(fileText.substr(dot + 1));
  extension.MakeLower();

  TAssetKind kind;
  {
    TMutexLock lock(MapMutex());
    auto found = Kinds().find(extension);
    if (found == Kinds().end()) return nullptr;
    // Copied so that the maker can run after the lock is released, even if the kind is registered
    // anew meanwhile.
    kind = found->second;
  }
  // An item part means something only to a container file.
  if (!kind.make || (hasItem && !kind.findItem)) return nullptr;
  std::shared_ptr<TAsset> asset = kind.make(file + options);
  if (!asset) return nullptr;
  // The wait comes before findItem, so with ensureLoaded the container has had its load attempt
  // before an item is looked up in it.
  waitWhenNeeded(asset);
  // The container goes under its file's name: the item's name is the item's.
  RegisterAsset(hasItem ? TString(path) + options : name, asset, true);
  return hasItem ? kind.findItem(asset, item) : asset;
}

// ---- device objects --------------------------------------------------------------

void TAssetManager::ReleaseDeviceObjects() {
  TMutexLock lock(MapMutex());
  // Dead entries are purged here; lookups leave them in the map.
  std::erase_if(mRegistry, [](const auto& entry) { return entry.second.expired(); });
  // The list holds strong references for the whole loop, so no asset in it can die before its
  // turn.
  for (const std::shared_ptr<TAsset>& asset : LiveAssetsOnce(mRegistry)) asset->ReleaseDeviceObjects();
}

void TAssetManager::RestoreDeviceObjects() {
  std::map<TString, std::weak_ptr<TAsset>> copy;
  {
    TMutexLock lock(MapMutex());
    // Copied under the lock, so that assets can use the registry while they are restored without
    // disturbing the loop.
    copy = mRegistry;
  }
  // A restore reads what a load writes, and restoring queues loads: no job
  // starts until every asset is restored.
  if (mLoader) mLoader->Hold();
  for (const std::shared_ptr<TAsset>& asset : LiveAssetsOnce(copy)) asset->RestoreDeviceObjects();
  if (mLoader) mLoader->Release();
}

// ---- loader ----------------------------------------------------------------------

TLoader& TAssetManager::Loader() {
  if (!mLoader) {
    mLoader = std::make_unique<TLoader>();
    // Passes on a hold that was asked for before there was a loader.
    if (mQueueHeld) mLoader->HoldQueue(true);
  }
  return *mLoader;
}

void TAssetManager::UpdateLoader() { Loader().ReleaseFinishedJobs(); }

void TAssetManager::WaitForLoad(const TAsset& asset, uint32_t ms) { Loader().WaitForLoad(asset, ms); }

void TAssetManager::StopLoader() {
  if (!mLoader) return;
  // The thread stops first, so that the release after it also covers what the last job finished.
  mLoader->Stop();
  mLoader->ReleaseFinishedJobs();
}

void TAssetManager::QueueLoad(const std::shared_ptr<TAsset>& asset, bool urgent) { Loader().Enqueue(asset, urgent); }

void TAssetManager::DeferRelease(const std::shared_ptr<TAsset>& asset) {
  // The loader's finished list takes the reference, and UpdateLoader later lets it go with the
  // finished jobs.
  if (asset) Loader().AddFinished(asset);
}

// Asking does not make a loader: without one, no thread can be the loader thread.
bool TAssetManager::IsLoaderThread() const { return mLoader && mLoader->IsLoaderThread(); }

bool TAssetManager::IsPaused() const { return mLoader && mLoader->IsPaused(); }

// A pause taken before the first load holds the loader made for it.
void TAssetManager::Pause() { Loader().Hold(); }

void TAssetManager::Resume() {
  if (mLoader) mLoader->Release();
}

void TAssetManager::RaisePause() {
  if (mLoader) mLoader->RaisePause();
}

void TAssetManager::HoldQueue(bool held) {
  // Remembered even when there is no loader yet; Loader() applies it to the one it makes.
  mQueueHeld = held;
  if (mLoader) mLoader->HoldQueue(held);
}

// ---- TAssetMap -------------------------------------------------------------------

void TAssetMap::AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset, bool quiet) {
  TString key = name;
  if (key.FindChar('\\') >= 0) key.Replace("\\", "/", kFindAll);
  std::shared_ptr<TAsset> stored = asset;
  // Loaded without waiting, so the stored asset may still be in the loader's queue. Without a
  // manager nothing is loaded and the name counts as an error.
  if (!stored)
    if (TAssetManager* manager = GetAssetManager()) stored = manager->LoadAsset(key, false, false);
  if (!stored) {
    if (!quiet) WriteLog("TAssetMap::AddAsset: Error loading %s", key);
    return;
  }
  // A name added again replaces the earlier asset, and this map's reference to that one is
  // dropped.
  mAssets[key] = stored;
}

void TAssetMap::AddAssets(const char* const* names) {
  // The list must end with a null entry; a null list adds nothing.
  for (; names && *names; ++names) AddAsset(TString(*names));
}
