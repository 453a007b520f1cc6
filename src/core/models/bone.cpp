/*
 * Converts bones to and from their message and computes their model-space poses. UpdatePose reads
 * the parent's finished pose, so parents have to be updated before their children.
 */
#include "core/models/bone.h"

#include "core/proto/skeleton.pb.h"
#include "core/render/protoconvert.h"

TBone::TBone(const TString& name, const TString& nodeName, int parentIndex, const TMat4& bind)
    : mBind(bind), mName(name), mNodeName(nodeName), mParentIndex(parentIndex) {
  ResetPose();
}

TBone TBone::Create(const VxProtoBuf::Skeleton_Bone& message) {
  TQuat rotation;
  if (message.has_rotation()) FromProto(message.rotation(), rotation);
  TVec3 translation;
  if (message.has_translation()) FromProto(message.translation(), translation);
  TMat4 bind = rotation.ToMatrix();
  bind(0, 3) = translation.x;
  bind(1, 3) = translation.y;
  bind(2, 3) = translation.z;
  return TBone(TString(message.name()), TString(message.node_name()), message.parent_index(), bind);
}

void TBone::Save(VxProtoBuf::Skeleton_Bone& message) const {
  message.set_name(mName.CStr(), mName.ByteLength());
  message.set_node_name(mNodeName.CStr(), mNodeName.ByteLength());
  // A root's -1 is written like any other index.
  if (mParentIndex != 0) message.set_parent_index(mParentIndex);
  ToProto(TVec3(mBind(0, 3), mBind(1, 3), mBind(2, 3)), *message.mutable_translation());
  // Only rotation and translation are stored, so scale in a bind matrix does not come back through
  // Create.
  ToProto(TQuat::FromMatrix(mBind), *message.mutable_rotation());
}

void TBone::ResetPose() {
  mRotation = TQuat(kUnset, kUnset, kUnset, kUnset);
  mTranslation = TVec3(kUnset, kUnset, kUnset);
  mScale = TVec3(kUnset, kUnset, kUnset);
}

void TBone::SetLocalPose(const TQuat& rotation, const TVec3& translation, const TVec3& scale) {
  mRotation = rotation;
  mTranslation = translation;
  mScale = scale;
}

void TBone::UpdatePose(const TBone* parent) {
  if (!HasLocalPose()) {
    // Without a local pose the bind matrix stands in; a set local pose replaces it and is not
    // added to it.
    mPose = parent ? parent->mPose * mBind : mBind;
    return;
  }
  TMat4 local = mRotation.ToMatrix();
  if (parent) {
    for (int row = 0; row < 3; ++row) {
      // Scaling the columns applies the scale before the rotation: with mScale.x = 2 the point (1,
      // 0, 0) is rotated as (2, 0, 0). The translation, filled in afterwards, stays unscaled.
      local(row, 0) *= mScale.x;
      local(row, 1) *= mScale.y;
      local(row, 2) *= mScale.z;
    }
  }
  local(0, 3) = mTranslation.x;
  local(1, 3) = mTranslation.y;
  local(2, 3) = mTranslation.z;
  mPose = parent ? parent->mPose * local : local;
}
