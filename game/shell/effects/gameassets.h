#pragma once
// C_GameAssets: the game's overlay of shared media, one per process. It holds
// the 77 short sound effects ("000" to "076") that every screen plays by short
// name, the ambient sounds of the open hidden-object scene (looping, or
// repeating at random intervals), and the four animations of the guide's
// portrait.
//
// Only the preloaded effects are found: any other short name is logged by the
// asset map and plays nothing. A repeating ambient sound needs a positive
// interval; one with 0 or less is logged when it is added and never repeats.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/base/tstring.h"
#include "game/content/names/contentnames.h"

class TAnimatedSprite;
class TSound;
struct AmbientSound;

struct AmbientSoundEntry {
  int32_t id = 0;
  bool loop = false;
  bool repeat = false;
  int32_t interval = 0;  // milliseconds
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
  TString soundName;          // the full asset name
  uint32_t nextPlayTime = 0;  // 0: not scheduled
  std::shared_ptr<TSound> sound;  // empty when the name is unknown
};

class C_GameAssets : public TAssetMap {
 public:
  static constexpr int kEffectCount = kOverlaySoundEffects;
  // Head animation states: 0 smile, 2 surprised, 3 blink, 4 gape (1 has none).
  enum : int32_t { kHeadSmile = 0, kHeadNone = 1, kHeadSurprised = 2, kHeadBlink = 3, kHeadGape = 4 };

  C_GameAssets();
  ~C_GameAssets() override;

  // "audio/sfx/<short name>.ogg?group=0".
  static TString EffectName(const TString& shortName);

  // Plays the effect once more (looping when asked); nothing for an empty name.
  void PlaySound(const TString& name, bool loop);
  // Pauses or resumes every playing instance of the effect.
  void PauseSound(const TString& name, bool pause);
  // Steps the overlay's flying effects; nothing in the game adds any.
  void UpdateEffects(uint32_t time) { (void)time; }

  void AddAmbientSound(const AmbientSound& record);
  // Every looping entry with a sound plays looped, fading in over 1.5 s.
  void StartAmbientLoops();
  // Schedules every repeating entry between now + interval and now + twice
  // the interval and plays it when that time has passed.
  void UpdateAmbientSounds(uint32_t now);
  void StopAmbientSounds();
  const std::vector<AmbientSoundEntry>& GetAmbientSounds() const { return mAmbientSounds; }

  void LoadHeadAnimations();
  // A layer-0 animated sprite of the picture's animated texture, stopped and
  // hidden; the target stays empty when the picture has no animation.
  void LoadAnimation(const TString& pictureName, std::shared_ptr<TAnimatedSprite>& target);
  // Plays the state's animation "main" and shows it, unless it already plays.
  void PlayHeadAnimation(int32_t state);
  // Steps the playing head animations, placed at (57, 534), and hides the
  // others: once a frame, in the frame move of the screen that shows them.
  void MoveHeads();
  // Draws the shown heads as MoveHeads left them.
  void DrawHeads();
  std::shared_ptr<TAnimatedSprite> GetHeadAnimation(int32_t state) const;

 private:
  std::vector<AmbientSoundEntry> mAmbientSounds;
  std::shared_ptr<TAnimatedSprite> mGape;
  std::shared_ptr<TAnimatedSprite> mSurprised;
  std::shared_ptr<TAnimatedSprite> mSmile;
  std::shared_ptr<TAnimatedSprite> mBlink;
};

// The one overlay: creating deletes the previous one first.
C_GameAssets* CreateGameAssets();
C_GameAssets* GetGameAssets();
void DeleteGameAssets();
