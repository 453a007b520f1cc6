#pragma once
// The reward screen's pieces of jewellery and their dialog. Piece k (its row's
// id) shows once k rewards were given; hovering a shown piece opens a small
// dialog with its name and text, anchored at the row's end point. The dialog
// is made of the screen script's "mrdialog", "mrmaia", "mrtitle" and "mrbody".
#include <cstdint>

#include "core/base/mathtypes.h"

class TWindow;

// Whether the piece with this id shows after that many rewards.
inline bool IsRewardPieceShown(int32_t id, int32_t rewardsGiven) { return id <= rewardsGiven; }

// Shows the dialog of the piece (id 1-5; any other id gives empty texts) at
// its anchor.
void ShowRewardDialog(TWindow* controls, int32_t pieceId, const TPoint& anchor);
// Hides the dialog and empties its texts.
void ClearRewardDialog(TWindow* controls);
