// The skeleton root of a visual scene: the lowest node holding every
// skeleton its controller instances name. Each walk stops at kMaxDepth.
#include <tinyxml.h>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"

void TDaeImporter::FindSkeletonRoot(const TiXmlElement& node, TString& root, const TiXmlElement& scene,
                                    int depth) const {
  if (depth >= kMaxDepth) return;
  for (const TiXmlElement* instance = node.FirstChildElement("instance_controller"); instance;
       instance = instance->NextSiblingElement("instance_controller"))
    for (const TiXmlElement* skeleton = instance->FirstChildElement("skeleton"); skeleton;
         skeleton = skeleton->NextSiblingElement("skeleton")) {
      const TString id = DaeReference(DaeText(skeleton));
      if (root.IsEmpty()) {
        root = id;
        continue;
      }
      TString common;
      FindCommonAncestor(scene, id, root, common);
      if (common.IsNotEmpty()) root = common;
    }
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    FindSkeletonRoot(*child, root, scene, depth + 1);
}

void TDaeImporter::FindCommonAncestor(const TiXmlElement& scene, const TString& a, const TString& b,
                                      TString& result) const {
  if (a == b) {
    result = a;
    return;
  }
  result = TString();
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node; node = node->NextSiblingElement("node")) {
    bool foundA = false, foundB = false;
    SearchCommonAncestor(*node, a, foundA, b, foundB, result, 0);
    if (foundA && foundB) return;
  }
}

void TDaeImporter::SearchCommonAncestor(const TiXmlElement& node, const TString& a, bool& foundA, const TString& b,
                                        bool& foundB, TString& result, int depth) const {
  if (depth >= kMaxDepth) return;
  const std::string_view id = DaeAttribute(node, "id");
  if (id == a.View()) foundA = true;
  if (id == b.View()) foundB = true;
  for (const TiXmlElement* child = node.FirstChildElement("node"); child && !(foundA && foundB);
       child = child->NextSiblingElement("node")) {
    bool childA = false, childB = false;
    SearchCommonAncestor(*child, a, childA, b, childB, result, depth + 1);
    foundA = foundA || childA;
    foundB = foundB || childB;
  }
  // Deeper nodes get here first, so the lowest node holding both wins.
  if (foundA && foundB && result.IsEmpty()) result = TString(id);
}
