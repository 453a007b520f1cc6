#include "core/models/p3dfile.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/stubs/common.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "core/anim/animation.h"
#include "core/base/log.h"
#include "core/files/file.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/p3dbytes.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skinmesh.h"
#include "core/proto/p3dfile.pb.h"

namespace {

// The runtime's own version check, and its shutdown at process exit, once:
// the engine may start and stop more than once in a process, and the runtime
// cannot be used again once it has shut down.
void CheckProtobufRuntime() {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  static std::once_flag shutdownAtExit;
  std::call_once(shutdownAtExit, [] { std::atexit([] { google::protobuf::ShutdownProtobufLibrary(); }); });
}

// The whole file, or false with a log line naming it.
bool ReadModelFile(const TString& name, std::string& bytes) {
  switch (ReadWholeFile(name, TP3dFile::kMaxFileBytes, bytes)) {
    case TReadFileResult::kRead:
      return true;
    case TReadFileResult::kCannotOpen:
      WriteLog("ERROR: TP3dFile : Failed to open %s", name);
      return false;
    case TReadFileResult::kTooLarge:
      WriteLog("ERROR: TP3dFile : %s is larger than the 256 MiB a model file may hold", name);
      return false;
    case TReadFileResult::kShortRead:
      break;
  }
  WriteLog("ERROR: TP3dFile : Failed to read %s", name);
  return false;
}

// Every element the builder makes something of, in file order.
template <class Item, class Messages, class Build>
void BuildEach(const Messages& messages, TContainerItems<Item>& items, Build build) {
  for (const auto& message : messages)
    if (std::shared_ptr<Item> item = build(message)) items.PushBack(item);
}

}  // namespace

int64_t TP3dFile::MaxHeapBytes(int64_t fileBytes) { return kHeapBytesPerFileByte * fileBytes + kHeapAllowance; }

bool TP3dFile::Load() {
  const int32_t state = GetLoadState();
  if (state != kAssetNotLoaded) return state == kAssetLoaded;
  const TString& name = GetName();
  if (name.IsEmpty()) {
    WriteLog("ERROR: TP3dFile : A model file without a name cannot load");
    return false;
  }
  const TString baseName = GetBaseName();
  // The messages live on the arena, and go with it at once when the items
  // are built.
  std::optional<google::protobuf::Arena> arena;
  const VxProtoBuf::P3dFile* parsed = nullptr;
  {
    std::string bytes;
    if (!ReadModelFile(name, bytes)) return false;
    CheckProtobufRuntime();
    // Tiny records cost whole objects: what the file would take is told
    // from its records before any is parsed.
    const TP3dCost cost = MeasureP3dBytes(bytes, static_cast<size_t>(baseName.ByteLength()));
    if (cost.wellFormed && cost.heapBytes > MaxHeapBytes(static_cast<int64_t>(bytes.size()))) {
      WriteLog("ERROR: TP3dFile : %s would take %lld bytes of memory to load, more than %d times its %lld bytes allow",
               name, static_cast<long long>(cost.heapBytes), int(kHeapBytesPerFileByte),
               static_cast<long long>(bytes.size()));
      return false;
    }
    // Messages (an effect's next passes among them) nest at most
    // kP3dMaxNesting deep.
    if (cost.wellFormed) parsed = ParseP3dBytes(bytes, arena.emplace(P3dArenaOptions()));
    if (!parsed) {
      WriteLog("ERROR: TP3dFile : Failed to parse %s", name);
      return false;
    }
  }
  const VxProtoBuf::P3dFile& file = *parsed;

  // Built aside and moved in at the end: a load the loader puts back runs
  // again from the start.
  TContainerItems<TAnimation> animations;
  TContainerItems<TCamera> cameras;
  TContainerItems<TMesh> meshes;
  TContainerItems<TModel> models;
  BuildEach(file.skeletal_animations(), animations, [&](const VxProtoBuf::SkeletalAnimation& message) {
    return TSkeletalAnimation::Create(baseName, message);
  });
  BuildEach(file.cameras(), cameras,
            [&](const VxProtoBuf::Camera& message) { return TCameraImpl::Create(baseName, message); });
  BuildEach(file.meshes(), meshes,
            [&](const VxProtoBuf::Mesh& message) { return TMeshImpl::Create(baseName, message); });
  BuildEach(file.skins(), meshes,
            [&](const VxProtoBuf::Skin& message) { return TSkinMesh::Create(baseName, message); });
  BuildEach(file.models(), models, [&](const VxProtoBuf::Model& message) { return TModel::Create(baseName, message); });
  mAnimations.Items().swap(animations.Items());
  mCameras.Items().swap(cameras.Items());
  mMeshes.Items().swap(meshes.Items());
  mModels.Items().swap(models.Items());
  return true;
}
