// Writes the seeds of the model file fuzz targets into the folder given: the
// figure, a file of each element alone, the scene (models drawn with lit,
// toon-shaded and inked entries, a mesh hung from a bone, a camera), a model
// without its skeleton, deep next passes, and the hostile files the builders
// must get round (kept as regression inputs).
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
  return 0;
}
