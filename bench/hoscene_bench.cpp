// The hidden-object screen on the cave's first visit (stage 2 of a new game,
// its 93 rows and four fires, from the build's data folder), headless on the
// offscreen device with the loader thread, the window script and a stepped
// clock, as the game runs it:
// - BM_CaveFrame: one frame as the game makes it (tasks and messages, the
//   scene, its strip and the open bar with 8 carried items while 2 found
//   items fly, drawn and presented); cpu_ms/frame is the main thread's own
//   CPU time (llvmpipe's rasteriser threads are not in it).
// - BM_GalleonFrame: one frame of the galleon's first visit (stage 57),
//   whose water slides over the whole scene under the splash effect; the
//   goal is a frame under 10 ms of wall time (ms/frame, the rasteriser's
//   threads included; cpu_ms/frame is the main thread's share of it).
// - BM_CaveInit: the screen's Init, every item's picture and mask read and
//   the click planes painted, from a closed screen each time (nothing of the
//   scene's kept); open_ms is the whole screen script around it.
// - BM_ClickPlaneRepaint/reload:0: the click plane painted again from the
//   masks in memory; reload:1 reads the masks again first.
// - BM_ReleaseOnItem: a pointer release on a listed item (click plane,
//   dispatch, the find, its two goal effects and its sound); between
//   releases, outside the timing, the find is undone and its sound stopped
//   and dropped, as it has ended when a player finds the next item.
//
// - BM_DialogReturn: an in-game dialog opened over the playing cave as the
//   scene opens its start and reaction dialogs, closed by a click on its OK,
//   then the scene's steps back to play: the dialog's own, and the one after
//   a modal whose puzzle has ended (messages rebound, the click plane
//   repainted without reload, a reaction's deferred effect played).
//   cpu_ms is the main thread's CPU time for all of it, split into open_ms,
//   ok_ms and return_ms; reaction_ms is making the deferred effect, which
//   the reaction's click does before the puzzle opens (not in cpu_ms);
//   prepared:0 leaves it to the way back, to compare.
//
// rows counts the scene's entities (the background and the tutorial dialog
// are no entities); fires its scene effects.
//
// The screen script is the bench's own (bench/hoscene_bench.lua), with the
// windows the scene looks for.
//
// Run by hand: build/bench/bench_hoscene (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/script/windowscript.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/sprites/sprite.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/locationvalidator.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "support/gamestack.h"
#include "system/gfx/device.h"
#include "system/os/memorypolicy.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCaveVisit1 = 2;
constexpr int kGalleonVisit1 = 57;
constexpr uint32_t kFrameMs = 16;
constexpr int kFrames = 10;
constexpr int kCarried = 8;
constexpr int kFlights = 2;

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Init's own time, summed over the screens opened.
struct InitTimes {
  double cpu = 0, wall = 0;
  int count = 0;
};
InitTimes gInit;

class TimedHOLogic : public C_HOLogic {
 public:
  static TWindow* Create() { return new TimedHOLogic; }
  void Init(const TWindowStyle& style) override {
    const double cpu = ThreadCpuSeconds();
    const Clock::time_point wall = Clock::now();
    C_HOLogic::Init(style);
    gInit.cpu += ThreadCpuSeconds() - cpu;
    gInit.wall += Seconds(Clock::now() - wall);
    ++gInit.count;
  }
};

