// The loader thread: job order with urgent requests, jobs put back during a
// pause, the hold and the queue's hold, the hand-back of finished jobs to the main thread, stopping;
// its helper threads preparing the jobs next in line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/assets/asset.h"
#include "core/assets/loader.h"
#include "core/base/threadnumber.h"
#include "support/gate.h"

namespace {

using namespace std::chrono_literals;

// What the jobs did, in order, shared by the test's assets.
struct Journal {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> loads;
  std::vector<std::string> destroyedOn;  // "main" or "other"
  std::vector<std::string> prepared;

  void Add(std::vector<std::string>& list, const std::string& entry) {
    {
      std::lock_guard guard(lock);
      list.push_back(entry);
    }
    changed.notify_all();
  }
  bool WaitForLoads(size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 5s, [&] { return loads.size() >= count; });
  }
  bool WaitForPrepared(size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 5s, [&] { return prepared.size() >= count; });
  }
  std::vector<std::string> Loads() {
    std::lock_guard guard(lock);
    return loads;
  }
};

class JobAsset : public TAsset {
 public:
  JobAsset(Journal& journal, std::string name, Gate* gate = nullptr)
      : mJournal(journal), mName(std::move(name)), mGate(gate) {}
  ~JobAsset() override { mJournal.Add(mJournal.destroyedOn, GetThreadNumber() == 0 ? "main" : "other"); }
  bool Load() override {
    if (mGate) mGate->Pass();
    mJournal.Add(mJournal.loads, mName);
    return !fails;
  }
  bool fails = false;

 private:
  Journal& mJournal;
  std::string mName;
  Gate* mGate;
};

// Counts the loader thread's calls to its hooks.
class CountingHooks : public TLoaderThreadHooks {
 public:
  void BeforeJob() override {
    ++before;
    onLoader = GetLoader() && GetLoader()->IsLoaderThread();
  }
  void OnIdle() override { ++idle; }
  std::atomic<int> before{0}, idle{0};
  std::atomic<bool> onLoader{false};
};

// A job with a part its load can do ahead: what ran where, and whether its
// load found it prepared.
class PreparedJob : public JobAsset {
 public:
  PreparedJob(Journal& journal, std::string name, Gate* prepareGate = nullptr, Gate* loadGate = nullptr)
      : JobAsset(journal, name, loadGate), mJournal(journal), mName(std::move(name)), mPrepareGate(prepareGate) {}
  bool CanPrepare() const override { return preparable.load(); }
  void Prepare() override {
    if (mPrepareGate) mPrepareGate->Pass();
    preparedOn = GetThreadNumber();
    prepares.fetch_add(1);
    mJournal.Add(mJournal.prepared, mName);
  }
  bool Load() override {
    loadedPrepared = prepares.load() > 0;
    return JobAsset::Load();
  }
  std::atomic<bool> preparable{true};
  std::atomic<int> prepares{0};
  std::atomic<int> preparedOn{-1};
  std::atomic<bool> loadedPrepared{false};

 private:
  Journal& mJournal;
  std::string mName;
  Gate* mPrepareGate;
};

class LoaderTest : public ::testing::Test {
 protected:
  std::shared_ptr<JobAsset> Job(const std::string& name, Gate* gate = nullptr) {
    return std::make_shared<JobAsset>(journal, name, gate);
  }
  // Waits until the loader has handed the asset back in the state given.
  static bool WaitForState(const std::shared_ptr<TAsset>& asset, int32_t state) {
    for (int i = 0; i < 500; ++i) {
      if (asset->GetLoadState() == state) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  Journal journal;
};

TEST_F(LoaderTest, UrgentRequestsGoFirstAndNeverDropAnEarlierOne) {
  TLoader loader;
  loader.Hold();
  auto a = Job("a"), b = Job("b"), c = Job("c"), x = Job("x"), y = Job("y");
  loader.Enqueue(a, false);
  loader.Enqueue(b, false);
  loader.Enqueue(c, false);
  loader.Enqueue(c, true);  // out of the queue, next
  loader.Enqueue(x, true);  // c still waits: it keeps its turn ahead of the queue
  loader.Enqueue(y, true);
  EXPECT_EQ(loader.GetQueuedCount(), 5u);
  loader.Release();
  ASSERT_TRUE(journal.WaitForLoads(5));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"y", "x", "c", "a", "b"}));
}

