#pragma once
// The drawing stack of DeviceTest with ".dae" containers installed, and the
// test documents and their pictures put into the asset folder.
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collada/daefile.h"
#include "collada/daeimporter.h"
#include "core/image/imagefixtures.h"
#include "core/models/containerfile.h"
#include "core/render/effect3d.h"
#include "support/devicekit.h"
#include "support/joined.h"
#include "support/packagewriter.h"

class DaeDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterContainerAssetKinds();
    RegisterColladaContainers();
    std::filesystem::create_directories(Path("assets/models/textures"));
  }

  // tests/data/collada/<document> as assets/<name>.
  void PutDocument(const std::string& document, const std::string& name) const {
    Write("assets/" + name, DocumentText(document));
  }
  static std::string DocumentText(const std::string& document) {
    return ReadBytes(Joined({QZ_COLLADA_DATA "/", document}));
  }
  // The effect of a material, read by an importer of the document as the
  // container of the base name reads it (the visual scenes that hand
  // effects to meshes are not read yet). Null when there is none.
  static std::shared_ptr<T3dEffect> ImportMaterial(const std::string& document, const TString& baseName,
                                                   const TString& materialId) {
    TiXmlDocument xml;
    xml.Parse(DocumentText(document).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (!xml.RootElement()) return nullptr;
    TDaeImporter importer(baseName + ".dae");
    importer.Load(baseName, *xml.RootElement());
    std::shared_ptr<T3dEffect> effect;
    EXPECT_TRUE(importer.ReadMaterialLibraries(effect, materialId));
    return effect;
  }
  // A 4 x 4 checker below assets/: texel (x, y) is even when x + y is even.
  void PutChecker(const std::string& name, uint32_t even, uint32_t odd) const {
    Write("assets/" + name, RgbaPng(4, 4, [=](uint32_t x, uint32_t y) { return (x + y) % 2 ? odd : even; }));
  }
};