// The game's stack around one screen (device, renderer, loader, file index
// of the build's data folder, window manager with the window script, sound,
// the settings object and the game's assets), made once for the process,
// with the bench's scene and screen script.
class Stage {
 public:
  Stage() {
    GameStackOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    options.encryptionKey = "benchkeysBNCH";
    options.pinDriver = false;
    options.sceneFactory = TimedHOLogic::Create;
    options.drawEvery = 1;
    if (!mStack.Start(options)) {
      error = mStack.GetError();
      return;
    }
    SetAlias("scripts/hoscene_bench.lua", QZ_BENCH_SCREEN_SCRIPT);
    manager = mStack.manager;
    script = mStack.script;
    device = mStack.device;
    ready = true;
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // A new game at the cave's first visit, carrying the given items, as it
  // plays once the tutorial's question and the start dialog are over.
  C_PlayerProgress* NewGame(const std::vector<int32_t>& carried, int stage = kCaveVisit1) {
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(stage);
    progress->SetStartDialogPending(false);
    for (int32_t item : carried) progress->GetInventory().AddItem(item);
    return progress;
  }
  // Runs the screen script; the scene or null.
  C_HOLogic* OpenScene() {
    script->DoLuaString("dofile('scripts/hoscene_bench.lua')");
    return GetHOLogic();
  }
  void CloseScene() { mStack.CloseScreens(); }
  // The frame's work: tasks and messages, then the drawing, presented.
  void Frame() {
    mStack.Frame(kFrameMs, 0);
    device->Present();
  }
  // Waits until the drawn frames are really drawn.
  void Finish() {
    uint32_t pixel = 0;
    device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
    benchmark::DoNotOptimize(pixel);
  }
  // Frames until the scene plays; false when it does not.
  bool PlayScene(C_HOLogic* scene) {
    for (int n = 0; n < 400; ++n) {
      if (scene->GetState() == C_HOLogic::kStatePlaying) return true;
      Frame();
    }
    return false;
  }
  // Waits until the sound thread has dropped the instances above count.
  void WaitForSounds(size_t count) {
    TSoundManager* sounds = GetSoundManager();
    for (int n = 0; n < 500 && sounds && sounds->GetInstanceCount() > count; ++n)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Lets the loader finish what it was given.
  void DrainLoader() { mStack.DrainLoader(); }
  // A left click as the platform hands it on, with the messages it posted.
  void ClickAt(const TPoint& at) { mStack.ClickAt(at); }
  // The windows closed since the last frame let go.
  void FlushDestroyed() { manager->FlushDestroyed(); }

  bool ready = false;
  std::string error;
  TWindowManager* manager = nullptr;
  TWindowScript* script = nullptr;
  sys::gfx::Device* device = nullptr;

 private:
  GameStack mStack;
};

Stage* gStage = nullptr;

Stage* GetStage(benchmark::State& state) {
  if (!gStage) gStage = new Stage;
  if (!gStage->ready) {
    state.SkipWithError(gStage->error.c_str());
    return nullptr;
  }
  return gStage;
}

// The first n real inventory items after skipping some.
std::vector<int32_t> RealItems(int n, int skip = 0) {
  std::vector<int32_t> items;
  for (int32_t i = 0; i < kInventoryItemCount && int(items.size()) < n; ++i)
    if (IsInventoryItem(i) && skip-- <= 0) items.push_back(i);
  return items;
}

// The cave open and playing, with a new game's progress.
C_HOLogic* OpenPlayingCave(benchmark::State& state, Stage& stage, const std::vector<int32_t>& carried,
                           int stageIndex = kCaveVisit1) {
  stage.CloseScene();
  stage.NewGame(carried, stageIndex);
  C_HOLogic* scene = stage.OpenScene();
  if (!scene) {
    state.SkipWithError("the screen did not open");
    return nullptr;
  }
  stage.DrainLoader();
  if (!stage.PlayScene(scene)) {
    state.SkipWithError("the scene does not reach play");
    return nullptr;
  }
  return scene;
}

// Two found items flying to the zoom point and on into the bag, started
// again each time one has landed; the bar keeps its eight.
class Flights {
 public:
  explicit Flights(const std::vector<int32_t>& items) : mItems(items) {}
  void Start(size_t k) {
    C_Inventory& bar = GetPlayerProgress()->GetInventory();
    const int32_t item = mItems[k];
    if (bar.IsCarried(item)) {
      bar.RemoveItem(item, true);
      bar.ShowPage(true);
    }
    C_PictureEntity found;
    found.SetCode(item).SetPosition(TVec2(120.0f + 420.0f * float(k), 240.0f + 60.0f * float(k)));
    bar.StartFlight(&found, -1);
  }
  // Restarts the landed ones; how many are under way.
  int Keep() {
    C_Inventory& bar = GetPlayerProgress()->GetInventory();
    int flying = 0;
    for (size_t k = 0; k < mItems.size(); ++k) {
      const InventorySlot* slot = bar.GetSlot(mItems[k]);
      if (slot && slot->flightState == kFlightNone) Start(k);
      flying += slot && slot->flightState != kFlightNone;
    }
    return flying;
  }

 private:
  std::vector<int32_t> mItems;
};

void BM_CaveFrame(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  C_HOLogic* scene = OpenPlayingCave(state, *stage, RealItems(kCarried));
  if (!scene) return;
  scene->OnMouseUp(TPoint(672, 545));  // the bag opens the bar
  if (!scene->IsInventoryOpen()) {
    state.SkipWithError("the bar did not open");
    return;
  }
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  Flights flights(RealItems(kFlights, kCarried));
  // The second flight a second behind the first, then a few rounds of both.
  flights.Start(0);
  for (int n = 0; n < 60; ++n) stage->Frame();
  flights.Start(1);
  for (int n = 0; n < 300; ++n) {
    stage->Frame();
    flights.Keep();
  }
  stage->Finish();

  double cpu = 0, wall = 0;
  int64_t frames = 0, flying = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      const double cpuStart = ThreadCpuSeconds();
      const Clock::time_point wallStart = Clock::now();
      stage->Frame();
      cpu += ThreadCpuSeconds() - cpuStart;
      wall += Seconds(Clock::now() - wallStart);
      flying += flights.Keep();
    }
    const double cpuStart = ThreadCpuSeconds();
    const Clock::time_point wallStart = Clock::now();
    stage->Finish();
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += Seconds(Clock::now() - wallStart);
    frames += kFrames;
  }
  if (scene->GetState() != C_HOLogic::kStatePlaying || !scene->IsInventoryOpen())
    state.SkipWithError("the scene left play while measured");
  if (frames == 0) return;
  state.counters["cpu_ms/frame"] = cpu * 1e3 / double(frames);
  state.counters["ms/frame"] = wall * 1e3 / double(frames);
  state.counters["rows"] = double(scene->GetItemEntities().size() + scene->GetPictureEntities().size() +
                                  scene->GetHotspotEntities().size() + scene->GetOverlayEntities().size() +
                                  scene->GetFlameEntities().size() + scene->GetAnimEntities().size() +
                                  scene->GetPathAnimEntities().size() + scene->GetEffectEntities().size());
  state.counters["fires"] = double(scene->GetSceneEffects().size());
  state.counters["carried"] = double(bar.GetCarried().size());
  state.counters["flights/frame"] = double(flying) / double(frames);
}

