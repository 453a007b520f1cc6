// The asset manager: names to kinds by extension, weak sharing by name with
// short names, device objects once per asset, the loader behind it; the
// asset map.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/assets/assetmanager.h"
#include "core/assets/loader.h"
#include "core/files/filelayerfixture.h"
#include "support/gate.h"

namespace {

using namespace std::chrono_literals;

// Runs on through all tests of the program and is not reset, so only differences between two
// assets' orders mean anything.
std::atomic<int> gLoadCount{0};

class KindAsset : public TAsset {
 public:
  explicit KindAsset(TString name) : made(std::move(name)) {}
  bool Load() override {
    // The gate comes before the number is taken, so a job held here gets its order when it is let
    // go, not when it started.
    if (gate) gate->Pass();
    order = ++gLoadCount;
    ++loads;
    loadedOnLoader = GetLoader() && GetLoader()->IsLoaderThread();
    return true;
  }
  void ReleaseDeviceObjects() override { ++releases; }
  void RestoreDeviceObjects() override { ++restores; }
  TString made;  // the name the kind's maker was given
  // Atomic because the loader thread writes them while the test thread reads.
  std::atomic<int> loads{0}, order{0};
  Gate* gate = nullptr;  // held there while loading when given
  int releases = 0, restores = 0;
  std::atomic<bool> loadedOnLoader{false};
};

// Null for no asset as well as for an asset of another kind, so one ASSERT_TRUE on the result
// covers both.
std::shared_ptr<KindAsset> AsKind(const std::shared_ptr<TAsset>& asset) {
  return std::dynamic_pointer_cast<KindAsset>(asset);
}

// Gives each test a fresh manager on top of the file layer, with three extensions that all make
// KindAssets. The manager is made after the file layer and destroyed before it. Files have to be
// put in place before they are asked for by name.
class AssetManagerTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    manager = std::make_unique<TAssetManager>();
    TAssetKind kind;
    // The maker passes the name on untouched, so "made" shows exactly which spelling the manager
    // settled on, options included.
    kind.make = [](const TString& name) -> std::shared_ptr<TAsset> { return std::make_shared<KindAsset>(name); };
    for (const char* extension : {"xml", "png", "ogg"}) RegisterAssetKind(extension, kind);
  }
  void TearDown() override {
    manager.reset();
    FileLayerTest::TearDown();
  }
  // A file below the assets folder, known by its plain name.
  void Put(const std::string& name) {
    // Names may contain folders, as "audio/menu.ogg" does, so the parent folder is created before
    // the file is written.
    std::filesystem::create_directories(std::filesystem::path(Path("assets/" + name)).parent_path());
    Write("assets/" + name, "data");
    SetAlias(TString(name.c_str()), TString(Path("assets/" + name).c_str()));
  }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }

  std::unique_ptr<TAssetManager> manager;
};

TEST_F(AssetManagerTest, NamesResolveInExtensionOrderAndRegisterTheirShortNames) {
  Put("x.xml");
  Put("x.png");
  Put("audio/menu.ogg");
  // Both files exist; "x" has no extension of its own, and xml is tried before png.
  std::shared_ptr<TAsset> x = manager->LoadAsset("x", false, false);
  ASSERT_TRUE(AsKind(x));
  EXPECT_EQ(AsKind(x)->made, "x.xml");

  // One load enters three names: the full one, the one without options and the one without
  // extension. The maker still gets the full name.
  std::shared_ptr<TAsset> menu = manager->LoadAsset("audio/menu.ogg?group=1", false, false);
  ASSERT_TRUE(AsKind(menu));
  EXPECT_EQ(AsKind(menu)->made, "audio/menu.ogg?group=1");
  for (const char* name : {"audio/menu.ogg?group=1", "audio/menu.ogg", "audio/menu"})
    EXPECT_EQ(manager->FindAsset(name), menu) << name;
  EXPECT_EQ(manager->LoadAsset("audio/menu", false, false), menu) << "a short name shares the asset";

  // Generated names are entered as they are; the cut takes the last "." anywhere.
  manager->RegisterAsset("anim.xml[3]", x, true);
  // The last "." of "../x/a" is its second character, so the cut leaves "." as the short name,
  // which the last check finds. "anim.xml[3]" gets no short name "anim".
  manager->RegisterAsset("../x/a", x, true);
  EXPECT_EQ(manager->FindAsset("anim.xml[3]"), x);
  EXPECT_EQ(manager->FindAsset("anim"), nullptr);
  EXPECT_EQ(manager->FindAsset("."), x);
}

