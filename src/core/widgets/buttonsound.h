#pragma once
// Button sounds: sound assets asked for by name with "?inmemory" appended; a
// name with no sound file leaves the button silent without a word.
#include <memory>

#include "core/base/tstring.h"

class TAsset;

// The sound asset of a name, or null.
std::shared_ptr<TAsset> LoadButtonSound(const TString& name);
// Starts the sound and lets its instance go (the sound plays on).
void PlayButtonSound(const std::shared_ptr<TAsset>& sound);
