// A hidden-object visit driven by the input: a saved progress edited by the
// input's first part and read through the progress's loader, then pointer,
// key, message and frame events on the scene with a stepped clock. The visit
// is one of the fuzzer's own or one of the game's garden and first forge
// visits. The scene never leaves its states, the find list its slots, the
// outcome 0, 1 or 5.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/random.h"
#include "core/files/memoryfile.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "fuzz/support/fuzzhost.h"
#include "fuzz/support/fuzzinput.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "system/os/timer.h"
#include "tests/game/shell/memorystore.h"
#include "tests/support/testpicture.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

uint32_t gNow = 100000;
FuzzHost gHost;

// Pictures with masks that cover them, so that clicks find, collect and use.
const char* const kPictures[] = {"fuzz/p0", "fuzz/p1", "fuzz/p2", "fuzz/p3"};
constexpr int kPictureSide = 30;
const std::string kMask(kPictureSide * kPictureSide, '\x01');
std::unique_ptr<TAssetManager> gAssets;
std::vector<std::shared_ptr<TestPicture>> gPictures;

constexpr int kWordStage = 2;
constexpr int kShapeStage = 15;
// The game's own visits: the garden's and the first forge's, word lists and
// silhouettes.
constexpr int kTableStages[] = {4, 24, 13, 38, 7, 87};

// The visit the input's first byte names: 0 and 1 the fuzzer's own.
int StageOf(uint8_t byte) {
  const size_t pick = byte % (2 + std::size(kTableStages));
  return pick == 0 ? kWordStage : pick == 1 ? kShapeStage : kTableStages[pick - 2];
}

// The game's stage table with a word visit and a silhouette visit of the
// fuzzer's own: items (some linked, some sharing names), gems, pictures, an
// animation and, in the word visit, hotspots of both kinds and items that
// become inventory items.
struct Stages {
  StageRecord records[kStageCount];
  std::deque<std::vector<SceneElement>> tables;
  std::deque<std::string> names;
  void Give(int stage, int kind, int rows, int findCount, bool story) {
    std::vector<SceneElement> table;
    for (int r = 0; r < rows; ++r) {
      SceneElement e;
      e.id = r;
      e.kind = r % 11 == 10 ? kElemGem
               : story && r % 9 == 8 ? (r % 2 ? kElemHotspotState : kElemHotspot)
               : r % 13 == 12 ? kElemPicture
               : r % 17 == 16 ? kElemAnim
                               : kElemItem;
      e.code = story && e.kind == kElemItem && r % 5 == 0 ? r : e.kind == kElemHotspot ? r % 40 : -1;
      e.group = e.kind == kElemHotspotState && r % 4 == 1 ? 17000 : -1;
      e.interactive = 1;
      e.visibleAtStart = r % 7 != 3;
      e.pos = TPoint((r * 97) % 760, (r * 53) % 470);
      e.name = names.emplace_back("thing" + std::to_string(r % (rows / 2 + 1))).c_str();
      e.picture = kPictures[r % 4];
      table.push_back(e);
    }
    tables.push_back(std::move(table));
    records[stage].kind = kind;
    records[stage].elements = tables.back().data();
    records[stage].elementCount = rows;
    records[stage].findCount = findCount;
    records[stage].winDialog = -1;
  }
  Stages() {
    for (int i = 0; i < kStageCount; ++i) records[i] = gStageTable[i];
    Give(kWordStage, kStageHOWordList, 60, 20, true);
    // Few to find, no hotspots and no inventory items: a visit clicks can win.
    Give(kShapeStage, kStageHOShapes, 40, 6, false);
  }
};

const Stages& GetStages() {
  static const Stages stages;
  return stages;
}

const std::set<int32_t> kStates = {-1, 1, 2, 4, 5, 6, 17, 18, 20, 21, 22, 28, 29, 30, 33, 34,
                                   35, 36, 37, 38, 100, 101, 102, 103};
const char* const kMessages[] = {"quit", "endofingamedialog", "endofwindialog", "showtutorial", "noshowtutorial",
                                 "skiptutorial", "endofpause", "other"};

void CheckScene(const C_HOLogic& scene) {
  Check(kStates.count(scene.GetState()) == 1);
  const int32_t reason = scene.GetExitReason();
  Check(reason == -1 || reason == 3 || reason == 5 || reason == 6);
  const int32_t slots = scene.GetFindMode() == C_HOLogic::kFindShapes ? C_HOLogic::kShapeSlots : C_HOLogic::kNameSlots;
  std::set<int32_t> used;
  for (const FindListEntry& entry : scene.GetFindList()) {
    Check(entry.slot >= -1 && entry.slot < slots);
    if (entry.slot != -1 && entry.remaining > 0) Check(used.insert(entry.slot).second);
  }
}

void CheckOutcome(const C_PlayerProgress& progress) {
  const int32_t outcome = progress.GetOutcome();
  Check(outcome == kOutcomeNone || outcome == kOutcomeSceneWon || outcome == kOutcomeToMap ||
        outcome == kOutcomeQuitToMenu);
}

