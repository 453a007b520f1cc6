#pragma once
// Builders of a 3D file's items register each under its item name
// (ContainerItemName in containerfile.h).
#include <memory>

#include "core/base/tstring.h"

class TAsset;

// Registers the item under "<base name><<item name>>" (no shortened names),
// when there is an asset manager.
void RegisterModelItem(const TString& baseName, const TString& itemName, const std::shared_ptr<TAsset>& item);
