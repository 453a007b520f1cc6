// Profile names as the preferences file gives them back: whatever the bytes,
// the filtered name holds only the characters the name field accepts, and
// filtering it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/base/tstring.h"
#include "game/shell/progress/profilename.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TString name(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const TString kept = FilterProfileName(name);
  const int32_t length = kept.Length();
  for (int32_t i = 0; i < length; ++i)
    if (!IsProfileNameCharacter(kept.CharAt(i))) std::abort();
  if (!(FilterProfileName(kept) == kept)) std::abort();
  return 0;
}
