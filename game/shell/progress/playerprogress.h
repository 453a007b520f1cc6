#pragma once
// C_PlayerProgress: one player's way through the story. It holds which of the
// 94 stages is current, how the last screen ended, each hidden-object visit's
// wanted list, finds and element states, gems, jewellery rewards, big pearls,
// the carried inventory and the unlocked encyclopedia entries. A new object is
// a new game; it is saved per profile and loaded back (progresssaving.cpp),
// and it picks the next stage from the outcome a screen stored
// (playerprogressflow.cpp). Screens ask it, never the stage table, about the
// current stage; without one every question answers its neutral value.
#include <cstdint>

#include "core/base/tstring.h"
#include "game/content/tables.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/stageprogress.h"

class C_ProgressStore;
class TRandom;

constexpr int kStageCount = 94;
constexpr int kEncyclopediaFlags = 50;
constexpr int kMapDataBytes = kStageCount * kStageProgressBytes;  // 92,120
constexpr int kStoredInventoryItems = 50;
constexpr int kTotalGems = 100;
// Counters with no natural limit (found gems, big pearls) stop here, far
// above what play reaches, so that what is saved always loads back.
constexpr int kMaxProgressCounter = 10000;

// How a screen ended; read when the next stage is chosen.
enum StageOutcome : int32_t {
  kOutcomeNone = -1,
  kOutcomeSceneWon = 0,
  kOutcomeToMap = 1,
  kOutcomeCutSceneEnded = 3,
  kOutcomeMiniGameEnded = 4,  // a mini-game or scene puzzle solved or skipped
  kOutcomeQuitToMenu = 5,
  kOutcomeStay = 6,    // the map selected a location
  kOutcomeResume = 7,  // a profile was loaded
};

class C_PlayerProgress {
 public:
  // A new game over the stage table (tests pass one of their own, of 94
  // records). Random numbers come from the platform's generator, or from the
  // given one.
  explicit C_PlayerProgress(const StageRecord* stages = gStageTable, TRandom* random = nullptr);
  C_PlayerProgress(const C_PlayerProgress&) = delete;
  C_PlayerProgress& operator=(const C_PlayerProgress&) = delete;

  // New game, in the constructor's order.
  void ClearStageProgress();
  // Picks every visit's wanted items at random (a draw as of lots, not a
  // picture) and sets the visits' start states.
  void DrawWantedItems();
  // Picks the current visit's wanted items when they never were (a progress
  // saved before the stage had its tables); whether it picked them.
  bool PickCurrentVisit();
  void ResetEncyclopediaFlags();
  bool IsItemWantedInOtherVisit(const char* name, int stage) const;

  // Saving and loading, for a profile of the preferences database.
  bool Save(int user);
  bool Load(int user);
  // The same on any store. LoadFrom falls back to a new game (with a log
  // line) when a stored value is damaged, and answers false then.
  void SaveTo(C_ProgressStore& store);
  bool LoadFrom(C_ProgressStore& store);

  // Story flow.
  void SetOutcome(int32_t outcome) { mOutcome = outcome; }
  int32_t GetOutcome() const { return mOutcome; }
  // Stores the outcome and closes the screens down to the game window.
  void FinishStage(int32_t outcome);
  // Picks the next stage from the outcome; its kind, or -1.
  int32_t AdvanceStage();
  bool HasCurrentStage() const { return mCurrentStage >= 0 && mCurrentStage < kStageCount; }
  int32_t GetCurrentStageIndex() const { return HasCurrentStage() ? mCurrentStage : -1; }
  int32_t GetStageIndexForSave() const { return HasCurrentStage() ? mCurrentStage : 1; }
  // Unchecked: a value outside 0-93 means no current stage.
  void SetCurrentStageIndex(int32_t index) { mCurrentStage = index; }
  int32_t GetCurrentStep() const;
  int32_t GetStageKind() const;
  TString GetStageName() const;
  int32_t GetStageFindCount() const;
  int32_t CountStagesOfStep(int32_t step) const;
  bool HasStageAt(int32_t step, int32_t location) const;
  bool IsNextStageMiniGame() const;
  bool IsStepComplete() const;
  int32_t FindFirstStageOfNextStep() const;
  int32_t FindMapStageOfStep() const;
  void SelectLocation(int32_t location);
  bool IsLocationDone(int32_t location) const;
  void GetLocationFoundCounts(int32_t& toFind, int32_t& found, int32_t location) const;
  void UpdateInventoryForStep(int32_t kind);

  // The current stage's tables; null and count 0 when none.
  const SceneElement* GetStageElements(int32_t& count) const;
  const SceneEffect* GetStageEffects(int32_t& count) const;
  const AmbientSound* GetStageAmbientSounds(int32_t& count) const;
  // 1 the profile list, 2 the reward pieces; no current stage needed.
  const SceneElement* GetMenuElements(int32_t& count, int32_t number) const;
  // A navigation puzzle's board, 0-7; null and count 0 for any other number
  // and without a current stage.
  const SceneElement* GetNavPuzzleElements(int32_t& count, int32_t number) const;
  // The scene-puzzle element table under its own number: 0-2 the spinning
  // pictures, 4-6 the inlays; none (count 0) for 3, any other number or
  // without a current stage.
  const SceneElement* GetScenePuzzleElements(int32_t& count, int32_t number) const;

