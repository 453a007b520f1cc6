#pragma once
// A bone of a skeleton: its rest transform relative to its parent (the bind
// matrix), an optional animated local pose (rotation, translation, scale) and
// the model-space pose computed from either. Matrices act on column vectors:
// translation in column 3, and a child's pose is parent pose · local.
#include <limits>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

namespace VxProtoBuf {
class Skeleton_Bone;
}

class TBone {
 public:
  // Every component of a local pose that is not set.
  static constexpr float kUnset = std::numeric_limits<float>::lowest();

  // Pose identity, local pose unset.
  TBone(const TString& name, const TString& nodeName, int parentIndex, const TMat4& bind);
  virtual ~TBone() = default;
  TBone(const TBone&) = default;
  TBone& operator=(const TBone&) = default;

  // Bind from the rotation and translation (no rotation reads (0, 0, 0, 0),
  // the identity); the parent index is kept as the message has it.
  static TBone Create(const VxProtoBuf::Skeleton_Bone& message);
  // The bind matrix as rotation and translation; the parent only when not 0.
  // The animated pose is not written.
  void Save(VxProtoBuf::Skeleton_Bone& message) const;

  // Unsets the local pose: the bone rests at its bind matrix.
  void ResetPose();
  void SetLocalPose(const TQuat& rotation, const TVec3& translation, const TVec3& scale);
  // Only the translation's x tells.
  bool HasLocalPose() const { return mTranslation.x != kUnset; }
  // From the local pose (a root's scale is not applied) or else the bind
  // matrix, after the parent's pose; parent null for a root.
  void UpdatePose(const TBone* parent);

  const TMat4& GetPoseMatrix() const { return mPose; }
  const TQuat& GetRotation() const { return mRotation; }
  const TVec3& GetTranslation() const { return mTranslation; }
  const TVec3& GetScale() const { return mScale; }
  const TMat4& GetBindMatrix() const { return mBind; }
  // The joint name skins bind to.
  const TString& GetName() const { return mName; }
  // The scene node's name animation channels drive.
  const TString& GetNodeName() const { return mNodeName; }
  // -1 for a root.
  int GetParentIndex() const { return mParentIndex; }
  void SetParentIndex(int parentIndex) { mParentIndex = parentIndex; }

 private:
  TMat4 mPose;
  TQuat mRotation;
  TVec3 mTranslation;
  TVec3 mScale;
  TMat4 mBind;
  TString mName;
  TString mNodeName;
  int mParentIndex;
};