TEST_F(LoaderTest, AJobEndingDuringAPauseGoesBackAndLoadsOnceThePauseIsLowered) {
  TLoader loader;
  Gate gate;
  auto slow = Job("slow", &gate), other = Job("other"), later = Job("later");
  loader.Enqueue(slow, false);
  loader.Enqueue(other, false);
  ASSERT_TRUE(gate.WaitUntilReached());
  // Load runs without the jobs lock: requests and hand-backs go on meanwhile.
  loader.Enqueue(later, false);
  loader.ReleaseFinishedJobs();
  loader.RaisePause();
  EXPECT_TRUE(loader.IsPaused());
  gate.Open();
  // The job comes back not loaded, and nothing else starts while paused.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(slow->GetLoadState(), kAssetNotLoaded);
  EXPECT_EQ(journal.Loads(), std::vector<std::string>{"slow"});
  EXPECT_EQ(loader.GetQueuedCount(), 3u);

  // One request lowers the flag, and every job put back still gets loaded.
  auto next = Job("next");
  loader.Enqueue(next, false);
  ASSERT_TRUE(journal.WaitForLoads(5));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"slow", "other", "later", "slow", "next"}));
  EXPECT_TRUE(WaitForState(slow, kAssetLoaded));
  EXPECT_TRUE(WaitForState(next, kAssetLoaded));
}

TEST_F(LoaderTest, HoldWaitsForTheJobInHandAndStopsTheQueue) {
  CountingHooks hooks;
  SetLoaderThreadHooks(&hooks);
  {
    TLoader loader;
    Gate gate;
    auto first = Job("first", &gate), second = Job("second");
    loader.Enqueue(first, false);
    loader.Enqueue(second, false);
    ASSERT_TRUE(gate.WaitUntilReached());
    std::atomic<bool> held{false};
    std::thread holder([&] {
      loader.Hold();
      held = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(held) << "the hold waits for the job in hand";
    gate.Open();
    holder.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(first->GetLoadState(), kAssetNotLoaded) << "it ended while held: it is loaded again later";
    EXPECT_GE(hooks.idle, 1) << "the thread let go of the device before the hold returned";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(journal.Loads(), std::vector<std::string>{"first"});
    loader.Release();
    ASSERT_TRUE(journal.WaitForLoads(3));
    EXPECT_TRUE(WaitForState(first, kAssetLoaded));
    EXPECT_TRUE(hooks.onLoader);
    EXPECT_GE(hooks.before, 3);
  }
  SetLoaderThreadHooks(nullptr);
}

TEST_F(LoaderTest, WhileTheQueueIsHeldOnlyUrgentRequestsAreLoaded) {
  TLoader loader;
  loader.HoldQueue(true);
  auto a = Job("a"), b = Job("b"), c = Job("c"), now = Job("now");
  loader.Enqueue(a, false);
  loader.Enqueue(b, false);
  loader.Enqueue(c, false);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(journal.Loads().empty());
  EXPECT_FALSE(loader.IsPaused()) << "waiting for the queue is no pause: urgent work goes on";
  // Two urgent requests at once: the later goes first, the earlier one is
  // still urgent behind it; b comes out of the held queue.
  loader.Hold();
  loader.Enqueue(now, true);
  loader.Enqueue(b, true);
  loader.Release();
  ASSERT_TRUE(journal.WaitForLoads(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"b", "now"}));
  EXPECT_EQ(loader.GetQueuedCount(), 2u);
  loader.HoldQueue(false);
  ASSERT_TRUE(journal.WaitForLoads(4));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"b", "now", "a", "c"}));
  EXPECT_TRUE(WaitForState(c, kAssetLoaded));
}

