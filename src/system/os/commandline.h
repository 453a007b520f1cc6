#pragma once
// The one command line the engine searches, made from main's arguments.
#include <string>

namespace sys::os {

// Joins argv[1..] with single blanks. An argument holding a blank is quoted
// again, around the part after its first "=" (-wd="a b") or as a whole, so
// that a quoted switch value reads the same as on the original command line.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace sys::os
