#pragma once
// Indexes the import builds once over parts of the document, so that a
// lookup by id never walks the document again: elements by id (controllers,
// the samplers of an animation) and node trees by id with their parents
// (the skeleton-root search of a visual scene, the joint roots of every
// scene). Where a document gives one id to several elements, the first in
// document order is the one found. Views and element pointers point into
// the parsed document, which outlives every index.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/tstring.h"

class TiXmlElement;

class TDaeIdIndex {
 public:
  // In document order; Finish before the first Find.
  void Add(std::string_view id, const TiXmlElement& element) { mEntries.emplace_back(id, &element); }
  void Finish();
  // The first element added under the id; null when none was.
  const TiXmlElement* Find(std::string_view id) const;
  size_t Size() const { return mEntries.size(); }

 private:
  std::vector<std::pair<std::string_view, const TiXmlElement*>> mEntries;
};

class TDaeNodeIndex {
 public:
  // The top-level <node>s of the scene and every node below them down to
  // maxDepth levels (top level 0), as the searches of a scene reach them.
  void AddScene(const TiXmlElement& scene, int maxDepth);
  void Finish();

  // The first node of the id; null when none.
  const TiXmlElement* Find(std::string_view id) const;
  // The lowest node holding a node of each id (itself one of them or above
  // both), carried up to the nearest holder that has an id: empty when the
  // ids lie under different top-level nodes, one is missing, or no holder
  // has an id. a itself when the ids are equal.
  TString CommonAncestor(std::string_view a, std::string_view b) const;
  size_t Size() const { return mNodes.size(); }

 private:
  struct TNode {
    std::string_view id;
    const TiXmlElement* element;
    int32_t parent;
    int32_t depth;
  };
  void AddTree(const TiXmlElement& node, int32_t parent, int32_t depth, int maxDepth);
  // The node number of the id's first node; -1 when none.
  int32_t FindNumber(std::string_view id) const;

  std::vector<TNode> mNodes;
  // Node numbers ordered by id, then by document order.
  std::vector<int32_t> mById;
};
