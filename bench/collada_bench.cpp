// Two generated Collada documents imported by our importer and by libassimp
// (the yardstick, linked here only), side by side in one run, in turns:
//   tube.dae       one geometry: a 100,000-triangle tube with positions,
//                  normals and texture coordinates in separate index streams
//                  (VERTEX, NORMAL, TEXCOORD at offsets 0, 1, 2); positions and
//                  normals are shared by the rings, so welding has work to do
//                  (300,000 corners weld into 50,451 vertices)
//   materials.dae  200 materials, each with its own <phong> effect (every
//                  fourth textured through a surface and sampler2D <newparam>
//                  and an <image>), over 50 small geometries of four
//                  <triangles> elements each, placed by a visual scene
//
// What each side does per document:
//   ours    TContainerFile::Get(name, loadNow): the whole container load on the
//           loader thread (read through the file layer, TinyXML parse, root
//           checks, the geometry pass welding every primitive element into a
//           TMeshImpl, registration). Scenes are not imported yet, so for
//           materials.dae a TDaeImporter that already ran on the same document
//           (untimed: its parse and geometry pass are the container load's,
//           counted above) then makes its one ReadMaterialLibraries call, also
//           as a loader job, and that call is added: images (texture lookups
//           by file name in the texture folder, their loads queued), effects,
//           samplers, materials. The queued picture loads are waited for
//           outside the timing; without a device they read no pixels.
//   assimp  Assimp::Importer::ReadFile with aiProcess_Triangulate |
//           aiProcess_JoinIdenticalVertices, as a loader job too, so the
//           loader thread's lowered priority weighs on both alike. One
//           importer serves every turn. It builds every material of the
//           library, records image paths without opening them, and outputs
//           meshes only for the geometries that nodes of the visual scene named
//           by <scene><instance_visual_scene> instance: without a <scene> it
//           fails with "Collada: File came out empty", hence the scene, which
//           places every geometry once with its materials bound.
//
// Counters, per document (times are means per turn):
//   ours_ms, assimp_ms   the two imports
//   ratio                assimp_ms / ours_ms; the goal is above 1 for each file
//   load_ms, materials_ms   ours split: the container load, the material call
//   ours_vertices, assimp_vertices   the welded vertices, for a check
//
// Run by hand: build/bench/bench_collada
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <assimp/Importer.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collada/daefile.h"
#include "collada/daeimporter.h"
#include "core/assets/assetmanager.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/image/imagecodecs.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/render/effect3d.h"
#include "core/render/texture.h"
#include "support/packagewriter.h"
#include "support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tube: kAround quads round each of kRings - 1 bands, two triangles each.
constexpr int kAround = 250, kRings = 201;
// The material document: kPatches geometries of kPatchRows <triangles>
// elements, one material each; every kTexturedEvery-th material is textured.
constexpr int kPatches = 50, kPatchRows = 4, kPatchSize = 4, kTexturedEvery = 4;
constexpr int kMaterials = kPatches * kPatchRows;

const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n";

void Append(std::string& out, const char* format, auto... values) {
  const int n = std::snprintf(nullptr, 0, format, values...);
  if (n <= 0) return;
  const size_t at = out.size();
  out.resize(at + size_t(n) + 1);
  std::snprintf(out.data() + at, size_t(n) + 1, format, values...);
  out.resize(at + size_t(n));
}

// A float <source> of count elements with the given params.
void AppendSource(std::string& out, const std::string& id, const std::vector<float>& values,
                  std::initializer_list<const char*> params) {
  const size_t stride = params.size();
  Append(out, "<source id=\"%s\"><float_array id=\"%s-array\" count=\"%zu\">", id.c_str(), id.c_str(), values.size());
  for (size_t i = 0; i < values.size(); ++i) Append(out, i ? " %g" : "%g", double(values[i]));
  Append(out, "</float_array><technique_common><accessor source=\"#%s-array\" count=\"%zu\" stride=\"%zu\">",
         id.c_str(), values.size() / stride, stride);
  for (const char* param : params) Append(out, "<param name=\"%s\" type=\"float\"/>", param);
  out += "</accessor></technique_common></source>\n";
}

