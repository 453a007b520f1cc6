// Three generated Collada documents (tools/colladagen, written at build time)
// imported by our importer and by libassimp (the yardstick, linked here
// only), side by side in one run, in turns:
//   tube.dae       one geometry: a 100,000-triangle tube with positions,
//                  normals and texture coordinates in separate index streams
//                  (VERTEX, NORMAL, TEXCOORD at offsets 0, 1, 2); positions and
//                  normals are shared by the rings, so welding has work to do
//                  (300,000 corners weld into 50,451 vertices)
//   materials.dae  200 materials, each with its own <phong> effect (every
//                  fourth textured through a surface and sampler2D <newparam>
//                  and an <image>), over 50 small geometries of four
//                  <triangles> elements each, placed by a visual scene
//   character.dae  a rigged, animated figure: one skin of 8,000 positions
//                  (8,500 welded vertices, 15,840 triangles) over 40 joints,
//                  4 to 6 influences a vertex, and 60 whole-matrix keys on
//                  every joint, instanced by a node with its <skeleton> and a
//                  phong material
//
// What each side does per document:
//   ours    TContainerFile::Get(name, loadNow): the whole container load on the
//           loader thread (read through the file layer, TinyXML parse, root
//           checks, then every pass: geometries welded into TMeshImpls, visual
//           scenes into models with their materials read and bound, skins
//           into TSkinMeshes keeping four influences a vertex, the skeleton
//           from the joint nodes, matrix channels split into skeletal
//           animation keys; registration). The pictures the materials name
//           are looked up in the texture folder and their loads queued; those
//           loads are waited for outside the timing (without a device they
//           read no pixels), and after the first turn the pictures are known.
//   assimp  Assimp::Importer::ReadFile with aiProcess_Triangulate |
//           aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights (four
//           a vertex), as a loader job too, so the loader thread's lowered
//           priority weighs on both alike. One importer serves every turn. It
//           builds every material of the library, records image paths without
//           opening them, builds bones, node tree and animation channels, and
//           outputs meshes only for the geometries and controllers that nodes
//           of the scene's visual scene instance.
//
// Beside them, as a loader job of each turn too: TinyXML's part of ours alone,
// the document read into memory and parsed as our import parses it, and the
// tree torn down.
//
// Counters, per document (times are means per turn):
//   ours_ms, assimp_ms   the two imports
//   ratio                assimp_ms / ours_ms; the goal is above 1 for each file
//   tinyxml_ms           the read, TinyXML's parse and teardown alone
//   tinyxml_share        tinyxml_ms / ours_ms
//   ours_beyond_tinyxml_ms   ours_ms - tinyxml_ms: the importer's own work
//   ours_vertices, assimp_vertices   the welded vertices, for a check
//
// Run by hand: build/bench/bench_collada
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <assimp/Importer.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "collada/daefile.h"
#include "colladagen.h"
#include "core/assets/assetmanager.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/image/imagecodecs.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/render/effect3d.h"
#include "core/render/texture.h"
#include "support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The documents are named "bench/<file>" to the engine, so the texture
// folder is "bench/textures": the pictures the material document names are
// written there, into a temporary folder.
struct TDocuments {
  TDocuments() {
    for (const char* file : {"tube.dae", "materials.dae", "character.dae"})
      SetAlias(TString("bench/") + file, TString(Path(file).c_str()));
    std::filesystem::create_directories(folder.Path() / "textures");
    const uint8_t pixels[4 * 4 * 4] = {0xFF, 0x80, 0x40, 0xFF};
    for (int picture = 0; picture < colladagen::PictureCount(colladagen::MaterialSpec()); ++picture) {
      const std::string file = colladagen::PictureName(picture);
      const TString name(("bench/textures/" + file).c_str());
      SetAlias(name, TString((folder.Path() / "textures" / file).string()));
      SavePng(name, 1, 4, 4, 16, pixels);
    }
  }
  ~TDocuments() { ClearAliases(); }
  static std::string Path(const char* file) {
    std::string path = QZ_COLLADA_DOCUMENTS "/";
    return path.append(file);
  }

  TempDir folder;
};

const TDocuments& Documents() {
  static const TDocuments documents;
  return documents;
}

// Work run as a job of the loader thread.
class TLoaderJob : public TAsset {
 public:
  explicit TLoaderJob(std::function<bool()> work) : mWork(std::move(work)) {}
  bool Load() override { return mWork(); }

 private:
  std::function<bool()> mWork;
};

// Runs the work on the loader thread, adds its time; false when it failed.
bool RunTimed(std::function<bool()> work, Clock::duration& total) {
  const auto start = Clock::now();
  auto job = std::make_shared<TLoaderJob>(std::move(work));
  job->WaitUntilLoaded();
  total += Clock::now() - start;
  return job->GetLoadState() == kAssetLoaded;
}

