#include "core/widgets/buttonsound.h"

#include "core/assets/assetmanager.h"

std::shared_ptr<TAsset> LoadButtonSound(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  if (!manager || name.IsEmpty()) return nullptr;
  return manager->LoadAsset(name + "?inmemory", false, true);
}

void PlayButtonSound(const std::shared_ptr<TAsset>& sound) {
  // Sounds have no player yet: TSound::Play (flag 0, 0.0) goes here.
  (void)sound;
}
