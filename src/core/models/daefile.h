#pragma once
// TDaeFile: the container of a ".dae" Collada document.
#include "core/models/containerfile.h"

class TDaeFile : public TContainerFileImpl {
 public:
  static TClassId ClassId();

  using TContainerFileImpl::TContainerFileImpl;

  TString GetClassName() const override { return "TDaeFile"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TContainerFileImpl::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // Importing the document comes with the Collada importer; until then it
  // fails, so a document never passes for a loaded but empty one.
  bool Load() override { return false; }
};
