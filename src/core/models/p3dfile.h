#pragma once
// TP3dFile: the container of a ".p3d" model file, one P3dFile message from
// the first byte to the last.
#include <cstdint>

#include "core/models/containerfile.h"

class TP3dFile : public TContainerFileImpl {
 public:
  static TClassId ClassId();
  // Larger files are refused unread.
  static constexpr int64_t kMaxFileBytes = int64_t(256) << 20;
  // What a file may take in memory to load (its parsed messages and the
  // items built from them, MeasureP3dBytes) for every byte it holds, beyond
  // a fixed allowance. A well-formed file of ordinary content takes well
  // under it; one of tiny records that would take more is refused unparsed.
  static constexpr int64_t kHeapBytesPerFileByte = 24;
  static constexpr int64_t kHeapAllowance = int64_t(1) << 20;
  static int64_t MaxHeapBytes(int64_t fileBytes);

  using TContainerFileImpl::TContainerFileImpl;

  TString GetClassName() const override { return "TP3dFile"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TContainerFileImpl::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // Reads and parses the whole file, then builds its skeletal animations,
  // cameras, meshes, skins and models into the lists, in this order (models
  // last: they find their meshes under the item names the meshes were
  // registered with). Elements that build nothing are left out. A file that
  // cannot be opened, is larger than kMaxFileBytes, comes up short, would
  // take more memory than MaxHeapBytes or does not parse fails with one log
  // line naming it. Once tried, a container only answers how it went.
  bool Load() override;
};
