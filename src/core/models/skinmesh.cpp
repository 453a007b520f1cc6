/*
 * Deforms a mesh to follow the bones of a skeleton and draws the result. Create reads the weights,
 * bone names and inverse bind matrices from a message and refuses sets that do not fit together.
 * For each new pose, Skin makes sure the output copy exists, has BindSkeleton work out the bone
 * matrices, then blends every weighted vertex from the source mesh into the copy. The source mesh
 * is only read, so each pose starts from the undeformed vertices and errors do not add up. Draw
 * uses the copy once there is one.
 */
#include "core/models/skinmesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/log.h"
#include "core/models/modelitem.h"
#include "core/models/skeleton.h"
#include "core/proto/skin.pb.h"
#include "core/render/protoconvert.h"

namespace {

// Unit length; a zero vector stays zero. Three lanes are used, the fourth
// is 0.
inline TFloat4 Normalized(TFloat4 v) {
  const TFloat4 squares = v * v;
  const float length = std::sqrt(squares[0] + squares[1] + squares[2]);
  // Dividing by a length of 0 would fill the vector with NaN.
  return length != 0 ? v / length : v;
}

// M · (x, y, z, 1) from M's columns: each row's sum in the order
// m0 x + m1 y + m2 z + m3, as the scalar form adds it.
inline TFloat4 Transform(const TFloat4 (&columns)[4], TFloat4 p) {
  // The fourth lane of p is not read: the last column is added in full, for normals as well as
  // positions.
  return columns[0] * p[0] + columns[1] * p[1] + columns[2] * p[2] + columns[3];
}

inline TFloat4 Widen(const TVec3& v) { return TFloat4{v.x, v.y, v.z, 0}; }

inline TVec3 Narrow(TFloat4 v) { return TVec3(v[0], v[1], v[2]); }

// The first three rows of m, a column at a time.
void Columns(const TMat4& m, TFloat4 (&columns)[4]) {
  // Column 3 carries the translation. The 0 in the fourth lane stands in place of the bottom row
  // and keeps that lane 0 through the sums.
  for (int c = 0; c < 4; ++c) columns[c] = TFloat4{m.r[0][c], m.r[1][c], m.r[2][c], 0};
}

}  // namespace

TClassId TSkinMesh::ClassId() {
  static const char id = 0;
  return &id;
}

TSkinMesh::TSkinMesh(const TString& name, std::shared_ptr<TMeshImpl> mesh, const std::vector<TVertexWeights>& weights,
                     const std::vector<TMat4>& inverseBinds, const std::vector<TString>& boneNames)
    : TMesh(name), mMesh(std::move(mesh)), mVertexWeights(weights), mBoneNames(boneNames) {
  // Only the inverse binds are known here; BindSkeleton fills in the skin and normal matrices for
  // each pose.
  mBoneMatrices.resize(inverseBinds.size());
  for (size_t i = 0; i < inverseBinds.size(); ++i) mBoneMatrices[i].inverseBind = inverseBinds[i];
  SetLoadState(kAssetLoaded);
}

bool TSkinMesh::CheckSkin(const TString& name, const TMeshImpl* mesh, size_t weightCount, size_t boneNameCount,
                          size_t inverseBindCount) {
  if (!mesh) {
    WriteLog("TSkinMesh : Skin %s has no mesh", name);
    return false;
  }
  // More weights than vertices pass: 120 for 100 vertices are accepted, 80 are not.
  if (weightCount < size_t(mesh->GetVertexCount())) {
    WriteLog("TSkinMesh : Skin %s has %d vertex weights for %d vertices", name, int(weightCount),
             mesh->GetVertexCount());
    return false;
  }
  // Name i and matrix i describe the same bone, paired by position alone, so the counts must
  // match.
  if (boneNameCount != inverseBindCount) {
    WriteLog("TSkinMesh : Skin %s has %d bone names for %d inverse bind matrices", name, int(boneNameCount),
             int(inverseBindCount));
    return false;
  }
  return true;
}

std::shared_ptr<TSkinMesh> TSkinMesh::Create(const TString& baseName, const VxProtoBuf::Skin& message) {
  const TString name(message.name());
  std::vector<TVertexWeights> weights(message.vertex_weights_size());
  for (int v = 0; v < message.vertex_weights_size(); ++v) {
    const VxProtoBuf::Skin_VertexSkinData& data = message.vertex_weights(v);
    // Only complete pairs within the limit are taken: 3 indices with 2 weights give at most 2
    // influences.
    const int pairs = std::min({data.bone_indices_size(), data.weights_size(), kMaxInfluences});
    for (int k = 0; k < pairs; ++k) {
      weights[v].bones[k] = static_cast<uint16_t>(data.bone_indices(k));
      weights[v].weights[k] = data.weights(k);
    }
  }
  std::shared_ptr<TMeshImpl> mesh = TMeshImpl::Create(baseName, message.mesh());
  std::vector<TString> boneNames(message.bone_names().begin(), message.bone_names().end());
  std::vector<TMat4> inverseBinds(message.inverse_bind_matrices_size());
  for (int i = 0; i < message.inverse_bind_matrices_size(); ++i)
    FromProto(message.inverse_bind_matrices(i), inverseBinds[i]);
  // A refused skin is never registered, and the null makes the file loader leave it out. The check
  // must come before the mesh pointer is moved away below.
  if (!CheckSkin(name, mesh.get(), weights.size(), boneNames.size(), inverseBinds.size())) return nullptr;

  auto skin = std::make_shared<TSkinMesh>(name, std::move(mesh), weights, inverseBinds, boneNames);
  RegisterModelItem(baseName, name, skin);
  return skin;
}

