#pragma once
// Button sounds. They are asked for through the asset map by name (with
// "?inmemory" appended); a name that makes no asset leaves the button silent
// without a word. Playing is the one place where the sound system plugs in.
#include <memory>

#include "core/base/tstring.h"

class TAsset;

// The sound asset of a name, or null.
std::shared_ptr<TAsset> LoadButtonSound(const TString& name);
// Starts the sound and lets its instance go (the sound plays on).
void PlayButtonSound(const std::shared_ptr<TAsset>& sound);
