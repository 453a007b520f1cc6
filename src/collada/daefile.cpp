#include "collada/daefile.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>

#include "collada/daeimporter.h"
#include "core/anim/animation.h"
#include "core/base/log.h"
#include "core/base/xmlnesting.h"
#include "core/files/file.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"

namespace {

// The whole document; false (with a log line when the file opened) when it
// cannot be had.
bool ReadDocument(const TString& name, std::string& text) {
  switch (ReadWholeFile(name, TDaeFile::kMaxFileBytes, text)) {
    case TReadFileResult::kRead:
      return true;
    case TReadFileResult::kCannotOpen:
      return false;
    case TReadFileResult::kTooLarge:
      WriteLog("ERROR: Collada File %s is larger than the 64 MiB a document may hold.", name);
      return false;
    case TReadFileResult::kShortRead:
      break;
  }
  WriteLog("ERROR: Collada File %s could not be read.", name);
  return false;
}

template <class Item>
void Adopt(TContainerItems<Item>& from, TContainerItems<Item>& into) {
  for (const std::shared_ptr<Item>& item : from.Items()) into.PushBack(item);
}

}  // namespace

int64_t DaeXmlTreeBytes(const TXmlTreeCounts& counts) {
  auto block = [](size_t bytes) { return XmlHeapBlockBytes(int64_t(bytes)); };
  return counts.elements * block(sizeof(TiXmlElement)) + counts.attributes * block(sizeof(TiXmlAttribute)) +
         counts.texts * block(sizeof(TiXmlText)) +
         counts.others * block(std::max(sizeof(TiXmlComment), sizeof(TiXmlUnknown))) +
         counts.declarations * block(sizeof(TiXmlDeclaration)) + counts.stringBytes;
}

TClassId TDaeFile::ClassId() {
  static const char id = 0;
  return &id;
}

bool TDaeFile::Load() {
  const int32_t state = GetLoadState();
  if (state != kAssetNotLoaded) return state == kAssetLoaded;
  const TString& name = GetName();
  std::string text;
  if (!ReadDocument(name, text)) return false;
  // The parser recurses per nesting level and trusts UTF-8 lead bytes.
  TXmlTreeCounts tree;
  if (const char* hazard = XmlParseHazard(text.data(), text.size(), kXmlNestingLimit, &tree)) {
    WriteLog("ERROR: Collada File %s cannot be read: %s.", name, hazard);
    return false;
  }
  if (!IsWellFormedUtf8(text.data(), text.size())) {
    WriteLog("ERROR: Collada File %s is not well-formed UTF-8.", name);
    return false;
  }
  const int64_t bytes = int64_t(text.size());
  auto importer = std::make_unique<TDaeImporter>(name, bytes);
  // Small elements and attributes take far more as nodes than as text.
  const int64_t treeBytes = DaeXmlTreeBytes(tree);
  if (treeBytes > importer->GetAllowance()) {
    WriteLog("ERROR: Collada File %s would take more than the %lld MiB its size allows for its XML tree; it is "
             "refused.",
             name, (long long)(importer->GetAllowance() >> 20));
    return false;
  }
  importer->Spend(treeBytes);
  TiXmlDocument document;
  // No row and column tracking: it walks the text again at every node, and
  // only error messages would use it.
  document.SetTabSize(0);
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  std::string().swap(text);
  const TiXmlElement* root = document.RootElement();
  if (!root) {
    WriteLog("ERROR: Collada File %s has no root element.", name);
    return false;
  }
  if (document.Error()) {
    WriteLog("ERROR: Collada File %s is not well-formed XML: %s", name, document.ErrorDesc());
    return false;
  }
  if (std::string_view(root->Value()) != "COLLADA") {
    WriteLog("ERROR: Collada File %s missing 'COLLADA' element.", name);
    return false;
  }

  importer->Load(GetBaseName(), *root, &tree);
  // A load the loader puts back runs again from the start.
  mCameras.Clear();
  mModels.Clear();
  mMeshes.Clear();
  mAnimations.Clear();
  // A refused document leaves nothing behind (its line is in the log).
  if (importer->Refused()) {
    SetLoadState(kAssetFailed);
    return false;
  }
  Adopt(importer->GetCameras(), mCameras);
  Adopt(importer->GetModels(), mModels);
  Adopt(importer->GetMeshes(), mMeshes);
  Adopt(importer->GetAnimations(), mAnimations);
  RegisterItems();
  const bool succeeded = importer->Succeeded();
  SetLoadState(succeeded ? kAssetLoaded : kAssetFailed);
  return succeeded;
}

void RegisterColladaContainers() {
  SetDaeContainerMaker([](const TString& name) -> std::shared_ptr<TContainerFile> {
    return std::make_shared<TDaeFile>(name);
  });
}