void TSkinMesh::Save(VxProtoBuf::Skin& message) const {
  message.set_name(GetName().CStr(), GetName().ByteLength());
  for (const TVertexWeights& weights : mVertexWeights) {
    VxProtoBuf::Skin_VertexSkinData& data = *message.add_vertex_weights();
    // Stops at the first zero weight, as the skinning loops do, so what is written is just what
    // deforms the vertex.
    for (int k = 0; k < kMaxInfluences && weights.weights[k] != 0; ++k) {
      data.add_bone_indices(weights.bones[k]);
      data.add_weights(weights.weights[k]);
    }
  }
  if (mMesh) mMesh->Save(*message.mutable_mesh());
  for (const TString& boneName : mBoneNames) message.add_bone_names(boneName.CStr(), boneName.ByteLength());
  // The skin and normal matrices depend on the pose and are not saved.
  for (const TBoneMatrices& matrices : mBoneMatrices)
    ToProto(matrices.inverseBind, *message.add_inverse_bind_matrices());
}

void TSkinMesh::Draw() {
  if (!mMesh) return;
  // Until Skin or a vertex getter has made a copy, the mesh draws itself undeformed.
  if (!mSkinnedVertices && !mSkinnedLitVertices) {
    mMesh->Draw();
    return;
  }
  // At most one of the two vertex arrays exists; the other is passed as null.
  DrawIndexed(mMesh->GetPrimitiveType(), mSkinnedVertices.get(), mSkinnedLitVertices.get(), GetVertexCount(),
              GetIndices(), GetIndexCount());
}

// Skinning moves vertices but leaves the primitives as they are, so the source mesh's indices
// serve the deformed copy too.
const uint16_t* TSkinMesh::GetIndices() const { return mMesh ? mMesh->GetIndices() : nullptr; }

int TSkinMesh::GetIndexCount() const { return mMesh ? mMesh->GetIndexCount() : 0; }

int TSkinMesh::GetVertexCount() const { return mMesh ? mMesh->GetVertexCount() : 0; }

// Makes the copy on first use, even from a const object. Before any Skin call it holds the
// undeformed vertices; it is null when the mesh has lit vertices instead.
const TVertex* TSkinMesh::GetVertices() const {
  PrepareOutputVertices();
  return mSkinnedVertices.get();
}

const TLitVertex* TSkinMesh::GetLitVertices() const {
  PrepareOutputVertices();
  return mSkinnedLitVertices.get();
}

void TSkinMesh::PrepareOutputVertices() const {
  // An existing copy may hold a deformed pose and must not be overwritten with the source.
  if (mSkinnedVertices || mSkinnedLitVertices || !mMesh) return;
  const int count = mMesh->GetVertexCount();
  if (const TVertex* vertices = mMesh->GetVertices()) {
    mSkinnedVertices = std::make_unique<TVertex[]>(count);
    // The whole vertex is copied because skinning later writes only position and normal; the other
    // fields, and vertices without weights, keep what is copied here.
    std::memcpy(mSkinnedVertices.get(), vertices, sizeof(TVertex) * count);
  } else if (const TLitVertex* litVertices = mMesh->GetLitVertices()) {
    mSkinnedLitVertices = std::make_unique<TLitVertex[]>(count);
    std::memcpy(mSkinnedLitVertices.get(), litVertices, sizeof(TLitVertex) * count);
  }
}

