#include "core/models/modelitem.h"

#include "core/assets/assetmanager.h"

TString ModelItemName(const TString& baseName, const TString& itemName) { return baseName + "<" + itemName + ">"; }

void RegisterModelItem(const TString& baseName, const TString& itemName, const std::shared_ptr<TAsset>& item) {
  if (TAssetManager* manager = GetAssetManager())
    manager->RegisterAsset(ModelItemName(baseName, itemName), item, false);
}
