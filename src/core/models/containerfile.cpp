/*
 * Finds or makes the containers of 3D files and gives access to the items in them. Get looks for a
 * registered container first, then makes one from the name or lets the asset manager find the
 * file; the registered asset kinds lead back to the same Make. A container is registered before
 * its load is queued, and the item getters wait for a load that has not begun. Items are
 * registered as base name plus item name, which is how findItem looks them up later.
 */
#include "core/models/containerfile.h"

#include <atomic>
#include <string_view>

#include "core/anim/animation.h"
#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/p3dfile.h"

namespace {

std::shared_ptr<TContainerFile> AsContainer(const std::shared_ptr<TAsset>& asset) {
  if (!asset || !asset->IsKindOf(TContainerFile::ClassId())) return nullptr;
  return std::static_pointer_cast<TContainerFile>(asset);
}

// Case-blind, as the asset manager reads extensions: a name it hands over for
// its "p3d" or "dae" kind always holds one of them, so it never comes back.
bool Holds(const TString& name, const char* extension) { return name.Find(extension, kFindIgnoreCase) >= 0; }

// The extension may stand anywhere in the name, so text after it, as in "robot.p3d?x", does no
// harm.
bool IsContainerName(const TString& name) { return Holds(name, ".p3d") || Holds(name, ".dae"); }

// Null until SetDaeContainerMaker is called; until then Make logs an error for .dae names and
// answers null.
std::atomic<TContainerMaker> gDaeMaker{nullptr};

// The container a 3D name asks for, registered under it and queued; the one
// already registered there when there is one (null when that is no
// container). Never goes through the asset manager's LoadAsset.
std::shared_ptr<TContainerFile> Make(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  if (manager)
    if (std::shared_ptr<TAsset> found = manager->FindAsset(name)) return AsContainer(found);
  std::shared_ptr<TContainerFile> container;
  // Tested first, so a name holding both extensions becomes a TP3dFile.
  if (Holds(name, ".p3d")) {
    container = std::make_shared<TP3dFile>(name);
  } else if (const TContainerMaker maker = gDaeMaker.load()) {
    container = maker(name);
  }
  if (!container) {
    WriteLog("ERROR: TContainerFile : %s is a Collada document, and this program has no Collada importer", name);
    return nullptr;
  }
  // Registered before the load is queued, so that a request for the same name during the load
  // finds this container and does not make a second one.
  if (manager) manager->RegisterAsset(name, container, false);
  container->QueueLoad(false);
  return container;
}

void LoadNow(TContainerFile& container) {
  // In any other state this returns at once, so a caller can get a container that is not loaded.
  if (container.GetLoadState() == kAssetNotLoaded) container.WaitUntilLoaded();
}

// The first item whose name matches byte for byte, case included; null entries are skipped.
template <class Item>
std::shared_ptr<Item> FindNamed(const TContainerItems<Item>& items, const TString& name) {
  for (const std::shared_ptr<Item>& item : items)
    if (item && item->GetName().View() == name.View()) return item;
  return nullptr;
}

template <class Item>
void RegisterEach(const TString& baseName, const TContainerItems<Item>& items) {
  TAssetManager* manager = GetAssetManager();
  if (!manager) return;
  for (const std::shared_ptr<Item>& item : items)
    if (item) manager->RegisterAsset(ContainerItemName(baseName, item->GetName()), item, false);
}

// Only exactly this text (bytes, case counts) at the end.
void CutSuffix(std::string_view& text, std::string_view suffix) {
  if (text.ends_with(suffix)) text.remove_suffix(suffix.size());
}

}  // namespace

TClassId TContainerFile::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId TContainerFileImpl::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId TP3dFile::ClassId() {
  static const char id = 0;
  return &id;
}

// Base "robot" and item "arm" give "robot<arm>". Registration and lookup both build the name here
// and so agree.
TString ContainerItemName(const TString& baseName, const TString& item) { return baseName + "<" + item + ">"; }

// ---- making
// ------------------------------------------------------------------------