double Ms(Clock::duration d, int64_t turns) {
  return turns ? std::chrono::duration<double, std::milli>(d).count() / double(turns) : 0;
}

// What the container must hold for the turn to count; empty when it does.
// The queued picture loads are waited for here, outside the timing.
std::string CheckContainer(TContainerFile& container, const char* file) {
  const std::string name = file;
  if (name == "tube.dae") return container.GetMeshes().Size() == 1 ? "" : "the tube has no mesh";
  if (container.GetModels().Size() != 1) return "no model was made";
  const std::shared_ptr<TModel> model = container.GetModels().Items().front();
  for (const TModelMeshData& entry : model->GetMeshList()) {
    auto effect = std::dynamic_pointer_cast<T3dEffect>(entry.effect);
    if (!effect) return "a mesh has no material";
    if (const std::shared_ptr<TTexture>& texture = effect->GetTexture()) texture->WaitUntilLoaded();
  }
  if (name == "materials.dae")
    return model->GetMeshList().Size() == size_t(colladagen::MaterialCount(colladagen::MaterialSpec()))
               ? ""
               : "a material's mesh is missing";
  const colladagen::CharacterSpec spec;
  auto skinned = std::dynamic_pointer_cast<TSkinnedModel>(model);
  if (!skinned || !skinned->GetSkeleton() || skinned->GetSkeleton()->GetBoneCount() != spec.joints)
    return "the skeleton was not made";
  if (container.GetAnimations().Size() != 1) return "the animation was not made";
  auto animation = std::dynamic_pointer_cast<TSkeletalAnimation>(container.GetAnimations().Items().front());
  if (!animation || animation->GetChannels().size() != size_t(spec.joints) || animation->GetKeyCount() != spec.keys)
    return "the animation lost channels or keys";
  return "";
}

void BM_ImportBesideAssimp(benchmark::State& state, const char* file) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  static const bool registered = (RegisterThreadNumber(), true);
  (void)registered;
  Documents();
  TAssetManager manager;
  RegisterContainerAssetKinds();
  RegisterColladaContainers();
  const TString name = TString("bench/") + file;
  const std::string path = TDocuments::Path(file);
  Assimp::Importer assimp;
  constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights;

  Clock::duration theirs{}, ours{}, parse{};
  int ourVertices = 0, assimpVertices = 0;
  for (auto _ : state) {
    if (!RunTimed(
            [&] {
              std::ifstream in(path, std::ios::binary);
              std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
              TiXmlDocument document;
              document.SetTabSize(0);
              document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
              return document.RootElement() != nullptr && !document.Error();
            },
            parse))
      state.SkipWithError("TinyXML did not parse the document");

    if (!RunTimed(
            [&] {
              const aiScene* scene = assimp.ReadFile(path, kSteps);
              if (!scene || !scene->mNumMeshes) return false;
              assimpVertices = 0;
              for (unsigned m = 0; m < scene->mNumMeshes; ++m) assimpVertices += int(scene->mMeshes[m]->mNumVertices);
              return true;
            },
            theirs))
      state.SkipWithError(("assimp failed: " + std::string(assimp.GetErrorString())).c_str());

    const auto start = Clock::now();
    {
      std::shared_ptr<TContainerFile> container = TContainerFile::Get(name, true);
      ours += Clock::now() - start;
      if (!container || container->GetLoadState() != kAssetLoaded) {
        state.SkipWithError("the container did not load");
        break;
      }
      if (const std::string wrong = CheckContainer(*container, file); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        break;
      }
      ourVertices = 0;
      for (const std::shared_ptr<TMesh>& mesh : container->GetMeshes().Items())
        if (!mesh->IsKindOf(TSkinMesh::ClassId())) ourVertices += mesh->GetVertexCount();
    }
    // The loader lets go of the finished container, so the next Get makes a
    // new one.
    manager.UpdateLoader();
  }
  const int64_t turns = state.iterations();
  const double mine = Ms(ours, turns), yardstick = Ms(theirs, turns), parsing = Ms(parse, turns);
  state.counters["ours_ms"] = mine;
  state.counters["assimp_ms"] = yardstick;
  state.counters["ratio"] = mine > 0 ? yardstick / mine : 0;
  state.counters["tinyxml_ms"] = parsing;
  state.counters["tinyxml_share"] = mine > 0 ? parsing / mine : 0;
  state.counters["ours_beyond_tinyxml_ms"] = mine - parsing;
  state.counters["ours_vertices"] = ourVertices;
  state.counters["assimp_vertices"] = assimpVertices;
}
// A turn of the tube takes about half a second: a few seconds give several.
BENCHMARK_CAPTURE(BM_ImportBesideAssimp, tube, "tube.dae")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_ImportBesideAssimp, materials, "materials.dae")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_ImportBesideAssimp, character, "character.dae")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
