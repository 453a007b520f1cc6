// Model files through the engine's own road: the bytes written as a ".p3d"
// file, loaded through TContainerFile::Get on the loader thread, then every
// model drawn posed by all of the file's animations at odd times (skins
// deformed, meshes hung from bones) under a fixed camera on the null back
// end, and every drawn mesh's outline built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/base/threadnumber.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/render/silhouette.h"
#include "support/fuzz3dfile.h"

namespace {

const TString kName = "fuzz/model.p3d";

// Every entry's outline at the pose just drawn.
void BuildOutlines(TModel& model) {
  for (const TModelMeshData& entry : model.GetMeshList()) {
    const TVertex* vertices = entry.mesh->GetVertices();
    if (!vertices) continue;
    const auto* plain = dynamic_cast<const TMeshImpl*>(entry.mesh.get());
    TSilhouette silhouette(2.0f, TColor(0, 0, 0, 1));
    int count = 0;
    silhouette.BuildLines(vertices, entry.mesh->GetVertexCount(), entry.mesh->GetIndices(),
                          entry.mesh->GetIndexCount(), count, plain ? plain->GetPrimitiveType() : kTriangleList);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  RegisterThreadNumber();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzz3dFile engine(kName, "model.p3d");
  std::shared_ptr<TContainerFile> container = engine.Get(data, size);

  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  const float weights[] = {1, 0, 3, -1};
  int n = 0;
  for (const std::shared_ptr<TAnimation>& animation : container->GetAnimations()) {
    auto instance = std::make_shared<TAnimationInstance>(animation, clock);
    instance->SetWeight(weights[n++ % 4]);
    playing.PushBack(instance);
  }

  engine.Draw3d([&] {
    for (const std::shared_ptr<TModel>& model : container->GetModels()) {
      for (uint32_t ms : {0u, 250u, 1950u, 5000u, 4000000000u}) {
        clock->SetTime(ms);
        model->Draw(model->GetMeshList(), playing, TMat4());
        BuildOutlines(*model);
      }
    }
  });
  container.reset();
  playing.Clear();
  engine.EndInput();
  return 0;
}
