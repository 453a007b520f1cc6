#pragma once
// Readable GoogleTest output for engine values.
#include <ostream>

#include "core/base/tstring.h"

inline void PrintTo(const TString& s, std::ostream* os) {
  if (s.IsNull())
    *os << "null";
  else
    *os << '"' << s.CStr() << '"';
}
