#pragma once
// C_HOLogic: the window of one hidden-object visit ("HOGameWindow"), opened by
// scripts/hogame.lua for a stage of kind 5 (words) or 6 (silhouettes). It
// builds the visit from the current stage's tables, paints the click planes,
// keeps the find list and runs the visit as a state machine on its animation
// step until it is won, left for the map or quit.
//
// Split by concern: hologicbuild.cpp (construction, Init, scene build, find
// list), hologicdraw.cpp (the frame), hologicinput.cpp (pointer and keys),
// hologicstates.cpp (states, messages, outcome), hologichud.cpp (the bottom
// strip), hologichints.cpp (hint, goals, completion), hologicbubble.cpp,
// hologicdialogs.cpp, hologictutorial.cpp, hologicpuzzles.cpp,
// hologicreactions.cpp (item uses, reactions/ per location, and follow-up
// animations), hologicnext.cpp (close-ups) and hologicnav.cpp (navigation
// puzzles).
//
// Everything the logic reads comes from the progress object and the window
// clock, so tests and the fuzz target drive it headless through its
// operations with a stepped clock and injected points.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/content/records.h"
#include "game/hiddenobject/effectrequest.h"
#include "game/hiddenobject/findlist.h"
#include "game/hiddenobject/scenevisibility.h"
#include "game/shell/entities/animentity.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/screens/general.h"
#include "game/shell/entities/pictureentity.h"
#include "game/shell/host/scriptbindings.h"

class TAnimatedSprite;
class TFxSprite;
class TFxSpriteAnimTask;
class TSoundInstance;
class TTexture;
class C_Inventory;
class C_PlayerProgress;

// The speech bubble that shows labels and messages.
struct SpeechBubble {
  uint8_t shown = 0;  // kept on screen while set
  TString textId;     // a string-table label
  std::shared_ptr<class TTextLayout> layout;
  TVec2 pos;
  uint32_t shownAt = 0;  // clock ms, 0 = not running
  uint8_t flag = 0;
  uint8_t longHold = 0;  // hold 1900 ms instead of 300 ms
  std::array<C_PictureEntity, 4> balloons;  // of growing widths
};

// Misclick counting and the penalty spiral.
struct MisclickTracker {
  int32_t count = 0;
  uint32_t firstTime = 0;  // ms
  float radius = 10;
  float radiusSpeed = 2.5f;
  float angle = 0;
  TVec2 clickPoint;
  TVec2 cursorPos;

  // A new series starts with the next misclick.
  void Clear() {
    count = 0;
    firstTime = 0;
  }
};

// The in-scene tutorial's state.
struct HOTutorialState {
  uint8_t active = 0;
  uint8_t panelShown = 0;
  uint8_t arrow1Shown = 0;
  uint8_t arrow2Shown = 0;
  uint8_t stepDone = 0;   // the step's own action happened
  uint8_t stepShown = 0;  // its row is on screen
  uint8_t puzzleOpened = 0;  // the scene is back once the step runs again
  uint8_t usingItem = 0;     // the tutorial opens the puzzle of this use itself
  std::shared_ptr<TAnimatedSprite> arrow1;
  std::shared_ptr<TAnimatedSprite> arrow2;
  std::shared_ptr<class TTextLayout> layout;
  C_PictureEntity dialog;  // the kind-25 element
  int32_t step = 0;        // 0-6, a row of gTutorialHints
  bool skipPlaced = false;
  TPoint skipHome;  // where the screen script put the skip button
};