// One frame of the galleon's first visit as it plays with nothing in hand:
// the water sliding over the whole scene, the splash effect and the ambient
// sounds, drawn and presented. cpu_ms/frame is the main thread's CPU time;
// water_px the distance the water slid while measured, which tells that it
// moved on every frame.
void BM_GalleonFrame(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  C_HOLogic* scene = OpenPlayingCave(state, *stage, {}, kGalleonVisit1);
  if (!scene) return;
  const C_PictureEntity* water = nullptr;
  for (const C_PictureEntity& picture : scene->GetPictureEntities())
    if (picture.GetId() == 1) water = &picture;
  if (!water) {
    state.SkipWithError("no water");
    return;
  }
  for (int n = 0; n < 60; ++n) stage->Frame();
  stage->Finish();
  double cpu = 0, wall = 0, slid = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const float before = water->GetPosition().y;
    const double cpuStart = ThreadCpuSeconds();
    const Clock::time_point wallStart = Clock::now();
    for (int f = 0; f < kFrames; ++f) stage->Frame();
    stage->Finish();
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += Seconds(Clock::now() - wallStart);
    const float after = water->GetPosition().y;
    // A restart at the top within the batch: what it slid before and after.
    slid += after >= before ? after - before : (0.0f - before) + (after + 236.0f);
    frames += kFrames;
  }
  if (scene->GetState() != C_HOLogic::kStatePlaying) state.SkipWithError("the scene left play while measured");
  if (frames == 0) return;
  state.counters["cpu_ms/frame"] = cpu * 1e3 / double(frames);
  state.counters["ms/frame"] = wall * 1e3 / double(frames);
  state.counters["water_px/frame"] = slid / double(frames);
  state.counters["effects"] = double(scene->GetSceneEffects().size());
}

