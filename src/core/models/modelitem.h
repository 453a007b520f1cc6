#pragma once
// Items of a 3D file are known to the asset manager as the file's base name,
// "<", the item's name and ">".
#include <memory>

#include "core/base/tstring.h"

class TAsset;

TString ModelItemName(const TString& baseName, const TString& itemName);
// Registers the item under that name (no shortened names), when there is an
// asset manager.
void RegisterModelItem(const TString& baseName, const TString& itemName, const std::shared_ptr<TAsset>& item);