// While the loader loads one job, its helpers prepare the next ones in line,
// those the queue's hold keeps back too; the loads keep their order and find
// their work done. A job whose preparation is in hand when its turn comes is
// waited for, not prepared again.
TEST_F(LoaderTest, HelpersPrepareTheJobsNextInLineWhileTheLoaderLoadsOne) {
  TLoader loader;
  loader.HoldQueue(true);
  Gate busy, slowPrepare;
  auto first = Job("first", &busy);
  auto a = std::make_shared<PreparedJob>(journal, "a"), b = std::make_shared<PreparedJob>(journal, "b");
  auto slow = std::make_shared<PreparedJob>(journal, "slow", &slowPrepare);
  loader.Enqueue(first, true);
  ASSERT_TRUE(busy.WaitUntilReached());
  loader.Enqueue(a, false);
  loader.Enqueue(b, false);
  loader.Enqueue(slow, false);
  ASSERT_TRUE(journal.WaitForPrepared(2));
  ASSERT_TRUE(slowPrepare.WaitUntilReached());
  EXPECT_EQ(journal.Loads(), std::vector<std::string>{}) << "the held queue loads nothing";
  for (const auto& job : {a, b}) {
    EXPECT_NE(job->preparedOn.load(), loader.GetThreadNumber());
    EXPECT_NE(job->preparedOn.load(), 0) << "not on the main thread";
  }

  // "slow" comes up while its preparation is still in hand: its load waits.
  busy.Open();
  loader.HoldQueue(false);
  ASSERT_TRUE(journal.WaitForLoads(3));
  ASSERT_TRUE(WaitUntil([&] { return loader.IsWaitingForPreparation() || journal.Loads().size() > 3; }));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"first", "a", "b"})) << "not loaded while being prepared";
  EXPECT_EQ(slow->GetLoadState(), kAssetNotLoaded);
  slowPrepare.Open();
  ASSERT_TRUE(journal.WaitForLoads(4));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"first", "a", "b", "slow"}));
  for (const auto& job : {a, b, slow}) {
    EXPECT_TRUE(WaitForState(job, kAssetLoaded));
    EXPECT_TRUE(job->loadedPrepared) << "loaded with its preparation done";
    EXPECT_EQ(job->prepares.load(), 1);
  }
  EXPECT_EQ(loader.GetPreparedCount(), 3u);
}

// With nothing in hand, the loader leaves the jobs its queue's hold keeps
// back: the helpers read them meanwhile, and they load with that work once
// the hold goes.
TEST_F(LoaderTest, HelpersPrepareTheJobsTheQueuesHoldKeepsFromAnIdleLoader) {
  TLoader loader;
  loader.HoldQueue(true);
  // More than the few a busy loader lets its helpers read ahead: a screen's.
  std::vector<std::shared_ptr<PreparedJob>> jobs;
  std::vector<std::string> names;
  for (size_t i = 0; i < loader.GetHelperCount() + 6; ++i) {
    names.push_back("job " + std::to_string(i));
    jobs.push_back(std::make_shared<PreparedJob>(journal, names.back()));
    loader.Enqueue(jobs.back(), false);
  }
  ASSERT_TRUE(journal.WaitForPrepared(jobs.size()));
  EXPECT_TRUE(journal.Loads().empty());
  loader.HoldQueue(false);
  ASSERT_TRUE(journal.WaitForLoads(jobs.size()));
  EXPECT_EQ(journal.Loads(), names);
  for (const auto& job : jobs) {
    EXPECT_TRUE(WaitForState(job, kAssetLoaded));
    EXPECT_TRUE(job->loadedPrepared);
    EXPECT_EQ(job->prepares.load(), 1);
  }
}

// Nothing is prepared while the loader is held; a prepared job still waiting
// during a pause is loaded once a request lowers it, with its preparation.
TEST_F(LoaderTest, HelpersKeepTheHoldAndThePause) {
  TLoader loader;
  Gate busy;
  auto first = Job("first", &busy);
  auto next = std::make_shared<PreparedJob>(journal, "next");
  loader.Hold();
  loader.Enqueue(first, false);
  loader.Enqueue(next, false);
  EXPECT_EQ(loader.GetPreparedCount(), 0u) << "held: nothing starts";
  loader.Release();
  ASSERT_TRUE(busy.WaitUntilReached());
  ASSERT_TRUE(journal.WaitForPrepared(1));
  loader.RaisePause();
  busy.Open();
  // "first" goes back behind "next"; both wait until a request lowers the pause.
  for (int i = 0; i < 500 && loader.GetQueuedCount() < 2; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(loader.GetQueuedCount(), 2u);
  auto later = std::make_shared<PreparedJob>(journal, "later");
  loader.Enqueue(later, false);
  ASSERT_TRUE(journal.WaitForLoads(4));
  EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"first", "next", "first", "later"}));
  EXPECT_TRUE(WaitForState(later, kAssetLoaded));
  EXPECT_TRUE(next->loadedPrepared);
}

