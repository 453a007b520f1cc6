// Container files: the container a name gives (through Get and through the
// asset manager, whatever the case of its extension), base names, finders,
// items by their item names, and accessors that wait for the load.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "collada/daefile.h"
#include "core/anim/animation.h"
#include "core/assets/assetmanager.h"
#include "core/files/filelayerfixture.h"
#include "core/models/p3dfile.h"
#include "support/gate.h"

namespace {

// Follows a name to its container file and from there to the items inside. TContainerFile::Get and
// the asset manager find or make the container, GetBaseName cuts its name down to the part that
// item names are built on, and the finders search the lists the load has filled. TestContainer
// takes the place of a real file: its Load copies prepared animations into the list, and a Gate
// can hold it there while another call waits. The fixture makes a fresh manager for each test and
// registers the container kinds with it.
class TestAnimation : public TAnimation {
 public:
  using TAnimation::TAnimation;
  float GetDuration() const override { return 1.0f; }
};

std::shared_ptr<TAnimation> Animation(const char* name) { return std::make_shared<TestAnimation>(name); }

// A container whose load puts the given animations in its list, held at the
// gate first when there is one.
class TestContainer : public TContainerFileImpl {
 public:
  using TContainerFileImpl::TContainerFileImpl;
  bool Load() override {
    // The gate comes before the list is filled, so a caller that did not wait would find the list
    // empty.
    if (gate) gate->Pass();
    for (const std::shared_ptr<TAnimation>& animation : animations) mAnimations.PushBack(animation);
    return true;
  }
  // Set this before the load is queued, since Load reads it on the loader thread.
  std::vector<std::shared_ptr<TAnimation>> animations;
  // Not owned: the gate has to live until the load has passed it.
  Gate* gate = nullptr;
};

class ContainerFileTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    manager = std::make_unique<TAssetManager>();
    RegisterContainerAssetKinds();
    RegisterColladaContainers();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the manager goes before the file layer. The hooks
    // are cleared as well, so that those set by one test do not reach the next.
    manager.reset();
    SetAssetRendererHooks(nullptr, nullptr);
    FileLayerTest::TearDown();
  }
  // A file below the assets folder, known by its plain name.
  void Put(const std::string& name) { PutAsset(name, ""); }

  std::unique_ptr<TAssetManager> manager;
};

TEST_F(ContainerFileTest, NamesGiveTheirContainersAndBaseNames) {
  struct Case {
    const char* name;
    const char* className;
    const char* baseName;
  };
  // The class is chosen whatever the case of the extension, but only a lower-case suffix is cut
  // from the base name, so hero.P3D keeps its own. In hero.p3d.dae both suffixes go and the P3D
  // class wins; in hero.dae.p3d only the last one goes.
  const Case cases[] = {
      {"models/hero.p3d", "TP3dFile", "models/hero"},       {"models/hero.dae", "TDaeFile", "models/hero"},
      {"models/hero.p3d.dae", "TP3dFile", "models/hero"},   {"models/hero.dae.p3d", "TP3dFile", "models/hero.dae"},
      {"models/hero.P3D", "TP3dFile", "models/hero.P3D"},   {"models/hero.Dae", "TDaeFile", "models/hero.Dae"},
      {"models/hero.p3d?x=1", "TP3dFile", "models/hero"},   {"models/hero.dae?lod=2?x", "TDaeFile", "models/hero"},
      {"models/hero.p3d<Cube>", "TP3dFile", "models/hero"}, {"models/a.p3dx", "TP3dFile", "models/a.p3dx"},
  };
  // Keeps the containers alive, both for asking again in the loop and for the kind checks after
  // it, which use the first two cases.
  std::vector<std::shared_ptr<TContainerFile>> held;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(c.name, false);
    ASSERT_TRUE(container);
    held.push_back(container);
    EXPECT_EQ(container->GetClassName(), TString(c.className));
    // The container keeps the whole name it was asked for, options and item part included; only
    // the base name is shortened.
    EXPECT_EQ(container->GetName(), TString(c.name));
    ASSERT_TRUE(container->IsKindOf(TContainerFileImpl::ClassId()));
    // The cast relies on the kind check just before it.
    EXPECT_EQ(static_cast<TContainerFileImpl&>(*container).GetBaseName(), TString(c.baseName));
    EXPECT_EQ(manager->FindAsset(c.name), container) << "registered under the name asked for";
    EXPECT_EQ(TContainerFile::Get(c.name, false), container) << "asked again while held";
  }
  const TClassId kinds[] = {TP3dFile::ClassId(), TContainerFileImpl::ClassId(), TContainerFile::ClassId(),
                            TAsset::ClassId()};
  for (TClassId kind : kinds) EXPECT_TRUE(held[0]->IsKindOf(kind));
  EXPECT_FALSE(held[0]->IsKindOf(TDaeFile::ClassId()));
  EXPECT_FALSE(held[1]->IsKindOf(TP3dFile::ClassId()));
}

