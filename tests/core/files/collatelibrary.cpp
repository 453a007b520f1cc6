// A stand-in locale library for the collation tests: it sorts texts in reverse
// byte order, so that its use is plain to see. Built without the export when
// QZ_NO_EXPORT is defined.
#include <cstring>

#ifndef QZ_NO_EXPORT
extern "C" __attribute__((visibility("default"))) int qzCollate(const char* a, const char* b) {
  return std::strcmp(b, a);
}
#else
extern "C" __attribute__((visibility("default"))) int somethingElse() { return 0; }
#endif
