// Construction, initialisation, the scene build and the find list.
#include "core/anim/animatedsprite.h"
#include "core/anim/animatedtexture.h"
#include "core/base/log.h"
#include "core/base/task.h"
#include "core/render/texture.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstance.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/progress/usersettings.h"

namespace {

// The visit that GetHOLogic hands out: set by the constructor, null once that object is destroyed.
C_HOLogic* gHOLogic = nullptr;

constexpr uint32_t kItemStepMs = 25;
constexpr uint32_t kAnimFrameMs = 150;
constexpr uint32_t kPathStepMs = 20;
// The charge at which the hint counts as full: from here on Init stops the button and marks the
// hint ready.
constexpr int32_t kLastHintFrame = 40;

TVec2 At(const TPoint& p) { return TVec2(static_cast<float>(p.x), static_cast<float>(p.y)); }

TString PicturePath(const SceneElement& e) { return TString("graphics/") + e.picture; }

// The fields every kind takes from its row.
void SetCommon(C_Entity& entity, const SceneElement& e) {
  entity.SetPosition(At(e.pos));
  // The table holds speeds as whole hundredths: 150 becomes 1.5.
  entity.SetSpeedX(static_cast<float>(e.speed.x) / 100.0f).SetSpeedY(static_cast<float>(e.speed.y) / 100.0f);
  entity.SetGroup(e.group).SetCode(e.code).SetSubCode(e.subCode);
  entity.SetName(TString(e.name)).SetId(e.id);
}

void SetMoving(C_Entity& entity, const SceneElement& e) {
  entity.SetStartPosition(At(e.pos)).SetEndPosition(At(e.endPos));
}

}  // namespace

C_HOLogic* GetHOLogic() { return gHOLogic; }

TWindow* C_HOLogic::Create() { return new C_HOLogic; }

C_HOLogic::C_HOLogic() {
  mState = kStateConstructed;
  mFinishPending = 0;
  mFindMode = kFindNone;
  mInventoryOpen = 0;
  mBindings.Bind("ClickMap", this, &C_HOLogic::ClickMap);
  mBindings.Bind("ClickMenu", this, &C_HOLogic::ClickMenu);
  mBindings.Bind("ClickInvLeft", this, &C_HOLogic::ClickInvLeft);
  mBindings.Bind("ClickInvRight", this, &C_HOLogic::ClickInvRight);
  mBindings.Bind("SendGameMessage", this, &C_HOLogic::SendGameMessage);
  mDebugMode = 0;
  // The newest object takes over at once, even if an older one still exists; the destructor allows
  // for that.
  gHOLogic = this;
  mLastInputTime = mLastHeadTime = 0;
  mExitReason = kExitNone;
  // The sounds of the screen before end here.
  if (C_GameAssets* overlay = GetGameAssets()) overlay->StopAmbientSounds();
}

// mAlive is cleared before anything is released. OpenModalScript holds its own copy of the
// pointer, so after the script returns it can tell that the object is gone and keep off its
// members.
C_HOLogic::~C_HOLogic() {
  *mAlive = false;
  if (C_GameAssets* overlay = GetGameAssets()) overlay->StopAmbientSounds();
  // A negative id stops the sounds of every row.
  StopRowSounds(-1);
  for (const std::shared_ptr<TFxSprite>* effect : {&mHintCircle, &mGoalEffectA, &mGoalEffectB, &mTiltEffect})
    if (*effect) (*effect)->RemoveAllChildren();
  mBubble.layout.reset();
  // If another visit was constructed before this one is destroyed, the pointer belongs to that one
  // and must survive.
  if (gHOLogic == this) gHOLogic = nullptr;
}

uint32_t C_HOLogic::Now() {
  TAnimTask* task = GetAnimTask();
  // Without an animation task the time stands at 0, so timers that compare against it do not run
  // out.
  return task ? task->GetTime() : 0;
}

void C_HOLogic::Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

// A screen above the scene may have bound the same name to itself. OpenDialog calls this before it
// opens a script and OpenModalScript after a failed one, so that messages reach this object again.
void C_HOLogic::RebindMessages() { mBindings.Bind("SendGameMessage", this, &C_HOLogic::SendGameMessage); }

