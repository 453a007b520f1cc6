#pragma once
// Skinned meshes: a plain bind-pose mesh whose vertices follow the bones of a
// skeleton. Each vertex has up to four (bone, weight) influences; each bone
// of the skin has an inverse bind matrix, and the skin is bound to a
// skeleton's bones by name. Skin deforms the inner mesh's vertices on the CPU
// into arrays of the skin's own, which the skin then hands out as its
// vertices; until the first deformation they hold the bind pose.
//
// Deformation runs on one thread at a time (the model's draw); the output
// arrays and the bone tables are changed without a lock.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/models/mesh.h"

class TSkeleton;
namespace VxProtoBuf {
class Skin;
}

// A vertex's influences: (bones[k], weights[k]) for k up to the first weight
// 0. Bones count into the skin's bone list.
struct TVertexWeights {
  uint16_t bones[4] = {65535, 65535, 65535, 65535};
  float weights[4] = {1, 0, 0, 0};
};

// Per bone of the skin. The skin matrix is the bone's pose · the inverse
// bind; the normal matrix the transpose of its inverse.
struct TBoneMatrices {
  TMat4 inverseBind;
  TMat4 skin;
  TMat4 normal;
};

// Four floats side by side, as the vertex loop computes on them.
typedef float TFloat4 __attribute__((vector_size(16)));

// A bone's skin and normal matrices by columns, of their first three rows.
struct TBoneColumns {
  TFloat4 skin[4];
  TFloat4 normal[4];
};

class TSkinMesh : public TMesh {
 public:
  static TClassId ClassId();
  // At most this many influences a vertex.
  static constexpr int kMaxInfluences = 4;

  // Shares the inner mesh. The skin expects a weights record per inner
  // vertex and a bone name per inverse bind matrix (CheckSkin).
  TSkinMesh(const TString& name, std::shared_ptr<TMeshImpl> mesh, const std::vector<TVertexWeights>& weights,
            const std::vector<TMat4>& inverseBinds, const std::vector<TString>& boneNames);

  // The skin of a message, registered as baseName<name> (its inner mesh as
  // baseName<mesh name>). A vertex keeps its first four pairs, paired up to
  // the shorter of its two lists. Null, with a log line, when CheckSkin
  // turns the skin away.
  static std::shared_ptr<TSkinMesh> Create(const TString& baseName, const VxProtoBuf::Skin& message);
  // true when there is an inner mesh, a weights record for each of its
  // vertices and a bone name for each inverse bind matrix; else false with a
  // log line naming the skin.
  static bool CheckSkin(const TString& name, const TMeshImpl* mesh, size_t weightCount, size_t boneNameCount,
                        size_t inverseBindCount);

  TString GetClassName() const override { return "TSkinMesh"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TMesh::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }
  // The output with the inner mesh's indices and primitive type; the inner
  // mesh itself (the bind pose) before there is an output.
  void Draw() override;

  // Those of the inner mesh.
  const uint16_t* GetIndices() const override;
  int GetIndexCount() const override;
  int GetVertexCount() const override;
  // The skin's own output of the inner mesh's layout (the bind pose until
  // the first deformation); null for the other layout.
  const TVertex* GetVertices() const override;
  const TLitVertex* GetLitVertices() const override;
  using TMesh::Save;
  // Pairs up to each vertex's first weight 0, the inner mesh, the bone names
  // and the inverse bind matrices.
  virtual void Save(VxProtoBuf::Skin& message) const;

  // Deforms the output to the skeleton's current pose: each vertex is the
  // weighted sum of its influences' skin matrices applied to it (weights are
  // not renormalised), its normal the normalised sum of the normal
  // matrices' results. A bone index past the skin's bones is no influence;
  // a vertex left with none keeps its bind pose. A skin bone the skeleton
  // does not have binds the identity. An output already deformed to the
  // skeleton's pose serial is kept as it is, so a skin drawn through many
  // entries deforms once a pose.
  void Skin(const TSkeleton& skeleton);
  // How many times Skin has deformed the vertices.
  uint64_t GetDeformCount() const { return mDeformCount; }

  const std::shared_ptr<TMeshImpl>& GetMesh() const { return mMesh; }
  const std::vector<TVertexWeights>& GetVertexWeights() const { return mVertexWeights; }
  const std::vector<TBoneMatrices>& GetBoneMatrices() const { return mBoneMatrices; }
  const std::vector<TString>& GetBoneNames() const { return mBoneNames; }

 private:
  // Copies the inner vertices into an output array, once.
  void PrepareOutputVertices() const;
  // The skeleton's bone index for each skin bone (made once per skeleton
  // name), then every bone's skin and normal matrix.
  void BindSkeleton(const TSkeleton& skeleton);
  // The first count vertices of the output, from the bone columns.
  void SkinVertices(int count);
  void SkinLitVertices(int count);

  std::shared_ptr<TMeshImpl> mMesh;
  std::vector<TVertexWeights> mVertexWeights;
  mutable std::unique_ptr<TVertex[]> mSkinnedVertices;
  mutable std::unique_ptr<TLitVertex[]> mSkinnedLitVertices;
  std::vector<TBoneMatrices> mBoneMatrices;
  // The skin and normal matrices of BindSkeleton, a column at a time, as
  // the vertex loop reads them.
  std::vector<TBoneColumns> mBoneColumns;
  std::map<TString, std::vector<int>> mBoneTables;
  std::vector<TString> mBoneNames;
  // The pose serial the output holds; 0 for the bind pose.
  uint64_t mSkinnedPose = 0;
  uint64_t mDeformCount = 0;
};