void AppendInputs(std::string& out, const std::string& id) {
  Append(out,
         "<input semantic=\"VERTEX\" source=\"#%s-vertices\" offset=\"0\"/>"
         "<input semantic=\"NORMAL\" source=\"#%s-normals\" offset=\"1\"/>"
         "<input semantic=\"TEXCOORD\" source=\"#%s-uvs\" offset=\"2\" set=\"0\"/>",
         id.c_str(), id.c_str(), id.c_str());
}

void AppendVertices(std::string& out, const std::string& id) {
  Append(out, "<vertices id=\"%s-vertices\"><input semantic=\"POSITION\" source=\"#%s-positions\"/></vertices>\n",
         id.c_str(), id.c_str());
}

std::string TubeDocument() {
  std::vector<float> positions, normals, uvs;
  for (int ring = 0; ring < kRings; ++ring)
    for (int i = 0; i < kAround; ++i) {
      const float angle = float(i) * 6.2831853f / kAround;
      positions.insert(positions.end(), {std::cos(angle), float(ring) * 0.05f, std::sin(angle)});
    }
  for (int i = 0; i < kAround; ++i) {
    const float angle = float(i) * 6.2831853f / kAround;
    normals.insert(normals.end(), {std::cos(angle), 0, std::sin(angle)});
  }
  // One more column than positions: the seam's texture coordinates differ.
  for (int ring = 0; ring < kRings; ++ring)
    for (int i = 0; i <= kAround; ++i) uvs.insert(uvs.end(), {float(i) / kAround, float(ring) / (kRings - 1)});

  std::string out = kHeader;
  out += "<library_geometries><geometry id=\"Tube\" name=\"Tube\"><mesh>\n";
  AppendSource(out, "Tube-positions", positions, {"X", "Y", "Z"});
  AppendSource(out, "Tube-normals", normals, {"X", "Y", "Z"});
  AppendSource(out, "Tube-uvs", uvs, {"S", "T"});
  AppendVertices(out, "Tube");
  Append(out, "<triangles count=\"%d\">", 2 * kAround * (kRings - 1));
  AppendInputs(out, "Tube");
  out += "<p>";
  for (int ring = 0; ring + 1 < kRings; ++ring)
    for (int i = 0; i < kAround; ++i) {
      auto corner = [&](int around, int r) {
        Append(out, "%d %d %d ", around % kAround + r * kAround, around % kAround, around + r * (kAround + 1));
      };
      corner(i, ring), corner(i + 1, ring), corner(i, ring + 1);
      corner(i + 1, ring), corner(i + 1, ring + 1), corner(i, ring + 1);
    }
  out += "</p></triangles></mesh></geometry></library_geometries>\n";
  out +=
      "<library_visual_scenes><visual_scene id=\"Scene\"><node id=\"TubeNode\"><instance_geometry url=\"#Tube\"/>"
      "</node></visual_scene></library_visual_scenes>\n"
      "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  return out;
}

std::string PictureName(int picture) { return "picture" + std::to_string(picture) + ".png"; }

