/*
 * Joins base and item names into one registry name for the asset; without an asset manager,
 * nothing is registered or reported.
 */
#include "core/models/modelitem.h"

#include "core/assets/assetmanager.h"
#include "core/models/containerfile.h"

void RegisterModelItem(const TString& baseName, const TString& itemName, const std::shared_ptr<TAsset>& item) {
  if (TAssetManager* manager = GetAssetManager())
    manager->RegisterAsset(ContainerItemName(baseName, itemName), item, false);
}
