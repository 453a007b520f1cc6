// The skeleton root of a visual scene: the lowest node holding every
// skeleton its controller instances name. The scene is indexed once, and
// each <skeleton> is looked up in the index, so no id walks the scene again.
// Each walk stops at kMaxDepth.
#include <tinyxml.h>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"

TDaeNodeIndex TDaeImporter::IndexScene(const TiXmlElement& scene) const {
  TDaeNodeIndex index;
  index.AddScene(scene, kMaxDepth);
  index.Finish();
  mSearchSteps += int64_t(index.Size());
  return index;
}

void TDaeImporter::FindSkeletonRoot(const TiXmlElement& node, TString& root, const TiXmlElement& scene) const {
  FindSkeletonRoot(node, root, IndexScene(scene), 0);
}

void TDaeImporter::FindSkeletonRoot(const TiXmlElement& node, TString& root, const TDaeNodeIndex& scene,
                                    int depth) const {
  if (depth >= kMaxDepth) return;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
       instance = instance->NextSiblingElement("instance_controller"))
    for (const TiXmlElement* skeleton = instance->FirstChildElement("skeleton"); skeleton;
         skeleton = skeleton->NextSiblingElement("skeleton")) {
      const std::string_view id = DaeReferenceView(DaeText(skeleton));
      if (root.IsEmpty()) {
        root = TString(id);
        continue;
      }
      ++mSearchSteps;
      TString common = scene.CommonAncestor(id, root.View());
      if (common.IsNotEmpty()) root = common;
    }
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    FindSkeletonRoot(*child, root, scene, depth + 1);
}

void TDaeImporter::FindCommonAncestor(const TiXmlElement& scene, const TString& a, const TString& b,
                                      TString& result) const {
  result = IndexScene(scene).CommonAncestor(a.View(), b.View());
  ++mSearchSteps;
}
