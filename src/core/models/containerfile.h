#pragma once
// Container files: one asset per 3D file (a ".p3d" model file or a ".dae"
// Collada document) holding the cameras, meshes, models and skeletal
// animations built from it, in the order they were built. TContainerFile::Get
// turns a name into its container; the items are reached through the lists
// and finders, and once loaded through the asset manager under the item name
// "<base name><<item>>" ("models/hero<Cube>" for the mesh Cube of
// "models/hero.p3d").
#include <memory>

#include "core/assets/asset.h"
#include "core/base/qzlist.h"
#include "core/base/tstring.h"

class TAnimation;
class TCamera;
class TMesh;
class TModel;

template <class Item>
using TContainerItems = TQzLinkList<std::shared_ptr<Item>>;

// "<base>" "<" "<item>" ">".
TString ContainerItemName(const TString& baseName, const TString& item);

class TContainerFile : public TAsset {
 public:
  static TClassId ClassId();
  // The container registered under the name, else a new one: a TP3dFile when
  // the name holds ".p3d", else the Collada importer's TDaeFile when it holds
  // ".dae" (null with a log line in a program without the importer; in any case,
  // as the asset manager compares extensions), else whatever container the
  // asset manager resolves the name to. A new container is registered under
  // the name and queued, or loaded before this returns when loadNow is set.
  // Null when the name gives no container.
  static std::shared_ptr<TContainerFile> Get(const TString& name, bool loadNow);

  TString GetClassName() const override { return "TContainerFile"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  void ReleaseDeviceObjects() override {}
  void RestoreDeviceObjects() override {}

  // The asset name the container was made for.
  virtual const TString& GetName() const = 0;
  // The lists. A container not loaded yet is loaded first, whether or not
  // there is a graphics device: containers need none.
  virtual TContainerItems<TCamera>& GetCameras() = 0;
  virtual TContainerItems<TMesh>& GetMeshes() = 0;
  virtual TContainerItems<TModel>& GetModels() = 0;
  virtual TContainerItems<TAnimation>& GetAnimations() = 0;

  // The first item from the front whose name is exactly the name (the same
  // bytes, so case counts); null when there is none.
  std::shared_ptr<TCamera> FindCamera(const TString& name);
  std::shared_ptr<TMesh> FindMesh(const TString& name);
  std::shared_ptr<TModel> FindModel(const TString& name);
  std::shared_ptr<TAnimation> FindAnimation(const TString& name);
  // Cameras first, then meshes, models and animations.
  std::shared_ptr<TAsset> Find(const TString& name);
};

// The lists, filled by the kinds' Load, and the asset name the container was
// made for.
class TContainerFileImpl : public TContainerFile {
 public:
  static TClassId ClassId();

  explicit TContainerFileImpl(const TString& name) : mName(name) {}

  TString GetClassName() const override { return "TContainerFileImpl"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TContainerFile::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  const TString& GetName() const override { return mName; }
  TContainerItems<TCamera>& GetCameras() override;
  TContainerItems<TMesh>& GetMeshes() override;
  TContainerItems<TModel>& GetModels() override;
  TContainerItems<TAnimation>& GetAnimations() override;

  // The name without its options ("?..."), its item part ("<...") and a
  // final ".dae", then a final ".p3d" (both exact, in this order).
  TString GetBaseName() const;
  // Enters every item in the asset manager under its item name: cameras,
  // meshes, models, then animations.
  void RegisterItems();

 protected:
  // Filled by Load only, before the state turns loaded. Declared in this
  // order so that they go animations first, cameras last.
  TContainerItems<TCamera> mCameras;
  TContainerItems<TMesh> mMeshes;
  TContainerItems<TModel> mModels;
  TContainerItems<TAnimation> mAnimations;

 private:
  TString mName;
};

// Makes the container of a ".dae" name. The Collada importer, a library of
// its own above this one, installs it (RegisterColladaContainers).
using TContainerMaker = std::shared_ptr<TContainerFile> (*)(const TString& name);
void SetDaeContainerMaker(TContainerMaker maker);

// The asset manager's kinds "p3d" and "dae": names of those files become
// containers, and "<item>" parts name items of their containers.
void RegisterContainerAssetKinds();
