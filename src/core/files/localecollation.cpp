/*
 * Finds the optional collation library and supplies its compare function to string comparison.
 * InstallLocaleCollation only registers the lookup; the library is searched for when that lookup
 * runs.
 */
#include "core/files/localecollation.h"

#include "system/os/programpaths.h"

const char* const kCollationLibraryName = "qzlocale.dll";
const char* const kCollationExport = "qzCollate";

namespace {

// Comparisons may run until the very end of the process, so the handler is
// never unloaded.
TDllCollateHandler* gProcessHandler = nullptr;

TCollateFunction LookUpProgramCollation() {
  // Only a handler that was found is remembered; after a failure, another call would search again.
  if (!gProcessHandler) {
    std::unique_ptr<TDllCollateHandler> handler = LoadCollateHandler(TString(sys::os::ProgramFolder()));
    gProcessHandler = handler.release();
  }
  return gProcessHandler ? gProcessHandler->GetFunction() : nullptr;
}

}  // namespace

std::unique_ptr<TDllCollateHandler> LoadCollateHandler(const TString& programFolder) {
  if (programFolder.IsEmpty()) return nullptr;
  sys::os::Module module;
  std::string folder(programFolder.View());
  // The program folder is tried before its "assets" folder. Both names are appended directly,
  // hence the trailing "/" the folder needs.
  if (!module.Open(folder + kCollationLibraryName) && !module.Open(folder + "assets/" + kCollationLibraryName))
    return nullptr;
  auto collate = reinterpret_cast<TCollateFunction>(module.Find(kCollationExport));
  if (!collate) return nullptr;  // the module unloads here
  // The handler takes over the module, so the function pointer stays valid for as long as the
  // handler lives.
  return std::make_unique<TDllCollateHandler>(std::move(module), collate);
}

void InstallLocaleCollation() { SetCollationLookup(&LookUpProgramCollation); }