TEST_F(ContainerFileTest, BaseNamesCutOptionsThenItemsThenTheSuffixes) {
  struct Case {
    const char* name;
    const char* baseName;
  };
  // The options are cut first: a<b?c> becomes a<b and then a. Of the suffixes, .dae is tried
  // before .p3d and each goes once at most, so hero.p3d.dae becomes hero, while hero.dae.p3d and
  // hero.p3d.p3d lose just their last part.
  const Case cases[] = {
      {"models/hero", "models/hero"},
      {"dae", "dae"},
      {".p3d", ""},
      {"a?b<c>.p3d", "a"},
      {"a<b?c>", "a"},
      {"hero.p3d.dae", "hero"},
      {"hero.dae.p3d", "hero.dae"},
      {"hero.p3d.p3d", "hero.p3d"},
      {"hero.DAE", "hero.DAE"},
  };
  // These containers are neither registered nor loaded; the base name follows from the name alone.
  for (const Case& c : cases) EXPECT_EQ(TestContainer(c.name).GetBaseName(), TString(c.baseName)) << c.name;
}

TEST_F(ContainerFileTest, NamesWithoutAThreeDExtensionGoThroughTheAssetManager) {
  Put("models/hero.p3d");
  std::shared_ptr<TContainerFile> hero = TContainerFile::Get("models/hero", false);
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->GetClassName(), TString("TP3dFile"));
  // The container carries the name of the file that was found, not the shorter one asked for, and
  // the lookups below reach the same object under either.
  EXPECT_EQ(hero->GetName(), TString("models/hero.p3d"));
  EXPECT_EQ(manager->FindAsset("models/hero"), hero);
  EXPECT_EQ(manager->FindAsset("models/hero.p3d"), hero);
  EXPECT_EQ(TContainerFile::Get("models/hero.p3d", false), hero);

  // The manager's kinds make containers themselves, whatever the case.
  Put("models/Ship.DAE");
  std::shared_ptr<TAsset> ship = manager->LoadAsset("models/Ship.DAE", false, false);
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->GetClassName(), TString("TDaeFile"));

  // A program built without the Collada importer makes no container of one.
  SetDaeContainerMaker(nullptr);
  // The name has not been used before, so a container would have to be made for it.
  EXPECT_FALSE(TContainerFile::Get("models/other.dae", false));
  EXPECT_NE(LogText().find("models/other.dae is a Collada document, and this program has no Collada importer"),
            std::string::npos);
  // Puts the importer back for the rest of the test.
  RegisterColladaContainers();

  EXPECT_FALSE(TContainerFile::Get("models/none", false));
  EXPECT_NE(LogText().find("Failed to find assetName models/none"), std::string::npos);

  // Another kind of asset under a name is no container.
  auto other = std::make_shared<TestAnimation>("walk");
  manager->RegisterAsset("walk.p3d", other, false);
  // The name ends in .p3d and an asset is registered under it, yet Get must check the kind and
  // answer nothing.
  EXPECT_FALSE(TContainerFile::Get("walk.p3d", false));
}

