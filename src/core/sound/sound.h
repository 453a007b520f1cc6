#pragma once
// TSound: a sound asset, named by a file path with options, such as
// "audio/sfx/000.ogg?group=0" for an effect or "audio/menu.ogg?group=1" for
// music. Options follow the first "?": "group=" and a number picks the volume
// group (0 effects, 1 music; absent: 0), "inmemory" keeps the sound in
// memory. The asset is registered under the whole name, options included.
// Every instance of a sound reads from the one data source its load made.
#include <cstdint>
#include <memory>

#include "core/assets/asset.h"
#include "core/base/tstring.h"

class TSoundDataSource;
class TSoundInstance;

class TSound : public TAsset {
 public:
  static TClassId ClassId();

  // The registered sound of that name, or a new one (registered, its load
  // queued; next when urgent); null for an empty name or when no file fits.
  static std::shared_ptr<TSound> Get(const TString& name, bool urgent);

  TSound(const TString& fileName, int32_t group, bool inMemory);

  TString GetClassName() const override { return "TSound"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // On the loader thread: opens the data source.
  bool Load() override;

  // A new instance, started (or waiting for the end of the global pause) and
  // kept by the manager until it ends; null when the sound does not load.
  std::shared_ptr<TSoundInstance> Play(bool loop, float fadeIn);
  // Every playing instance of this sound, at once.
  void Pause(bool pause);
  void Stop();
  // Seconds; 0 when the sound does not load.
  float GetDuration();

  int32_t GetGroup() const { return mGroup; }
  const TString& GetFileName() const { return mFileName; }
  bool IsInMemory() const { return mInMemory; }
  // Set by the load, before the load state says so.
  std::shared_ptr<TSoundDataSource> GetDataSource() const { return mDataSource; }

 private:
  int32_t mGroup;
  TString mFileName;
  bool mInMemory;
  std::shared_ptr<TSoundDataSource> mDataSource;
};

// The options of a sound name.
struct TSoundOptions {
  TString path;  // the text before the first "?"
  int32_t group = 0;
  bool inMemory = false;
};
TSoundOptions ParseSoundName(const TString& name);

// The asset as a sound; null for a null asset or another kind.
std::shared_ptr<TSound> CastToSound(const std::shared_ptr<TAsset>& asset);

// Lets the asset manager make sounds for "ogg" and "spx" names.
void RegisterSoundAssetKinds();