// Braked with a job still in hand (paused, or held by a hold that waits for
// that job), the helpers start nothing: one that ends a preparation does not
// take the next job in line.
TEST_F(LoaderTest, HelpersStartNothingWhileTheLoaderIsPausedOrHeld) {
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "held");
    Journal seen;
    Gate busy, firstPrepare;
    auto inHand = std::make_shared<JobAsset>(seen, "in hand", &busy);
    auto first = std::make_shared<PreparedJob>(seen, "first", &firstPrepare);
    auto second = std::make_shared<PreparedJob>(seen, "second");
    second->preparable = false;
    {
      TLoader loader;
      loader.Enqueue(inHand, false);
      ASSERT_TRUE(busy.WaitUntilReached());
      loader.Enqueue(first, false);
      loader.Enqueue(second, false);
      ASSERT_TRUE(firstPrepare.WaitUntilReached());
      std::thread holder;
      if (paused) {
        loader.RaisePause();
      } else {
        holder = std::thread([&loader] { loader.Hold(); });
        EXPECT_TRUE(WaitUntil([&loader] { return loader.IsHeld(); }));
      }
      // In line from now on; only a helper that looks again can see it.
      second->preparable = true;
      firstPrepare.Open();
      EXPECT_TRUE(WaitUntil([&loader] { return loader.GetPreparedCount() >= 1; }));
      // Under the jobs lock: the helper has chosen its next job, or none.
      EXPECT_EQ(loader.GetQueuedCount(), 2u);
      busy.Open();
      if (holder.joinable()) holder.join();
      // Stopped still braked: the helpers end what they have started.
    }
    EXPECT_EQ(second->prepares.load(), 0) << "prepared while the loader was braked";
    EXPECT_EQ(first->prepares.load(), 1);
  }
}

// Sleeping helpers are woken only for jobs they can prepare, one for each:
// neither requests nor job starts with nothing to prepare wake any, and two
// jobs to prepare wake two helpers at most.
TEST_F(LoaderTest, AHelperIsWokenOnlyForAJobItCanPrepareOneForEachJob) {
  TLoader loader;
  Gate busy, firstPrepare, secondPrepare;
  loader.Enqueue(Job("in hand", &busy), false);
  ASSERT_TRUE(busy.WaitUntilReached());
  ASSERT_TRUE(WaitUntil([&] { return loader.GetSleepingHelperCount() == loader.GetHelperCount(); }));
  EXPECT_EQ(loader.GetHelperWakeCount(), 0u) << "the job in hand has nothing behind it to prepare";

  std::vector<std::shared_ptr<JobAsset>> plain;
  for (int i = 0; i < 4; ++i) {
    plain.push_back(Job("plain " + std::to_string(i)));
    loader.Enqueue(plain.back(), i == 3);
  }
  EXPECT_EQ(loader.GetHelperWakeCount(), 0u) << "woken for jobs nobody can prepare";

  auto first = std::make_shared<PreparedJob>(journal, "first", &firstPrepare);
  auto second = std::make_shared<PreparedJob>(journal, "second", &secondPrepare);
  loader.Enqueue(first, false);
  loader.Enqueue(second, false);
  const size_t wanted = std::min<size_t>(2, loader.GetHelperCount());
  EXPECT_EQ(loader.GetHelperWakeCount(), wanted);
  ASSERT_TRUE(firstPrepare.WaitUntilReached());
  firstPrepare.Open();
  ASSERT_TRUE(secondPrepare.WaitUntilReached());
  secondPrepare.Open();
  ASSERT_TRUE(journal.WaitForPrepared(2));

  // Six job starts follow, with nothing left to prepare.
  busy.Open();
  ASSERT_TRUE(WaitForState(second, kAssetLoaded));
  EXPECT_EQ(loader.GetHelperWakeCount(), wanted);
  EXPECT_EQ(first->prepares.load() + second->prepares.load(), 2);
  EXPECT_TRUE(first->loadedPrepared && second->loadedPrepared);
}

// A job that loads another queued asset as part of its own (an atlas its
// sources) keeps the helpers off it: one that looks again while it loads
// does not take its queued job.
TEST_F(LoaderTest, AnAssetAJobLoadsItselfIsNotPreparedMeanwhile) {
  struct Nesting : JobAsset {
    Nesting(Journal& journal, std::shared_ptr<TAsset> inner) : JobAsset(journal, "outer"), inner(std::move(inner)) {}
    bool Load() override {
      LoadNestedAsset(*inner);
      return JobAsset::Load();
    }
    std::shared_ptr<TAsset> inner;
  };
  Gate otherPrepare, innerLoad;
  auto other = std::make_shared<PreparedJob>(journal, "other", &otherPrepare);
  auto inner = std::make_shared<PreparedJob>(journal, "inner", nullptr, &innerLoad);
  inner->preparable = false;
  auto outer = std::make_shared<Nesting>(journal, inner);
  auto last = Job("last");
  {
    TLoader loader;
    loader.Hold();
    loader.Enqueue(outer, false);
    loader.Enqueue(other, false);
    loader.Enqueue(inner, false);
    loader.Enqueue(last, false);
    loader.Release();
    ASSERT_TRUE(otherPrepare.WaitUntilReached());
    ASSERT_TRUE(innerLoad.WaitUntilReached());
    // In line from now on, but loading: a helper that looks again leaves it.
    inner->preparable = true;
    otherPrepare.Open();
    EXPECT_TRUE(WaitUntil([&loader] { return loader.GetPreparedCount() >= 1; }));
    // Under the jobs lock: the helper has chosen its next job, or none.
    EXPECT_EQ(loader.GetQueuedCount(), 3u);
    innerLoad.Open();
    ASSERT_TRUE(journal.WaitForLoads(4));
    EXPECT_EQ(journal.Loads(), (std::vector<std::string>{"inner", "outer", "other", "last"}))
        << "its own job found it loaded";
    EXPECT_EQ(inner->GetLoadState(), kAssetLoaded);
  }
  EXPECT_EQ(inner->prepares.load(), 0) << "prepared while it loaded";
}