std::shared_ptr<TContainerFile> TContainerFile::Get(const TString& name, bool loadNow) {
  TAssetManager* manager = GetAssetManager();
  std::shared_ptr<TContainerFile> container;
  if (std::shared_ptr<TAsset> found = manager ? manager->FindAsset(name) : nullptr) {
    // An asset of another kind under this name gives null; nothing is made in its place.
    container = AsContainer(found);
  } else if (IsContainerName(name)) {
    container = Make(name);
  } else if (manager) {
    // A name without an extension: the manager finds the file and makes its
    // container through the kinds below.
    container = AsContainer(manager->LoadAsset(name, false, false));
    // Also registered under the short name, so the next Get finds it directly.
    if (container) manager->RegisterAsset(name, container, false);
  }
  if (container && loadNow) LoadNow(*container);
  return container;
}

void SetDaeContainerMaker(TContainerMaker maker) { gDaeMaker.store(maker); }

void RegisterContainerAssetKinds() {
  TAssetKind kind;
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> {
    return IsContainerName(name) ? Make(name) : nullptr;
  };
  // Items are registered under their item names while their file loads.
  kind.findItem = [](const std::shared_ptr<TAsset>& asset, const TString& item) -> std::shared_ptr<TAsset> {
    TAssetManager* manager = GetAssetManager();
    // The cast below needs the Impl class; being a TContainerFile is not enough.
    if (!asset || !asset->IsKindOf(TContainerFileImpl::ClassId()) || !manager) return nullptr;
    auto& container = static_cast<TContainerFileImpl&>(*asset);
    // The item names exist only once the file has registered its items, so the lookup has to come
    // after the wait.
    LoadNow(container);
    return manager->FindAsset(ContainerItemName(container.GetBaseName(), item));
  };
  RegisterAssetKind("p3d", kind);
  RegisterAssetKind("dae", kind);
}

// ---- items
// -------------------------------------------------------------------------

std::shared_ptr<TCamera> TContainerFile::FindCamera(const TString& name) { return FindNamed(GetCameras(), name); }

std::shared_ptr<TMesh> TContainerFile::FindMesh(const TString& name) { return FindNamed(GetMeshes(), name); }

std::shared_ptr<TModel> TContainerFile::FindModel(const TString& name) { return FindNamed(GetModels(), name); }

std::shared_ptr<TAnimation> TContainerFile::FindAnimation(const TString& name) {
  return FindNamed(GetAnimations(), name);
}

// When items share a name, cameras win over meshes, meshes over models, and models over
// animations.
std::shared_ptr<TAsset> TContainerFile::Find(const TString& name) {
  if (std::shared_ptr<TAsset> camera = FindCamera(name)) return camera;
  if (std::shared_ptr<TAsset> mesh = FindMesh(name)) return mesh;
  if (std::shared_ptr<TAsset> model = FindModel(name)) return model;
  return FindAnimation(name);
}

TContainerItems<TCamera>& TContainerFileImpl::GetCameras() {
  LoadNow(*this);
  return mCameras;
}

TContainerItems<TMesh>& TContainerFileImpl::GetMeshes() {
  LoadNow(*this);
  return mMeshes;
}

TContainerItems<TModel>& TContainerFileImpl::GetModels() {
  LoadNow(*this);
  return mModels;
}

TContainerItems<TAnimation>& TContainerFileImpl::GetAnimations() {
  LoadNow(*this);
  return mAnimations;
}

// "robot.p3d?x" is cut at the '?' and then loses its extension: "robot". The suffixes go in this
// order, so "robot.p3d.dae" becomes "robot" but "robot.dae.p3d" becomes "robot.dae". "Robot.P3D"
// keeps its extension, as the suffix test minds case.
TString TContainerFileImpl::GetBaseName() const {
  const TString& name = GetName();
  std::string_view text = name.View();
  text = text.substr(0, text.find('?'));
  text = text.substr(0, text.find('<'));
  CutSuffix(text, ".dae");
  CutSuffix(text, ".p3d");
  return TString(text);
}

// Uses the lists themselves, because the getters go through LoadNow and could wait for the very
// load that is registering the items.
void TContainerFileImpl::RegisterItems() {
  RegisterEach(GetBaseName(), mCameras);
  RegisterEach(GetBaseName(), mMeshes);
  RegisterEach(GetBaseName(), mModels);
  RegisterEach(GetBaseName(), mAnimations);
}