void BM_CaveInit(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  stage->CloseScene();
  stage->DrainLoader();
  gInit = InitTimes();
  double open = 0;
  int32_t masked = 0, items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage->NewGame({});
    gInit.wall = 0;
    const double cpuBefore = gInit.cpu;
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    C_HOLogic* scene = stage->OpenScene();
    const double opened = Seconds(Clock::now() - start);
    state.PauseTiming();
    open += opened;
    state.SetIterationTime(gInit.wall);
    if (!scene || gInit.cpu == cpuBefore) {
      state.SkipWithError("the screen did not open");
      break;
    }
    masked = items = 0;
    for (const C_PictureEntity& item : scene->GetItemEntities()) {
      masked += GetMaskArena().Bytes(item.GetMask()) != nullptr;
      ++items;
    }
    stage->DrainLoader();
    stage->CloseScene();
    stage->DrainLoader();
    state.ResumeTiming();
  }
  if (gInit.count == 0) return;
  state.counters["cpu_ms"] = gInit.cpu * 1e3 / gInit.count;
  state.counters["open_ms"] = open * 1e3 / gInit.count;
  state.counters["items"] = items;
  state.counters["masks"] = masked;
  state.counters["mask_KiB"] = double(GetMaskArena().GetFill()) / 1024.0;
}

void BM_ClickPlaneRepaint(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  C_HOLogic* scene = OpenPlayingCave(state, *stage, {});
  if (!scene) return;
  const bool reload = state.range(0) != 0;
  for (auto _ : state) {
    scene->RepaintClickPlane(reload);
    benchmark::DoNotOptimize(GetClickId(TPoint(400, 300)));
  }
  state.counters["items"] = double(scene->GetItemEntities().size());
}

// A point of the click plane on a listed, not linked item with a slot: its
// index in the item list, or -1.
int32_t ListedItemPoint(C_HOLogic& scene, TPoint& point) {
  const std::vector<C_PictureEntity>& items = scene.GetItemEntities();
  for (const FindListEntry& entry : scene.GetFindList()) {
    if (entry.slot == -1 || entry.linked || entry.remaining <= 0) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      const C_PictureEntity& item = items[i];
      if (!(item.GetName() == entry.name) || item.IsHidden() || item.IsDisabled() || item.GetValue() != 1) continue;
      const TRect r = item.GetRect();
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
          if (GetClickId(TPoint(x, y)) == i + 1 && y < 488) {
            point = TPoint(x, y);
            return static_cast<int32_t>(i);
          }
    }
  }
  return -1;
}

