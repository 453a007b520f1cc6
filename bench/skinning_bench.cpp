// CPU skinning of a 50,000-vertex mesh with 4 influences a vertex over a
// chain of 60 bones, positions and normals, on one thread, and the posing of
// skeletons of many bones from an animation:
// - BM_Skin: TSkinMesh::Skin after the skeleton's pose (the bone matrices
//   and every vertex);
// - BM_BindPoseCopy: the same vertices copied as they are, the least a frame
//   can spend on them;
// - BM_PoseManyBones: a frame's pose of a skeleton of 60 to 50,000 bones
//   from one animation that drives them all (the cost of a frame grows with
//   the bones, not with bones times channels).
// "vertices_per_ms" counts vertices; the goal for BM_Skin is 10,000 or more.
//
// Run by hand: build/bench/bench_skinning
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"

namespace {

constexpr int kVertices = 50000, kBones = 60;

// A tube along y, a ring of 50 vertices every 0.1, with outward normals; each
// vertex leans on the four bones nearest its height.
std::shared_ptr<TSkinMesh> Tube() {
  auto vertices = std::make_unique<TVertex[]>(kVertices);
  std::vector<TVertexWeights> weights(kVertices);
  for (int i = 0; i < kVertices; ++i) {
    const float angle = float(i % 50) * 0.12566f, height = float(i / 50) * 0.1f;
    vertices[i].position = TVec3(std::cos(angle), height, std::sin(angle));
    vertices[i].normal = TVec3(std::cos(angle), 0, std::sin(angle));
    const int bone = std::min(int(height / 100.0f * kBones), kBones - 4);
    const float shares[4] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (int k = 0; k < 4; ++k) {
      weights[i].bones[k] = uint16_t(bone + k);
      weights[i].weights[k] = shares[k];
    }
  }
  std::vector<uint16_t> indices;
  for (int i = 0; i < kVertices; ++i) indices.push_back(uint16_t(i));
  auto mesh = std::make_shared<TMeshImpl>("Tube", std::move(vertices), kVertices, indices, kTriangleStrip);
  std::vector<TMat4> inverseBinds(kBones);
  std::vector<TString> names(kBones);
  for (int b = 0; b < kBones; ++b) {
    inverseBinds[b] = TMat4(1, 0, 0, 0, 0, 1, 0, -b * 100.0f / kBones, 0, 0, 1, 0, 0, 0, 0, 1);
    names[b] = TString::Format("bone%d", b);
  }
  return std::make_shared<TSkinMesh>("Tube", mesh, weights, inverseBinds, names);
}

// A chain up y, each bone turned a little about z and x.
std::shared_ptr<TSkeleton> Chain() {
  std::vector<TBone> bones;
  for (int b = 0; b < kBones; ++b)
    bones.emplace_back(TString::Format("bone%d", b), TString::Format("node%d", b), b - 1,
                       TMat4(1, 0, 0, 0, 0, 1, 0, b ? 100.0f / kBones : 0, 0, 0, 1, 0, 0, 0, 0, 1));
  auto skeleton = std::make_shared<TSkeleton>("chain", bones);
  for (int b = 1; b < kBones; ++b) {
    const float half = 0.02f;
    skeleton->GetBone(b).SetLocalPose(TQuat(std::sin(half) * 0.6f, 0, std::sin(half) * 0.8f, std::cos(half)),
                                      TVec3(0, 100.0f / kBones, 0), TVec3(1, 1, 1));
  }
  skeleton->UpdatePose();
  return skeleton;
}

// Runs the body once an iteration, after the untimed step; "vertices_per_ms"
// from the body's own time.
template <class Body, class Step>
void Run(benchmark::State& state, Body body, Step step) {
  double ms = 0;
  for (auto _ : state) {
    step();
    const auto start = std::chrono::steady_clock::now();
    body();
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["vertices_per_ms"] = ms > 0 ? double(state.iterations()) * kVertices / ms : 0;
}
template <class Body>
void Run(benchmark::State& state, Body body) {
  Run(state, body, [] {});
}

void BM_Skin(benchmark::State& state) {
  auto skin = Tube();
  auto skeleton = Chain();
  // A skin keeps its output for a pose it holds: every frame is a new pose.
  Run(
      state,
      [&] {
        skin->Skin(*skeleton);
        benchmark::DoNotOptimize(skin->GetVertices()[kVertices - 1].position.x);
        benchmark::ClobberMemory();
      },
      [&] { skeleton->UpdatePose(); });
}
BENCHMARK(BM_Skin)->Unit(benchmark::kMillisecond);

void BM_BindPoseCopy(benchmark::State& state) {
  auto skin = Tube();
  const TVertex* bind = skin->GetMesh()->GetVertices();
  std::vector<TVertex> out(kVertices);
  Run(state, [&] {
    std::memcpy(out.data(), bind, sizeof(TVertex) * kVertices);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_BindPoseCopy)->Unit(benchmark::kMillisecond);

// The pose of a skeleton of n bones from one animation with a channel for
// each, the channels in the reverse order of the bones: a frame's
// ApplyAnimations and UpdatePose. "bones_per_ms" counts bones.
void BM_PoseManyBones(benchmark::State& state) {
  const int count = int(state.range(0));
  std::vector<TBone> bones;
  std::vector<TSkeletalAnimation::TAnimationChannel> channels;
  for (int b = 0; b < count; ++b) {
    const TString node = TString::Format("node%d", b);
    bones.emplace_back(TString::Format("bone%d", b), node, b - 1, TMat4());
    channels.push_back({TString::Format("node%d", count - 1 - b),
                        {TQuat(0, 0, 0, 1), TQuat(0, 0, 0.1f, 0.995f)},
                        {TVec3(0, 1, 0), TVec3(0, 1, 0)},
                        {TVec3(1, 1, 1), TVec3(1, 1, 1)}});
  }
  TSkeleton skeleton("many", bones);
  auto clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  playing.PushBack(
      std::make_shared<TAnimationInstance>(std::make_shared<TSkeletalAnimation>("bend", channels, 2.0f), clock));
  uint32_t ms = 0;
  double spent = 0;
  for (auto _ : state) {
    clock->SetTime(ms = (ms + 16) % 2000);
    const auto start = std::chrono::steady_clock::now();
    skeleton.ApplyAnimations(playing);
    skeleton.UpdatePose();
    spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(skeleton.GetBone(count - 1).GetPoseMatrix()(0, 3));
  }
  state.counters["bones_per_ms"] = spent > 0 ? double(state.iterations()) * count / spent : 0;
}
BENCHMARK(BM_PoseManyBones)->Arg(60)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
