/*
 * Loads button sounds as in-memory assets and plays them once each, doing nothing for an empty
 * name or an asset that is not a sound.
 */
#include "core/widgets/buttonsound.h"

#include "core/sound/sound.h"

std::shared_ptr<TAsset> LoadButtonSound(const TString& name) {
  if (name.IsEmpty()) return nullptr;
  return TSound::Get(name + "?inmemory", false);
}

void PlayButtonSound(const std::shared_ptr<TAsset>& sound) {
  if (std::shared_ptr<TSound> playable = CastToSound(sound)) playable->Play(false, 0.0f);
}
