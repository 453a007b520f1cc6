/*
 * Checks a name character by character and copies those that pass into a new string, which keeps
 * their order and is empty when none pass.
 */
#include "game/shell/progress/profilename.h"

bool IsProfileNameCharacter(uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

TString FilterProfileName(const TString& name) {
  TString kept;
  const int32_t length = name.Length();
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t c = name.CharAt(i);
    if (IsProfileNameCharacter(c)) kept.AppendChar(c);
  }
  return kept;
}