TEST_F(ContainerFileTest, FindersMatchWholeNamesCaseAndAllFromTheFront) {
  auto container = std::make_shared<TestContainer>("models/hero.p3d");
  std::shared_ptr<TAnimation> first = Animation("Walk"), second = Animation("Walk"), run = Animation("Run");
  // The two animations called Walk stand in the order first, second, so the finder has to stop at
  // the front one.
  container->animations = {run, first, second};
  container->QueueLoad(false);
  // There is no explicit wait after QueueLoad; the finder itself waits until the list is filled.
  EXPECT_EQ(container->FindAnimation("Walk"), first);
  EXPECT_EQ(container->FindAnimation("Run"), run);
  for (const char* miss : {"walk", "WALK", "Wal", "Walk ", "Walks", ""})
    EXPECT_EQ(container->FindAnimation(miss), nullptr) << miss;
  EXPECT_EQ(container->GetAnimations().Size(), 3u);
  EXPECT_TRUE(container->GetCameras().IsEmpty());
  EXPECT_TRUE(container->GetMeshes().IsEmpty());
  EXPECT_TRUE(container->GetModels().IsEmpty());
}

TEST_F(ContainerFileTest, ItemNamesReachItemsThroughTheAssetManager) {
  Put("models/hero.p3d");
  auto container = std::make_shared<TestContainer>("models/hero.p3d");
  // Registered under the file's name by hand, so the manager uses this container instead of making
  // one from the file.
  manager->RegisterAsset("models/hero.p3d", container, false);
  std::shared_ptr<TAnimation> walk = Animation("Walk");
  // Items are registered under the base name, models/hero<Walk>, while the loop below asks with
  // the extension, models/hero.p3d<Walk>. Both have to lead to the same item.
  manager->RegisterAsset(ContainerItemName(container->GetBaseName(), "Walk"), walk, false);
  EXPECT_EQ(ContainerItemName(container->GetBaseName(), "Walk"), TString("models/hero<Walk>"));

  // The first round has to load the container on the way; the second finds it loaded and must give
  // the same answer.
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(manager->LoadAsset("models/hero.p3d<Walk>", false, false), walk) << "time " << time;
    EXPECT_EQ(manager->FindAsset("models/hero.p3d"), container);
  }
  EXPECT_EQ(container->GetLoadState(), kAssetLoaded) << "an item is looked for once its file has loaded";
  EXPECT_EQ(manager->LoadAsset("models/hero.p3d<Run>", false, false), nullptr);
}

TEST_F(ContainerFileTest, AccessorsAndLoadingNowWaitForTheLoadWithoutADevice) {
  // No device: a texture's wait gives up at once; a container's must not.
  SetAssetRendererHooks(nullptr, [] { return true; });
  using Waiter = std::function<void(const std::shared_ptr<TestContainer>&)>;
  // The two ways of waiting: an accessor that needs the lists, and Get asked to load at once.
  const Waiter waiters[] = {
      [](const std::shared_ptr<TestContainer>& c) { EXPECT_EQ(c->GetAnimations().Size(), 1u); },
      [](const std::shared_ptr<TestContainer>& c) { EXPECT_EQ(TContainerFile::Get(c->GetName(), true), c); },
  };
  for (const Waiter& wait : waiters) {
    // Declared before the container, so that it is destroyed after it.
    Gate gate;
    auto container = std::make_shared<TestContainer>("models/hero.p3d");
    container->gate = &gate;
    container->animations = {Animation("Walk")};
    manager->RegisterAsset("models/hero.p3d", container, false);
    container->QueueLoad(false);
    // Goes on only when the load is known to be held. Otherwise the load could be over before the
    // wait begins, and the test would prove nothing.
    if (!gate.WaitUntilReached()) {
      // Opened before the test gives up, as the loader thread could otherwise stay stuck at a gate
      // that is about to be destroyed.
      gate.Open();
      FAIL() << "the loader thread never held the load";
    }
    // The test thread blocks in the waiting call, so another thread has to open the gate. The 50
    // ms give a call that does not wait time to return too early and be caught.
    std::thread opener([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate.Open();
    });
    wait(container);
    EXPECT_EQ(container->GetLoadState(), kAssetLoaded);
    // Joined before the gate goes out of scope; destroying a thread that is still joinable would
    // also end the program.
    opener.join();
    EXPECT_TRUE(container->FindAnimation("Walk"));
  }
}

}  // namespace
