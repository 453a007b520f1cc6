#include "core/platform/flashhost.h"

bool TFlashHost::Open(bool, bool) {
  // The control is never installed here: Open stops at its first step,
  // before the cursor, the device or any window is touched.
  return IsControlInstalled();
}

TString TFlashHost::GetVariable(const TString&, const TString& defaultValue) const { return defaultValue; }

void TFlashHost::SetVariable(const TString&, const TString&) {}

// A host that never opened showed nothing, so there is no dialog-box mode,
// movie picture or cursor to put back.
void TFlashHost::Close() { mOpen = false; }
