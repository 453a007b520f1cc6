#pragma once
// The mikado game's shapes: a branch is a stick with round ends laid from
// one corner of its picture to the opposite one (falling or rising to the
// right), so that the pile's masks cross where the sticks do; the scissors
// have their blade tips at the pointer's spot (4, 8) and their finger rings
// at the lower right, spread open or shut.
#include "looks.h"

namespace content {

// Whether the shape covers pixel (x, y) of a width x height picture; false
// for shapes that are not the mikado game's.
bool MikadoShapeCovers(Shape shape, int x, int y, int width, int height);

}  // namespace content
