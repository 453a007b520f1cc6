// ".dae" containers loading on the loader thread beside the graphics device
// (whose textures load there through its own shared context), while the main
// thread reads the asset manager and asks for more: queued ones, and several
// loaded at once while others wait in the queue. Run under ThreadSanitizer
// as well.
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/files/assetindex.h"
#include "core/models/mesh.h"
#include "core/render/effect3d.h"
#include "core/render/texture.h"
#include "daedevicetest.h"

namespace {

// A container and the item name of one mesh it must register ("" for none).
struct Document {
  const char* name;
  const char* item;
  const char* mesh;
};

const Document kDocuments[] = {
    {"models/triangle.dae", "models/triangle<Triangle>", "Triangle"},
    {"models/again.dae", "models/again<Triangle>", "Triangle"},
    {"models/colours.dae", "models/colours<Quad>", "Quad"},
    {"models/kinds.dae", "models/kinds<Kinds>", "Kinds"},
    {"models/materials.dae", "", ""},
};

class DaeLoading : public DaeDeviceTest {
 protected:
  void SetUp() override {
    DaeDeviceTest::SetUp();
    PutDocument("triangle.dae", "models/triangle.dae");
    PutDocument("triangle.dae", "models/again.dae");
    PutDocument("colours.dae", "models/colours.dae");
    PutDocument("kinds.dae", "models/kinds.dae");
    PutDocument("materials.dae", "models/materials.dae");
    PutChecker("models/textures/wood.png", 0xFF806040u, 0xFF604020u);
    IndexAssetFolder("assets", TString());
  }

  // Reads the manager on this thread until every container has been tried:
  // a container that is no longer "not loaded" has its items registered.
  void PollUntilTried(const std::vector<std::shared_ptr<TContainerFile>>& containers,
                      const std::vector<const Document*>& documents) {
    bool tried = false;
    for (int round = 0; round < 20000 && !tried; ++round) {
      tried = true;
      for (size_t i = 0; i < containers.size(); ++i) {
        const bool done = containers[i]->GetLoadState() != kAssetNotLoaded;
        const std::shared_ptr<TAsset> item = manager->FindAsset(documents[i]->item);
        if (done && *documents[i]->item) {
          EXPECT_TRUE(item) << documents[i]->item;
        }
        tried = tried && done;
      }
      manager->UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& container : containers) container->WaitUntilLoaded();
  }

  // Each container loaded, and its mesh registered under its item name.
  void ExpectLoaded(const std::shared_ptr<TContainerFile>& container, const Document& document) {
    ASSERT_TRUE(container) << document.name;
    EXPECT_EQ(container->GetLoadState(), kAssetLoaded) << document.name;
    if (!*document.item) return;
    const std::shared_ptr<TAsset> item = manager->FindAsset(document.item);
    std::set<std::shared_ptr<TAsset>> meshes;
    for (const auto& mesh : container->GetMeshes())
      if (mesh->GetName() == TString(document.mesh)) meshes.insert(mesh);
    EXPECT_TRUE(item && meshes.count(item)) << document.item;
  }
};

TEST_F(DaeLoading, QueuedContainersLoadWhileTheMainThreadReadsTheManager) {
  std::vector<std::shared_ptr<TContainerFile>> containers;
  std::vector<const Document*> documents;
  for (const Document& document : kDocuments) {
    containers.push_back(TContainerFile::Get(document.name, false));
    documents.push_back(&document);
    ASSERT_TRUE(containers.back()) << document.name;
  }
  PollUntilTried(containers, documents);
  for (size_t i = 0; i < containers.size(); ++i) ExpectLoaded(containers[i], *documents[i]);

  // Two containers of one geometry id: the plain mesh names are "Triangle"
  // and "Triangle_", in whichever order the loads ran.
  const std::set<std::shared_ptr<TAsset>> triangles = {containers[0]->FindMesh("Triangle"),
                                                       containers[1]->FindMesh("Triangle")};
  EXPECT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles,
            (std::set<std::shared_ptr<TAsset>>{manager->FindAsset("Triangle"), manager->FindAsset("Triangle_")}));
  EXPECT_FALSE(LogHas("ERROR"));
}

TEST_F(DaeLoading, SeveralLoadedAtOnceBesideQueuedOnesAndTextures) {
  // The materials' textures queue on the loader, then two containers.
  std::shared_ptr<T3dEffect> wood = ImportMaterial("materials.dae", "models/materials", "wood");
  ASSERT_TRUE(wood && wood->GetTexture());

  std::vector<std::shared_ptr<TContainerFile>> queued = {TContainerFile::Get(kDocuments[2].name, false),
                                                         TContainerFile::Get(kDocuments[3].name, false)};
  // Several loaded at once while those wait: each is loaded on return.
  std::vector<std::shared_ptr<TContainerFile>> now;
  for (const Document& document : {kDocuments[0], kDocuments[1], kDocuments[4]}) {
    now.push_back(TContainerFile::Get(document.name, true));
    ASSERT_TRUE(now.back()) << document.name;
    EXPECT_NE(now.back()->GetLoadState(), kAssetNotLoaded) << document.name;
    ExpectLoaded(now.back(), document);
  }
  // Asked again, a container is the one already loaded.
  EXPECT_EQ(TContainerFile::Get(kDocuments[0].name, true), now[0]);

  PollUntilTried(queued, {&kDocuments[2], &kDocuments[3]});
  ExpectLoaded(queued[0], kDocuments[2]);
  ExpectLoaded(queued[1], kDocuments[3]);

  const std::shared_ptr<TTexture> texture = wood->GetTexture();
  texture->EnsureLoaded();
  EXPECT_EQ(texture->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_EQ(texture->GetFileName(), TString("models/textures/wood.png"));
}

}  // namespace
