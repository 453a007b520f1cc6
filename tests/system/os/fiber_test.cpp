/*
 * Drives fibers from a plain thread: a body runs when it is resumed, and Suspend hands control
 * back to whoever resumed it last. The first tests log each step from both sides into one trace
 * vector, so its order shows how control passed. The rest cover a body that throws, fibers
 * destroyed while suspended, and the stack space reported inside a fiber.
 */
#include "system/os/fiber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using sys::os::Fiber;

namespace {

// Uses a good part of a stack frame by frame, so that a switch that lost track
// of a stack shows (under the sanitizers too).
int Recurse(int depth, std::vector<std::string>& trace) {
  char buffer[512];
  std::memset(buffer, depth & 0x7F, sizeof buffer);
  if (depth == 0) return buffer[7];
  int below = Recurse(depth - 1, trace);
  // Reading the buffer after the deeper call keeps each frame's bytes in use until then. Depths
  // that are multiples of 128 fill with zeros and add nothing, so Recurse(200) gives 199.
  return below + (buffer[depth % sizeof buffer] != 0 ? 1 : 0);
}

}  // namespace

TEST(Fiber, SwitchesBackAndForthInOrder) {
  std::vector<std::string> trace;
  Fiber* self = nullptr;
  Fiber fiber(
      [&] {
        trace.push_back("a");
        EXPECT_EQ(Fiber::Current(), self);
        self->Suspend();
        trace.push_back("b");
        self->Suspend();
        trace.push_back("c");
      },
      0);
  // The body sees self by reference, so it must be set before the first Resume; construction alone
  // runs nothing.
  self = &fiber;
  ASSERT_TRUE(fiber.IsValid());
  EXPECT_EQ(fiber.GetState(), Fiber::State::kNew);
  EXPECT_EQ(Fiber::Current(), nullptr);

  ASSERT_TRUE(fiber.Resume());
  trace.push_back("1");
  EXPECT_TRUE(fiber.IsSuspended());
  EXPECT_EQ(Fiber::Current(), nullptr);
  ASSERT_TRUE(fiber.Resume());
  trace.push_back("2");
  ASSERT_TRUE(fiber.Resume());
  trace.push_back("3");
  EXPECT_TRUE(fiber.IsFinished());
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "1", "b", "2", "c", "3"}));
}

TEST(Fiber, NestedFibersReturnToTheirOwnResumer) {
  std::vector<std::string> trace;
  std::unique_ptr<Fiber> inner, outer;
  inner = std::make_unique<Fiber>(
      [&] {
        trace.push_back("inner 1");
        // The running outer fiber cannot be entered again from here.
        EXPECT_FALSE(outer->Resume());
        inner->Suspend();
        trace.push_back("inner 2");
      },
      0);
  outer = std::make_unique<Fiber>(
      [&] {
        std::vector<std::string> local;
        Recurse(200, local);
        // Comes back when inner suspends, not when it ends, so outer goes on while inner is half
        // done.
        inner->Resume();
        trace.push_back("outer after inner");
        EXPECT_EQ(Fiber::Current(), outer.get());
        outer->Suspend();
        // Resumed from the main stack while inner waits; inner now returns here.
        inner->Resume();
        trace.push_back("outer end");
      },
      0);
  outer->Resume();
  trace.push_back("main");
  outer->Resume();
  EXPECT_TRUE(outer->IsFinished());
  EXPECT_TRUE(inner->IsFinished());
  EXPECT_EQ(trace, (std::vector<std::string>{"inner 1", "outer after inner", "main", "inner 2", "outer end"}));
}

TEST(Fiber, AnExceptionEndsTheFiberAndStaysOnIt) {
  bool after = false;
  Fiber fiber(
      [&] {
        throw std::runtime_error("inside");
        after = true;
      },
      0);
  // True although the body throws: the exception ends the fiber but does not come out of Resume
  // into the caller.
  EXPECT_TRUE(fiber.Resume());
  EXPECT_TRUE(fiber.IsFinished());
  EXPECT_FALSE(after);
}

TEST(Fiber, SuspendedFiberCanBeDestroyedAndManyCanLive) {
  std::vector<std::unique_ptr<Fiber>> fibers;
  int started = 0;
  for (int i = 0; i < 16; ++i) {
    Fiber* self = nullptr;
    fibers.push_back(std::make_unique<Fiber>(
        [&started, &self] {
          // Copied onto the fiber's own stack while self still exists; the loop's variable is gone
          // once this turn ends, but the fiber stays suspended.
          Fiber* me = self;
          ++started;
          std::vector<std::string> local;
          Recurse(50, local);
          me->Suspend();
        },
        50000));
    self = fibers.back().get();
    ASSERT_TRUE(fibers.back()->Resume());
  }
  EXPECT_EQ(started, 16);
  for (auto& fiber : fibers) EXPECT_TRUE(fiber->IsSuspended());
  fibers.clear();
}

TEST(Fiber, RemainingStackShrinksWithDepthAndFollowsTheFiber) {
  size_t onThread = sys::os::RemainingStack();
  EXPECT_GT(onThread, 64u * 1024);
  size_t atStart = 0, deeper = 0;
  Fiber fiber(
      [&] {
        atStart = sys::os::RemainingStack();
        std::function<void(int)> dive = [&](int depth) {
          volatile char pad[1024];
          pad[0] = 1;
          if (depth == 0)
            deeper = sys::os::RemainingStack();
          else
            dive(depth - 1);
          (void)pad[0];
        };
        dive(16);
      },
      0);
  fiber.Resume();
  EXPECT_LE(atStart, Fiber::kMinimumStack);
  EXPECT_GT(atStart, Fiber::kMinimumStack / 2);
  // dive(16) nests 17 calls, from 16 down to 0, each with a 1024-byte pad: 17,408 bytes of pads
  // alone, more than the 16,384 asked for here.
  EXPECT_GT(atStart, deeper + 16 * 1024);
}
