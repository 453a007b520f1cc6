/*
 * Turns labels into the string table's texts, reached through the platform object, and falls back
 * to the label itself.
 */
#include "game/shell/screens/screentext.h"

#include "core/platform/platform.h"
#include "core/strings/stringtable.h"

TString GetScreenString(const TString& label) {
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table ? table->GetString(label) : label;
}

// Has is asked first, so GetString is not called for a label the table lacks.
TString GetScreenStringIfAny(const TString& label) {
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table && table->Has(label) ? table->GetString(label) : label;
}
