#pragma once
// C_SelectionMap: the location map between the scenes of a story step
// ("SelectionMapWindow"). Its location buttons, pictures and four controls
// come from the map stage's element rows; C_SelectionMapState decides which
// locations show and how. The controls are told apart on the click plane by
// their ids: the encyclopedia highlight, the continue button, the jewellery
// bag and the pearl area. The continue button's label ("sm_gameback"), while
// it shows, is part of the button: the pointer over it is over the button. The map fades out before it leaves, towards the
// encyclopedia, the reward screen, the chosen location or the main menu; the
// first two send "back" when they close and the map fades in again. What
// the pointer does while the map fades in (its moves, the first press) is
// kept and played once the map is idle: a press made at once still counts.
//
// Binds SendGameMessage(text): "quit", "back" and the wallpaper messages.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/base/tstring.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/screens/general.h"
#include "game/shell/entities/pictureentity.h"
#include "game/shell/host/scriptbindings.h"
#include "game/shell/screens/selectionmapstate.h"

class C_SelectionMap : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;
  // Exit reasons.
  enum : int32_t { kExitNone = -1, kExitEncyclopedia = 0, kExitReward = 1, kExitPlay = 2, kExitQuit = 3 };
  // Hint kinds.
  enum : int32_t { kHintEncyclopedia = 0, kHintPearls = 1, kHintJewelryBag = 2, kHintNone = -1 };

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_SelectionMap, TWindow, &C_SelectionMap::Create)

  C_SelectionMap();
  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  void SendGameMessage(const TString& message);

  // A click on the click plane's value (after the location buttons had their
  // chance): the encyclopedia, the continue button or the jewellery bag.
  void ClickPlaneValue(int32_t value);
  void ShowHint(int32_t kind, const TPoint& mouse);
  void ShowLocationName(const TString& nameKey);
  void RebuildClickMasks();
  // Names the map's help page for the help dialog; again when a screen that
  // named its own (the reward screen) hands the map back.
  void SetHelpText();

  const C_SelectionMapState& GetMapState() const { return mMap; }
  const std::vector<C_SelectionMapButtonEntity>& GetLocationButtons() const { return mLocationButtons; }
  const std::vector<C_PictureEntity>& GetPictures() const { return mPictures; }
  const C_ButtonEntity& GetEncyclopediaHighlight() const { return mEncyclopedia; }
  const C_ButtonEntity& GetContinueButton() const { return mContinue; }
  const C_ButtonEntity& GetJewelryBag() const { return mJewelryBag; }
  const C_ButtonEntity& GetPearlArea() const { return mPearlArea; }
  int32_t GetWallpaperChoice() const { return mWallpaperChoice; }
  void SetWallpaperChoice(int32_t choice) { mWallpaperChoice = choice; }

 private:
  // The entities in drawing order: the frame move steps them, the draw shows them.
  void EachEntity(const std::function<void(C_Entity&)>& visit);
  void BuildLocationButtons(const SceneElement* rows, int32_t count);
  void SyncLocationButtons();
  void Leave(int32_t reason);
  bool FadingIn() const { return mState == kStateFadingIn || mState == kStateFadedIn; }
  // No control shows the pointer over it; the next move says where it is.
  void LetHoverGo();
  // The control under the point: the click plane's value, or the continue
  // button's id on its shown label.
  int32_t ControlAt(const TPoint& point);

  C_SelectionMapState mMap;
  std::vector<C_PictureEntity> mPictures;
  std::vector<C_SelectionMapButtonEntity> mLocationButtons;
  C_ButtonEntity mEncyclopedia;
  C_ButtonEntity mContinue;
  C_ButtonEntity mJewelryBag;
  C_ButtonEntity mPearlArea;
  int32_t mWallpaperChoice = -1;
  // The pointer's last point and its first press while the map faded in.
  std::optional<TPoint> mPointWhileFading;
  std::optional<TPoint> mPressWhileFading;
  C_ScriptBindings mBindings;
};
