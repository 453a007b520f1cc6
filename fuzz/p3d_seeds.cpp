// Writes the seeds of the model file fuzz targets into the folder given: the
// figure, a file of each element alone, the scene (models drawn with lit,
// toon-shaded and inked entries, a mesh hung from a bone, a camera), a model
// without its skeleton, deep next passes, the hostile files the builders
// must get round and the files of tiny records the loader refuses (kept as
// regression inputs), and a model of many bones.
#include <fstream>
#include <string>

#include "support/p3dfixtures.h"

namespace {

void Save(const std::string& folder, const std::string& name, const VxProtoBuf::P3dFile& file) {
  std::ofstream(folder + "/" + name, std::ios::binary) << P3dBytes(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const VxProtoBuf::P3dFile figure = FigureFile();
  Save(folder, "figure", figure);
  VxProtoBuf::P3dFile part;
  *part.add_meshes() = figure.meshes(0);
  Save(folder, "cube", part);
  part.Clear();
  *part.add_meshes() = figure.meshes(1);
  Save(folder, "lit_panel", part);
  part.Clear();
  *part.add_skins() = figure.skins(0);
  *part.add_models() = figure.models(0);
  Save(folder, "skin_and_rig", part);
  part.Clear();
  *part.add_skeletal_animations() = figure.skeletal_animations(0);
  Save(folder, "animation", part);

  Save(folder, "scene", SceneFile());
  VxProtoBuf::P3dFile unskinned = SceneFile();
  unskinned.mutable_models(0)->clear_skeleton();
  Save(folder, "unskinned", unskinned);
  VxProtoBuf::P3dFile deep = SceneFile();
  VxProtoBuf::Effect* pass = deep.mutable_models(0)->mutable_meshes(0)->mutable_effect();
  for (int i = 0; i < 90; ++i) pass = &SetLitPass(*pass->mutable_next_pass());
  Save(folder, "deep_passes", deep);

  for (const HostileP3d& hostile : HostileP3dFiles()) Save(folder, "hostile_" + hostile.name, hostile.file);

  // Each kind of tiny record, in files of 64 KiB: the loader refuses all but
  // the unpacked indices and the unknown fields unparsed.
  for (const TinyRecordP3d& tiny : TinyRecordP3dFiles(64 << 10))
    std::ofstream(folder + "/tiny_" + tiny.name, std::ios::binary) << tiny.bytes;
  // Next passes to 64 levels below the root, and to 65, which do not parse.
  for (int levels : {64, 65}) {
    VxProtoBuf::P3dFile nested = SceneFile();
    VxProtoBuf::Effect* effect = nested.mutable_models(0)->mutable_meshes(0)->mutable_effect();
    for (int i = 0; i < levels - 4; ++i) effect = effect->mutable_next_pass();
    effect->mutable_abstract_effect();
    Save(folder, "nested_" + std::to_string(levels), nested);
  }
  // A model of 500 bones driven by a swing of 500 channels.
  VxProtoBuf::P3dFile many = SceneFile();
  AddChainModel(many, "Long", "Arm", 500);
  AddSwing(many, "LongSwing", 500, 2.0f, 2, 0.1f);
  Save(folder, "many_bones", many);
  return 0;
}
