#pragma once
// What the Collada tests share: a fresh file layer with an asset manager (and
// its loader thread) that makes .dae containers, documents put in the game's
// data from text or from tests/data/collada, and a document parsed for an
// importer run of its own.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

#include "collada/daefile.h"
#include "collada/daeimporter.h"
#include "core/assets/assetmanager.h"
#include "core/files/filelayerfixture.h"
#include "core/models/containerfile.h"
#include "core/render/renderfakes.h"
#include "support/joined.h"
#include "support/readfile.h"

// A document's text wrapped in <COLLADA>.
inline std::string Collada(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">\n" + body + "\n</COLLADA>\n";
}

// The test documents kept beside the tests.
inline std::string ColladaData(const std::string& name) {
  return ReadWholeFile(Joined({QZ_COLLADA_DATA "/", name}));
}

class DaeTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    manager = std::make_unique<TAssetManager>();
    RegisterContainerAssetKinds();
    RegisterColladaContainers();
    // Blank textures stand in for missing images; they need a renderer.
    mFake = std::make_unique<renderfakes::FakeRenderer<renderfakes::FakeBackend>>();
    SetTextureDataFactory([] { return std::make_unique<renderfakes::FakeData>(); });
  }
  void TearDown() override {
    importer.reset();
    document.reset();
    mFake.reset();
    manager.reset();
    SetTextureDataFactory(nullptr);
    FileLayerTest::TearDown();
  }

  // A file below the game's data folder, known by its plain name.
  TString Put(const std::string& name, std::string_view bytes) { return PutAsset(name, bytes); }
  // Written under the name and loaded before this returns.
  std::shared_ptr<TContainerFile> Load(const std::string& name, std::string_view text) {
    return TContainerFile::Get(Put(name, text), true);
  }

  // The document parsed and imported under the base name by an importer of
  // the test's own (the document stays alive with it).
  TDaeImporter& Import(const std::string& text, const char* baseName = "models/test") {
    document = std::make_unique<TiXmlDocument>();
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(document->Error()) << document->ErrorDesc();
    importer = std::make_unique<TDaeImporter>(TString(baseName) + ".dae", int64_t(text.size()));
    if (const TiXmlElement* root = document->RootElement()) importer->Load(baseName, *root);
    return *importer;
  }

  // Log lines holding the text.
  int LogLines(const std::string& text) const {
    const std::string log = LogText();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  std::unique_ptr<TAssetManager> manager;
  std::unique_ptr<TiXmlDocument> document;
  std::unique_ptr<TDaeImporter> importer;

 private:
  std::unique_ptr<renderfakes::FakeRenderer<renderfakes::FakeBackend>> mFake;
};

// Every value within tolerance.
inline void ExpectMatNear(const TMat4& actual, const TMat4& expected, const std::string& where, float tolerance = 1e-4f) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(actual(row, col), expected(row, col), tolerance) << where << " (" << row << ", " << col << ")";
}

// An element parsed from text, for the readers; the document lives with it.
struct ParsedElement {
  explicit ParsedElement(const std::string& text) { document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8); }
  const TiXmlElement& operator*() const { return *document.RootElement(); }
  const TiXmlElement* operator->() const { return document.RootElement(); }
  TiXmlDocument document;
};
