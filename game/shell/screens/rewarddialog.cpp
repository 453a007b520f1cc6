/*
 * Shows and clears the reward dialog by moving, showing and labelling four named controls of the
 * given window. It keeps no state of its own, so a dialog stays up until ClearRewardDialog is
 * called with the same controls.
 */
#include "game/shell/screens/rewarddialog.h"

#include <iterator>

#include "game/content/names/contentnames.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"

void ShowRewardDialog(TWindow* controls, int32_t pieceId, const TPoint& anchor) {
  // The order matters: each control goes above the one before, so the background must come first
  // and the texts last.
  MoveControlToTop(controls, "mrdialog", anchor);
  MoveControlToTop(controls, "mrmaia", TPoint(anchor.x + 14, anchor.y + 2));
  MoveControlToTop(controls, "mrtitle", TPoint(anchor.x + 67, anchor.y + 62));
  MoveControlToTop(controls, "mrbody", TPoint(anchor.x + 124, anchor.y - 7));
  ShowControl(controls, "mrdialog", true);
  ShowControl(controls, "mrmaia", true);
  TString title, body;
  // Ids count from 1 and the table from 0, so id 1 reads entry 0. Any other id leaves both texts
  // empty.
  if (pieceId >= 1 && pieceId <= static_cast<int32_t>(std::size(kRewardPieceLabels))) {
    title = GetScreenString(kRewardPieceLabels[pieceId - 1].title);
    body = GetScreenString(kRewardPieceLabels[pieceId - 1].body);
  }
  SetControlLabel(controls, "mrtitle", title);
  SetControlLabel(controls, "mrbody", body);
}

void ClearRewardDialog(TWindow* controls) {
  ShowControl(controls, "mrdialog", false);
  ShowControl(controls, "mrmaia", false);
  // The texts are never hidden, only emptied and parked at the origin, so showing the dialog again
  // needs just new labels and positions.
  MoveControlToTop(controls, "mrtitle", TPoint(0, 0));
  MoveControlToTop(controls, "mrbody", TPoint(0, 0));
  SetControlLabel(controls, "mrtitle", TString());
  SetControlLabel(controls, "mrbody", TString());
}
