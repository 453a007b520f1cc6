/*
 * Answers lookups by id with a binary search over sorted entries. Both indexes are filled first,
 * sorted once by Finish and only then searched, since the search relies on that order. The node
 * index leaves its nodes in document order and sorts a separate list of their numbers, because
 * each node names its parent by position.
 */
#include "collada/daeindex.h"

#include <tinyxml.h>

#include <algorithm>

#include "collada/daereaders.h"

void TDaeIdIndex::Finish() {
  // Stable: of equal ids the first added stays first.
  std::stable_sort(mEntries.begin(), mEntries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const TiXmlElement* TDaeIdIndex::Find(std::string_view id) const {
  const auto at = std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                   [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
  // The search stops at the first id not less than the wanted one, which may be a larger one: with
  // "a" and "c" held, "b" stops at "c" and gives null.
  return at != mEntries.end() && at->first == id ? at->second : nullptr;
}

void TDaeNodeIndex::AddScene(const TiXmlElement& scene, int maxDepth) {
  for (const TiXmlElement* node = scene.FirstChildElement("node"); node; node = node->NextSiblingElement("node"))
    AddTree(*node, -1, 0, maxDepth);
}

void TDaeNodeIndex::AddTree(const TiXmlElement& node, int32_t parent, int32_t depth, int maxDepth) {
  // Also bounds the recursion: a maxDepth of 2 keeps depths 0 and 1.
  if (depth >= maxDepth) return;
  const int32_t number = int32_t(mNodes.size());
  mNodes.push_back({DaeAttribute(node, "id"), &node, parent, depth});
  for (const TiXmlElement* child = node.FirstChildElement("node"); child; child = child->NextSiblingElement("node"))
    AddTree(*child, number, depth + 1, maxDepth);
}

void TDaeNodeIndex::Finish() {
  mById.resize(mNodes.size());
  for (size_t i = 0; i < mNodes.size(); ++i) mById[i] = int32_t(i);
  std::stable_sort(mById.begin(), mById.end(), [this](int32_t a, int32_t b) { return mNodes[a].id < mNodes[b].id; });
}

int32_t TDaeNodeIndex::FindNumber(std::string_view id) const {
  const auto at = std::lower_bound(mById.begin(), mById.end(), id,
                                   [this](int32_t number, std::string_view wanted) { return mNodes[number].id < wanted; });
  return at != mById.end() && mNodes[*at].id == id ? *at : -1;
}

const TiXmlElement* TDaeNodeIndex::Find(std::string_view id) const {
  const int32_t number = FindNumber(id);
  return number < 0 ? nullptr : mNodes[number].element;
}

TString TDaeNodeIndex::CommonAncestor(std::string_view a, std::string_view b) const {
  // Equal ids come back without a lookup, even when no node has them.
  if (a == b) return TString(a);
  int32_t x = FindNumber(a), y = FindNumber(b);
  if (x < 0 || y < 0) return TString();
  // Up to the same depth, then up together; each step is a level, so a
  // search takes at most twice the depth limit.
  while (mNodes[x].depth > mNodes[y].depth) x = mNodes[x].parent;
  while (mNodes[y].depth > mNodes[x].depth) y = mNodes[y].parent;
  // At equal depth both reach -1 in the same step.
  while (x != y) {
    x = mNodes[x].parent;
    y = mNodes[y].parent;
    if (x < 0 || y < 0) return TString();  // under different top-level nodes
  }
  // A holder without an id passes the answer up to its parent.
  for (; x >= 0; x = mNodes[x].parent)
    if (!mNodes[x].id.empty()) return TString(mNodes[x].id);
  return TString();
}
