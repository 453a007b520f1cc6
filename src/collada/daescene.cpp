// Visual scenes: the meshes a scene's nodes instance, with their bound
// materials, become one TSkinnedModel per <scene> that instances it, with
// the skeleton of the scene's skeleton root when its meshes are skinned.
#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"
#include "core/models/bone.h"
#include "core/models/model.h"
#include "core/models/skeleton.h"
#include "core/render/effect3d.h"

namespace {

// A model's mesh data: in the list the importer builds and in the model's
// copy, each an allocated item of a linked list (two links and the
// allocator's header).
constexpr int64_t kModelMeshBytes = 2 * (int64_t(sizeof(TModel::TModelMeshData)) + 4 * int64_t(sizeof(void*)));

}  // namespace

bool TDaeImporter::ReadVisualScenes() {
  if (!mRoot) return true;
  bool ok = true;
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library;
       library = library->NextSiblingElement("library_visual_scenes"))
    ok = ReadVisualScene(*library) && ok;

  for (const TiXmlElement* scene = mRoot->FirstChildElement("scene"); scene && !mRefused;
       scene = scene->NextSiblingElement("scene")) {
    const TiXmlElement* instance = scene->FirstChildElement("instance_visual_scene");
    if (!instance) continue;
    const TString sceneId = DaeReference(DaeAttribute(*instance, "url"));
    const auto found = mSceneMeshes.find(sceneId);
    if (found == mSceneMeshes.end() || found->second.empty()) continue;
    ok = BuildModel(sceneId, found->second) && ok;
  }
  return ok;
}

bool TDaeImporter::BuildModel(const TString& sceneId, const TDaeMeshEntries& entries) {
  // Every <scene> of the visual scene makes a model of all its entries.
  if (!Spend(int64_t(entries.size()) * kModelMeshBytes)) return false;
  bool ok = true;
  TString skeletonRoot;
  TModel::TMeshList meshes;
  // Reading the materials and the skeleton leaves the scene's entries as
  // they are.
  for (const TDaeMeshEntry& entry : entries) {
    if (skeletonRoot.IsNotEmpty() && entry.skeleton.IsNotEmpty() && entry.skeleton != skeletonRoot) {
      Warn(TString::Format("a mesh of \"%s\" is bound to the skeleton \"%s\", not to the model's \"%s\"; it is "
                           "left out of the model",
                           sceneId.CStr(), entry.skeleton.CStr(), skeletonRoot.CStr()));
      continue;
    }
    if (entry.skeleton.IsNotEmpty()) skeletonRoot = entry.skeleton;
    TModel::TModelMeshData data(entry.mesh);
    std::shared_ptr<T3dEffect> effect;
    ok = ReadMaterialLibraries(effect, entry.material) && ok;
    data.effect = effect;
    data.nodeName = entry.node;
    meshes.PushBack(data);
  }
  std::shared_ptr<TSkeleton> skeleton;
  if (skeletonRoot.IsNotEmpty()) ok = ReadJointNodes(skeleton, skeletonRoot) && ok;
  // The model keeps a copy of the skeleton of its own.
  if (skeleton && !Spend(int64_t(skeleton->GetBoneCount()) * int64_t(sizeof(TBone)))) return false;
  if (mRefused) return false;
  mModels.PushBack(std::make_shared<TSkinnedModel>(sceneId, skeleton, meshes, TMat4()));
  return ok;
}

bool TDaeImporter::ReadVisualScene(const TiXmlElement& library) {
  bool ok = true;
  for (const TiXmlElement* scene = library.FirstChildElement("visual_scene"); scene && !mRefused;
       scene = scene->NextSiblingElement("visual_scene"))
    ok = ReadNode(*scene) && ok;
  return ok;
}

bool TDaeImporter::ReadNode(const TiXmlElement& scene) {
  // One walk indexes the scene; every <skeleton> is then looked up in it.
  const TDaeNodeIndex index = IndexScene(scene);
  TString skeletonRoot;
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node; node = node->NextSiblingElement("node"))
    FindSkeletonRoot(*node, skeletonRoot, index, 0);
  // Found once: every node of the scene appends to it.
  TDaeMeshEntries& entries = mSceneMeshes[TString(DaeAttribute(scene, "id"))];
  bool ok = true;
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node && !mRefused;
       node = node->NextSiblingElement("node"))
    ok = ReadNodeInstances(*node, entries, skeletonRoot, 0) && ok;
  return ok;
}

bool TDaeImporter::ReadNodeInstances(const TiXmlElement& node, TDaeMeshEntries& entries, const TString& skeletonRoot,
                                     int depth) {
  if (depth >= kMaxDepth || mRefused) return true;
  const TString nodeId(DaeAttribute(node, "id"));
  bool ok = true;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
       instance = instance->NextSiblingElement("instance_controller"))
    ok = ReadBindMaterial(nodeId, *instance, skeletonRoot, entries) && ok;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_geometry"); instance;
       instance = instance->NextSiblingElement("instance_geometry"))
    ok = ReadBindMaterial(nodeId, *instance, TString(), entries) && ok;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    ok = ReadNodeInstances(*child, entries, skeletonRoot, depth + 1) && ok;
  return ok;
}

bool TDaeImporter::ReadBindMaterial(const TString& nodeId, const TiXmlElement& instance, const TString& skeletonRoot,
                                    TDaeMeshEntries& entries) {
  if (mRefused) return true;
  const TString url = DaeReference(DaeAttribute(instance, "url"));
  // The copies are counted against the allowance as they are made.
  const size_t first = entries.size();
  // A controller instance in a scene without any <skeleton> finds nothing:
  // a controller id is no geometry id.
  if (skeletonRoot.IsNotEmpty())
    ReadControllers(entries, url, skeletonRoot);
  else
    CopyGeometryMeshes(entries, url.View());
  const TiXmlElement* bind = instance.FirstChildElement("bind_material");
  const TiXmlElement* common = bind ? bind->FirstChildElement("technique_common") : nullptr;
  // The first <instance_material> of each symbol, looked up by symbol; the
  // entries bound to one share its target.
  std::vector<std::pair<std::string_view, TString>> targets;
  if (common) {
    for (const TiXmlElement* material = common->FirstChildElement("instance_material"); material;
         material = material->NextSiblingElement("instance_material"))
      targets.emplace_back(DaeAttribute(*material, "symbol"), DaeReference(DaeAttribute(*material, "target")));
    std::stable_sort(targets.begin(), targets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    mSearchSteps += int64_t(targets.size());
  }
  for (size_t i = first; i < entries.size(); ++i) {
    TDaeMeshEntry& entry = entries[i];
    entry.node = nodeId;
    if (targets.empty()) continue;
    ++mSearchSteps;
    const auto target = std::lower_bound(targets.begin(), targets.end(), entry.material.View(),
                                         [](const auto& pair, std::string_view symbol) { return pair.first < symbol; });
    if (target != targets.end() && target->first == entry.material.View()) entry.material = target->second;
  }
  return true;
}
