/*
 * Builds models from Model messages, draws mesh entries under a given world matrix and writes
 * models back. Create resolves the message's mesh names through the asset manager, so those meshes
 * must be registered first. Both Draw methods end in DrawEntries, which sets matrix and effect and
 * calls back for each mesh: the plain one lets the mesh draw itself, the skinned one passes it to
 * the posed skeleton. A skinned model without a skeleton falls back to the plain way.
 */
#include "core/models/model.h"

#include "core/assets/assetmanager.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/modelitem.h"
#include "core/models/skeleton.h"
#include "core/proto/model.pb.h"
#include "core/render/effect.h"
#include "core/render/protoconvert.h"
#include "core/render/renderer.h"

namespace {

// The entries with the world matrix set, each after its effect; the
// renderer's world matrix is put back afterwards.
template <class DrawMesh>
void DrawEntries(const TModel::TMeshList& entries, const TMat4& world, DrawMesh drawMesh) {
  TRenderer* renderer = GetRenderer();
  // Kept as a copy, since a reference could change with the SetWorldMatrix call below. Only the
  // matrix is put back; the last entry's effect stays set.
  const TMat4 saved = renderer->GetWorldMatrix();
  renderer->SetWorldMatrix(world);
  for (const TModelMeshData& entry : entries) {
    renderer->SetEffect(entry.effect);
    // An entry without a mesh still sets its effect but draws nothing, so the callbacks can use
    // entry.mesh without a check.
    if (entry.mesh) drawMesh(entry);
  }
  renderer->SetWorldMatrix(saved);
}

}  // namespace

TClassId TModel::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId TModelImpl::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId TSkinnedModel::ClassId() {
  static const char id = 0;
  return &id;
}

// Inside the initialiser the moved mesh is the parameter, which hides the member of the same name.
TModel::TModelMeshData::TModelMeshData(std::shared_ptr<TMesh> mesh) : mesh(std::move(mesh)), flag(true) {}

bool TModel::IsKindOf(TClassId id) const {
  if (id == ClassId() || TAsset::IsKindOf(id)) return true;
  std::shared_ptr<TAsset> wrapped = GetWrappedAsset();
  return wrapped && wrapped->IsKindOf(id);
}

TMat4 TModel::GetMatrix(const TString&, float) { return TMat4(); }

std::shared_ptr<TModel> TModel::Create(const TString& baseName, const VxProtoBuf::Model& message) {
  // A model without a skeleton is kept as one that draws unposed, as the
  // Collada importer builds such models.
  std::shared_ptr<TSkeleton> skeleton;
  if (message.has_skeleton()) skeleton = TSkeleton::Create(baseName, message.skeleton());
  TMat4 transform;
  FromProto(message.transform(), transform);
  const TString name(message.name());
  auto model = std::make_shared<TSkinnedModel>(name, skeleton, TModelImpl::BuildMeshList(baseName, message), transform);
  RegisterModelItem(baseName, name, model);
  return model;
}

// ---- TModelImpl
// ------------------------------------------------------------------------

TModelImpl::TModelImpl(const TString& name, const TMeshList& meshes, const TMat4& transform)
    : TModel(name), mMeshes(meshes), mTransform(transform) {}

TModel::TMeshList TModelImpl::BuildMeshList(const TString& baseName, const VxProtoBuf::Model& message) {
  TMeshList entries;
  TAssetManager* manager = GetAssetManager();
  if (!manager) return entries;
  for (const VxProtoBuf::Model_MeshData& data : message.meshes()) {
    std::shared_ptr<TAsset> found = manager->FindAsset(ContainerItemName(baseName, TString(data.mesh_name())));
    // Null both when nothing is registered under the name and when the asset found is not a TMesh.
    auto mesh = std::dynamic_pointer_cast<TMesh>(found);
    // Skipping shortens the list: of three message entries with the second unresolved, two remain,
    // so positions need not match the message's.
    if (!mesh) continue;
    TModelMeshData entry(mesh);
    // Read back, so that a mesh hung from a bone stays hung after a save.
    entry.nodeName = TString(data.node_name());
    if (data.has_effect()) entry.effect = TEffect::Create(baseName, data.effect());
    entry.flag = data.flag();
    entries.PushBack(entry);
  }
  return entries;
}

void TModelImpl::MakeLoaded() {
  if (GetLoadState() != kAssetLoaded) EnsureLoaded();
}

const TMat4& TModelImpl::GetTransform() {
  MakeLoaded();
  return mTransform;
}

// Hands out the model's own list, so a caller's changes to it also change what FindMesh finds and
// Save writes.
TModel::TMeshList& TModelImpl::GetMeshList() {
  MakeLoaded();
  return mMeshes;
}

// The pointer leads into the model's own list, so it is good only while that entry stays there.
TModelMeshData* TModelImpl::FindMesh(const TString& name) {
  for (TModelMeshData& entry : mMeshes)
    if (entry.mesh && entry.mesh->GetName().View() == name.View()) return &entry;
  return nullptr;
}

void TModelImpl::Draw(const TMeshList& entries, const TAnimationList&, const TMat4& world) {
  MakeLoaded();
  DrawEntries(entries, world, [](const TModelMeshData& entry) { entry.mesh->Draw(); });
}

void TModelImpl::Save(VxProtoBuf::Model& message) const {
  message.set_name(GetName().CStr(), GetName().ByteLength());
  ToProto(mTransform, *message.mutable_transform());
  for (const TModelMeshData& entry : mMeshes) {
    VxProtoBuf::Model_MeshData& data = *message.add_meshes();
    data.set_mesh_name(entry.mesh->GetName().CStr(), entry.mesh->GetName().ByteLength());
    data.set_flag(entry.flag);
    data.set_node_name(entry.nodeName.CStr(), entry.nodeName.ByteLength());
    // Left unset without an effect, so that BuildMeshList finds none on reading and leaves the
    // entry's effect empty.
    if (entry.effect) entry.effect->Save(*data.mutable_effect());
  }
}

// ---- TSkinnedModel
// ---------------------------------------------------------------------

TSkinnedModel::TSkinnedModel(const TString& name, const std::shared_ptr<TSkeleton>& skeleton, const TMeshList& meshes,
                             const TMat4& transform)
    : TModelImpl(name, meshes, transform), mSkeleton(skeleton ? std::make_shared<TSkeleton>(*skeleton) : nullptr) {
  // Load only reports the state, and all the model needs is in place here, so MakeLoaded has
  // nothing to wait for.
  SetLoadState(kAssetLoaded);
}

TMat4 TSkinnedModel::GetMatrix(const TString& nodeName, float time) {
  MakeLoaded();
  return TModelImpl::GetMatrix(nodeName, time);
}

void TSkinnedModel::Draw(const TMeshList& entries, const TAnimationList& animations, const TMat4& world) {
  MakeLoaded();
  if (!mSkeleton) {
    TModelImpl::Draw(entries, animations, world);
    return;
  }
  // The order matters: the animations go into the skeleton, UpdatePose brings the pose up to date,
  // and only then are the meshes skinned with it.
  mSkeleton->ApplyAnimations(animations);
  mSkeleton->UpdatePose();
  TSkeleton& skeleton = *mSkeleton;
  DrawEntries(entries, world,
              [&skeleton](const TModelMeshData& entry) { skeleton.SkinMesh(entry.mesh, entry.nodeName); });
}

void TSkinnedModel::Save(VxProtoBuf::Model& message) const {
  // Without a skeleton the field stays unset, and Create then builds a model without one again.
  if (mSkeleton) mSkeleton->Save(*message.mutable_skeleton());
  TModelImpl::Save(message);
}
