#pragma once
// Models: the drawable unit of a 3D file. A model lists mesh entries (a mesh,
// the effect it draws with, the bone node it may hang from) in drawing order
// and keeps a transform; a skinned model also owns a copy of its skeleton,
// which the model's playing skeletal animations pose at every draw. Every
// model built is a TSkinnedModel, with a skeleton or without one.
//
// Models are built from the model files' Model message by TModel::Create,
// which registers them under the file's item name and finds their meshes
// under theirs, and save themselves back into it (without the meshes).
#include <memory>

#include "core/assets/asset.h"
#include "core/base/mathtypes.h"
#include "core/base/qzlist.h"

class TAnimationInstance;
class TEffect;
class TMesh;
class TSkeleton;
namespace VxProtoBuf {
class Model;
}

class TModel : public TAsset {
 public:
  // One mesh entry; copies share the mesh and the effect.
  struct TModelMeshData {
    // No node, no effect, flag set.
    explicit TModelMeshData(std::shared_ptr<TMesh> mesh);

    std::shared_ptr<TMesh> mesh;
    // The bone node (TBone::GetNodeName) the mesh hangs from; empty for none.
    TString nodeName;
    // Made current before the mesh draws; may be empty.
    std::shared_ptr<TEffect> effect;
    // Kept and saved; nothing else reads it.
    bool flag;
  };
  using TMeshList = TQzLinkList<TModelMeshData>;
  using TAnimationList = TQzList<std::shared_ptr<TAnimationInstance>>;

  static TClassId ClassId();

  explicit TModel(const TString& name) : mName(name) {}

  // The model of a message, registered as baseName<name>: a TSkinnedModel,
  // with the message's skeleton when it has one. Its entries are those of
  // BuildMeshList; an absent transform reads all zeros.
  static std::shared_ptr<TModel> Create(const TString& baseName, const VxProtoBuf::Model& message);

  TString GetClassName() const override { return "TModel"; }
  // Its own kinds, else those of the asset it stands for.
  bool IsKindOf(TClassId id) const override;
  bool CheckKindOf(TClassId id) const override { return id == ClassId() || id == TAsset::ClassId(); }
  bool Load() override = 0;
  virtual std::shared_ptr<TAsset> GetWrappedAsset() const { return nullptr; }

  // Kept and saved; drawing does not apply it.
  virtual const TMat4& GetTransform() = 0;
  // Draws the entries given (not necessarily the model's own) in order, each
  // after making its effect current, with the world matrix (row vectors) set
  // for the draw and put back afterwards. A skinned model poses its skeleton
  // from the playing animations first.
  virtual void Draw(const TMeshList& entries, const TAnimationList& animations, const TMat4& world) = 0;
  // The identity; the arguments are not read.
  virtual TMat4 GetMatrix(const TString& nodeName, float time);
  virtual TMeshList& GetMeshList() = 0;
  // The first of the model's own entries whose mesh has this name (the mesh's
  // own name, not its item name); null when there is none.
  virtual TModelMeshData* FindMesh(const TString& name) = 0;
  virtual void Save(VxProtoBuf::Model& message) const = 0;

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

using TModelMeshData = TModel::TModelMeshData;

class TModelImpl : public TModel {
 public:
  static TClassId ClassId();

  // Copies the entries and the transform. Not loaded: only the skinned model
  // is ever built.
  TModelImpl(const TString& name, const TMeshList& meshes, const TMat4& transform);

  // An entry per mesh entry of the message whose mesh the file registered
  // before (as baseName<mesh name>), in order; an entry naming no mesh is
  // left out. The effect is built from the entry's Effect message when there
  // is one (textures are looked for beside the file).
  static TMeshList BuildMeshList(const TString& baseName, const VxProtoBuf::Model& message);

  TString GetClassName() const override { return "TModelImpl"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TModel::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }

  const TMat4& GetTransform() override;
  void Draw(const TMeshList& entries, const TAnimationList& animations, const TMat4& world) override;
  TMeshList& GetMeshList() override;
  TModelMeshData* FindMesh(const TString& name) override;
  // The name, the transform and every entry: its mesh's name, flag, node
  // name (also when empty) and effect.
  void Save(VxProtoBuf::Model& message) const override;

 protected:
  // Waits for the model when it is not loaded yet.
  void MakeLoaded();

 private:
  TMeshList mMeshes;
  TMat4 mTransform;
};

class TSkinnedModel : public TModelImpl {
 public:
  static TClassId ClassId();

  // The model keeps a copy of the skeleton, so that its poses are its own;
  // no skeleton makes a model that draws as a plain one. Loaded.
  TSkinnedModel(const TString& name, const std::shared_ptr<TSkeleton>& skeleton, const TMeshList& meshes,
                const TMat4& transform);

  TString GetClassName() const override { return "TSkinnedModel"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TModelImpl::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  TMat4 GetMatrix(const TString& nodeName, float time) override;
  // Poses the skeleton from the animations, then draws every entry through
  // it (skins deformed, meshes hung from bone nodes in their bones' space).
  void Draw(const TMeshList& entries, const TAnimationList& animations, const TMat4& world) override;
  // The skeleton when there is one, then as TModelImpl.
  void Save(VxProtoBuf::Model& message) const override;

  // Empty for a model without one.
  const std::shared_ptr<TSkeleton>& GetSkeleton() const { return mSkeleton; }

 private:
  std::shared_ptr<TSkeleton> mSkeleton;
};
