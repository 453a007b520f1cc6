/*
 * Keeps the sound effects, the ambient sounds and the four head animations behind one global
 * instance. The constructor adds the effects under names from SoundEffectAsset, which EffectName
 * also uses, so PlaySound and PauseSound take short names. Ambient sounds are added first, then
 * started as loops or polled by UpdateAmbientSounds. PlayHeadAnimation shows a head, and MoveHeads
 * hides it again once its animation has ended.
 */
#include "game/shell/effects/gameassets.h"

#include <array>
#include <string>

#include "core/anim/animatedsprite.h"
#include "core/anim/animatedtexture.h"
#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/drawtypes.h"
#include "core/sound/sound.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"

namespace {

C_GameAssets* gGameAssets = nullptr;

uint32_t RandomNumber() {
  TPlatform* platform = TPlatform::GetInstance();
  // Without a platform the answer is 0, which gives ambient sounds their shortest interval.
  return platform ? platform->Random() : 0;
}

}  // namespace

TString C_GameAssets::EffectName(const TString& shortName) {
  return TString(SoundEffectAsset(shortName.View()).c_str());
}

C_GameAssets::C_GameAssets() {
  // Owns the characters that list points into, so it must live until AddAssets returns. The extra
  // slot in list holds the null that ends it.
  std::array<std::string, kEffectCount> names;
  std::array<const char*, kEffectCount + 1> list{};
  for (int i = 0; i < kEffectCount; ++i) {
    names[i] = SoundEffectAsset(OverlaySoundEffectId(i));
    list[i] = names[i].c_str();
  }
  list[kEffectCount] = nullptr;
  AddAssets(list.data());
  LoadHeadAnimations();
}

C_GameAssets::~C_GameAssets() {
  Clear();
  mGape.reset();
  mSurprised.reset();
  mSmile.reset();
  mBlink.reset();
  mAmbientSounds.clear();
}

void C_GameAssets::PlaySound(const TString& name, bool loop) {
  if (name.IsEmpty()) return;
  if (std::shared_ptr<TSound> sound = GetSound(EffectName(name))) sound->Play(loop, 0.0f);
}

void C_GameAssets::PauseSound(const TString& name, bool pause) {
  if (name.IsEmpty()) return;
  if (std::shared_ptr<TSound> sound = GetSound(EffectName(name))) sound->Pause(pause);
}

void C_GameAssets::AddAmbientSound(const AmbientSound& record) {
  if (!record.sound || !*record.sound) return;
  AmbientSoundEntry entry;
  entry.id = record.id;
  entry.loop = record.loop != 0;
  entry.repeat = record.repeat != 0;
  entry.interval = record.interval;
  entry.reserved1 = record.reserved1;
  entry.reserved2 = record.reserved2;
  entry.soundName = EffectName(TString(record.sound));
  // The entry is kept even if this is null; the ambient methods check it before use.
  entry.sound = GetSound(entry.soundName);
  // A random interval of interval..2 x interval needs a positive interval.
  if (entry.repeat && entry.interval <= 0) {
    WriteLog("Ambient sound %s repeats with interval %d: it does not repeat", TString(record.sound), entry.interval);
    entry.repeat = false;
  }
  mAmbientSounds.push_back(entry);
}

void C_GameAssets::StartAmbientLoops() {
  for (AmbientSoundEntry& entry : mAmbientSounds)
    if (entry.loop && entry.sound) entry.sound->Play(true, 1.5f);
}

// A nextPlayTime of 0 means that no play is scheduled. One call sets the time, a later one plays
// the sound and clears it, and the call after that draws a new time. With interval 5000, now 10000
// and random number 7200, the time is 10000 + 5000 + 2200 = 17200, and the first call with a later
// now plays.
void C_GameAssets::UpdateAmbientSounds(uint32_t now) {
  for (AmbientSoundEntry& entry : mAmbientSounds) {
    if (!entry.repeat || !entry.sound || entry.interval <= 0) continue;
    const uint32_t interval = static_cast<uint32_t>(entry.interval);
    if (entry.nextPlayTime == 0) {
      entry.nextPlayTime = now + interval + RandomNumber() % interval;
    } else if (entry.nextPlayTime < now) {
      entry.nextPlayTime = 0;
      entry.sound->Play(false, 0.0f);
    }
  }
}

// The list is emptied too, so sounds must be added again before another start.
void C_GameAssets::StopAmbientSounds() {
  for (AmbientSoundEntry& entry : mAmbientSounds)
    if (entry.sound) entry.sound->Stop();
  mAmbientSounds.clear();
}

void C_GameAssets::LoadAnimation(const TString& pictureName, std::shared_ptr<TAnimatedSprite>& target) {
  // Cleared first, so a missing texture leaves a null head, which the users of the heads skip.
  target.reset();
  // Queued, not loaded at once: the heads first show in a scene, long after
  // the main menu's first frame, and playing one waits for its load if that
  // has not ended yet.
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(pictureName, false);
  if (!texture) return;
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(texture);
  sprite->StopAnimation();
  sprite->SetVisible(false);
  target = sprite;
}

void C_GameAssets::LoadHeadAnimations() {
  // The indices fix the order of the name table: gape, surprised, smile, blink.
  LoadAnimation(kOverlayHeadAnimations[0], mGape);
  LoadAnimation(kOverlayHeadAnimations[1], mSurprised);
  LoadAnimation(kOverlayHeadAnimations[2], mSmile);
  LoadAnimation(kOverlayHeadAnimations[3], mBlink);
}

std::shared_ptr<TAnimatedSprite> C_GameAssets::GetHeadAnimation(int32_t state) const {
  switch (state) {
    case kHeadSmile: return mSmile;
    case kHeadSurprised: return mSurprised;
    case kHeadBlink: return mBlink;
    case kHeadGape: return mGape;
    default: return nullptr;
  }
}

void C_GameAssets::PlayHeadAnimation(int32_t state) {
  std::shared_ptr<TAnimatedSprite> head = GetHeadAnimation(state);
  // A running head is not restarted, and the other heads are left as they are, so several can show
  // at once.
  if (!head || head->IsAnimating(-1)) return;
  head->PlayAnimation("main");
  head->SetVisible(true);
}

namespace {

// Shared by MoveHeads and DrawHeads, so that heads are stepped and drawn at the same place.
const TDrawParams kHeadParams(TVec2(57, 534), 1.0f, 1.0f);

}  // namespace

void C_GameAssets::MoveHeads() {
  for (const std::shared_ptr<TAnimatedSprite>& head : {mSmile, mSurprised, mGape, mBlink}) {
    if (!head) continue;
    // A play that ends in this step still shows its last frame this once.
    if (head->IsAnimating(-1))
      head->FrameMove(kHeadParams, -1);
    else
      head->SetVisible(false);
  }
}

void C_GameAssets::DrawHeads() {
  // Later heads are painted over earlier ones, the blink last.
  for (const std::shared_ptr<TAnimatedSprite>& head : {mSmile, mSurprised, mGape, mBlink})
    if (head) head->Draw(kHeadParams, -1);
}

C_GameAssets* CreateGameAssets() {
  // The old instance goes first, so pointers taken from GetGameAssets before this call are no
  // longer valid.
  DeleteGameAssets();
  gGameAssets = new C_GameAssets;
  return gGameAssets;
}

C_GameAssets* GetGameAssets() { return gGameAssets; }

void DeleteGameAssets() {
  delete gGameAssets;
  // Cleared so that a second call does nothing and GetGameAssets answers null until the next
  // creation.
  gGameAssets = nullptr;
}