void TSkinMesh::BindSkeleton(const TSkeleton& skeleton) {
  auto table = mBoneTables.find(skeleton.GetName());
  if (table == mBoneTables.end()) {
    std::vector<int> bones(mBoneNames.size());
    // Bones are looked up by name once per skeleton name, not for every pose. A bone the skeleton
    // lacks is stored as -1.
    for (size_t i = 0; i < mBoneNames.size(); ++i) bones[i] = skeleton.FindBone(mBoneNames[i]);
    table = mBoneTables.emplace(skeleton.GetName(), std::move(bones)).first;
  }
  // Skeletons of one name share the table, so its indices are checked
  // against this one.
  const std::vector<int>& bones = table->second;
  for (size_t i = 0; i < mBoneMatrices.size(); ++i) {
    TBoneMatrices& matrices = mBoneMatrices[i];
    const int bone = i < bones.size() ? bones[i] : -1;
    if (bone < 0 || bone >= skeleton.GetBoneCount()) {
      // Without this the entry would keep the matrices of the pose before.
      matrices.skin = TMat4();
      matrices.normal = TMat4();
      continue;
    }
    // Read from right to left: the inverse bind takes a vertex into the bone's space, and the pose
    // puts it where the bone is now. For a bone bound at x = 2 and posed at x = 5, a vertex at 3
    // becomes 1, then 6.
    matrices.skin = skeleton.GetBone(bone).GetPoseMatrix() * matrices.inverseBind;
    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2,
    // the normal (1, 1, 0) turns to (0.5, 1, 0) before it is normalized. For an affine skin matrix
    // the upper three entries of its last column are 0, so Transform adds no translation to
    // normals.
    matrices.normal = matrices.skin.Inverse().Transpose();
  }
  // The same matrices laid out by column, the form Transform takes in the vertex loops.
  mBoneColumns.resize(mBoneMatrices.size());
  for (size_t i = 0; i < mBoneMatrices.size(); ++i) {
    Columns(mBoneMatrices[i].skin, mBoneColumns[i].skin);
    Columns(mBoneMatrices[i].normal, mBoneColumns[i].normal);
  }
}

void TSkinMesh::Skin(const TSkeleton& skeleton) {
  // A pose already held costs nothing. A skin shared by two skeletons is deformed again whenever
  // the serial differs from the last one used.
  if (!mMesh || skeleton.GetPoseSerial() == mSkinnedPose) return;
  // The copy and the bone matrices must both be ready before the loops below read them.
  PrepareOutputVertices();
  BindSkeleton(skeleton);
  mSkinnedPose = skeleton.GetPoseSerial();
  ++mDeformCount;
  // The constructor does not compare the counts, so the smaller one bounds the loop.
  const int count = std::min(GetVertexCount(), static_cast<int>(mVertexWeights.size()));
  if (mSkinnedVertices) {
    SkinVertices(count);
  } else if (mSkinnedLitVertices) {
    SkinLitVertices(count);
  }
}

void TSkinMesh::SkinVertices(int count) {
  const TVertex* in = mMesh->GetVertices();
  TVertex* out = mSkinnedVertices.get();
  const TVertexWeights* weights = mVertexWeights.data();
  const TBoneColumns* bones = mBoneColumns.data();
  const size_t boneCount = mBoneColumns.size();
  for (int v = 0; v < count; ++v) {
    const TVertexWeights& influences = weights[v];
    const TFloat4 inPosition = Widen(in[v].position), inNormal = Widen(in[v].normal);
    TFloat4 position = {0, 0, 0, 0}, normal = {0, 0, 0, 0};
    bool influenced = false;
    // Influences are packed from the front: the first zero weight ends the list.
    for (int k = 0; k < kMaxInfluences && influences.weights[k] != 0; ++k) {
      if (influences.bones[k] >= boneCount) continue;
      const TBoneColumns& bone = bones[influences.bones[k]];
      const float weight = influences.weights[k];
      // The sum is not divided by the total weight, so the weights should add up to 1: weights
      // 0.75 and 0.25 on x = 4 and x = 8 give 5.
      position += weight * Transform(bone.skin, inPosition);
      // Normalized before weighting, so that a bone's scale does not give its normal a larger say.
      normal += weight * Normalized(Transform(bone.normal, inNormal));
      influenced = true;
    }
    // The sums are still zero here and would put the vertex at the origin, so it takes its
    // undeformed place.
    if (!influenced) {
      out[v].position = in[v].position;
      out[v].normal = in[v].normal;
      continue;
    }
    out[v].position = Narrow(position);
    // A blend of unit normals comes out shorter: halves of (1, 0, 0) and (0, 1, 0) have length
    // 0.71.
    out[v].normal = Narrow(Normalized(normal));
  }
}

// The same blend as SkinVertices for positions alone; every other field keeps the value
// PrepareOutputVertices copied.
void TSkinMesh::SkinLitVertices(int count) {
  const TLitVertex* in = mMesh->GetLitVertices();
  TLitVertex* out = mSkinnedLitVertices.get();
  const TVertexWeights* weights = mVertexWeights.data();
  const TBoneColumns* bones = mBoneColumns.data();
  const size_t boneCount = mBoneColumns.size();
  for (int v = 0; v < count; ++v) {
    const TVertexWeights& influences = weights[v];
    const TFloat4 inPosition = Widen(in[v].position);
    TFloat4 position = {0, 0, 0, 0};
    bool influenced = false;
    for (int k = 0; k < kMaxInfluences && influences.weights[k] != 0; ++k) {
      if (influences.bones[k] >= boneCount) continue;
      position += influences.weights[k] * Transform(bones[influences.bones[k]].skin, inPosition);
      influenced = true;
    }
    // As in SkinVertices, a vertex that no bone reaches keeps its source position.
    out[v].position = influenced ? Narrow(position) : in[v].position;
  }
}
