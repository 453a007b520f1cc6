#pragma once
// TDaeFile: the container of a ".dae" Collada 1.4 document. Its Load reads
// the document through the file layer, checks it, runs a TDaeImporter on
// its root and takes over what the import built; from then on it behaves as
// a loaded ".p3d" file does.
#include <cstdint>

#include "core/models/containerfile.h"

struct TXmlTreeCounts;

class TDaeFile : public TContainerFileImpl {
 public:
  static TClassId ClassId();
  // Larger documents are refused unread.
  static constexpr int64_t kMaxFileBytes = int64_t(64) << 20;

  using TContainerFileImpl::TContainerFileImpl;

  TString GetClassName() const override { return "TDaeFile"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TContainerFileImpl::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // Once per container: state 1 when every pass succeeded, else 2 (what was
  // built stays and is registered all the same). A file that does not open
  // fails without a log line; one that is too large, not well-formed, nested
  // deeper than the parser may go, empty or not rooted in <COLLADA> fails
  // with one "ERROR: Collada File ..." line, and so does one whose XML tree
  // or import would make more than its allowance (the container then holds
  // nothing). The tree is weighed before it is built, and counts against the
  // import's allowance.
  bool Load() override;
};

// The most heap TinyXML's tree of a document takes, from the counts of the
// scan before it is parsed.
int64_t DaeXmlTreeBytes(const TXmlTreeCounts& counts);

// Lets TContainerFile::Get and the asset manager make TDaeFiles.
void RegisterColladaContainers();
