#pragma once
// TP3dFile: the container of a ".p3d" model file.
#include "core/models/containerfile.h"

class TP3dFile : public TContainerFileImpl {
 public:
  static TClassId ClassId();

  using TContainerFileImpl::TContainerFileImpl;

  TString GetClassName() const override { return "TP3dFile"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TContainerFileImpl::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // Reading the file comes with the model loader; until then it fails, so a
  // model file never passes for a loaded but empty one.
  bool Load() override { return false; }
};
