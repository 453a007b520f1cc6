// A generated 20 MB model file (plain meshes, skins, models with skeletons,
// skeletal animations) loaded whole through TContainerFile::Get (read, parsed
// and every item built and registered), beside the protobuf runtime's own
// parse of the same bytes from memory: one unmeasured run of each, then 21
// rounds in which they take turns at going first. Both run as jobs of the
// loader thread, whose lowered priority then weighs on both alike on a busy
// machine. Counters:
//   parse_MBps  the bare parse
//   load_MBps   the whole load
//   ratio       load_MBps / parse_MBps; the goal is 0.95 or more
// and the wire scan alone (scan_MBps).
//
// Run by hand: build/bench/bench_p3d
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "core/assets/assetmanager.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/models/containerfile.h"
#include "core/models/p3dbytes.h"
#include "core/proto/p3dfile.pb.h"
#include "support/p3dfixtures.h"
#include "support/packagewriter.h"
#include "support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVertices = 4000, kBones = 40, kKeys = 60;
constexpr size_t kFileBytes = 20u << 20;

// A ring tube of kVertices with normals and texture coordinates, as a
// triangle list.
void FillTube(VxProtoBuf::Mesh& mesh, const std::string& name) {
  mesh.set_name(name);
  mesh.set_primitive_type(VxProtoBuf::PRIMITIVE_TRIANGLE_LIST);
  mesh.set_vertex_type(VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD);
  constexpr int kRing = 40;
  for (int i = 0; i < kVertices; ++i) {
    const float angle = float(i % kRing) * 6.2831853f / kRing, height = float(i / kRing) * 0.1f;
    VxProtoBuf::Vertex& vertex = *mesh.add_vertices();
    SetVec3(*vertex.mutable_position(), TVec3(std::cos(angle), height, std::sin(angle)));
    SetVec3(*vertex.mutable_normal(), TVec3(std::cos(angle), 0, std::sin(angle)));
    vertex.mutable_texcoord()->set_x(float(i % kRing) / kRing);
    vertex.mutable_texcoord()->set_y(height);
  }
  for (int i = 0; i + kRing + 1 < kVertices; ++i) {
    for (int corner : {i, i + 1, i + kRing, i + 1, i + kRing + 1, i + kRing}) mesh.add_indices(uint32_t(corner));
  }
}

VxProtoBuf::P3dFile GeneratedFile() {
  VxProtoBuf::P3dFile file;
  for (int n = 0; file.ByteSizeLong() < kFileBytes; ++n) {
    const std::string id = std::to_string(n);
    FillTube(*file.add_meshes(), "Tube" + id);
    VxProtoBuf::Skin& skin = *file.add_skins();
    skin.set_name("Skin" + id);
    FillTube(*skin.mutable_mesh(), "SkinTube" + id);
    for (int v = 0; v < kVertices; ++v) {
      const int bone = std::min(v * kBones / kVertices, kBones - 4);
      AddSkinVertex(skin, {{bone, 0.4f}, {bone + 1, 0.3f}, {bone + 2, 0.2f}, {bone + 3, 0.1f}});
    }
    VxProtoBuf::Model& model = *file.add_models();
    model.set_name("Model" + id);
    model.add_meshes()->set_mesh_name("Tube" + id);
    model.add_meshes()->set_mesh_name("Skin" + id);
    VxProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
    skeleton.set_name("Chain" + id);
    VxProtoBuf::SkeletalAnimation& animation = *file.add_skeletal_animations();
    animation.set_name("Bend" + id);
    animation.set_duration(2.0f);
    for (int b = 0; b < kBones; ++b) {
      const std::string bone = "bone" + std::to_string(b);
      AddBone(skeleton, bone, bone + "Node", b - 1, TVec3(0, b ? 0.1f : 0, 0));
      skin.add_bone_names(bone);
      SetMat4(*skin.add_inverse_bind_matrices(), TranslationMatrix(TVec3(0, -0.1f * b, 0)));
      std::vector<TQuat> rotations;
      std::vector<TVec3> translations, scales;
      for (int k = 0; k < kKeys; ++k) {
        const float half = 0.01f * k;
        rotations.emplace_back(0, 0, std::sin(half), std::cos(half));
        translations.emplace_back(0, 0.1f, 0);
        scales.emplace_back(1, 1, 1);
      }
      AddChannel(animation, bone + "Node", rotations, translations, scales);
    }
  }
  return file;
}

// The bare parse as a loader job.
class ParseJob : public TAsset {
 public:
  explicit ParseJob(const std::string& bytes) : mBytes(bytes) {}
  bool Load() override {
    VxProtoBuf::P3dFile file;
    return file.ParseFromArray(mBytes.data(), int(mBytes.size())) && file.meshes_size() > 0;
  }

 private:
  const std::string& mBytes;
};

double MBps(size_t bytes, Clock::duration d) {
  const double seconds = std::chrono::duration<double>(d).count();
  return seconds > 0 ? double(bytes) / (1 << 20) / seconds : 0;
}

void BM_LoadBesideParse(benchmark::State& state) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  static const bool registered = (RegisterThreadNumber(), true);
  (void)registered;
  TempDir folder;
  const std::string bytes = P3dBytes(GeneratedFile());
  WriteBytes(folder.Path() / "bench.p3d", bytes);
  TAssetManager manager;
  RegisterContainerAssetKinds();
  const TString name = "bench/bench.p3d";
  SetAlias(name, TString((folder.Path() / "bench.p3d").string()));

  const auto parseOnce = [&]() -> Clock::duration {
    const auto start = Clock::now();
    auto parse = std::make_shared<ParseJob>(bytes);
    parse->WaitUntilLoaded();
    if (parse->GetLoadState() != kAssetLoaded) state.SkipWithError("the file does not parse");
    return Clock::now() - start;
  };
  const auto loadOnce = [&]() -> Clock::duration {
    const auto start = Clock::now();
    {
      std::shared_ptr<TContainerFile> container = TContainerFile::Get(name, true);
      if (!container || container->GetLoadState() != kAssetLoaded) state.SkipWithError("the file did not load");
      else benchmark::DoNotOptimize(container->GetModels().Size());
    }
    const Clock::duration took = Clock::now() - start;
    // The loader lets go of the finished container, so the next Get makes a
    // new one.
    manager.UpdateLoader();
    return took;
  };
  // One of each unmeasured: the file in the page cache, the heap grown to
  // what both need; neither meets a cold start the other did not.
  parseOnce();
  loadOnce();
  Clock::duration parsing{}, loading{};
  bool parseFirst = true;
  for (auto _ : state) {
    if (parseFirst) {
      parsing += parseOnce();
      loading += loadOnce();
    } else {
      loading += loadOnce();
      parsing += parseOnce();
    }
    parseFirst = !parseFirst;
  }
  const size_t total = bytes.size() * state.iterations();
  const double parse = MBps(total, parsing), load = MBps(total, loading);
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
  state.counters["parse_MBps"] = parse;
  state.counters["load_MBps"] = load;
  state.counters["ratio"] = parse > 0 ? load / parse : 0;
  ClearAliases();
}
// 21 rounds of each, taking turns at going first.
BENCHMARK(BM_LoadBesideParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

// The wire scan of the same file alone, which tells the load's cost before
// the parse.
void BM_Scan(benchmark::State& state) {
  const std::string bytes = P3dBytes(GeneratedFile());
  for (auto _ : state) benchmark::DoNotOptimize(MeasureP3dBytes(bytes, 10).heapBytes);
  state.counters["scan_MBps"] =
      benchmark::Counter(double(bytes.size()) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