// The order matters. The find mode and the picked visit must exist before the find list is built,
// the scene before the masks are painted and the wanted items looked up, and the slot names before
// ShowFindList uses them. The hint charge comes late, because it needs the HUD buttons.
void C_HOLogic::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 3);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  mInventoryOpen = 0;
  SetFindMode();
  PickVisitIfUnpicked();
  BuildScene();
  RepaintClickPlane(true);
  RepaintHotspotPlane(true);
  InitSlotNames();
  BuildFindList();
  ShowFindList();
  mFinishPending = 0;

  InitHudButtons();
  InitBubble();
  ShowInventoryBar(false);
  RaiseHintText();
  UpdateFoundText();
  UpdateGemTexts();

  mTiltCursor = TTexture::Get(kHOTiltCursor);
  TFxSpriteAnimTask* effects = GetFxSpriteAnimTask();
  mTiltEffect = CreateFxSprite(1, kHOTiltEffect, effects);
  // The effect task is put on this window's clock, so the effects run on the same time as the
  // entities that Now() steps.
  if (effects)
    if (TAnimTask* own = GetAnimTask()) effects->SetClock(own->GetClock());

  ShowPortrait();
  mTutorial.active = 0;
  mHintTextAnim = LoadAnimatedSprite(kHOHintTextAnimation, true);
  C_PlayerProgress* progress = GetPlayerProgress();
  if (progress) progress->PlayStageMusic();
  Invalidate();

  C_UserSettings* settings = GetUserSettings();
  const bool tester = settings && settings->IsTester();
  // Testers start with a full hint. Others resume from the stored charge, or from 0 without a
  // progress object: a stored 25 plays on from 25, while 40 or more is ready at once.
  const int32_t charge = tester ? kLastHintFrame : progress ? progress->GetHintProcess() : 0;
  mHintButton.Play(charge);
  if (charge >= kLastHintFrame) {
    mHintButton.Stop();
    SetHintReady(true);
  } else {
    SetHintReady(false);
  }

  if (settings) settings->SetCursor(kCursorNormal, false);
  mLastInputTime = mLastHeadTime = Now();

  if (IsSceneComplete()) {
    // A visit finished before: it ends at once, without the fade-in.
    mFinishPending = 1;
    mState = kStateWon;
    return;
  }
  // Overrides the charge set above: the very first visit starts with a usable hint, whatever was
  // stored.
  if (progress && progress->IsFirstSceneFirstVisit()) {
    mHintButton.ShowLastFrame();
    mHintButton.Stop();
    SetHintReady(true);
  }
  StartFade(false, kHOCover);
}

void C_HOLogic::PostChildrenInit(const TWindowStyle& style) {
  Invalidate();
  InitGoalEffects();
  HideTutorialSkip();
  TWindow::PostChildrenInit(style);
}

void C_HOLogic::PickVisitIfUnpicked() {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress || progress->GetCurrentStageIndex() < 0) return;
  if (progress->PickCurrentVisit())
    WriteLog("Warning: the visit of stage %d had no find list picked (saved before its tables existed); picked now",
             progress->GetCurrentStageIndex());
}

// Without a progress object the kind is -1, which gives kFindNone. ShowFindList treats that like
// the word list, whereas IsOnShownList then finds nothing.
void C_HOLogic::SetFindMode() {
  C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t kind = progress ? progress->GetStageKind() : -1;
  mFindMode = kind == kStageHOWordList ? kFindWords : kind == kStageHOShapes ? kFindShapes : kFindNone;
}