std::string MaterialDocument() {
  std::string out = kHeader;
  out += "<library_images>\n";
  for (int m = 0; m < kMaterials; m += kTexturedEvery)
    Append(out, "<image id=\"Image%d\" name=\"Image%d\"><init_from>%s</init_from></image>\n", m, m,
           PictureName(m / kTexturedEvery).c_str());
  out += "</library_images>\n<library_effects>\n";
  for (int m = 0; m < kMaterials; ++m) {
    const float r = float(m % 10) / 10, g = float(m % 7) / 7, b = float(m % 3) / 3;
    Append(out, "<effect id=\"Effect%d\"><profile_COMMON>", m);
    const bool textured = m % kTexturedEvery == 0;
    if (textured)
      Append(out,
             "<newparam sid=\"Surface%d\"><surface type=\"2D\"><init_from>Image%d</init_from></surface></newparam>"
             "<newparam sid=\"Sampler%d\"><sampler2D><source>Surface%d</source><wrap_s>WRAP</wrap_s>"
             "<wrap_t>MIRROR</wrap_t><minfilter>LINEAR_MIPMAP_LINEAR</minfilter><magfilter>LINEAR</magfilter>"
             "</sampler2D></newparam>",
             m, m, m, m);
    out += "<technique sid=\"common\"><phong><emission><color>0 0 0 1</color></emission>";
    Append(out, "<ambient><color>%g %g %g 1</color></ambient>", r / 4, g / 4, b / 4);
    if (textured)
      Append(out, "<diffuse><texture texture=\"Sampler%d\" texcoord=\"UVSET0\"/></diffuse>", m);
    else
      Append(out, "<diffuse><color>%g %g %g 1</color></diffuse>", r, g, b);
    out +=
        "<specular><color>0.5 0.5 0.5 1</color></specular><shininess><float>20</float></shininess>"
        "</phong></technique></profile_COMMON></effect>\n";
  }
  out += "</library_effects>\n<library_materials>\n";
  for (int m = 0; m < kMaterials; ++m)
    Append(out, "<material id=\"Material%d\" name=\"Material%d\"><instance_effect url=\"#Effect%d\"/></material>\n", m,
           m, m);
  out += "</library_materials>\n<library_geometries>\n";

  // Each patch: a kPatchSize x kPatchSize grid of quads facing up, one
  // <triangles> element per row of quads.
  constexpr int kSide = kPatchSize + 1;
  for (int p = 0; p < kPatches; ++p) {
    const std::string id = "Patch" + std::to_string(p);
    std::vector<float> positions, uvs;
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        positions.insert(positions.end(), {float(x) * 0.25f, 0, float(z) * 0.25f});
        uvs.insert(uvs.end(), {float(x) / kPatchSize, float(z) / kPatchSize});
      }
    Append(out, "<geometry id=\"%s\" name=\"%s\"><mesh>\n", id.c_str(), id.c_str());
    AppendSource(out, id + "-positions", positions, {"X", "Y", "Z"});
    AppendSource(out, id + "-normals", {0, 1, 0}, {"X", "Y", "Z"});
    AppendSource(out, id + "-uvs", uvs, {"S", "T"});
    AppendVertices(out, id);
    for (int row = 0; row < kPatchRows; ++row) {
      Append(out, "<triangles material=\"Row%d\" count=\"%d\">", row, 2 * kPatchSize);
      AppendInputs(out, id);
      out += "<p>";
      for (int x = 0; x < kPatchSize; ++x) {
        auto corner = [&](int cx, int cz) {
          const int at = cz * kSide + cx;
          Append(out, "%d 0 %d ", at, at);
        };
        corner(x, row), corner(x, row + 1), corner(x + 1, row);
        corner(x + 1, row), corner(x, row + 1), corner(x + 1, row + 1);
      }
      out += "</p></triangles>\n";
    }
    out += "</mesh></geometry>\n";
  }
  out += "</library_geometries>\n<library_visual_scenes><visual_scene id=\"Scene\">\n";
  for (int p = 0; p < kPatches; ++p) {
    Append(out,
           "<node id=\"Node%d\" name=\"Node%d\"><translate>%d 0 0</translate><instance_geometry url=\"#Patch%d\">"
           "<bind_material><technique_common>",
           p, p, p, p);
    for (int row = 0; row < kPatchRows; ++row)
      Append(out, "<instance_material symbol=\"Row%d\" target=\"#Material%d\"/>", row, p * kPatchRows + row);
    out += "</technique_common></bind_material></instance_geometry></node>\n";
  }
  out +=
      "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  return out;
}

