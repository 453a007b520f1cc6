#pragma once
// What the model builders make of a model file, and a workout over it:
// animations sampled at odd times, skeletons posed by them, skins deformed,
// everything saved back. Shared by the model tests and the p3dbuild fuzz
// target.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/models/mesh.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/proto/p3dfile.pb.h"

struct P3dItems {
  std::vector<std::shared_ptr<TMeshImpl>> meshes;
  std::vector<std::shared_ptr<TSkinMesh>> skins;
  // Those of the models, in model order.
  std::vector<std::shared_ptr<TSkeleton>> skeletons;
  std::vector<std::shared_ptr<TSkeletalAnimation>> animations;
};

// Every element the builders accept, in file order.
inline P3dItems BuildP3dItems(const VxProtoBuf::P3dFile& file, const TString& baseName) {
  P3dItems items;
  for (const VxProtoBuf::SkeletalAnimation& message : file.skeletal_animations())
    if (auto animation = TSkeletalAnimation::Create(baseName, message)) items.animations.push_back(animation);
  for (const VxProtoBuf::Mesh& message : file.meshes())
    if (auto mesh = TMeshImpl::Create(baseName, message)) items.meshes.push_back(mesh);
  for (const VxProtoBuf::Skin& message : file.skins())
    if (auto skin = TSkinMesh::Create(baseName, message)) items.skins.push_back(skin);
  for (const VxProtoBuf::Model& model : file.models())
    if (model.has_skeleton()) items.skeletons.push_back(TSkeleton::Create(baseName, model.skeleton()));
  return items;
}

// Samples every channel at odd times; poses every skeleton from all
// animations at once (weights 1, 0, 3, -1, ... in turn) at a few clock
// times, skinning every skin after each pose; saves everything.
inline void ExerciseP3dItems(P3dItems& items) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& animation : items.animations) {
    const float d = animation->GetDuration();
    for (const auto& channel : animation->GetChannels()) {
      for (float time : {-1.0f, 0.0f, 1e-7f, 0.5f * d, d * 0.999f, d, d * 1.001f, 1e30f, inf, -inf, nan}) {
        TQuat rotation;
        TVec3 translation, scale;
        animation->SampleChannel(channel.boneName, time, rotation, translation, scale);
      }
    }
  }

  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  const float weights[] = {1, 0, 3, -1};
  for (size_t i = 0; i < items.animations.size(); ++i) {
    auto instance = std::make_shared<TAnimationInstance>(items.animations[i], clock);
    instance->SetWeight(weights[i % 4]);
    playing.PushBack(instance);
  }
  playing.PushBack(nullptr);
  for (const auto& skeleton : items.skeletons) {
    for (uint32_t ms : {0u, 250u, 1950u, 5000u}) {
      clock->SetTime(ms);
      skeleton->ApplyAnimations(playing);
      skeleton->UpdatePose();
      for (const auto& skin : items.skins) skin->Skin(*skeleton);
    }
  }

  VxProtoBuf::P3dFile saved;
  for (const auto& animation : items.animations) animation->Save(*saved.add_skeletal_animations());
  for (const auto& mesh : items.meshes) mesh->Save(*saved.add_meshes());
  for (const auto& skin : items.skins) {
    (void)skin->GetVertices();
    (void)skin->GetLitVertices();
    skin->Save(*saved.add_skins());
  }
  for (const auto& skeleton : items.skeletons) skeleton->Save(*saved.add_models()->mutable_skeleton());
  std::string bytes = saved.SerializePartialAsString();
  (void)bytes;
}
