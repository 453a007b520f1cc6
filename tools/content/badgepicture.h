#pragma once
// Badges: the outline of every findable object's stand-in, its own among the
// others of a scene, so that a silhouette picks one object out. A body in one
// of six outlines, chosen by the picture's name, carries the first letter of
// its label standing on its top edge, at the left, the middle or the right.
// The label sits in the body, below the letter; where it would not fit the
// body chosen at a readable size, the next body that holds it is taken, and
// a lower letter before none.
#include <string_view>
#include <vector>

#include "labelfont.h"

namespace content {

struct BadgeOutline {
  std::vector<uint8_t> inside;  // width x height bytes, 1 inside the outline
  // The box the label is laid out in.
  int labelLeft = 0, labelTop = 0, labelWidth = 0, labelHeight = 0;
};

// The outline of a width x height badge; outline is the look's rim width and
// textSize its largest label size. A picture too small for a letter, or a
// label without one, gets the body alone over the whole picture.
BadgeOutline DrawBadgeOutline(std::string_view name, std::string_view label, int width, int height, int outline,
                              int textSize, LabelFont& font);

}  // namespace content
