#include "core/models/skeleton.h"

#include <atomic>

#include "core/anim/animationinstance.h"
#include "core/base/log.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skinmesh.h"
#include "core/proto/skeleton.pb.h"
#include "core/render/renderer.h"

namespace {

int Find(const std::map<TString, int>& map, const TString& name) {
  auto it = map.find(name);
  return it == map.end() ? -1 : it->second;
}

// A playing instance that takes part in the pose.
struct TPoseSource {
  std::shared_ptr<TSkeletalAnimation> animation;
  float weight;
  float time;
};

}  // namespace

TSkeleton::TSkeleton(const TString& name, const std::vector<TBone>& bones) : mName(name), mBones(bones) {
  const int count = GetBoneCount();
  for (int i = 0; i < count; ++i) {
    TBone& bone = mBones[i];
    const int parent = bone.GetParentIndex();
    // A missing parent field reads 0, so a first bone without one is its own
    // parent.
    if (parent < -1 || parent >= count || parent == i) {
      WriteLog("TSkeleton : Bone %s of %s has parent %d, not another of its %d bones; it becomes a root",
               bone.GetName(), name, parent, count);
      bone.SetParentIndex(-1);
    }
    mBonesByName[bone.GetName()] = i;
    mBonesByNodeName[bone.GetNodeName()] = i;
  }
  UpdatePose();
}

std::shared_ptr<TSkeleton> TSkeleton::Create(const TString&, const VxProtoBuf::Skeleton& message) {
  std::vector<TBone> bones;
  bones.reserve(message.bones_size());
  for (const VxProtoBuf::Skeleton_Bone& bone : message.bones()) bones.push_back(TBone::Create(bone));
  return std::make_shared<TSkeleton>(TString(message.name()), bones);
}

void TSkeleton::Save(VxProtoBuf::Skeleton& message) const {
  message.set_name(mName.CStr(), mName.ByteLength());
  for (const TBone& bone : mBones) bone.Save(*message.add_bones());
}

int TSkeleton::FindBone(const TString& name) const { return Find(mBonesByName, name); }

int TSkeleton::FindBoneByNodeName(const TString& nodeName) const { return Find(mBonesByNodeName, nodeName); }

void TSkeleton::UpdatePose() {
  // Skeletons are made on the loader thread too.
  static std::atomic<uint64_t> lastSerial{0};
  mPoseSerial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  for (TBone& bone : mBones) {
    const int parent = bone.GetParentIndex();
    bone.UpdatePose(parent >= 0 ? &mBones[parent] : nullptr);
  }
}

void TSkeleton::ApplyAnimations(const TQzList<std::shared_ptr<TAnimationInstance>>& animations) {
  // Every instance is asked for its time once, so that all bones take the
  // same moment.
  std::vector<TPoseSource> sources;
  const TQzIterator<std::shared_ptr<TAnimationInstance>> end = animations.End();
  for (TQzIterator<std::shared_ptr<TAnimationInstance>> it = animations.Begin(); !it->Equals(*end); it->Next()) {
    const std::shared_ptr<TAnimationInstance>& instance = it->Get();
    if (!instance || !instance->GetAnimation() || instance->GetWeight() == 0) continue;
    instance->Update();
    auto animation = std::dynamic_pointer_cast<TSkeletalAnimation>(CastTo3dAnimation(instance->GetAnimation()));
    if (animation) sources.push_back({std::move(animation), instance->GetWeight(), instance->GetPosition()});
  }

  // Sums in instance order for every bone, as a walk of the instances for
  // each bone in turn would make them.
  mPoseSums.assign(mBones.size(), TPoseSum());
  for (const TPoseSource& source : sources) {
    for (const auto& [bone, channel] : Bind(source.animation).boneChannels) {
      TQuat rotation;
      TVec3 translation, scale;
      if (!source.animation->SampleChannelAt(channel, source.time, rotation, translation, scale)) continue;
      TPoseSum& sum = mPoseSums[bone];
      sum.weight += source.weight;
      // No sign alignment between animations: their keys are expected on one
      // side.
      sum.rotation += rotation.Scaled(source.weight);
      sum.translation += source.weight * translation;
      sum.scale += source.weight * scale;
    }
  }
  for (size_t i = 0; i < mBones.size(); ++i) {
    TBone& bone = mBones[i];
    const TPoseSum& sum = mPoseSums[i];
    if (sum.weight == 0) {
      bone.ResetPose();
      continue;
    }
    TVec4 rotation(sum.rotation.x, sum.rotation.y, sum.rotation.z, sum.rotation.w);
    rotation.Normalize();
    TVec3 translation = sum.translation, scale = sum.scale;
    translation /= sum.weight;
    scale /= sum.weight;
    bone.SetLocalPose(TQuat(rotation.x, rotation.y, rotation.z, rotation.w), translation, scale);
  }
}

const TSkeleton::TChannelBinding& TSkeleton::Bind(const std::shared_ptr<TSkeletalAnimation>& animation) {
  auto found = mBindings.find(animation.get());
  // A binding whose animation has gone belongs to whatever lived at its
  // address before.
  if (found != mBindings.end() && !found->second.animation.expired()) return found->second;
  if (found == mBindings.end() && mBindings.size() >= 2 * mBindingsSwept + 16) {
    std::erase_if(mBindings, [](const auto& entry) { return entry.second.animation.expired(); });
    mBindingsSwept = mBindings.size();
  }
  TChannelBinding& binding = mBindings[animation.get()];
  binding.animation = animation;
  binding.boneChannels.clear();
  for (int i = 0; i < GetBoneCount(); ++i) {
    const int channel = animation->FindChannel(mBones[i].GetNodeName());
    if (channel >= 0) binding.boneChannels.emplace_back(i, channel);
  }
  return binding;
}

void TSkeleton::SkinMesh(const std::shared_ptr<TMesh>& mesh, const TString& nodeName) {
  if (!mesh) return;
  TRenderer* renderer = GetRenderer();
  const int bone = nodeName.IsEmpty() ? -1 : FindBoneByNodeName(nodeName);
  TMat4 world;
  if (bone >= 0) {
    world = renderer->GetWorldMatrix();
    // Poses act on column vectors, the renderer's matrices on row vectors.
    renderer->SetWorldMatrix(mBones[bone].GetPoseMatrix().Transpose() * world);
  }
  // Only a skin itself deforms: a mesh that merely stands for one does not
  // hold the skin's arrays.
  if (auto* skin = dynamic_cast<TSkinMesh*>(mesh.get())) skin->Skin(*this);
  mesh->Draw();
  if (bone >= 0) renderer->SetWorldMatrix(world);
}