void C_HOLogic::BuildScene() {
  C_PlayerProgress* progress = GetPlayerProgress();
  int32_t count = 0;
  const SceneElement* rows = progress ? progress->GetStageElements(count) : nullptr;
  // Set only when there is a progress object but no rows for its stage; a missing progress object
  // alone leaves it false.
  mTableMissing = progress && (!rows || count <= 0);
  if (mTableMissing)
    WriteLog("ERROR: stage %d has no scene table; the visit cannot be played, only left", progress->GetCurrentStageIndex());
  if (!rows || count <= 0) return;
  for (int32_t r = 0; r < count; ++r) BuildElement(rows[r]);

  int32_t effectCount = 0;
  const SceneEffect* effects = progress->GetStageEffects(effectCount);
  TFxSpriteAnimTask* task = EffectTask();
  for (int32_t i = 0; effects && i < effectCount; ++i)
    mSceneEffects.push_back(CreateFxSprite(1, TString(effects[i].script), task));

  int32_t soundCount = 0;
  const AmbientSound* sounds = progress->GetStageAmbientSounds(soundCount);
  if (C_GameAssets* overlay = GetGameAssets())
    for (int32_t i = 0; sounds && i < soundCount; ++i) overlay->AddAmbientSound(sounds[i]);
}

// Turns one table row into an entity, using the saved state of its id to decide whether it starts
// visible. The kind chooses the list the entity is copied into. Each list keeps the row order and
// is drawn in that order, so a later row covers an earlier one of the same list; between lists the
// order in Draw decides, not the table.
void C_HOLogic::BuildElement(const SceneElement& e) {
  C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t state = progress ? progress->GetElementState(e.id) : -1;
  const bool visible = IsElementVisibleAtBuild(e, state);
  switch (e.kind) {
    case kElemBackground:
      SetBackground(PicturePath(e), static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
      return;
    case kElemPicture:
    case kElemWater:
    case kElemClouds: {
      C_PictureEntity entity;
      SetCommon(entity, e);
      SetMoving(entity, e);
      if (e.kind == kElemPicture) entity.SetSoundName(TString(e.sound));
      // Water and clouds differ from a plain picture just in these two switches.
      entity.SetLoopMotion(e.kind == kElemWater);
      entity.SetHorizontalWrap(e.kind == kElemClouds);
      entity.SetPicturePath(PicturePath(e));
      entity.SetHidden(!visible);
      mPictureEntities.push_back(entity);
      return;
    }
    case kElemOverlay:
    case kElemFlame: {
      C_PictureEntity entity;
      SetCommon(entity, e);
      entity.SetSoundName(TString(e.sound));
      entity.SetPicturePath(PicturePath(e));
      entity.SetHidden(!visible);
      (e.kind == kElemOverlay ? mOverlayEntities : mFlameEntities).push_back(entity);
      return;
    }
    case kElemItem:
    case kElemGem: {
      C_PictureEntity entity;
      SetCommon(entity, e);
      entity.SetInteractive(e.interactive != 0);
      if (e.kind == kElemItem) {
        // The value tells whether an item is wanted: -1 until MarkListed sets it to 1. Gems start
        // at 3, which the debug frames in Draw count as listed too.
        entity.SetValue(-1).SetStepInterval(kItemStepMs);
        entity.SetSoundName(TString(e.sound));
        entity.SetElementFlag(e.flag);
      } else {
        entity.SetValue(3);
      }
      entity.SetKind(e.kind);
      entity.SetPicturePath(PicturePath(e));
      // A hidden item is disabled as well, whereas a hotspot stays enabled even when it starts
      // hidden.
      entity.SetHidden(!visible).SetDisabled(!visible);
      mItemEntities.push_back(entity);
      return;
    }
    case kElemHotspot:
    case kElemHotspotState: {
      C_PictureEntity entity;
      SetCommon(entity, e);
      entity.SetValue(-1);
      entity.SetKind(e.kind);
      entity.SetSoundName(TString(e.sound));
      entity.SetPicturePath(PicturePath(e));
      entity.SetHidden(!visible).SetDisabled(false);
      mHotspotEntities.push_back(entity);
      return;
    }
    case kElemAnimPath: {
      C_SplineAnimEntity entity;
      SetCommon(entity, e);
      SetMoving(entity, e);
      entity.SetSoundName(TString(e.sound));
      entity.SetMoveInterval(kPathStepMs);
      entity.StartPath();
      if (std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(PicturePath(e), true)) {
        entity.GetSprite()->SetTexture(texture);
        // The last frame is an index: 12 frames give 11. The lower bound keeps a texture without
        // frames at 0 instead of -1.
        entity.Frames().lastFrame = std::max(0, texture->GetFrameCount() - 1);
      }
      entity.Frames().pingPong = true;
      entity.Frames().interval = static_cast<int32_t>(kAnimFrameMs);
      entity.SetHidden(!visible);
      mPathAnimEntities.push_back(entity);
      return;
    }
    case kElemAnim: {
      C_StaticAnimEntity entity;
      SetCommon(entity, e);
      entity.SetStartPosition(At(e.pos));
      if (std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(PicturePath(e), true)) {
        entity.GetSprite()->SetTexture(texture);
        entity.Frames().lastFrame = std::max(0, texture->GetFrameCount() - 1);
      }
      entity.Frames().interval = static_cast<int32_t>(kAnimFrameMs);
      // For this kind the row's interactive and flag fields carry other meanings: back-and-forth
      // play and looping.
      entity.Frames().pingPong = e.interactive != 0;
      entity.Frames().loop = e.flag != 0;
      entity.SetHidden(!visible);
      // A hidden animation is stored without being started.
      if (visible) entity.Play(0);
      mAnimEntities.push_back(entity);
      return;
    }
    case kElemEffect: {
      // No picture: the row's picture field names the effect script.
      C_PictureEntity entity;
      SetCommon(entity, e);
      entity.SetStartPosition(At(e.pos));
      entity.SetSoundName(TString(e.sound));
      entity.SetHidden(!visible);
      TAnimTask* task = GetAnimTask();
      entity.AttachEffect(TString(e.picture), TVec3(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y), 0),
                          visible, task ? task->GetClock() : nullptr);
      // The sound is kept under the row's id, so StopRowSounds can end it for this element alone.
      // An effect that starts hidden stays silent here.
      if (visible) StartRowSound(e);
      mEffectEntities.push_back(entity);
      return;
    }
    case kElemTutorialDialog: {
      // The dialog is a single entity in mTutorial, not a list member, so a second row of this
      // kind would overwrite the first.
      C_PictureEntity& dialog = mTutorial.dialog;
      SetCommon(dialog, e);
      SetMoving(dialog, e);
      // Replaces the end position that SetMoving has just taken from the row. Start and end now
      // coincide, so the dialog has no way to travel yet.
      dialog.SetEndPosition(At(e.pos));
      dialog.SetInteractive(e.interactive != 0);
      dialog.SetPicturePath(PicturePath(e));
      dialog.SetHidden(!visible);
      return;
    }
    default:
      return;  // kinds of other screens
  }
}

