/*
 * Drives the import of a document from its root element and provides the services its passes
 * share. Load derives the texture folder and unit scale, turns down overlong ids, and only then
 * runs the passes, folding their results into one flag. Spend keeps the running total of what the
 * import makes; once it refuses, the refusal sticks and Load cannot end in success. Sources are
 * read into a shared store that the accessor lookups query by id, so a source has to be read
 * before an input naming it is resolved. Position remaps follow a similar order: filled, finished,
 * then searched.
 */
#include "collada/daeimporter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "collada/daereaders.h"
#include "core/anim/animation.h"
#include "core/base/log.h"
#include "core/base/xmlnesting.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/render/effect3d.h"
#include "core/render/texture.h"

namespace {

// The "meter" of <asset><unit>: only a finite number above 0 counts.
float ReadUnitScale(const TiXmlElement& root) {
  const TiXmlElement* asset = root.FirstChildElement("asset");
  const TiXmlElement* unit = asset ? asset->FirstChildElement("unit") : nullptr;
  const char* meter = unit ? unit->Attribute("meter") : nullptr;
  if (!meter) return 1.0f;
  char* end = nullptr;
  const float value = std::strtof(meter, &end);
  // Text that does not start with a number leaves end at meter, and a value too large for a float
  // comes back as infinity; both fall back to 1. Text after the number is ignored, so "0.01 m"
  // reads as 0.01.
  return end != meter && std::isfinite(value) && value > 0 ? value : 1.0f;
}

}  // namespace