// A save of the visit with some play in it, edited by the input: (offset,
// byte) pairs within the visit's stored record.
MemoryStore EditedSave(int stage, std::string_view edits) {
  TRandom random;
  C_PlayerProgress played(GetStages().records, &random);
  played.SetCurrentStageIndex(stage);
  played.RegisterFoundElement(played.GetStageProgress(stage).wanted[0].elementId);
  played.GetInventory().AddItem(5);
  MemoryStore store;
  played.SaveTo(store);
  std::vector<uint8_t>& map = store.binaries["mapdata"];
  for (size_t k = 0; k + 2 < edits.size(); k += 3) {
    const size_t offset = (static_cast<uint8_t>(edits[k]) | static_cast<uint8_t>(edits[k + 1]) << 8) %
                          kStageProgressBytes;
    const size_t at = static_cast<size_t>(stage) * kStageProgressBytes + offset;
    if (at < map.size()) map[at] = static_cast<uint8_t>(edits[k + 2]);
  }
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLog(nullptr);
  sys::os::SetMillisecondSource([] { return gNow; });
  SetRendererBackendFactory([] { return std::make_unique<FuzzNullBackend>(true); });
  new TPlatform(&gHost);
  gAssets = std::make_unique<TAssetManager>();
  std::set<std::string> pictures(std::begin(kPictures), std::end(kPictures));
  // The game's visits get a picture with a mask for every row that shows one.
  for (int stage : kTableStages)
    for (int32_t i = 0; i < gStageTable[stage].elementCount; ++i) {
      const SceneElement& e = gStageTable[stage].elements[i];
      if (e.kind != kElemBackground && e.kind != kElemAnimPath && e.kind != kElemAnim && e.kind != kElemEffect)
        pictures.insert(e.picture);
    }
  for (const std::string& name : pictures) {
    const std::string picture = "graphics/" + name;
    gPictures.push_back(TestPicture::Register(*gAssets, picture, kPictureSide, kPictureSide, true));
    RegisterMemoryFile(TString(picture + "_mask.raw"), kMask.data(), static_cast<uint32_t>(kMask.size()));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int stage = StageOf(input.Byte());
  MemoryStore store = EditedSave(stage, input.Part());

  C_PlayerProgress* progress = CreatePlayerProgress(GetStages().records);
  progress->LoadFrom(store);  // a damaged save is a new game
  progress->SetCurrentStageIndex(stage);
  progress->SetOutcome(kOutcomeNone);

  auto* manager = new TWindowManager;
  gHost.manager = manager;
  manager->SetRootWindow(new TScreen);
  auto* modal = new TModalWindow;
  manager->PushModal(modal);
  TWindow* cover = TImage::Create();
  modal->AddChild(cover, true);
  cover->Init(TMapWindowStyle{{"name", "fadebg"}, {"w", 800}, {"h", 600}});
  auto* scene = static_cast<C_HOLogic*>(C_HOLogic::Create());
  modal->AddChild(scene, true);
  scene->Init(TMapWindowStyle{{"name", "hogamewindow"}, {"w", 800}, {"h", 600}});
  scene->PostChildrenInit(TMapWindowStyle{});
  CheckScene(*scene);

  auto frames = [&](int n) {
    for (int i = 0; i < n && GetHOLogic(); ++i) {
      gNow += 16;
      manager->Update(0);
      if (C_HOLogic* open = GetHOLogic()) {
        open->Draw();
        CheckScene(*open);
      }
    }
  };
  std::string_view events = input.Rest();
  for (size_t k = 0; k + 3 < events.size() && GetHOLogic(); k += 4) {
    const uint8_t op = static_cast<uint8_t>(events[k]), a = static_cast<uint8_t>(events[k + 1]);
    const uint8_t b = static_cast<uint8_t>(events[k + 2]), c = static_cast<uint8_t>(events[k + 3]);
    const TPoint at((a + 256 * (c & 3)) % 800, (b + 256 * ((c >> 2) & 3)) % 600);
    switch (op % 9) {
      case 0: scene->OnMouseUp(at); break;
      case 1: scene->OnMouseDown(at); break;
      case 2: scene->OnMouseMove(at); break;
      case 3: scene->OnMouseButton(at, c % 3); break;
      case 4: scene->OnKeyDown(a, 0); break;
      case 5: scene->SendGameMessage(kMessages[a % std::size(kMessages)]); break;
      case 6:
        switch (a % 4) {
          case 0: scene->ClickMap(); break;
          case 1: scene->ClickMenu(); break;
          case 2: scene->ClickInvLeft(); break;
          default: scene->ClickInvRight(); break;
        }
        break;
      case 7: frames(a % 64 + 1); break;
      default: {
        // Something opened above the scene for a while, then closed.
        auto* above = new TModalWindow;
        manager->PushModal(above);
        frames(a % 8 + 1);
        if (GetHOLogic() && manager->GetTopModal() == above) manager->DoPopModal(above->GetSerialString());
        break;
      }
    }
    if (GetHOLogic()) CheckScene(*scene);
    CheckOutcome(*progress);
  }
  frames(200);  // long enough for any fade to end
  CheckOutcome(*progress);

  manager->Teardown();
  delete manager;
  gHost.manager = nullptr;
  DeletePlayerProgress();
  return 0;
}