void C_HOLogic::StartRowSound(const SceneElement& e) {
  C_GameAssets* overlay = GetGameAssets();
  // An empty name marks a row without sound. A sound that cannot be found or played adds no entry
  // either, so every entry in mRowSounds holds a playing instance.
  if (!overlay || !*e.sound) return;
  std::shared_ptr<TSound> sound = overlay->GetSound(C_GameAssets::EffectName(TString(e.sound)));
  if (std::shared_ptr<TSoundInstance> playing = sound ? sound->Play(true, 0.0f) : nullptr)
    mRowSounds.push_back({e.id, playing});
}

// Kills and forgets the sounds of one element, or all of them for a negative id. The test kills
// each matching sound in the same pass that removes it, so no entry is left pointing at a stopped
// one.
void C_HOLogic::StopRowSounds(int32_t id) {
  std::erase_if(mRowSounds, [id](const RowSound& row) {
    if (id >= 0 && row.id != id) return false;
    row.playing->Kill(0.0f);
    return true;
  });
}

// With reload the masks are loaded before they are painted, which the first call after BuildScene
// needs. Later calls can pass false to repaint the masks already loaded.
void C_HOLogic::RepaintClickPlane(bool reload) {
  ClearClickPlane(reload);
  if (reload) LoadPictureMasks(mItemEntities);
  PaintPictureMasks(mItemEntities);
}

void C_HOLogic::RepaintHotspotPlane(bool reload) {
  ClearHotspotPlane();
  if (reload) LoadEntityMasks(mHotspotEntities);
  PaintHotspotPlane(mHotspotEntities);
}