// The two documents and their pictures, written once into a temporary folder
// and named "bench/tube.dae" and "bench/materials.dae" to the engine (whose
// texture folder is then "bench/textures").
struct TDocuments {
  TDocuments() {
    WriteBytes(folder.Path() / "tube.dae", TubeDocument());
    WriteBytes(folder.Path() / "materials.dae", MaterialDocument());
    SetAlias("bench/tube.dae", TString((folder.Path() / "tube.dae").string()));
    SetAlias("bench/materials.dae", TString((folder.Path() / "materials.dae").string()));
    std::filesystem::create_directories(folder.Path() / "textures");
    const uint8_t pixels[4 * 4 * 4] = {0xFF, 0x80, 0x40, 0xFF};
    for (int picture = 0; picture < kMaterials / kTexturedEvery; ++picture) {
      const TString name(("bench/textures/" + PictureName(picture)).c_str());
      SetAlias(name, TString((folder.Path() / "textures" / PictureName(picture)).string()));
      SavePng(name, 1, 4, 4, 16, pixels);
    }
  }
  ~TDocuments() { ClearAliases(); }
  std::string Path(const char* file) const { return (folder.Path() / file).string(); }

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

void BM_ImportBesideAssimp(benchmark::State& state, const char* file, bool materials) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  static const bool registered = (RegisterThreadNumber(), true);
  (void)registered;
  const TDocuments& documents = Documents();
  TAssetManager manager;
  RegisterContainerAssetKinds();
  RegisterColladaContainers();
  const TString name = TString("bench/") + file;
  const std::string path = documents.Path(file);
  Assimp::Importer assimp;

  Clock::duration theirs{}, loading{}, reading{};
  int ourVertices = 0, assimpVertices = 0;
  for (auto _ : state) {
    if (!RunTimed(
            [&] {
              const aiScene* scene = assimp.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
              if (!scene || !scene->mNumMeshes) return false;
              assimpVertices = 0;
              for (unsigned m = 0; m < scene->mNumMeshes; ++m) assimpVertices += int(scene->mMeshes[m]->mNumVertices);
              return true;
            },
            theirs))
      state.SkipWithError(("assimp failed: " + std::string(assimp.GetErrorString())).c_str());

    auto start = Clock::now();
    {
      std::shared_ptr<TContainerFile> container = TContainerFile::Get(name, true);
      if (!container || container->GetLoadState() != kAssetLoaded) state.SkipWithError("the container did not load");
      loading += Clock::now() - start;
      ourVertices = 0;
      if (container)
        for (const std::shared_ptr<TMesh>& mesh : container->GetMeshes().Items()) ourVertices += mesh->GetVertexCount();
    }
    // The loader lets go of the finished container, so the next Get makes a
    // new one.
    manager.UpdateLoader();
    if (!materials) continue;

    TiXmlDocument document;
    document.LoadFile(path.c_str());
    auto importer = std::make_unique<TDaeImporter>(name);
    importer->Load("bench/materials", *document.RootElement());
    std::shared_ptr<T3dEffect> effect;
    if (!RunTimed([&] { return importer->ReadMaterialLibraries(effect, "Material0"); }, reading) || !effect ||
        !importer->Succeeded() || importer->GetEffects().size() != 2 * kMaterials)
      state.SkipWithError("the materials were not read");
    // Every image and surface found its picture.
    for (const auto& [id, texture] : importer->GetImages()) {
      if (!texture) state.SkipWithError("a picture was not found");
      if (texture) texture->WaitUntilLoaded();
    }
  }
  const int64_t turns = state.iterations();
  const double ours = Ms(loading + reading, turns), yardstick = Ms(theirs, turns);
  state.counters["ours_ms"] = ours;
  state.counters["assimp_ms"] = yardstick;
  state.counters["ratio"] = ours > 0 ? yardstick / ours : 0;
  state.counters["load_ms"] = Ms(loading, turns);
  state.counters["materials_ms"] = Ms(reading, turns);
  state.counters["ours_vertices"] = ourVertices;
  state.counters["assimp_vertices"] = assimpVertices;
}
// A turn of the tube takes about half a second: a few seconds give several.
BENCHMARK_CAPTURE(BM_ImportBesideAssimp, tube, "tube.dae", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_ImportBesideAssimp, materials, "materials.dae", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