  // A hidden-object visit's state.
  StageProgress* GetCurrentStageProgress();
  const StageProgress& GetStageProgress(int stage) const { return mStages[stage]; }
  int32_t GetElementState(int32_t id) const;
  void SetElementState(int32_t id, int32_t state);
  void RegisterFoundElement(int32_t id);
  void GetFoundCounts(int32_t& toFind, int32_t& found) const;
  void MarkStageDone();
  bool IsStartDialogPending() const;
  void SetStartDialogPending(bool pending);
  bool IsFirstSceneFirstVisit() const;
  // The start dialog's text id, with its head flag (-1: none to show).
  TString GetStartDialog(int32_t& head) const;
  int32_t GetStagePortrait() const;
  TString GetStagePortraitPicture() const;
  // The dialog of an in-scene dialog object (codes 18100-18104): its text id
  // and portrait, for the screen to hand to its dialog script.
  bool GetHotspotDialog(int32_t code, TString& textId, TString& head) const;
  // The completion dialog of a won visit: its text id and portrait; false
  // when the stage has none. The pearl dialog also counts a big pearl.
  bool GetWinDialog(TString& textId, TString& head);
  uint32_t RollWinDialog();
  int32_t GetHintProcess() const { return mHintProcess; }
  void SetHintProcess(int32_t value) { mHintProcess = value; }

  // Gems and rewards.
  void AddGem(int32_t id);
  int32_t GetShownGems() const { return mShownGems; }
  void GetGemCounts(int32_t& total, int32_t& found) const;
  bool IsGemCounterFull() const { return mShownGems >= kTotalGems; }
  bool TakeNextReward(TString& textId, TString& head);
  int32_t GetRewardCount() const { return mRewardCount; }
  bool HasAnyReward() const { return mRewardCount >= 1; }
  int32_t GetBigPearlCount() const { return mBigPearls; }
  void SetBigPearlCount(int32_t count) { mBigPearls = count; }
  float GetSkipCoverFactor() const { return mRewardCount < 4 ? 1.0f : 0.75f; }
  float GetHintDelayFactor() const { return mRewardCount < 2 ? 1.0f : 0.75f; }
  float GetMisclickPenaltyFactor() const { return mRewardCount < 1 ? 1.0f : 1.5f; }
  int32_t GetGemIncrement() const { return mRewardCount < 5 ? 1 : 2; }

  // Codes that screens hand each other.
  void SetNavPuzzleCode(int32_t code) { mNavPuzzleCode = code; }
  int32_t GetNavPuzzleCode() const { return mNavPuzzleCode; }
  void SetCloseUpCode(int32_t code) { mCloseUpCode = code; }
  int32_t GetCloseUpCode() const { return mCloseUpCode; }
  void SetScenePuzzleIndex(int32_t index) { mScenePuzzle = index; }
  int32_t GetScenePuzzleIndex() const { return mScenePuzzle; }

  // Music and the encyclopedia.
  void PlayMusic(const TString& name);
  void PlayStageMusic();
  void StopMusic();
  void UnlockEncyclopediaEntry();
  bool IsEncyclopediaEntryUnlocked(int row) const { return row >= 0 && row < kEncyclopediaFlags && mEncyclopedia[row]; }

  C_Inventory& GetInventory() { return mInventory; }
  const C_Inventory& GetInventory() const { return mInventory; }

 private:
  const StageRecord* Current() const { return HasCurrentStage() ? &mStageTable[mCurrentStage] : nullptr; }
  uint32_t NextRandom();
  void StartNewGame();
  // Picks the wanted list and sets the start states of stage i's visit.
  void PickVisit(int i);
  // Fills one wanted slot from row r of the stage's table; the count added.
  int32_t FillWantedSlot(StageProgress& progress, int& slots, const StageRecord& stage, int r);
  // Where a stored progress breaks the rules; empty when it holds.
  static TString FindDamage(const C_PlayerProgress& loaded, const uint8_t* items, const uint8_t* flags);
  void SaveProgressIfProfile();
  // Saves the story as advanced from the finished stage.
  void SaveAdvanceFrom(int32_t finished);

  const StageRecord* mStageTable;
  TRandom* mRandom;
  int32_t mBigPearls = 0;
  StageProgress mStages[kStageCount];
  C_Inventory mInventory;
  int32_t mEncyclopedia[kEncyclopediaFlags] = {};
  int32_t mFoundGems = 0;
  int32_t mShownGems = 0;
  int32_t mRewardCount = 0;
  int32_t mHintProcess = 0;
  int32_t mCurrentStage = -1;
  int32_t mOutcome = kOutcomeNone;
  int32_t mTotalGems = kTotalGems;
  int32_t mScenePuzzle = -1;
  int32_t mNavPuzzleCode = -1;
  int32_t mCloseUpCode = -1;
};

// The one progress object; creating deletes the previous one first. Tests
// may give a stage table of their own.
C_PlayerProgress* CreatePlayerProgress(const StageRecord* stages = gStageTable);
void DeletePlayerProgress();
C_PlayerProgress* GetPlayerProgress();

// Stage kinds the flow treats alike.
inline bool IsSceneStageKind(int32_t kind) { return kind == kStageHOWordList || kind == kStageHOShapes; }
inline bool IsMiniGameStageKind(int32_t kind) { return (kind >= 9 && kind <= 18) || kind == kStageMGPicturePuzzle; }