class C_HOLogic : public C_General {
 public:
  // States (C_General's fade states 35-38 also apply).
  enum : int32_t {
    kStateConstructed = -1,
    kStateStart = 1,
    kStateDialogOpen = 2,
    kStateDialogDone = 4,
    kStatePlaying = 5,
    kStateWon = 6,
    kStatePenalty = 17,
    kStateScenePuzzle = 18,
    kStateNavPuzzleOpen = 20,
    kStateNavPuzzleClosed = 21,
    kStateAfterNavPuzzle = 22,
    kStateCloseUpOpen = 28,
    kStateCloseUpClosed = 29,
    kStateAfterCloseUp = 30,
    kStateComplete = 33,
    kStateWinDialog = 34,
    kStateTutorialQuestion = 100,
    kStateTutorialAccepted = 101,
    kStateTutorialDeclined = 102,
    kStateTutorialRunning = 103,
  };
  // Exit reasons.
  enum : int32_t { kExitNone = -1, kExitQuit = 3, kExitWon = 5, kExitMap = 6 };
  enum : int32_t { kFindWords = 0, kFindShapes = 1, kFindNone = -1 };
  static constexpr int kNameSlots = 16;
  static constexpr int kShapeSlots = 6;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_HOLogic, TWindow, &C_HOLogic::Create)

  C_HOLogic();
  ~C_HOLogic() override;

  // Window operations.
  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseButton(TPoint point, int button) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnKeyDown(uint8_t key, int modifiers) override;
  // The named messages of the dialogs (script function SendGameMessage).
  virtual void SendGameMessage(const TString& message);

  // Script functions.
  void ClickMap();
  void ClickMenu();
  void ClickInvLeft();
  void ClickInvRight();

  // Scene build (hologicbuild.cpp).
  void BuildScene();
  void SetFindMode();
  void InitSlotNames();
  void BuildFindList();
  void AddFindListEntry(int32_t index, int32_t& counter);
  void ShowFindList();
  void ShowNameWindows(bool show);
  void ShowShapeWindows(bool show);
  void FillFreeSlot();
  bool IsOnShownList(const TString& name, int32_t elementId) const;
  void StartHotspotEffects();
  // reload: read the masks again first.
  void RepaintClickPlane(bool reload);
  void RepaintHotspotPlane(bool reload);
  std::shared_ptr<TAnimatedSprite> LoadAnimatedSprite(const TString& path, bool play);

  // Pointer and keys (hologicinput.cpp).
  void NoteInput();
  bool HoverHotspot(const TPoint& point, bool mayLabel);
  int32_t HotspotCodeAt(const TPoint& point, int32_t clickId, int32_t& index) const;
  // What a click on item index finds: a listed object still to find (entry
  // its find-list entry), a gem, or nothing (hidden, disabled, not listed).
  // ItemTakesClick asks it, ItemClick acts on it.
  enum class TClickFind { kNothing, kListed, kGem };
  TClickFind ItemClickFinds(int32_t index, int32_t& entry) const;
  bool ItemTakesClick(int32_t index) const;
  bool ItemClick(int32_t index);
  bool FoundItem(int32_t index, int32_t entry);
  bool TryItemUnderPointer(int32_t index);
  void UseHotspot(const TPoint& point, int32_t clickId, int32_t hotspotIndex, int32_t code, bool closeUpClick);
  void CountMisclick(const TPoint& point);
  void CollectAllListed();
  void UpdateIdleHead();
  void ResetBarHover();
  void TutorialClick(const TPoint& point, int32_t clickId);
  bool TutorialUseOrPick(const TPoint& point, int32_t clickId);

  // States and outcome (hologicstates.cpp).
  bool ShowWinDialog();
  void CompletePendingActions();
  void CloseScreens();

  // The bottom strip (hologichud.cpp).
  void UpdateFoundText();
  void UpdateGemTexts();
  void ShowInventoryBar(bool show);
  void UpdateInventoryArrows(bool show);
  void SetBagState(int32_t state, bool byFlight);
  bool HandleHudClick(const TPoint& point);
  // Whether a click at the point reaches the hint button.
  bool IsOverHintButton(const TPoint& point) const;
  void InitHudButtons();
  void ShowPortrait();
  void SetBackground(const TString& picture, float x, float y);
  void RaiseHintText();
  static int32_t BarPositionAt(const TPoint& point);
  void UpdateWordEntry(int32_t entry);
  void UpdateShapeEntry(int32_t entry);
  int32_t MarkListed(const TString& name, int32_t index);
  TVec2 FindListPosition(int32_t entry) const;
  void StepPenaltySpiral();
  void SetHintReady(bool ready);

  // Hint, goals and completion (hologichints.cpp).
  void UseHint();
  // Stops the hint circle once the item it marks is found.
  void EndHintOnceFound();
  // The hint's circle around the point.
  void RingHint(const TVec2& centre);
  // With nothing listed left: rings the place the held item is used, else a
  // carried item that has a use here (on the shown bar, or its place), else
  // the place of a find still flying into the bag; false when none has one.
  bool HintCarriedItem();
  // Whether a click on the hotspot with nothing in hand opens the next step:
  // a navigation board, or a close-up with something to take in it.
  bool OpensAtAClick(const C_PictureEntity& hotspot) const;
  // Rings the first hotspot that opens at a click; false when none does.
  bool HintOpening();
  // A find or an item flying, a found object or used hotspot fading out, or
  // a play whose sequel follows.
  bool IsSomethingOnItsWay() const;
  // What the bubble says when the hint has nothing to ring: wait while
  // something moves, all found, or what is left needs what is not here.
  const char* NoHintReason() const;
  // The shown hotspot that takes the item, or null.
  const C_PictureEntity* PlaceTaking(int32_t item) const;
  void InitGoalEffects();
  void StartGoalEffectA(const TVec2& point);
  void StartGoalEffectB(const TVec2& point);
  // The shared effect task, running on the window's clock.
  TFxSpriteAnimTask* EffectTask();
  // A new goal burst: a prepared one when there is one.
  std::shared_ptr<TFxSprite> TakeGoalEffect(TFxSpriteAnimTask* task);
  // The burst it replaces lets go of its script state at the next frame.
  void RetireGoalEffect(std::shared_ptr<TFxSprite>& effect);
  // Once a frame: one burst prepared, the retired ones released.
  void PrepareGoalEffects();
  // A reaction's effect for after its puzzle is made with the reaction, so
  // that the way back to play only shows it; played once, it is cleared.
  void PrepareDeferredEffect();
  void PlayDeferredEffect();
  bool IsSceneComplete();

  // Bubbles, dialogs, tutorial and puzzles, then close-ups, navigation
  // puzzles and scene reactions (hologicnext.cpp, hologicnav.cpp,
  // hologicreactions.cpp).
  void InitBubble();
  void ShowBubble(const TString& label, bool longHold);
  void ShowErrorBubble();
  // Takes the bubble off the screen at once.
  void EndBubble();
  // Whether no other screen lies above the scene's own.
  bool IsOnTop();
  // The bubble's hold: it ends once its time is up, and is renewed while the
  // pointer rests. DrawBubble only shows it.
  void StepBubble(uint32_t time);
  void DrawBubble(uint32_t time);
  void MoveHeads();
  void DrawHeads();
  void PlayHead(int32_t kind);
  bool VerifyTutorial();
  bool ShowStartDialog();
  bool ShowIngameDialog(const TString& textId, const TString& head);
  void StartTutorial(int32_t mode);
  // Whether a screen script run now opens its screen at once.
  bool CanOpenScreenNow() const;
  bool StepTutorial();
  void EndTutorial();
  void HideTutorialSkip();
  void DrawTutorial(uint32_t time);
  // The shown arrows of the tutorial's step, in the frame move.
  void MoveTutorialArrows();
  bool ShowHotspotDialog(int32_t code);
  void LaunchScenePuzzle(int32_t number);
  // After the fade-in: the puzzle that was open when the game was left,
  // when it is one of this location's.
  void ReopenScenePuzzle();
  // A reaction's dialog, and its puzzle once the dialog has gone.
  void OpenReactionScreens(int32_t dialog, int32_t puzzle);
  // The puzzle that waited for its dialog; true when it opened.
  bool LaunchQueuedPuzzle();
  void CompleteFollowUps();
  // The reaction to a used item: the item to collect at once, the scene
  // puzzle to open and the dialog to show (-1 each for none).
  void ApplySceneAction(int32_t code, int32_t hotspotIndex, int32_t& item, int32_t& puzzle, int32_t& dialog);
  // The navigation puzzle of a hotspot code; true when its screen opened.
  bool LaunchNavigationPuzzle(int32_t code);
  // The scene changed by the closed puzzle's result code, and the effect to
  // play (empty for none) with its point. Always true.
  bool UpdateSceneAfterNavPuzzle(TString& effect, TVec2& point);
  // The close-up of a kind-18 hotspot; true when its window opened.
  bool OpenEyeWindow(int32_t code, int32_t hotspotIndex);
  // The closed close-up's outcome: the item to collect (-1 none); false
  // for a code that is no closing one.
  bool ApplyEyeWindowResult(int32_t& item);
  void StartFollowUpAnimation(C_StaticAnimEntity& entity, int32_t group);
  // The looped sound of a shown effect row is kept, so that it ends with its
  // row or with the scene instead of outliving both and stacking up on the
  // next build.
  void StartRowSound(const SceneElement& element);
  // Stops what the row of this element id started; a negative id: every row.
  void StopRowSounds(int32_t id);

  // Read access for tests and the shutdown hook.
  uint8_t IsFinishPending() const { return mFinishPending; }
  void SetFinishPending(bool pending) { mFinishPending = pending ? 1 : 0; }
  int32_t GetFindMode() const { return mFindMode; }
  bool IsInventoryOpen() const { return mInventoryOpen != 0; }
  int32_t GetDebugMode() const { return mDebugMode; }
  bool IsTutorialActive() const { return mTutorial.active != 0; }
  const HOTutorialState& GetTutorial() const { return mTutorial; }
  const std::array<FindListSlot, kNameSlots>& GetNameSlots() const { return mNameSlots; }
  const std::array<FindListSlot, kShapeSlots>& GetShapeSlots() const { return mShapeSlots; }
  const std::vector<FindListEntry>& GetFindList() const { return mFindList; }
  std::vector<C_PictureEntity>& GetItemEntities() { return mItemEntities; }
  std::vector<C_PictureEntity>& GetHotspotEntities() { return mHotspotEntities; }
  std::vector<C_PictureEntity>& GetPictureEntities() { return mPictureEntities; }
  std::vector<C_PictureEntity>& GetOverlayEntities() { return mOverlayEntities; }
  std::vector<C_PictureEntity>& GetFlameEntities() { return mFlameEntities; }
  std::vector<C_StaticAnimEntity>& GetAnimEntities() { return mAnimEntities; }
  std::vector<C_SplineAnimEntity>& GetPathAnimEntities() { return mPathAnimEntities; }
  std::vector<C_PictureEntity>& GetEffectEntities() { return mEffectEntities; }
  const std::vector<std::shared_ptr<TFxSprite>>& GetSceneEffects() const { return mSceneEffects; }
  const C_ButtonEntity& GetBagButton() const { return mBagButton; }
  C_AnimButtonEntity& GetHintButton() { return mHintButton; }
  const C_PictureEntity& GetHintOnCaption() const { return mHintOn; }
  const C_PictureEntity& GetHintOffCaption() const { return mHintOff; }
  const MisclickTracker& GetMisclicks() const { return mMisclicks; }
  EffectRequest& GetEffectRequest() { return mEffectRequest; }
  const std::shared_ptr<TFxSprite>& GetGoalEffectA() const { return mGoalEffectA; }
  const std::shared_ptr<TFxSprite>& GetGoalEffectB() const { return mGoalEffectB; }
  const std::vector<std::shared_ptr<TFxSprite>>& GetSpareGoalEffects() const { return mSpareGoalEffects; }
  const std::shared_ptr<TFxSprite>& GetHintCircle() const { return mHintCircle; }
  // The item the hint circle marks (index into the item entities), -1 once
  // it is found or no hint was given.
  int32_t GetHintedItem() const { return mHintedItem; }
  const SpeechBubble& GetBubble() const { return mBubble; }
  bool IsCompletionCheckPending() const { return mCompletionCheckPending; }
  int32_t GetQueuedPuzzle() const { return mQueuedPuzzle; }

 private:
  // The window clock's milliseconds; 0 before the window has a task.
  uint32_t Now();
  void Invalidate();
  // Makes the entity of one element row and puts it in its list.
  void BuildElement(const SceneElement& element);
  void RebindMessages();
  // Runs "DoModal('<script>')" in this window; true when a screen opened,
  // or will open: a screen script busy just now runs the call at its next
  // wait, and the scene holds its step until then.
  bool OpenModalScript(const char* script);
  // Whether a screen asked for while the screen script was busy has still
  // not opened.
  bool IsScreenOnItsWay();
  // Whether a screen lies above the visit's own.
  bool IsUnderAnotherScreen();
  // Shows the tutorial's skip button where the screen script put it, or
  // hides it out of the way.
  void ShowTutorialSkip(bool show);
  // The dialog's label and portrait as globals, then the dialog.
  bool OpenDialog(const char* script, const TString& textId, const TString& head);
  // State 38: the exit reason carried out; false after a win.
  bool CarryOutExit();
  // Step 4 of the animation step: faded found objects leave the list.
  void RetireFadedItems();
  // A stage whose visit never had its find list picked (saved before its
  // tables existed) has it picked now.
  void PickVisitIfUnpicked();
  int32_t EntryOfItem(int32_t index) const;

  uint8_t mFinishPending = 0;
  bool mTableMissing = false;  // a stage without its scene table is never won
  std::array<FindListSlot, kNameSlots> mNameSlots;
  std::array<FindListSlot, kShapeSlots> mShapeSlots;
  std::vector<FindListEntry> mFindList;
  std::vector<C_PictureEntity> mItemEntities;
  std::vector<C_PictureEntity> mHotspotEntities;
  std::vector<C_PictureEntity> mPictureEntities;
  std::vector<C_PictureEntity> mOverlayEntities;
  std::vector<C_PictureEntity> mFlameEntities;
  std::vector<C_StaticAnimEntity> mAnimEntities;
  std::vector<C_SplineAnimEntity> mPathAnimEntities;
  std::vector<C_PictureEntity> mEffectEntities;
  std::vector<std::shared_ptr<TFxSprite>> mSceneEffects;
  struct RowSound {
    int32_t id;
    std::shared_ptr<TSoundInstance> playing;
  };
  std::vector<RowSound> mRowSounds;
  C_ButtonEntity mBagButton;
  C_AnimButtonEntity mHintButton;
  std::shared_ptr<TAnimatedSprite> mHintTextAnim;
  C_PictureEntity mHintOn;
  C_PictureEntity mHintOff;
  uint32_t mLastInputTime = 0;
  uint32_t mLastHeadTime = 0;
  std::shared_ptr<TFxSprite> mHintCircle;
  int32_t mHintedItem = -1;
  std::shared_ptr<TFxSprite> mGoalEffectA;
  std::shared_ptr<TFxSprite> mGoalEffectB;
  // Each burst has a script state of its own, and making one costs more than
  // a click may take: finds take prepared ones, and replaced ones are closed
  // by the next frame.
  std::vector<std::shared_ptr<TFxSprite>> mSpareGoalEffects;
  std::vector<std::shared_ptr<TFxSprite>> mRetiredEffects;
  std::shared_ptr<TTexture> mTiltCursor;
  std::shared_ptr<TFxSprite> mTiltEffect;
  SpeechBubble mBubble;
  int32_t mFindMode = kFindNone;
  uint8_t mInventoryOpen = 0;
  MisclickTracker mMisclicks;
  EffectRequest mEffectRequest;
  std::shared_ptr<TFxSprite> mDeferredEffect;  // made for mEffectRequest when deferred
  int32_t mDebugMode = 0;
  HOTutorialState mTutorial;
  // A reaction's puzzle that waits for its dialog to close (-1 none).
  int32_t mQueuedPuzzle = -1;
  bool mScreenOnItsWay = false;
  // False once the scene is destroyed: a screen run from inside the screen
  // script may end the visit (its way to the main menu) before the call
  // that opened it returns.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
  // The close-up hotspot whose window is open (-1 none).
  int32_t mCloseUpHotspot = -1;
  // Raised by the frame when a fade or a landing may have completed the
  // visit; the animation step runs the test while the scene plays on top.
  bool mCompletionCheckPending = false;
  C_ScriptBindings mBindings;  // last: unbound before the rest goes
};

// The open scene, or null.
C_HOLogic* GetHOLogic();
