#pragma once
// The location map's state for the current step: which location buttons show
// and how (open with the count of items still to find, done, hidden), whether
// the step has several locations, one, or none (the final step), where the
// continue button leads, and which named controls of the screen script show.
// The map screen builds its buttons from this and hovers and clicks through it.
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class C_PlayerProgress;
class TWindow;
struct SceneElement;

// One location button of the map.
struct MapLocationState {
  static constexpr int32_t kNormal = 0, kOver = 1, kDone = 2;
  int32_t id = 0;  // map location 500-515
  TString nameKey;
  TVec2 position;  // the button's picture is centred on it
  int32_t state = kNormal;
  bool hidden = true;
  bool labelShown = false;
  TString label;  // items still to find
  TPoint labelOffset;
};

class C_SelectionMapState {
 public:
  // Squared distance below which the mouse is over a location button.
  static constexpr int32_t kHoverRadiusSquared = 42 * 42;

  // Reads the current step from the progress object and the map's element
  // rows; afterwards the progress object's current stage is the step's map.
  void Build(C_PlayerProgress& progress, const SceneElement* rows, int32_t count);
  // Shows and hides the named controls of the step; pearls up to the count.
  void ApplyControls(TWindow* controls, bool gemCounterFull, int32_t bigPearls) const;

  // The first button, in table order, strictly closer than 42 pixels; -1 none.
  int32_t FindButtonAt(const TPoint& mouse) const;
  // Hover: buttons that are not done go back to normal; an open button under
  // the mouse goes over. Answers its index, -1 when none is.
  int32_t Hover(const TPoint& mouse);
  // The location a click on the point opens: an open button's id; -1 none.
  int32_t LocationAt(const TPoint& mouse) const;

  bool HasSeveralLocations() const { return mSeveralLocations; }
  bool IsFinalStep() const { return mFinalStep; }
  bool ArePicturesShown() const { return mSeveralLocations; }
  bool IsContinueShown() const { return !mFinalStep && !mSeveralLocations; }
  int32_t GetContinueLocation() const { return mContinueLocation; }
  const std::vector<MapLocationState>& GetLocations() const { return mLocations; }

 private:
  std::vector<MapLocationState> mLocations;
  bool mSeveralLocations = false;
  bool mFinalStep = false;
  int32_t mContinueLocation = -1;
};
