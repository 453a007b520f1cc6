#pragma once
// Readable GoogleTest output for the app layer's points and rectangles.
#include <ostream>

#include "system/app/picturefit.h"

namespace sys::app {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

inline void PrintTo(const PictureRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ") " << r.width << "x" << r.height;
}

}  // namespace sys::app
