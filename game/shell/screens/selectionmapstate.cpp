/*
 * Works out what the location map offers in the current step and answers which location lies under
 * the mouse. Build must run first: it fills the location list and the step's flags, which
 * ApplyControls turns into visible or hidden script controls. Hover changes the locations' states
 * for the screen to copy, while LocationAt only reads them.
 */
#include "game/shell/screens/selectionmapstate.h"

#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"

void C_SelectionMapState::Build(C_PlayerProgress& progress, const SceneElement* rows, int32_t count) {
  const int32_t step = progress.GetCurrentStep();
  const int32_t stages = progress.CountStagesOfStep(step);
  // The map is itself a stage of the step: 3 stages are the map and two locations, 2 leave one
  // location, and 1 is the map alone, the final step.
  mSeveralLocations = stages > 2;
  mFinalStep = stages == 1;
  mContinueLocation = -1;
  mLocations.clear();
  for (int32_t r = 0; rows && r < count; ++r) {
    const SceneElement& row = rows[r];
    if (row.kind != kElemPiece) continue;
    MapLocationState location;
    location.id = row.id;
    location.nameKey = row.name;
    location.position = TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y));
    mLocations.push_back(location);
  }
  int32_t lastOpen = -1;
  for (MapLocationState& location : mLocations) {
    location.hidden = !progress.HasStageAt(step, location.id);
    if (location.hidden) continue;
    lastOpen = location.id;
    if (progress.IsLocationDone(location.id)) {
      location.state = MapLocationState::kDone;
      continue;
    }
    // With 12 items to find and 5 found the label reads "7". Done locations never get here and
    // keep their label hidden.
    int32_t toFind = 0, found = 0;
    progress.GetLocationFoundCounts(toFind, found, location.id);
    location.label = TString::Format("%d", toFind - found);
    location.labelOffset = TPoint(kLocationCountX, kLocationCountY);
    location.labelShown = true;
  }
  progress.SetCurrentStageIndex(progress.FindMapStageOfStep());
  // A lone location is reached by the continue button, so its own button is hidden, which also
  // makes Hover and LocationAt pass over it.
  if (!mSeveralLocations) {
    for (MapLocationState& location : mLocations) location.hidden = true;
    mContinueLocation = lastOpen;
  }
}

void C_SelectionMapState::ApplyControls(TWindow* controls, bool gemCounterFull, int32_t bigPearls) const {
  ShowControl(controls, "sm_gameback", !mSeveralLocations && !mFinalStep);
  ShowControl(controls, "sm_outro", mFinalStep);
  for (int line = 0; line <= 4; ++line) ShowControl(controls, TString::Format("sm_outro_line%d", line), mFinalStep);
  // These lines and the wallpaper buttons need both the final step and a full gem counter.
  const bool rewardShown = mFinalStep && gemCounterFull;
  ShowControl(controls, "sm_outro_line5", rewardShown);
  ShowControl(controls, "sm_outro_line6", rewardShown);
  for (int button = 1; button <= 4; ++button)
    ShowControl(controls, TString::Format("sm_wpbutton%d", button), rewardShown);
  // A count of 2 shows pearls 1 and 2 and hides 3 to 5.
  for (int pearl = 1; pearl <= 5; ++pearl) ShowControl(controls, TString::Format("sm_pearl%d", pearl), pearl <= bigPearls);
}

// Compares squares, which saves the root: offsets 30 and 29 give 1741, below 1764, and hit; 30 and
// 30 give 1800 and miss. Hidden and done locations are found too, so callers must check for them.
int32_t C_SelectionMapState::FindButtonAt(const TPoint& mouse) const {
  for (size_t i = 0; i < mLocations.size(); ++i) {
    const float dx = static_cast<float>(mouse.x) - mLocations[i].position.x;
    const float dy = static_cast<float>(mouse.y) - mLocations[i].position.y;
    if (dx * dx + dy * dy < static_cast<float>(kHoverRadiusSquared)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t C_SelectionMapState::Hover(const TPoint& mouse) {
  for (MapLocationState& location : mLocations)
    if (location.state != MapLocationState::kDone) location.state = MapLocationState::kNormal;
  const int32_t at = FindButtonAt(mouse);
  if (at < 0) return -1;
  MapLocationState& location = mLocations[static_cast<size_t>(at)];
  if (location.hidden || location.state == MapLocationState::kDone) return -1;
  location.state = MapLocationState::kOver;
  return at;
}

// Answers the location's id, where Hover answers its index in the list.
int32_t C_SelectionMapState::LocationAt(const TPoint& mouse) const {
  const int32_t at = FindButtonAt(mouse);
  if (at < 0) return -1;
  const MapLocationState& location = mLocations[static_cast<size_t>(at)];
  return location.hidden || location.state == MapLocationState::kDone ? -1 : location.id;
}
