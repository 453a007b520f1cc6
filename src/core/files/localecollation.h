#pragma once
// Locale collation from an optional library beside the program: "qzlocale.dll"
// in the program folder, else in its "assets" folder, exporting "qzCollate"
// (two UTF-8 texts; negative, zero or positive). Without it strings compare by
// their bytes.
#include <memory>

#include "core/base/collation.h"
#include "core/base/tstring.h"
#include "system/os/module.h"

class TDllCollateHandler {
 public:
  TDllCollateHandler(sys::os::Module module, TCollateFunction collate)
      : mModule(std::make_unique<sys::os::Module>(std::move(module))), mCollate(collate) {}
  virtual ~TDllCollateHandler() = default;  // the module unloads with its cell
  TDllCollateHandler(TDllCollateHandler&&) = default;
  TDllCollateHandler& operator=(TDllCollateHandler&&) = default;

  int Compare(const char* a, const char* b) const { return mCollate(a, b); }
  TCollateFunction GetFunction() const { return mCollate; }

 private:
  std::unique_ptr<sys::os::Module> mModule;
  TCollateFunction mCollate;
};

extern const char* const kCollationLibraryName;
extern const char* const kCollationExport;

// The handler from programFolder (ending in "/"); null when neither place holds
// a library with the export.
std::unique_ptr<TDllCollateHandler> LoadCollateHandler(const TString& programFolder);

// Hands the lookup to string comparison; it runs on the first comparison and
// keeps what it found (the library stays loaded) for the life of the process.
void InstallLocaleCollation();
