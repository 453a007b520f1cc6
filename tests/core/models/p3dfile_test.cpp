// The model file loader: files read whole on the loader thread and built
// into the container's lists in file order; empty, cut, missing, oversized
// and malformed files; duplicate names; loading now or queued through
// TContainerFile::Get; nesting to 64 deep; files of tiny records that would
// take more memory than their size allows refused before they are parsed.
#include "core/models/p3dfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/anim/animation.h"
#include "core/models/camera.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/proto/p3dfile.pb.h"
#include "core/render/effect.h"
#include "modelfixture.h"
#include "support/p3dfixtures.h"

namespace {

template <class Item>
std::vector<std::string> Names(TContainerItems<Item>& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.emplace_back(item->GetName().View());
  return names;
}

class P3dFileTest : public ModelFileTest {
 protected:
  void ExpectEmpty(TContainerFile& container) {
    EXPECT_TRUE(container.GetCameras().IsEmpty());
    EXPECT_TRUE(container.GetMeshes().IsEmpty());
    EXPECT_TRUE(container.GetModels().IsEmpty());
    EXPECT_TRUE(container.GetAnimations().IsEmpty());
  }
  // Failed, with its lists empty and one log line that names it.
  void ExpectFailed(const TString& name, const std::string& line) {
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(name, true);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetLoadState(), kAssetFailed);
    ExpectEmpty(*container);
    EXPECT_EQ(LogLines("TP3dFile"), 1) << LogText();
    EXPECT_EQ(LogLines(line), 1) << LogText();
  }
};

TEST_F(P3dFileTest, AnEmptyFileLoadsWithFourEmptyLists) {
  std::shared_ptr<TContainerFile> container = Load("models/empty.p3d", VxProtoBuf::P3dFile());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetClassName(), TString("TP3dFile"));
  EXPECT_EQ(container->GetLoadState(), kAssetLoaded);
  ExpectEmpty(*container);
  EXPECT_EQ(LogLines("TP3dFile"), 0);
}

TEST_F(P3dFileTest, TheFigureLoadsEveryItemInFileOrderUnderItsItemName) {
  VxProtoBuf::P3dFile file = FigureFile();
  file.add_cameras()->set_name("Eye");
  std::shared_ptr<TContainerFile> container = Load("models/hero.p3d?lod=1", file);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(Names(container->GetAnimations()), std::vector<std::string>{"Wave"});
  EXPECT_EQ(Names(container->GetCameras()), std::vector<std::string>{"Eye"});
  // Skins join the plain meshes, after them.
  EXPECT_EQ(Names(container->GetMeshes()), (std::vector<std::string>{"Cube", "Panel", "Arm"}));
  EXPECT_EQ(Names(container->GetModels()), std::vector<std::string>{"Figure"});
  for (const char* item : {"Wave", "Cube", "Panel", "Arm", "ArmMesh", "Figure"})
    EXPECT_TRUE(manager->FindAsset(TString("models/hero<") + item + ">")) << item;
  EXPECT_EQ(manager->FindAsset("models/hero<Cube>"), container->FindMesh("Cube"));
  EXPECT_EQ(manager->FindAsset("models/hero<Figure>"), container->FindModel("Figure"));
  // The model found its skin by the skin's item name.
  EXPECT_EQ(container->FindModel("Figure")->GetMeshList().Front().mesh, container->FindMesh("Arm"));
}

TEST_F(P3dFileTest, AFileThatCannotBeReadOrParsedFailsWithOneLineNamingIt) {
  const std::string figure = P3dBytes(FigureFile());
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;
  };
  VxProtoBuf::P3dFile nameless;
  nameless.add_cameras();  // its required name missing
  const Case cases[] = {
      {"models/cut1.p3d", figure.substr(0, 1), "Failed to parse models/cut1.p3d"},
      {"models/cut2.p3d", figure.substr(0, figure.size() / 2), "Failed to parse models/cut2.p3d"},
      {"models/cut3.p3d", figure.substr(0, figure.size() - 1), "Failed to parse models/cut3.p3d"},
      {"models/nameless.p3d", P3dBytes(nameless), "Failed to parse models/nameless.p3d"},
      {"models/text.p3d", "not a model at all", "Failed to parse models/text.p3d"},
      {"models/zero.p3d", figure + std::string(1, '\0') + figure, "Failed to parse models/zero.p3d"},
      {"models/missing.p3d", "", "Failed to open models/missing.p3d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TString name(c.name);
    if (!c.bytes.empty()) Put(c.name, c.bytes);
    InitLog((mTemp / (std::string(c.name + 7) + ".log")).c_str());
    ExpectFailed(name, c.line);
  }
}