void TDaePositionRemap::Finish() {
  // The sort is stable so that vertices of one position keep their creation order: (2,0), (0,1),
  // (2,3) becomes (0,1), (2,0), (2,3).
  std::stable_sort(mPairs.begin(), mPairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<uint32_t> TDaePositionRemap::Find(int32_t position) const {
  std::vector<uint32_t> vertices;
  // Relies on Finish having sorted the pairs. It jumps to the first pair of the position and
  // collects the run of equal ones; a position that made no vertex gives an empty list.
  auto at = std::lower_bound(mPairs.begin(), mPairs.end(), position,
                             [](const auto& pair, int32_t wanted) { return pair.first < wanted; });
  for (; at != mPairs.end() && at->first == position; ++at) vertices.push_back(at->second);
  return vertices;
}

// The size is clamped before it is multiplied, so a negative one adds nothing and a huge one
// cannot overflow. A document of 1 MiB may make 64 + 8 = 72 MiB.
TDaeImporter::TDaeImporter(const TString& document, int64_t documentBytes)
    : mAllowance(kMadeAllowance + kMadeBytesPerDocumentByte * std::clamp<int64_t>(documentBytes, 0, int64_t(1) << 40)),
      mDocument(document),
      mSources(document) {}

TDaeImporter::~TDaeImporter() = default;

bool TDaeImporter::Spend(int64_t bytes) {
  if (mRefused) return false;
  // Comparing with what is left, rather than adding first, cannot overflow however large bytes is.
  // A negative amount is refused too, as it would otherwise give allowance back.
  if (bytes >= 0 && bytes <= mAllowance - mMadeBytes) {
    mMadeBytes += bytes;
    return true;
  }
  // Set for good: the test at the top then fails later calls, even small ones, and keeps the log
  // to one line.
  mRefused = true;
  WriteLog("ERROR: Collada File %s would make more than the %lld MiB its size allows; it is refused.", mDocument,
           (long long)(mAllowance >> 20));
  return false;
}

namespace {

bool IsIdAttribute(std::string_view name) {
  for (std::string_view id : {"id", "sid", "url", "source", "target", "symbol", "material", "texture"})
    if (name == id) return true;
  return false;
}

}  // namespace

bool TDaeImporter::CheckIdLengths(const TiXmlElement& root, const TXmlTreeCounts* scan) {
  // The scan saw every value and text: what it found short needs no look.
  const bool values = !scan || scan->longestValue > int64_t(kMaxIdBytes);
  const bool texts = !scan || scan->longestText > int64_t(kMaxIdBytes);
  if (!values && !texts) return true;
  // Without recursion: the element tree may be as deep as the parser went.
  std::vector<const TiXmlElement*> pending{&root};
  while (!pending.empty()) {
    const TiXmlElement* element = pending.back();
    pending.pop_back();
    // One pass over the attributes; only a long value's name is looked at.
    size_t longest = 0;
    // When the scan found no long value, this starts from null and the attributes are skipped
    // altogether.
    for (const TiXmlAttribute* attribute = values ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
      const size_t length = attribute->ValueStr().size();
      if (length > kMaxIdBytes && length > longest && IsIdAttribute(attribute->NameTStr())) longest = length;
    }
    const std::string& name = element->ValueStr();
    if (texts && (name == "skeleton" || name == "init_from" || name == "source"))
      longest = std::max(longest, DaeText(element).size());
    // An id of exactly 1024 bytes passes and one of 1025 refuses the document. The walk stops at
    // the first such element it pops, and the line reports the longest id on that element alone.
    if (longest > kMaxIdBytes) {
      mRefused = true;
      WriteLog("ERROR: Collada File %s has an id or reference of %zu bytes, longer than the %zu an id may be; it is "
               "refused.",
               mDocument, longest, kMaxIdBytes);
      return false;
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
      pending.push_back(child);
  }
  return true;
}

void TDaeImporter::Load(const TString& baseName, const TiXmlElement& root, const TXmlTreeCounts* scan) {
  mBaseName = baseName;
  mRoot = &root;
  // The folder sits beside the document: base name "props/lamp" gives "props/textures", and "lamp"
  // without a slash gives "textures".
  const int32_t slash = baseName.FindChar('/', TFindFlags(kFindBackwards));
  mTextureFolder = (slash >= 0 ? baseName.Substr(0, slash + 1) : TString()) + "textures";
  mUnitScale = ReadUnitScale(root);

  // Done before the passes, so a document refused here has built and registered nothing.
  if (!CheckIdLengths(root, scan)) {
    mSucceeded = false;
    return;
  }
  // Geometry first, so that every plain mesh exists before a scene or a
  // skin refers to it.
  mSucceeded = ReadGeometries() && mSucceeded;
  // The call stands left of && so that the pass runs even when an earlier one failed.
  mSucceeded = ReadVisualScenes() && mSucceeded;
  mSucceeded = ReadAnimations() && mSucceeded;
  // A refusal overrides the passes' own results.
  mSucceeded = mSucceeded && !mRefused;
  mSampledKeys.clear();
}

const TDaePositionRemap* TDaeImporter::FindVertexRemap(const std::shared_ptr<TMesh>& mesh) const {
  const auto found = mVertexRemaps.find(mesh);
  return found == mVertexRemaps.end() ? nullptr : &found->second;
}

// ---- sources and inputs
// ----------------------------------------------------------

bool TDaeImporter::ReadSource(const TiXmlElement& source) {
  bool ok = true;
  // The arrays go into the store before the accessor at the end, since a Collada accessor refers
  // to an array by id. A failed array lowers the result without stopping the others.
  if (const TiXmlElement* array = source.FirstChildElement("float_array")) ok = mSources.ReadFloatArray(*array) && ok;
  if (const TiXmlElement* array = source.FirstChildElement("int_array")) ok = mSources.ReadIntArray(*array) && ok;
  if (const TiXmlElement* array = source.FirstChildElement("Name_array")) ok = mSources.ReadNameArray(*array) && ok;
  // References to ids are plain strings, so the name reader serves them as well.
  if (const TiXmlElement* array = source.FirstChildElement("IDREF_array")) ok = mSources.ReadNameArray(*array) && ok;
  return mSources.ReadAccessor(source) && ok;
}

const TDaeAccessor<float>* TDaeImporter::FindPositionAccessor(const TiXmlElement& mesh) const {
  const TDaeAccessor<float>* found = nullptr;
  for (const TiXmlElement* vertices = mesh.FirstChildElement("vertices"); vertices;
       vertices = vertices->NextSiblingElement("vertices"))
    for (const TiXmlElement* input = vertices->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
      if (DaeAttribute(*input, "semantic") == "POSITION") found = FindInputAccessor(*input);
  return found;
}

const TDaeAccessor<float>* TDaeImporter::FindInputAccessor(const TiXmlElement& input) const {
  // The attribute "#box-positions" is looked up as "box-positions".
  return mSources.FindFloatAccessor(DaeReferenceView(DaeAttribute(input, "source")));
}

const TDaeAccessor<TString>* TDaeImporter::FindInputNameAccessor(const TiXmlElement& input) const {
  return mSources.FindNameAccessor(DaeReferenceView(DaeAttribute(input, "source")));
}
