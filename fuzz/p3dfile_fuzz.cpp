// Model files through the engine's own road: the bytes written as a ".p3d"
// file, loaded through TContainerFile::Get on the loader thread, then every
// model drawn posed by all of the file's animations at odd times (skins
// deformed, meshes hung from bones) under a fixed camera on the null back
// end, and every drawn mesh's outline built. Under AddressSanitizer the load
// never holds more heap than the file's bytes and what the scan of its
// records told (nothing more for a file it refuses).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/base/threadnumber.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/p3dbytes.h"
#include "core/models/p3dfile.h"
#include "core/render/silhouette.h"
#include "support/fuzz3dfile.h"
#include "support/heappeak.h"

namespace {

const TString kName = "fuzz/model.p3d";
// The items' base name.
const TString kBaseName = "fuzz/model";
// What a load takes beside the file and its messages and items: the loader's
// job, the file's handle, log lines.
constexpr int64_t kSlack = 256 << 10;

// Every entry's outline at the pose just drawn.
void BuildOutlines(TModel& model) {
  for (const TModelMeshData& entry : model.GetMeshList()) {
    const TVertex* vertices = entry.mesh->GetVertices();
    if (!vertices) continue;
    const auto* plain = dynamic_cast<const TMeshImpl*>(entry.mesh.get());
    TSilhouette silhouette(2.0f, TColor(0, 0, 0, 1));
    int count = 0;
    silhouette.BuildLines(vertices, entry.mesh->GetVertexCount(), entry.mesh->GetIndices(), entry.mesh->GetIndexCount(),
                          count, plain ? plain->GetPrimitiveType() : kTriangleList);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  RegisterThreadNumber();
  HeapPeak::InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzz3dFile engine(kName, "model.p3d");
  const TP3dCost cost =
      MeasureP3dBytes(std::string_view(reinterpret_cast<const char*>(data), size), size_t(kBaseName.ByteLength()));
  std::shared_ptr<TContainerFile> container;
  {
    HeapPeak peak;
    container = engine.Get(data, size);
    // The lists wait for the load.
    (void)container->GetModels();
    const bool parsed = cost.wellFormed && cost.heapBytes <= TP3dFile::MaxHeapBytes(int64_t(size));
    const int64_t bound = int64_t(size) + kSlack + (parsed ? cost.heapBytes : 0);
    if (peak.Measuring() && peak.Bytes() > bound) {
      std::fprintf(stderr, "loaded in %lld bytes of heap, the file and its scan allow %lld\n", (long long)peak.Bytes(),
                   (long long)bound);
      __builtin_trap();
    }
  }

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
