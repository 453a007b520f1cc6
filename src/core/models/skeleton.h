#pragma once
// A skeleton: the ordered bones that pose a skinned model, a parent before
// its children. Each draw the model's playing skeletal animations give the
// bones their local poses (ApplyAnimations), then the poses are composed down
// the hierarchy in one forward pass (UpdatePose); the skinned meshes then
// follow the bones and are drawn (SkinMesh).
//
// Skeletons are not assets: each skinned model keeps its own copy, so poses
// of two models never meet.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/base/qzlist.h"
#include "core/models/bone.h"

class TAnimationInstance;
class TMesh;
class TSkeletalAnimation;
namespace VxProtoBuf {
class Skeleton;
}

class TSkeleton {
 public:
  // Copies the bones and poses them once. A bone whose parent is neither -1
  // nor another bone of the list becomes a root, with a log line.
  TSkeleton(const TString& name, const std::vector<TBone>& bones);
  virtual ~TSkeleton() = default;
  TSkeleton(const TSkeleton&) = default;
  TSkeleton& operator=(const TSkeleton&) = default;

  // The skeleton of a message; the base name is not used (skeletons are not
  // registered).
  static std::shared_ptr<TSkeleton> Create(const TString& baseName, const VxProtoBuf::Skeleton& message);
  void Save(VxProtoBuf::Skeleton& message) const;

  // Samples every instance whose weight is not 0 for every bone's node name
  // and blends what they give by weight; a bone that none drives returns to
  // its bind matrix. Updates those instances first. Each animation's
  // channels are bound to the bones by node name the first time the
  // skeleton plays it, so a pose costs no name search.
  void ApplyAnimations(const TQzList<std::shared_ptr<TAnimationInstance>>& animations);
  // Bones in list order, each after its parent's pose (a parent listed later
  // gives the pose it had before). Every call makes a new pose serial.
  void UpdatePose();
  // Tells poses apart: no two UpdatePose calls in the process share one, and a
  // copy keeps its original's until it is posed. A skin deformed to a serial
  // need not be deformed again for it.
  uint64_t GetPoseSerial() const { return mPoseSerial; }
  // Draws one mesh of the model at the current pose: a skin is deformed
  // first, unless it already holds this pose (entries of one skin share
  // it); a mesh hung from a bone's node draws in that bone's space (the
  // renderer's world matrix is put back afterwards). A node name no bone has
  // leaves the mesh unattached.
  void SkinMesh(const std::shared_ptr<TMesh>& mesh, const TString& nodeName);

  const TString& GetName() const { return mName; }
  int GetBoneCount() const { return static_cast<int>(mBones.size()); }
  TBone& GetBone(int index) { return mBones[index]; }
  const TBone& GetBone(int index) const { return mBones[index]; }
  // The index of the bone of that name (the later one of equal names), or -1.
  int FindBone(const TString& name) const;
  int FindBoneByNodeName(const TString& nodeName) const;

 private:
  // The bones an animation drives, each with the channel that drives it
  // (TSkeletalAnimation::FindChannel of its node name), in bone order. Kept
  // while the animation lives; bones keep their node names.
  struct TChannelBinding {
    std::weak_ptr<const TSkeletalAnimation> animation;
    std::vector<std::pair<int, int>> boneChannels;
  };
  // A bone's running sums over the playing animations.
  struct TPoseSum {
    TQuat rotation;
    TVec3 translation;
    TVec3 scale;
    float weight = 0;
  };

  const TChannelBinding& Bind(const std::shared_ptr<TSkeletalAnimation>& animation);

  TString mName;
  std::vector<TBone> mBones;
  std::map<TString, int> mBonesByName;
  std::map<TString, int> mBonesByNodeName;
  std::map<const TSkeletalAnimation*, TChannelBinding> mBindings;
  // How many bindings the last sweep of dead animations left.
  size_t mBindingsSwept = 0;
  std::vector<TPoseSum> mPoseSums;
  uint64_t mPoseSerial = 0;
};
