/*
 * Turns a sound name into a shared asset and starts playings of it. Get looks the name up in the
 * asset manager or makes a sound for the resolved file, registers it and queues its load. Load
 * then fills the one data source that the instances read from. Play and GetDuration check the load
 * state first and call EnsureLoaded when nothing has been loaded yet, so both also work on a sound
 * fresh from Get.
 */
#include "core/sound/sound.h"

#include <cstdlib>
#include <string_view>

#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/sound/sounddatasource.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundmanager.h"

TClassId TSound::ClassId() {
  // The address is the id; the value is never read.
  static const char id = 0;
  return &id;
}

TSound::TSound(const TString& fileName, int32_t group, bool inMemory)
    : mGroup(group), mFileName(fileName), mInMemory(inMemory) {}

TSoundOptions ParseSoundName(const TString& name) {
  TSoundOptions options;
  const std::string_view text = name.View();
  const size_t question = text.find('?');
  options.path = TString(text.substr(0, question));
  if (question == std::string_view::npos) return options;
  const std::string_view rest = text.substr(question + 1);
  if (const size_t at = rest.find("group="); at != std::string_view::npos) {
    // Its leading digits; anything after them is ignored.
    int32_t group = 0;
    // The 6 skips "group=". The mask keeps the number within 31 bits, so it never turns negative:
    // "group=2147483648" wraps to 0.
    for (size_t i = at + 6; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
      group = static_cast<int32_t>((static_cast<int64_t>(group) * 10 + (rest[i] - '0')) & 0x7FFFFFFF);
    options.group = group;
  }
  options.inMemory = rest.find("inmemory") != std::string_view::npos;
  return options;
}

// The kind check is what makes the unchecked static cast valid.
std::shared_ptr<TSound> CastToSound(const std::shared_ptr<TAsset>& asset) {
  if (!asset || !asset->IsKindOf(TSound::ClassId())) return nullptr;
  return std::static_pointer_cast<TSound>(asset);
}

void RegisterSoundAssetKinds() {
  TAssetKind kind;
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> { return TSound::Get(name, false); };
  for (const char* extension : {"ogg", "spx"}) RegisterAssetKind(extension, kind);
}

std::shared_ptr<TSound> TSound::Get(const TString& name, bool urgent) {
  if (name.IsEmpty()) return nullptr;
  const TSoundOptions options = ParseSoundName(name);
  TAssetManager* manager = GetAssetManager();
  // A registered asset of another kind ends the search with null; no second asset is made under
  // its name.
  if (manager)
    if (std::shared_ptr<TAsset> found = manager->FindAsset(name)) return CastToSound(found);
  // Resolved before anything is registered, so a name without a file leaves no asset behind.
  const TString file = ResolveSoundFile(options.path);
  if (file.IsEmpty()) return nullptr;
  auto sound = std::make_shared<TSound>(file, options.group, options.inMemory);
  if (manager) manager->RegisterAsset(name, sound, false);
  sound->QueueLoad(urgent);
  return sound;
}

bool TSound::Load() {
  // The loader records the state from the answer.
  mDataSource = CreateSoundDataSource(mFileName, !mInMemory);
  if (mDataSource) return true;
  WriteLog("TSound Loader: No valid sound file found: %s", mFileName);
  return false;
}

// The instance must be held by a shared pointer before BindData, which takes a weak reference to
// it. The group volume is set before the start, so the sound does not begin at another level.
// Without a manager the volume is 1 and only the returned handle keeps the instance alive.
std::shared_ptr<TSoundInstance> TSound::Play(bool loop, float fadeIn) {
  if (GetLoadState() == kAssetNotLoaded) EnsureLoaded();
  if (GetLoadState() != kAssetLoaded) return nullptr;
  auto self = std::static_pointer_cast<TSound>(GetShared());
  if (!self) return nullptr;
  auto instance = std::make_shared<TSoundInstance>(self, loop);
  instance->BindData();
  TSoundManager* manager = GetSoundManager();
  instance->SetVolume(manager ? manager->GetGroupVolume(mGroup) : 1.0f);
  instance->Play(fadeIn);
  if (manager) manager->AddInstance(instance);
  return instance;
}

// Does nothing without a manager, or when no shared pointer to this sound is to be had.
void TSound::Pause(bool pause) {
  TSoundManager* manager = GetSoundManager();
  if (auto self = std::static_pointer_cast<TSound>(GetShared()); manager && self) manager->PauseSound(pause, self);
}

void TSound::Stop() {
  TSoundManager* manager = GetSoundManager();
  if (auto self = std::static_pointer_cast<TSound>(GetShared()); manager && self) manager->StopSound(self);
}

float TSound::GetDuration() {
  if (GetLoadState() == kAssetNotLoaded) EnsureLoaded();
  if (GetLoadState() != kAssetLoaded || !mDataSource) return 0.0f;
  return static_cast<float>(mDataSource->GetDuration());
}