void BM_ReleaseOnItem(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  C_HOLogic* scene = OpenPlayingCave(state, *stage, {});
  if (!scene) return;
  TPoint point;
  const int32_t index = ListedItemPoint(*scene, point);
  if (index < 0) {
    state.SkipWithError("no listed item to click");
    return;
  }
  C_PlayerProgress* progress = GetPlayerProgress();
  StageProgress* visit = progress->GetCurrentStageProgress();
  C_PictureEntity& item = scene->GetItemEntities()[static_cast<size_t>(index)];
  const int32_t id = item.GetId(), before = progress->GetElementState(id), found = visit->found;
  const std::shared_ptr<TSound> found050 = GetGameAssets()->GetSound(C_GameAssets::EffectName("050"));
  const size_t sounds = GetSoundManager()->GetInstanceCount();
  int64_t finds = 0, releases = 0;
  for (auto _ : state) {
    scene->OnMouseUp(point);
    state.PauseTiming();
    ++releases;
    finds += visit->found > found;
    // The find undone: the item back, the progress as before.
    item.SetAlphaSpeed(0).SetAlpha(1).SetDisabled(false);
    visit->found = found;
    for (WantedItem& wanted : visit->wanted)
      if (wanted.elementId == id && wanted.found > 0) --wanted.found;
    progress->SetElementState(id, before);
    // The find's sound over, as it is when the next find comes, and a frame's
    // tasks and animation, as between two clicks of a player.
    if (found050) found050->Stop();
    stage->WaitForSounds(sounds);
    stage->Frame();
    state.ResumeTiming();
  }
  if (finds != releases) state.SkipWithError("a release did not find the item");
  state.counters["finds"] = double(finds);
}

// The crate key's reaction: a show, a reveal that walks the whole item list,
// an effect request and a puzzle number; running it again changes nothing.
// It works on the built lists, whatever the screen's state.
void BM_SceneAction(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  stage->CloseScene();
  stage->NewGame({});
  C_HOLogic* scene = stage->OpenScene();
  if (!scene) {
    state.SkipWithError("the screen did not open");
    return;
  }
  stage->DrainLoader();
  int32_t item = -1, puzzle = -1, dialog = -1;
  for (auto _ : state) {
    scene->ApplySceneAction(1, -1, item, puzzle, dialog);
    benchmark::DoNotOptimize(puzzle);
  }
  if (puzzle != 0) state.SkipWithError("the crate key did not react");
  state.counters["items"] = double(scene->GetItemEntities().size());
}

void BM_DialogReturn(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  C_HOLogic* scene = OpenPlayingCave(state, *stage, {});
  if (!scene) return;
  C_PlayerProgress* progress = GetPlayerProgress();
  int32_t portrait = -1;
  const TString textId = progress->GetStartDialog(portrait);
  const TString head = progress->GetStagePortraitPicture();
  const TSprite::ChildList& effects = scene->GetEffectRoot()->GetChildren();
  double open = 0, ok = 0, back = 0, prepare = 0;
  // 1: as the game does it; 0: the effect made on the way back, for comparison.
  const bool prepared = state.range(0) != 0;
  int64_t rounds = 0, played = 0;
  for (auto _ : state) {
    // The crate key's reaction leaves its effect for after the puzzle.
    EffectRequest& request = scene->GetEffectRequest();
    request.effect = "effects/win_hot.lua";
    request.point = TVec2(314, 394);
    request.deferred = true;
    const std::vector<std::shared_ptr<TSprite>> before(effects.begin(), effects.end());
    // The reaction makes the effect with the item's use, before the puzzle
    // or dialog opens; that click's cost, not the return's.
    double cpu = ThreadCpuSeconds();
    if (prepared) scene->PrepareDeferredEffect();
    prepare += ThreadCpuSeconds() - cpu;

    cpu = ThreadCpuSeconds();
    const bool opened = scene->ShowIngameDialog(textId, head);
    open += ThreadCpuSeconds() - cpu;
    state.PauseTiming();
    TWindow* button = opened ? stage->manager->GetRoot()->FindChild("ingamedialogok", -1) : nullptr;
    if (!button) {
      state.SkipWithError("the dialog did not open");
      break;
    }
    const TRect r = button->GetScreenRect();
    const TModalWindow* dialog = stage->manager->GetTopModal();
    state.ResumeTiming();

    cpu = ThreadCpuSeconds();
    stage->ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ok += ThreadCpuSeconds() - cpu;
    if (scene->GetState() != C_HOLogic::kStateDialogDone || stage->manager->GetTopModal() == dialog) {
      state.SkipWithError("the OK did not close the dialog");
      break;
    }

    cpu = ThreadCpuSeconds();
    scene->OnAnimate();
    scene->SetState(C_HOLogic::kStateScenePuzzle);
    scene->OnAnimate();
    back += ThreadCpuSeconds() - cpu;
    state.PauseTiming();
    ++rounds;
    played += !request.deferred && effects.Size() == before.size() + 1;
    // The effect played and the dialog's windows gone, as a few frames later.
    for (const std::shared_ptr<TSprite>& effect : std::vector<std::shared_ptr<TSprite>>(effects.begin(), effects.end()))
      if (std::find(before.begin(), before.end(), effect) == before.end()) scene->GetEffectRoot()->RemoveChild(effect);
    stage->FlushDestroyed();
    stage->Frame();
    state.ResumeTiming();
  }
  if (rounds == 0) return;
  if (scene->GetState() != C_HOLogic::kStatePlaying || played != rounds)
    state.SkipWithError("the scene did not return to play with its effect");
  state.counters["cpu_ms"] = (open + ok + back) * 1e3 / double(rounds);
  state.counters["open_ms"] = open * 1e3 / double(rounds);
  state.counters["ok_ms"] = ok * 1e3 / double(rounds);
  state.counters["return_ms"] = back * 1e3 / double(rounds);
  state.counters["reaction_ms"] = prepare * 1e3 / double(rounds);
}

