/*
 * GoogleTest finds these overloads by argument-dependent lookup, so each must stay in the
 * namespace of the type it prints.
 */
#pragma once
// Readable GoogleTest output for engine values.
#include <ostream>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

inline void PrintTo(const TString& s, std::ostream* os) {
  // Null prints without quotes, unlike a string holding that word.
  if (s.IsNull())
    *os << "null";
  else
    *os << '"' << s.CStr() << '"';
}

inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
