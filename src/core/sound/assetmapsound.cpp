// The asset map's sound lookup lives with the sounds it casts to.
#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/sound/sound.h"

std::shared_ptr<TSound> TAssetMap::GetSound(const TString& name) {
  TString key = name;
  if (key.FindChar('\\') >= 0) key.Replace("\\", "/", kFindAll);
  auto found = mAssets.find(key);
  // Another kind of asset under the name is no sound, and no error either.
  if (found != mAssets.end()) return CastToSound(found->second);
  if (mAutoLoad) {
    AddAsset(key);
    found = mAssets.find(key);
    if (found != mAssets.end())
      if (std::shared_ptr<TSound> sound = CastToSound(found->second)) return sound;
  }
  WriteLog("Sound asset not found: %s", name);
  return nullptr;
}