// One of the 39 visits of the thirteen newer locations (gLocationVisits:
// every location but the cave, the garden and the first forge), from
// entering its stage to its first drawn frame: the new game's progress made, the screen opened and built
// (pictures through the loader, masks, effects, ambient sounds), one frame
// drawn and finished.
void BM_VisitOpen(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  const LocationVisit& visit = gLocationVisits[static_cast<size_t>(state.range(0))];
  state.SetLabel(std::string(visit.location) + std::to_string(visit.visit));
  if (!visit.elements) {
    state.SkipWithError("the visit has no table yet");
    return;
  }
  stage->CloseScene();
  stage->DrainLoader();
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    stage->NewGame({}, visit.stage);
    C_HOLogic* scene = stage->OpenScene();
    if (!scene) {
      state.SkipWithError("the screen did not open");
      break;
    }
    stage->DrainLoader();
    stage->Frame();
    stage->Finish();
    const double took = Seconds(Clock::now() - start);
    total += took;
    state.SetIterationTime(took);
    state.PauseTiming();
    stage->CloseScene();
    stage->DrainLoader();
    state.ResumeTiming();
  }
  state.counters["rows"] = visit.elementCount;
  state.counters["ms"] = total * 1e3 / double(std::max<int64_t>(state.iterations(), 1));
}

// The location validator over every location's tables.
void BM_LocationValidator(benchmark::State& state) {
  const LocationTableSet set = GetGameLocationTables();
  size_t findings = 0;
  for (auto _ : state) {
    const std::vector<std::string> out = ValidateLocationTables(set);
    findings = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["findings"] = double(findings);
}

BENCHMARK(BM_CaveFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_GalleonFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_CaveInit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ClickPlaneRepaint)->ArgName("reload")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseOnItem)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SceneAction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogReturn)->ArgName("prepared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VisitOpen)->ArgName("visit")->DenseRange(0, static_cast<int>(std::size(gLocationVisits)) - 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LocationValidator)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterThreadNumber();  // the main thread is 0, as the game's start makes it
  sys::os::KeepFreedMemoryForReuse();  // as the game's start does
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gStage;
  gStage = nullptr;
  SDL_Quit();
  return 0;
}
