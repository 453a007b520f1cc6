// Collada documents through the engine's own road: the bytes written as a
// ".dae" file and loaded through TContainerFile::Get on the loader thread;
// then, since only the visual scenes (still to come) ask for materials, the
// same bytes parsed as the container parses them and imported once more
// with every material of the document looked up, and an unknown one. Every
// mesh built is drawn once under one of the effects on the null back end.
// Under AddressSanitizer the parse never holds more heap than the scan
// before it said the tree would take.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collada/daefile.h"
#include "collada/daeimporter.h"
#include "core/base/threadnumber.h"
#include "core/base/xmlnesting.h"
#include "core/models/mesh.h"
#include "core/render/effect3d.h"
#include "support/fuzz3dfile.h"
#include "support/heappeak.h"

namespace {

const TString kName = "fuzz/model.dae";
// A parse that fails also keeps the error's description.
constexpr int64_t kErrorText = 1 << 10;

// The root of the document as TDaeFile::Load reaches it; null where it
// refuses the text.
const TiXmlElement* ParseAsTheContainerDoes(const std::string& text, TiXmlDocument& document, TDaeImporter& importer,
                                            TXmlTreeCounts& counts) {
  if (XmlParseHazard(text.data(), text.size(), kXmlNestingLimit, &counts) ||
      !IsWellFormedUtf8(text.data(), text.size()))
    return nullptr;
  const int64_t tree = DaeXmlTreeBytes(counts);
  if (!importer.Spend(tree)) return nullptr;
  document.SetTabSize(0);
  {
    HeapPeak peak;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (peak.Measuring() && peak.Bytes() > tree + kErrorText) {
      std::fprintf(stderr, "the parse held %lld bytes of heap, the scan allowed %lld\n", (long long)peak.Bytes(),
                   (long long)tree);
      __builtin_trap();
    }
  }
  const TiXmlElement* root = document.RootElement();
  if (!root || document.Error() || std::string_view(root->Value()) != "COLLADA") return nullptr;
  return root;
}

// The ids of every <material> the material pass reads.
std::vector<TString> MaterialIds(const TiXmlElement& root) {
  std::vector<TString> ids;
  for (const TiXmlElement* library = root.FirstChildElement("library_materials"); library;
       library = library->NextSiblingElement("library_materials"))
    for (const TiXmlElement* material = library->FirstChildElement("material"); material;
         material = material->NextSiblingElement("material")) {
      const char* id = material->Attribute("id");
      ids.emplace_back(id ? id : "");
    }
  return ids;
}

// Each mesh once, under the effects in turn.
void DrawMeshes(TContainerItems<TMesh>& meshes, const std::vector<std::shared_ptr<T3dEffect>>& effects, size_t& next) {
  for (const std::shared_ptr<TMesh>& mesh : meshes) {
    GetRenderer()->SetEffect(effects[next++ % effects.size()]);
    mesh->Draw();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  RegisterThreadNumber();
  RegisterColladaContainers();
  HeapPeak::InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fuzz3dFile engine(kName, "model.dae");
  std::shared_ptr<TContainerFile> container = engine.Get(data, size);
  // Waits for the loader thread.
  TContainerItems<TMesh>& loaded = container->GetMeshes();

  const std::string text(reinterpret_cast<const char*>(data), size);
  auto importer = std::make_unique<TDaeImporter>(kName, int64_t(size));
  TiXmlDocument document;
  TXmlTreeCounts counts;
  const TiXmlElement* root = ParseAsTheContainerDoes(text, document, *importer, counts);
  // A document the container refuses never loads.
  if (!root && container->GetLoadState() == kAssetLoaded) __builtin_trap();
  std::vector<std::shared_ptr<T3dEffect>> effects{nullptr};
  if (root) {
    importer->Load(static_cast<TContainerFileImpl&>(*container).GetBaseName(), *root, &counts);
    std::vector<TString> ids = MaterialIds(*root);
    ids.emplace_back("no such material");
    for (const TString& id : ids) {
      std::shared_ptr<T3dEffect> effect;
      if (!importer->ReadMaterialLibraries(effect, id)) __builtin_trap();
      effects.push_back(effect);
    }
  }

  engine.Draw3d([&] {
    size_t next = 0;
    DrawMeshes(loaded, effects, next);
    DrawMeshes(importer->GetMeshes(), effects, next);
    GetRenderer()->SetEffect(nullptr);
  });
  importer.reset();
  container.reset();
  engine.EndInput();
  return 0;
}
