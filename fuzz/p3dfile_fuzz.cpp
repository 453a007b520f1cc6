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
#include "core/assets/assetmanager.h"
#include "core/base/clock.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/render/nullbackend.h"
#include "core/render/renderer.h"
#include "core/render/silhouette.h"
#include "support/fuzzfolder.h"

namespace {

const TString kName = "fuzz/model.p3d";

TRenderer* NullRenderer() {
  SetRendererBackendFactory([] { return std::make_unique<TNullBackend>(); });
  return GetRenderer();
}

// The asset manager with its loader thread and the renderer on the null
// back end, made once.
struct Engine {
  Engine() {
    RegisterContainerAssetKinds();
    const std::filesystem::path file = FuzzFolder::Path() / "model.p3d";
    SetAlias(kName, TString(file.string()));
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(TRect(0, 0, 800, 600));
  }
  TAssetManager manager;
  TRenderer* renderer = NullRenderer();
};

// Looking down z from 6 before the origin, a quarter turn wide, depth 0.1
// to 100 (row vectors).
const TMat4 kView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 6, 1);
const TMat4 kProjection(1.81f, 0, 0, 0, 0, 2.41f, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.1001f, 0);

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
  static Engine engine;
  FuzzFolder::Write(FuzzFolder::Path() / "model.p3d", std::string_view(reinterpret_cast<const char*>(data), size));
  // The last input's container is gone (UpdateLoader below), so the name
  // makes a new one.
  std::shared_ptr<TContainerFile> container = TContainerFile::Get(kName, false);
  if (!container) __builtin_trap();

  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  const float weights[] = {1, 0, 3, -1};
  int n = 0;
  for (const std::shared_ptr<TAnimation>& animation : container->GetAnimations()) {
    auto instance = std::make_shared<TAnimationInstance>(animation, clock);
    instance->SetWeight(weights[n++ % 4]);
    playing.PushBack(instance);
  }

  TRenderer* renderer = engine.renderer;
  if (renderer->BeginDraw()) {
    if (renderer->Begin3d()) {
      renderer->SetViewMatrix(kView);
      renderer->SetProjectionMatrix(kProjection);
      for (const std::shared_ptr<TModel>& model : container->GetModels()) {
        for (uint32_t ms : {0u, 250u, 1950u, 5000u, 4000000000u}) {
          clock->SetTime(ms);
          model->Draw(model->GetMeshList(), playing, TMat4());
          BuildOutlines(*model);
        }
      }
      renderer->End3d();
    }
    renderer->EndDraw();
  }
  container.reset();
  playing.Clear();
  // Drops the loader's hold on finished jobs.
  engine.manager.UpdateLoader();
  return 0;
}