TEST_F(AssetManagerTest, MissingFilesUnknownKindsAndStrayItemPartsGiveNothing) {
  EXPECT_EQ(manager->LoadAsset("nothing/here.png", false, false), nullptr);
  EXPECT_TRUE(LogHas("TAssetManager::LoadAsset: Failed to find assetName nothing/here.png with any standard "
                     "extension (jpg/jp2/png/anm/xml/ogg/mod/p3d/dae)"));
  // With true as the last argument a missing file is not logged.
  EXPECT_EQ(manager->LoadAsset("quiet.png", false, true), nullptr);
  EXPECT_FALSE(LogHas("quiet.png"));

  Put("model.mesh");
  Put("plain.png");
  // The file exists, but no kind is registered for "mesh": the result is null and, unlike for a
  // missing file, nothing is logged.
  EXPECT_EQ(manager->LoadAsset("model.mesh", false, false), nullptr);
  EXPECT_FALSE(LogHas("model.mesh"));
  EXPECT_EQ(manager->LoadAsset("plain.png<item>", false, false), nullptr) << "only container files hold items";
}

TEST_F(AssetManagerTest, AssetsAreSharedWeaklyByName) {
  Put("pic.png");
  std::shared_ptr<TAsset> first = manager->LoadAsset("pic.png", false, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(manager->LoadAsset("pic.png", false, false), first);
  EXPECT_EQ(manager->LoadAsset("pic", false, false), first);
  // This was the only lasting strong reference; the pointers returned inside the checks above
  // ended with their statements.
  first.reset();
  EXPECT_EQ(manager->FindAsset("pic.png"), nullptr) << "the registry keeps nothing alive";
  // The dead entry does not block its name: a new asset is made, and it takes over "pic" as well.
  std::shared_ptr<TAsset> again = manager->LoadAsset("pic.png", false, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(manager->FindAsset("pic"), again);

  // Options are not reordered: another spelling is another asset.
  Put("two.png");
  // The two are initialised from left to right, so yx is the later one.
  auto xy = manager->LoadAsset("two.png?x,y", false, false), yx = manager->LoadAsset("two.png?y,x", false, false);
  EXPECT_NE(xy, yx);
  EXPECT_EQ(manager->FindAsset("two.png"), yx) << "the later one holds the short names";
}

TEST_F(AssetManagerTest, DeviceObjectsAreReleasedAndRestoredOncePerAsset) {
  Put("snd.ogg");
  auto sound = AsKind(manager->LoadAsset("snd.ogg?group=2", false, false));  // three names
  ASSERT_TRUE(sound);
  manager->RegisterAsset("alias", sound, false);
  {
    auto gone = std::make_shared<KindAsset>("gone");
    manager->RegisterAsset("gone", gone, false);
  }
  // Counted while "gone" is already destroyed but still has its entry. The sound is listed under
  // four names, yet it must be released and restored once, not four times.
  const size_t entries = manager->GetEntryCount();
  manager->ReleaseDeviceObjects();
  manager->RestoreDeviceObjects();
  EXPECT_EQ(sound->releases, 1);
  EXPECT_EQ(sound->restores, 1);
  EXPECT_EQ(manager->GetEntryCount(), entries - 1) << "a release purges dead entries";
}

TEST_F(AssetManagerTest, WaitingForALoadUsesTheLoaderThread) {
  Put("wait.png");
  // With true as the second argument the call returns only after the load, so the state can be
  // checked at once.
  std::shared_ptr<TAsset> asset = manager->LoadAsset("wait.png", true, false);
  ASSERT_TRUE(AsKind(asset));
  EXPECT_EQ(asset->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(AsKind(asset)->loadedOnLoader);
  EXPECT_EQ(AsKind(asset)->loads, 1);
  ASSERT_TRUE(manager->GetLoader());

  // Deferred releases are dropped on the main thread's next update.
  std::weak_ptr<TAsset> watched = asset;
  manager->DeferRelease(asset);
  asset.reset();
  EXPECT_FALSE(watched.expired());
  // Expiry needs every strong reference gone: the deferred one and also one a finished job might
  // still hold.
  manager->UpdateLoader();
  EXPECT_TRUE(watched.expired());
}

// Taken before anything was loaded, the pause holds the loader the first
// request makes: nothing loads until it is resumed.
TEST_F(AssetManagerTest, APauseBeforeTheFirstLoadHoldsTheLoader) {
  ASSERT_FALSE(manager->GetLoader());
  manager->Pause();
  auto asset = std::make_shared<KindAsset>("early");
  asset->QueueLoad(false);
  // The wait has to run out here: 200 gives a loader that ignored the pause time to load the
  // asset. The 5000 further down is just an upper limit.
  manager->WaitForLoad(*asset, 200);
  EXPECT_EQ(asset->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(asset->loads, 0);
  manager->Resume();
  manager->WaitForLoad(*asset, 5000);
  EXPECT_EQ(asset->GetLoadState(), kAssetLoaded);
}

TEST_F(AssetManagerTest, AnAwaitedAssetJumpsTheQueueAndALostDeviceEndsTheWait) {
  Gate gate;
  auto inHand = std::make_shared<KindAsset>("in hand");
  inHand->gate = &gate;
  auto waiting = std::make_shared<KindAsset>("waiting"), awaited = std::make_shared<KindAsset>("awaited");
  inHand->QueueLoad(false);
  waiting->QueueLoad(false);
  awaited->QueueLoad(false);
  // Once the gate is reached "in hand" is being loaded, so the other two are still in the queue
  // behind it.
  ASSERT_TRUE(gate.WaitUntilReached());
  // EnsureLoaded blocks this thread, so another one must open the gate. The delay lets the awaited
  // asset move ahead first; opened too early, "waiting" could be loaded before it.
  std::thread opener([&] {
    std::this_thread::sleep_for(50ms);
    gate.Open();
  });
  awaited->EnsureLoaded();
  opener.join();
  EXPECT_EQ(awaited->GetLoadState(), kAssetLoaded);
  // If "in hand" got 7, "awaited" must get 8 and "waiting" 9, although "waiting" was queued before
  // "awaited".
  EXPECT_EQ(awaited->order, inHand->order + 1) << "the awaited asset is the next job";
  waiting->EnsureLoaded();
  EXPECT_EQ(waiting->order, awaited->order + 1);

  // Held for a lost device nothing loads, so the wait gives up: the asset stays queued.
  manager->Pause();
  auto held = std::make_shared<KindAsset>("held");
  held->EnsureLoaded();
  EXPECT_EQ(held->GetLoadState(), kAssetNotLoaded);
  manager->Resume();
  held->EnsureLoaded();
  EXPECT_EQ(held->GetLoadState(), kAssetLoaded);
}

TEST_F(AssetManagerTest, AnAssetMapKeepsItsAssetsUnderSlashNames) {
  Put("a/b.png");
  std::weak_ptr<TAsset> watched;
  {
    TAssetMap map;
    map.AddAsset("a\\b.png");
    // A weak pointer adds no owner, so the map alone keeps the asset alive, and it expires when
    // the map goes out of scope.
    watched = manager->FindAsset("a/b.png");
    EXPECT_FALSE(watched.expired()) << "stored under a/b.png and kept alive";
    map.AddAsset("missing.png");
    EXPECT_TRUE(LogHas("TAssetMap::AddAsset: Error loading missing.png"));
    EXPECT_TRUE(LogHas("Failed to find assetName missing.png"));
    // The last argument silences the map's own message about a missing asset.
    map.AddAsset("quiet.png", nullptr, true);
    EXPECT_FALSE(LogHas("Error loading quiet.png"));
  }
  EXPECT_TRUE(watched.expired());
}

}  // namespace