void C_HOLogic::InitSlotNames() {
  // Window names count from 1 while the array counts from 0: slot 0 belongs to the window numbered
  // 1. The leading 1 marks the slot as free.
  for (int i = 0; i < kNameSlots; ++i) mNameSlots[i] = FindListSlot{1, TString::Format(kHONameSlotFormat, i + 1)};
  for (int i = 0; i < kShapeSlots; ++i) mShapeSlots[i] = FindListSlot{1, TString::Format(kHOShapeSlotFormat, i + 1)};
}

// Turns the wanted items saved with the stage into list entries, in their saved order. The counter
// is shared by all calls to AddFindListEntry, so windows are handed out in that same order.
void C_HOLogic::BuildFindList() {
  mFindList.clear();
  C_PlayerProgress* progress = GetPlayerProgress();
  StageProgress* stage = progress ? progress->GetCurrentStageProgress() : nullptr;
  if (mItemEntities.empty() || !stage) return;
  int32_t counter = 0;
  // The count comes from the stage's data; the limit keeps k within the kWantedSlots entries of
  // `wanted`.
  const int32_t findCount = std::clamp(progress->GetStageFindCount(), 0, kWantedSlots);
  for (int32_t k = 0; k < findCount; ++k) {
    const WantedItem& wanted = stage->wanted[k];
    // An index of -1 marks an unused place. Otherwise the item is looked up by id, not by this
    // index, and an id that is not in the scene adds no entry.
    if (wanted.elementIndex == -1) continue;
    for (size_t i = 0; i < mItemEntities.size(); ++i) {
      if (mItemEntities[i].GetId() != wanted.elementId) continue;
      AddFindListEntry(static_cast<int32_t>(i), counter);
      break;
    }
  }
}

void C_HOLogic::AddFindListEntry(int32_t index, int32_t& counter) {
  if (index < 0 || index >= static_cast<int32_t>(mItemEntities.size())) return;
  const C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
  FindListEntry entry;
  entry.name = item.GetName();
  entry.linked = item.GetCode() != -1;
  if (mFindMode == kFindShapes) {
    entry.storyFlag = 0;
    entry.elementId = item.GetId();
    // Must come before the slot is chosen, since a shape with nothing left to find gets no window.
    entry.remaining = MarkListed(entry.name, index);
    entry.shapePicture = TTexture::Get(item.GetPicturePath() + "_shape");
    // The counter advances only when a window is given out. Three shapes with 1, 0 and 1 remaining
    // get slots 0, -1 and 1, so no window is left empty in between. An entry with -1 waits for
    // FillFreeSlot.
    entry.slot = counter < kShapeSlots && entry.remaining > 0 ? counter++ : -1;
  } else {
    entry.storyFlag = item.GetElementFlag();
    entry.elementId = -1;
    // Unlike a shape, a word takes a window even when nothing of it remains.
    entry.slot = counter < kNameSlots ? counter++ : -1;
    entry.remaining = MarkListed(entry.name, index);
  }
  mFindList.push_back(entry);
}

// Marks the items behind one entry as wanted and returns how many can still be collected. A shape
// stands for the one item at the index, a word for every item of that name. If three items share a
// name and one of them is in a state outside the three accepted below, all three are marked and
// the result is 2.
int32_t C_HOLogic::MarkListed(const TString& name, int32_t index) {
  C_PlayerProgress* progress = GetPlayerProgress();
  auto collectable = [progress](const C_PictureEntity& item, bool onlyUntouched) {
    const int32_t s = progress ? progress->GetElementState(item.GetId()) : -1;
    // A shape counts while its item is untouched; the item-shown and item-hidden states count for
    // words alone.
    if (onlyUntouched) return s == kElemStateUntouched;
    return s == kElemStateUntouched || s == kElemStateItemShown || s == kElemStateItemHidden;
  };
  if (mFindMode == kFindShapes) {
    if (index < 0 || index >= static_cast<int32_t>(mItemEntities.size())) return 0;
    C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
    item.SetValue(1);
    return collectable(item, true) ? 1 : 0;
  }
  int32_t count = 0;
  for (C_PictureEntity& item : mItemEntities) {
    // A gem with the same name is passed over and keeps its value of 3.
    if (item.GetKind() != kElemItem || !(item.GetName() == name)) continue;
    item.SetValue(1);
    count += collectable(item, false);
  }
  return count;
}