TEST_F(P3dFileTest, FilesAboveTheLimitAreRefusedUnread) {
  // Sparse: the sizes cost no disk.
  Put("models/huge.p3d", "");
  std::filesystem::resize_file(Path("assets/models/huge.p3d"), uint64_t(TP3dFile::kMaxFileBytes) + 1);
  ExpectFailed("models/huge.p3d", "models/huge.p3d is larger than the 256 MiB a model file may hold");

  // Past 4 GiB the file layer's int size wraps round to the figure's own
  // length; the bytes after it still tell.
  InitLog(Path("wrapped.log").c_str());
  const std::string figure = P3dBytes(FigureFile());
  Put("models/wrapped.p3d", figure);
  std::filesystem::resize_file(Path("assets/models/wrapped.p3d"), (uint64_t(1) << 32) + figure.size());
  ExpectFailed("models/wrapped.p3d", "models/wrapped.p3d is larger than the 256 MiB a model file may hold");
  EXPECT_FALSE(manager->FindAsset("models/wrapped<Cube>"));
}

TEST_F(P3dFileTest, FilesOfRecordsThatWouldTakeMoreMemoryThanTheirSizeAllowsAreRefusedUnparsed) {
  // Each kind of tiny record, in files of 256 KiB: beyond the allowance, so
  // the share per byte tells. Unpacked indices and unknown fields cost a few
  // bytes a byte and stay within it.
  for (const TinyRecordP3d& tiny : TinyRecordP3dFiles(256 << 10)) {
    SCOPED_TRACE(tiny.name);
    const std::string name = "models/" + tiny.name + ".p3d";
    InitLog((mTemp / (tiny.name + ".log")).c_str());
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(Put(name, tiny.bytes), true);
    ASSERT_TRUE(container);
    if (tiny.name == "unpacked_indices" || tiny.name == "unknown_fields") {
      EXPECT_EQ(LogLines("would take"), 0) << LogText();
      EXPECT_EQ(container->GetLoadState(), tiny.complete ? kAssetLoaded : kAssetFailed);
      continue;
    }
    EXPECT_EQ(container->GetLoadState(), kAssetFailed);
    ExpectEmpty(*container);
    EXPECT_EQ(LogLines("TP3dFile"), 1) << LogText();
    EXPECT_EQ(LogLines("ERROR: TP3dFile : " + name + " would take "), 1) << LogText();
    EXPECT_EQ(LogLines("times its " + std::to_string(tiny.bytes.size()) + " bytes allow"), 1) << LogText();
  }
}

TEST_F(P3dFileTest, LargeFilesOfOrdinaryContentLoad) {
  // Characters as a game has them (skinned tubes over chains, swings, toon
  // and ink), some 2.4 MB, and skeletons alone, some 370 kB: both past the
  // allowance, so their share per byte tells.
  VxProtoBuf::P3dFile crowd;
  for (int k = 0; k < 10; ++k) {
    const std::string id = std::to_string(k);
    AddTubeSkin(crowd, "Body" + id, 8, 40, 125, 0.8f);
    SetToonInkedPass(*AddChainModel(crowd, "Character" + id, "Body" + id, 8).mutable_meshes(0)->mutable_effect(),
                     "ramp.png", 0xFF009040u, 2);
    AddSwing(crowd, "Swing" + id, 8, 1.5f, 31, 0.35f);
  }
  VxProtoBuf::P3dFile skeletons;
  for (int m = 0; m < 100; ++m) AddChainModel(skeletons, "Model" + std::to_string(m), "Body0", 60);
  for (const auto& [name, file] :
       {std::pair{"models/crowd.p3d", crowd}, std::pair{"models/skeletons.p3d", skeletons}}) {
    SCOPED_TRACE(name);
    std::shared_ptr<TContainerFile> container = Load(name, file);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetLoadState(), kAssetLoaded) << LogText();
    EXPECT_EQ(container->GetModels().Size(), size_t(file.models_size()));
  }
  EXPECT_EQ(LogLines("TP3dFile"), 0) << LogText();
}

