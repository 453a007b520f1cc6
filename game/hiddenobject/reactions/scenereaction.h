#pragma once
// The verbs the per-location reactions are written in. A reaction names the
// entities it changes by code and group, walks the scene's lists, records
// the new element states so that the change survives the visit, and fills
// the out values the screen acts on: an item to collect at once, a scene
// puzzle to open, a dialog to show, and the effect request. The screen
// repaints its hotspot plane after the reaction.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "game/hiddenobject/effectrequest.h"
#include "game/shell/entities/animentity.h"
#include "game/shell/entities/pictureentity.h"

class C_HOLogic;

// Which entities a step looks for: any of up to six codes (none = any
// code), and a group to match or to avoid.
struct Match {
  static constexpr int32_t kAnyGroup = INT32_MIN;
  std::array<int32_t, 6> codes{};
  uint8_t codeCount = 0;
  int32_t group = kAnyGroup;
  bool groupExcluded = false;  // the group is the one not wanted

  bool Fits(const C_Entity& entity) const;
};
Match Code(int32_t code);
// Codes beyond six are ignored.
Match Codes(std::initializer_list<int32_t> codes);
Match Group(int32_t group);
Match CodeGroup(int32_t code, int32_t group);
Match CodeNotGroup(int32_t code, int32_t group);

class SceneReaction {
 public:
  enum Which { kEvery, kFirst };
  enum SoundMode { kSilent, kWithSound };
  enum When { kNow, kAfterPuzzle };
  // The scene's kinds of shown-and-recorded pictures.
  enum Layer { kPictures, kOverlays, kFlames, kEffects };

  SceneReaction(C_HOLogic& scene, int32_t hotspotIndex);

  // give: the first matching item is shown and becomes the result. Its
  // position in the item list, or -1.
  int32_t Give(const Match& items, SoundMode sound = kSilent);
  // reveal: shown, enabled, state 2. The position of the first, or -1.
  int32_t Reveal(const Match& items, Which which = kEvery, SoundMode sound = kSilent);
  // show: shown, state 6. The first shown, or null.
  C_Entity* Show(const Match& match, Layer layer = kPictures, Which which = kEvery, SoundMode sound = kSilent);
  // Pictures changing over: a hidden one is shown (6), a shown one hidden (7).
  void Toggle(const Match& pictures);
  // hide: pictures hidden with state 7 (hidden) or 1 (removed). The first
  // hidden, or null.
  C_Entity* Hide(const Match& pictures, int32_t state, Which which = kEvery);
  // put out: the first matching effect row hidden with state 7, with its
  // attached effect, and the looped sound the scene started for it stopped.
  // The row, or null.
  C_Entity* PutOut(const Match& effects);
  // douse: the first matching flame hidden with state 7, with its sound.
  // The flame, or null.
  C_Entity* Douse(const Match& flames);
  // open: hotspots shown with state 4. Hotspots are built enabled and only
  // a use disables one (as it fades): enable clears that flag, so a hotspot
  // used up before takes items again; without it such a hotspot shows but
  // takes nothing.
  C_Entity* Open(const Match& hotspots, Which which = kEvery, SoundMode sound = kSilent, bool enable = false);
  // close: hotspots hidden with state 5.
  void Close(const Match& hotspots, Which which = kEvery);
  // The first matching path animation shown and started at frame 0 with its
  // sound; no state: only its follow-up records one.
  C_SplineAnimEntity* Fly(const Match& paths);
  // Frame animations: stop halts every matching one where it stands and
  // hides it with state 7; play shows the first and starts it at frame 0,
  // with no state: only its follow-up records one.
  void Stop(const Match& anims);
  C_StaticAnimEntity* Play(const Match& anims);
  void SoundOf(const C_Entity* entity);
  void Sound(const char* id);
  void Effect(const char* effect, float x, float y, When when);
  void Puzzle(int32_t number) { mPuzzle = number; }
  void Dialog(int32_t code) { mDialog = code; }

  // Counting chains: the matching hotspots that are hidden or still fading
  // out. The hotspot that took the item is only fading when the reaction
  // runs, and two quick placements leave two fading.
  int32_t CountPlaced(const Match& hotspots) const;
  // Counting chains by their pictures: the matching pictures now shown.
  int32_t CountShown(const Match& pictures) const;
  // Counting chains by their flames: the matching flames now out, those
  // put out in an earlier stay included (they come back hidden).
  int32_t CountDoused(const Match& flames) const;

  // The first matching hotspot, unchanged, or null.
  C_PictureEntity* FirstHotspot(const Match& hotspots);
  // The hotspot that took the item, or null.
  C_PictureEntity* UsedHotspot();
  // The item at this position of the scene's item list (as Give and Reveal
  // answer it), or null.
  C_PictureEntity* ItemAt(int32_t index);
  int32_t Result() const { return mResult; }
  int32_t PuzzleNumber() const { return mPuzzle; }
  int32_t DialogCode() const { return mDialog; }

 private:
  std::vector<C_PictureEntity>& List(Layer layer);
  void Record(const C_Entity& entity, int32_t state);

  C_HOLogic& mScene;
  EffectRequest& mRequest;
  int32_t mHotspotIndex;
  int32_t mResult = -1;
  int32_t mPuzzle = -1;
  int32_t mDialog = -1;
};

// One reaction: the item index that its hotspot takes, and its steps.
struct Reaction {
  int32_t action;
  void (*run)(SceneReaction& r);
};

// The reactions of each location, one file each.
std::span<const Reaction> MaiaCaveReactions();
std::span<const Reaction> MaiaGardenReactions();
std::span<const Reaction> HephaistosAReactions();
std::span<const Reaction> HephaistosBReactions();
std::span<const Reaction> PalaceHallReactions();
std::span<const Reaction> RoomReactions();
std::span<const Reaction> PalaceGardenReactions();
std::span<const Reaction> ClearingReactions();
std::span<const Reaction> TempleGateReactions();
std::span<const Reaction> SanctumReactions();
std::span<const Reaction> MarketplaceReactions();
std::span<const Reaction> PortReactions();
std::span<const Reaction> GalleonReactions();
std::span<const Reaction> WizardAtriumReactions();
std::span<const Reaction> WizardGardenReactions();
std::span<const Reaction> WizardSecretRoomReactions();

// The reaction of an item index, or null.
const Reaction* FindReaction(int32_t action);
