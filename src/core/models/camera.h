#pragma once
// Cameras: named matrices kept in a 3D file, found through the file's
// container by name (they are not registered as items). Nothing in the engine
// reads the matrix besides saving it; what it stands for is the game's
// business.
#include <memory>

#include "core/assets/asset.h"
#include "core/base/mathtypes.h"

namespace VxProtoBuf {
class Camera;
}

class TCamera : public TAsset {
 public:
  static TClassId ClassId();

  // Loaded from the start: a camera has nothing to load.
  explicit TCamera(const TString& name);

  TString GetClassName() const override { return "TCamera"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  bool Load() override = 0;

  virtual const TMat4& GetMatrix() const = 0;
  virtual void SetMatrix(const TMat4& matrix) = 0;
  virtual void Save(VxProtoBuf::Camera& message) const = 0;

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

class TCameraImpl : public TCamera {
 public:
  static TClassId ClassId();

  // The identity matrix.
  explicit TCameraImpl(const TString& name) : TCamera(name) {}

  // The camera of a message. A message without a matrix gives all zeros, as
  // the message's absent rows read. The base name is not used: cameras are
  // not registered.
  static std::shared_ptr<TCameraImpl> Create(const TString& baseName, const VxProtoBuf::Camera& message);

  TString GetClassName() const override { return "TCameraImpl"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TCamera::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  const TMat4& GetMatrix() const override { return mMatrix; }
  void SetMatrix(const TMat4& matrix) override { mMatrix = matrix; }
  // The name and all four rows of the matrix.
  void Save(VxProtoBuf::Camera& message) const override;

 private:
  TMat4 mMatrix;
};