void C_HOLogic::ShowFindList() {
  // Everything except the shape mode uses the name windows, kFindNone included. One set of windows
  // is shown and the other hidden, so the two lists do not appear together.
  const bool words = mFindMode != kFindShapes;
  for (size_t i = 0; i < mFindList.size(); ++i) {
    if (words) {
      UpdateWordEntry(static_cast<int32_t>(i));
    } else {
      UpdateShapeEntry(static_cast<int32_t>(i));
    }
  }
  ShowNameWindows(words);
  ShowShapeWindows(!words);
}

void C_HOLogic::ShowNameWindows(bool show) {
  for (const FindListSlot& slot : mNameSlots)
    if (FindText(GetParent(), slot.windowName)) ShowAndEnableControl(GetParent(), slot.windowName, show);
}

void C_HOLogic::ShowShapeWindows(bool show) {
  for (const FindListSlot& slot : mShapeSlots)
    if (FindImage(GetParent(), slot.windowName)) ShowAndEnableControl(GetParent(), slot.windowName, show);
}

// Gives the first free window to the first entry still waiting. At most one window is filled per
// call, so two freed windows need two calls.
void C_HOLogic::FillFreeSlot() {
  const bool shapes = mFindMode == kFindShapes;
  const int32_t slots = shapes ? kShapeSlots : kNameSlots;
  for (int32_t s = 0; s < slots; ++s) {
    const FindListSlot& slot = shapes ? mShapeSlots[static_cast<size_t>(s)] : mNameSlots[static_cast<size_t>(s)];
    if (!slot.free) continue;
    for (size_t e = 0; e < mFindList.size(); ++e) {
      FindListEntry& entry = mFindList[e];
      // Entries that already have a window are skipped, as are shapes with nothing left. The slot
      // must be stored before the update call, which receives just the entry's index.
      if (entry.slot != -1 || (shapes && entry.remaining <= 0)) continue;
      entry.slot = s;
      if (shapes) {
        UpdateShapeEntry(static_cast<int32_t>(e));
      } else {
        UpdateWordEntry(static_cast<int32_t>(e));
      }
      return;
    }
    // If no entry waits for this free window, none waits for a later one either, so the search
    // ends here.
    return;
  }
}

// An entry that is on the list but still waiting for a window gives false. Words are compared by
// name, so any item of that name matches; shapes are compared by id, because their entries stand
// for single items.
bool C_HOLogic::IsOnShownList(const TString& name, int32_t elementId) const {
  for (const FindListEntry& entry : mFindList) {
    if (mFindMode == kFindWords && entry.name == name) return entry.slot != -1;
    if (mFindMode == kFindShapes && entry.elementId == elementId) return entry.slot != -1;
  }
  return false;
}

void C_HOLogic::StartHotspotEffects() {
  C_PlayerProgress* progress = GetPlayerProgress();
  const char* effect = progress && progress->HasAnyReward() ? kHOHotspotFastEffect : kHOHotspotEffect;
  TAnimTask* task = GetAnimTask();
  for (C_PictureEntity& hotspot : mHotspotEntities) {
    // The position is the picture's top left corner: a picture of 80 by 60 at (100, 200) gets its
    // effect at (140, 230).
    const TVec2 centre = hotspot.GetPosition() + TVec2(static_cast<float>(hotspot.GetPictureWidth()) / 2,
                                                       static_cast<float>(hotspot.GetPictureHeight()) / 2);
    hotspot.AttachEffect(effect, TVec3(centre.x, centre.y, 0), true, task ? task->GetClock() : nullptr);
  }
}

std::shared_ptr<TAnimatedSprite> C_HOLogic::LoadAnimatedSprite(const TString& path, bool play) {
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(TAnimatedTexture::Get(path, true));
  if (play) {
    // A playing sprite follows this window's clock; a stopped one is returned without it.
    if (TAnimTask* task = GetAnimTask()) sprite->SetClock(task->GetClock());
    sprite->PlayAnimation("main");
  } else {
    sprite->StopAnimation();
  }
  return sprite;
}