TEST_F(LoaderTest, FinishedJobsAreReleasedOnTheMainThreadOnly) {
  TLoader loader;
  std::weak_ptr<TAsset> watched;
  {
    auto failing = Job("failing");
    failing->fails = true;
    watched = failing;
    loader.Enqueue(failing, false);
    EXPECT_TRUE(WaitForState(failing, kAssetFailed));
  }
  EXPECT_FALSE(watched.expired()) << "the loader keeps its reference until the main thread takes it";
  EXPECT_EQ(loader.GetFinishedCount(), 1u);

  // On the loader thread the list is left alone.
  struct Release : TAsset {
    bool Load() override {
      GetLoader()->ReleaseFinishedJobs();
      return true;
    }
  };
  auto release = std::make_shared<Release>();
  loader.Enqueue(release, false);
  EXPECT_TRUE(WaitForState(release, kAssetLoaded));
  EXPECT_FALSE(watched.expired());

  loader.ReleaseFinishedJobs();
  EXPECT_TRUE(watched.expired());
  std::lock_guard guard(journal.lock);
  EXPECT_EQ(journal.destroyedOn, std::vector<std::string>{"main"});
}

TEST_F(LoaderTest, AnUrgentRequestForTheJobInHandQueuesNothing) {
  TLoader loader;
  Gate gate;
  auto job = Job("job", &gate);
  loader.Enqueue(job, false);
  ASSERT_TRUE(gate.WaitUntilReached());
  loader.Enqueue(job, true);
  EXPECT_EQ(loader.GetQueuedCount(), 0u);
  gate.Open();
  EXPECT_TRUE(WaitForState(job, kAssetLoaded));
  EXPECT_EQ(journal.Loads(), std::vector<std::string>{"job"});
}

// A wait for a load ends with the job, not at the end of its time: with a
// minute allowed, the waits below return as soon as their job has ended (or
// at once when it already has), and a wait for another asset's load runs out.
TEST_F(LoaderTest, AWaitForALoadEndsWhenItsJobEnds) {
  TLoader loader;
  Gate gate;
  auto slow = Job("slow", &gate), never = Job("never");
  loader.Enqueue(slow, false);
  ASSERT_TRUE(gate.WaitUntilReached());
  const auto start = std::chrono::steady_clock::now();
  std::thread opener([&] {
    std::this_thread::sleep_for(50ms);
    gate.Open();
  });
  loader.WaitForLoad(*slow, 60000);
  opener.join();
  EXPECT_EQ(slow->GetLoadState(), kAssetLoaded);
  loader.WaitForLoad(*slow, 60000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  // Not queued: nothing ends its wait but the time.
  loader.WaitForLoad(*never, 20);
  EXPECT_EQ(never->GetLoadState(), kAssetNotLoaded);
}

TEST_F(LoaderTest, StoppingAnIdleLoaderIsPromptAndClearsTheSingleton) {
  std::chrono::steady_clock::time_point start;
  {
    TLoader loader;
    EXPECT_EQ(GetLoader(), &loader);
    // The thread takes its number once it runs, which a busy machine delays.
    for (auto until = std::chrono::steady_clock::now() + 10s;
         loader.GetThreadNumber() < 0 && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(1ms);
    EXPECT_GE(loader.GetThreadNumber(), 1);
    EXPECT_FALSE(loader.IsLoaderThread());
    // Idle now: stopping it is what must be prompt.
    std::this_thread::sleep_for(20ms);
    start = std::chrono::steady_clock::now();
  }
  EXPECT_EQ(GetLoader(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