TEST_F(P3dFileTest, ATriedContainerOnlyAnswersHowItWent) {
  std::shared_ptr<TContainerFile> loaded = Load("models/hero.p3d", FigureFile());
  std::shared_ptr<TContainerFile> failed = TContainerFile::Get(Put("models/bad.p3d", "\xff"), true);
  ASSERT_EQ(loaded->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(failed->GetLoadState(), kAssetFailed);
  // Even with a good file in its place, nothing is read again.
  Put("models/bad.p3d", P3dBytes(FigureFile()));
  std::filesystem::remove(Path("assets/models/hero.p3d"));
  const int lines = LogLines("TP3dFile");
  EXPECT_TRUE(loaded->Load());
  EXPECT_FALSE(failed->Load());
  EXPECT_EQ(LogLines("TP3dFile"), lines);
  EXPECT_EQ(loaded->GetMeshes().Size(), 3u);
  EXPECT_TRUE(failed->GetMeshes().IsEmpty());

  // Without a name there is nothing to open.
  TP3dFile nameless("");
  EXPECT_FALSE(nameless.Load());
  EXPECT_EQ(nameless.GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(LogLines("TP3dFile"), lines + 1);
}

TEST_F(P3dFileTest, ALoadRunAgainFromTheStartFillsTheListsOnce) {
  // The loader runs a job again when it was held during the first run.
  TP3dFile file(Put("models/hero.p3d", FigureFile()));
  ASSERT_TRUE(file.Load());
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Names(file.GetMeshes()), (std::vector<std::string>{"Cube", "Panel", "Arm"}));
  EXPECT_EQ(file.GetModels().Size(), 1u);
  EXPECT_EQ(file.GetAnimations().Size(), 1u);
}

TEST_F(P3dFileTest, OfTwoMeshesOfOneNameTheListFindsTheFirstAndTheRegistryKeepsTheLast) {
  VxProtoBuf::P3dFile file = FigureFile();
  AddMesh(file, "Cube", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  file.mutable_models(0)->add_meshes()->set_mesh_name("Cube");
  std::shared_ptr<TContainerFile> container = Load("models/hero.p3d", file);
  ASSERT_EQ(Names(container->GetMeshes()), (std::vector<std::string>{"Cube", "Panel", "Cube", "Arm"}));
  std::shared_ptr<TMesh> first = container->FindMesh("Cube");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetVertexCount(), 8);
  std::shared_ptr<TAsset> registered = manager->FindAsset("models/hero<Cube>");
  ASSERT_TRUE(registered);
  EXPECT_NE(registered, first);
  EXPECT_EQ(std::static_pointer_cast<TMesh>(registered)->GetVertexCount(), 3);
  // The model takes the one registered.
  EXPECT_EQ(container->FindModel("Figure")->FindMesh("Cube")->mesh, registered);
}

TEST_F(P3dFileTest, GetQueuesTheLoadOrLoadsAtOnce) {
  const TString name = Put("models/hero.p3d", FigureFile());
  // Held loader: a queued container waits untouched.
  manager->Pause();
  std::shared_ptr<TContainerFile> queued = TContainerFile::Get(name, false);
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->GetClassName(), TString("TP3dFile"));
  EXPECT_EQ(queued->GetLoadState(), kAssetNotLoaded);
  EXPECT_FALSE(manager->FindAsset("models/hero<Cube>"));
  manager->Resume();
  // The lists wait for the load.
  EXPECT_EQ(queued->GetModels().Size(), 1u);
  EXPECT_EQ(queued->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(TContainerFile::Get(name, true), queued);

  const TString other = Put("models/other.p3d", FigureFile());
  std::shared_ptr<TContainerFile> now = TContainerFile::Get(other, true);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(manager->FindAsset("models/other<Figure>"));
  EXPECT_EQ(manager->FindAsset(other), now);
}

TEST_F(P3dFileTest, ElementsThatBuildNothingAreLeftOutAndTheRestLoads) {
  VxProtoBuf::P3dFile file = FigureFile();
  VxProtoBuf::Mesh& odd = *file.mutable_meshes()->Add();
  odd = file.meshes(0);
  odd.set_name("Odd");
  odd.set_vertex_type(VxProtoBuf::VERTEX_RESERVED_3);
  file.mutable_meshes()->SwapElements(0, 2);  // Odd first
  AddMesh(file, "NoVertices", {}, {});
  file.mutable_models(0)->clear_skeleton();
  std::shared_ptr<TContainerFile> container = Load("models/hero.p3d", file);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(Names(container->GetMeshes()), (std::vector<std::string>{"Panel", "Cube", "Arm"}));
  EXPECT_EQ(LogLines("TMeshImpl : Attempt to create a mesh with unknown vertex type 3"), 1);
  // Without its skeleton the model still loads.
  EXPECT_EQ(Names(container->GetModels()), std::vector<std::string>{"Figure"});
  EXPECT_EQ(container->GetAnimations().Size(), 1u);
}

TEST_F(P3dFileTest, MessagesNestAtMost64Deep) {
  // Below the root a model is level 1, its mesh entry 2, the entry's effect
  // 3, each next pass one more; the last pass's abstract part is the deepest
  // message, at 4 + passes.
  for (int depth : {50, 60, 61, 150}) {
    SCOPED_TRACE(depth);
    VxProtoBuf::P3dFile file = FigureFile();
    VxProtoBuf::Effect* effect = file.mutable_models(0)->mutable_meshes(0)->mutable_effect();
    for (int i = 0; i < depth; ++i) {
      effect->mutable_abstract_effect();
      effect = effect->mutable_next_pass();
    }
    effect->mutable_abstract_effect();
    const std::string name = "models/deep" + std::to_string(depth) + ".p3d";
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(Put(name, file), true);
    if (4 + depth > 64) {
      EXPECT_EQ(container->GetLoadState(), kAssetFailed);
      EXPECT_EQ(LogLines("Failed to parse " + name), 1);
      continue;
    }
    ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
    int passes = 0;
    for (TEffect* pass = container->FindModel("Figure")->FindMesh("Arm")->effect.get(); pass;
         pass = pass->GetNextPass())
      ++passes;
    EXPECT_EQ(passes, depth + 1);
  }
}

}  // namespace
