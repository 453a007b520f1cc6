#pragma once
// C_MG_MemoryLogic: the memory game. Five jewel orbs play five tunes one
// after the other (4, 4, 5, 6 and 7 notes, each orb lit and sounded for a
// second); after each the player clicks the orbs back in the same order. A
// wrong orb rings all five and the same tune plays again from its start; a
// repeated tune opens its door and the next one plays; the fifth wins. The
// tunes are the music, so the stage music stops. Orbs are found by distance
// from their position, not through a click plane.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/memorysequence.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/buttonentity.h"

class TFxSprite;

class C_MG_MemoryLogic : public C_MiniGame {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_MemoryLogic, TWindow, &C_MG_MemoryLogic::Create)

  // The game's own states.
  enum : int32_t {
    kStateReplay = 6,         // a tune plays; the board does not answer clicks
    kStateSequenceDone = 7,   // a pause before the next tune
    kStateAfterWrong = 8,     // a pause before the tune plays again
    kStateWrong = 24,         // a pause before all orbs ring
    kStateWrongFlash = 25,    // all orbs lit
  };
  // What a clicked orb means (CheckOrb).
  enum : int32_t { kAnswerWon = 0, kAnswerRight = 1, kAnswerSequenceDone = 2, kAnswerWrong = 3 };
  static constexpr uint32_t kOrbLitMs = 1000;
  // Dark between two notes, so that a jewel played twice flashes twice.
  static constexpr uint32_t kOrbGapMs = 250;
  static constexpr int32_t kWrongDelay = 20;    // updates before the flash
  static constexpr int32_t kFlashUpdates = 60;  // updates the flash lasts
  static constexpr int32_t kReplayDelay = 40;   // updates before a tune plays
  static constexpr int32_t kPearlX = 400, kPearlY = 330;  // where the won pearl sparkles

  C_MG_MemoryLogic();
  ~C_MG_MemoryLogic() override;

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // Scripts may call it; it does nothing.
  void OnButton(int32_t button);

  // The first orb within kMemoryOrbRadius of the point, or -1.
  int32_t FindOrbAt(TPoint point) const;
  // Every orb in the state; lit (2) also sounds every orb.
  void SetAllOrbs(int32_t state);
  void ShowListener(bool show);
  // The player's turn is said while the game waits for the tune played back
  // (state 5), and only then.
  void ShowTurn();
  // 0 hides the seven lamps; 2 shows one per place of the current tune, in
  // its orb's colour where the player has entered it, else grey.
  void ShowProgressLamps(int32_t mode);
  // Each door open when its tune was repeated, else closed.
  void UpdateDoors();
  // One step of the current tune's replay; true once it has played through
  // (the answer then starts at its first place).
  bool ReplayStep();
  // The player's answer with the orb: kAnswer*.
  int32_t CheckOrb(int32_t orb);
  void InitSequences();
  void BuildFromElements();

  // Read access for the tests, the bot and the benchmarks.
  const std::vector<C_ButtonEntity>& GetOrbs() const { return mOrbs; }
  const std::vector<std::shared_ptr<TFxSprite>>& GetEffects() const { return mEffects; }
  const MemorySequence& GetSequence(int32_t n) const { return mSequences[n]; }
  // 0-4, 5 once every tune was repeated.
  int32_t GetSequenceIndex() const { return mSequenceIndex; }
  bool AreDoorsDirty() const { return mDoorsDirty; }
  uint32_t GetLastReplayTime() const { return mLastReplayTime; }

  static const Protocol kProtocol;

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepGame(uint32_t time) override;
  void DrawGame(uint32_t time) override;
  void StepState() override;
  // Every state in which the help button is there: the help holds the game,
  // and after it the tune plays from its first orb.
  bool IsPlayState(int32_t state) const override {
    return state == kMGStatePlay || state == kStateReplay || state == kStateSequenceDone || state == kStateAfterWrong ||
           state == kStateWrong || state == kStateWrongFlash;
  }
  // After the help the current tune plays again.
  int32_t PlayStateAfterHelp() const override { return kStateReplay; }

 private:
  MemorySequence* Current();
  // The reaction to an answer.
  void Answer(int32_t result);
  // The current tune plays from its first orb.
  void StartReplay();
  void ResetOrbs();

  std::vector<C_ButtonEntity> mOrbs;
  std::vector<std::shared_ptr<TFxSprite>> mEffects;
  MemorySequence mSequences[kMemorySequenceCount];
  int32_t mSequenceIndex = 0;
  uint32_t mLastReplayTime = 0;
  bool mDoorsDirty = false;
};
