// Visual scenes: the meshes a scene's nodes instance, with their bound
// materials, become one TSkinnedModel per <scene> that instances it, with
// the skeleton of the scene's skeleton root when its meshes are skinned.
#include <tinyxml.h>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"
#include "core/models/model.h"
#include "core/models/skeleton.h"
#include "core/render/effect3d.h"

bool TDaeImporter::ReadVisualScenes() {
  if (!mRoot) return true;
  bool ok = true;
  for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library;
       library = library->NextSiblingElement("library_visual_scenes"))
    ok = ReadVisualScene(*library) && ok;

  for (const TiXmlElement* scene = mRoot->FirstChildElement("scene"); scene;
       scene = scene->NextSiblingElement("scene")) {
    const TiXmlElement* instance = scene->FirstChildElement("instance_visual_scene");
    if (!instance) continue;
    const TString sceneId = DaeReference(DaeAttribute(*instance, "url"));
    const auto found = mSceneMeshes.find(sceneId);
    if (found == mSceneMeshes.end() || found->second.empty()) continue;
    // Copied: reading the materials must not see the list change under it.
    const TDaeMeshEntries entries = found->second;

    TString skeletonRoot;
    TModel::TMeshList meshes;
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
    mModels.PushBack(std::make_shared<TSkinnedModel>(sceneId, skeleton, meshes, TMat4()));
  }
  return ok;
}

bool TDaeImporter::ReadVisualScene(const TiXmlElement& library) {
  bool ok = true;
  for (const TiXmlElement* scene = library.FirstChildElement("visual_scene"); scene;
       scene = scene->NextSiblingElement("visual_scene"))
    ok = ReadNode(*scene) && ok;
  return ok;
}

bool TDaeImporter::ReadNode(const TiXmlElement& scene) {
  TString skeletonRoot;
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node; node = node->NextSiblingElement("node"))
    FindSkeletonRoot(*node, skeletonRoot, scene);
  const TString sceneId(DaeAttribute(scene, "id"));
  bool ok = true;
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node; node = node->NextSiblingElement("node"))
    ok = ReadNodeInstances(*node, sceneId, skeletonRoot, 0) && ok;
  return ok;
}

bool TDaeImporter::ReadNodeInstances(const TiXmlElement& node, const TString& sceneId, const TString& skeletonRoot,
                                     int depth) {
  if (depth >= kMaxDepth) return true;
  const TString nodeId(DaeAttribute(node, "id"));
  TDaeMeshEntries& entries = mSceneMeshes[sceneId];
  bool ok = true;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
       instance = instance->NextSiblingElement("instance_controller"))
    ok = ReadBindMaterial(nodeId, *instance, skeletonRoot, entries) && ok;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_geometry"); instance;
       instance = instance->NextSiblingElement("instance_geometry"))
    ok = ReadBindMaterial(nodeId, *instance, TString(), entries) && ok;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    ok = ReadNodeInstances(*child, sceneId, skeletonRoot, depth + 1) && ok;
  return ok;
}

bool TDaeImporter::ReadBindMaterial(const TString& nodeId, const TiXmlElement& instance, const TString& skeletonRoot,
                                    TDaeMeshEntries& entries) {
  const TString url = DaeReference(DaeAttribute(instance, "url"));
  TDaeMeshEntries added;
  // A controller instance in a scene without any <skeleton> finds nothing:
  // a controller id is no geometry id.
  if (skeletonRoot.IsNotEmpty())
    ReadControllers(added, url, skeletonRoot);
  else
    CopyGeometryMeshes(added, url.View());
  const TiXmlElement* bind = instance.FirstChildElement("bind_material");
  const TiXmlElement* common = bind ? bind->FirstChildElement("technique_common") : nullptr;
  for (TDaeMeshEntry& entry : added) {
    entry.node = nodeId;
    if (!common) continue;
    for (const TiXmlElement* material = common->FirstChildElement("instance_material"); material;
         material = material->NextSiblingElement("instance_material"))
      if (DaeAttribute(*material, "symbol") == entry.material.View()) {
        entry.material = DaeReference(DaeAttribute(*material, "target"));
        break;
      }
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return true;
}
