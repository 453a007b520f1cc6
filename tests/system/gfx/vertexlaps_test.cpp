// The vertex ring's and stream's arithmetic against a model of the driver:
// the bytes each frame wrote are read until kFramesInFlight presents later,
// and no run may write over bytes still to be read, within its frame or
// across frames; storage is reused once the frames fit, and new storage
// starts empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "system/gfx/vertexlaps.h"

namespace {

constexpr int kInFlight = 4;
using Laps = sys::gfx::VertexLaps<kInFlight>;

// What the driver may still read: the runs of the frames not yet done in the
// present storage.
struct Driver {
  struct Written {
    size_t from, to;
    int frame;
  };
  std::vector<Written> written;
  int presented = -1;  // the last frame presented

  bool Done(int frame, bool fenced) const { return fenced && frame <= presented - kInFlight; }
  // The run written by the frame overlaps bytes the driver may still read.
  bool Overwrites(size_t from, size_t to, bool fenced) const {
    for (const Written& w : written)
      if (!Done(w.frame, fenced) && from < w.to && w.from < to) return true;
    return false;
  }
};

struct Outcome {
  int renewals = 0, renewalsLate = 0;  // late: in the second half of the frames
  size_t largest = 0;
  bool overwrote = false, outside = false, unaligned = false, renewedWithHead = false;
};

// Frames of runs of the sizes given (cycled), one run every `perFrame`.
Outcome Play(const std::vector<size_t>& sizes, int perFrame, int frames, bool fenced) {
  Laps laps;
  Driver driver;
  Outcome out;
  size_t next = 0;
  for (int frame = 0; frame < frames; ++frame) {
    for (int r = 0; r < perFrame; ++r) {
      const size_t need = sizes[next++ % sizes.size()];
      const Laps::Run run = laps.Place(need, fenced);
      uint64_t start = run.start;
      if (run.newSize) {
        ++out.renewals;
        if (frame >= frames / 2) ++out.renewalsLate;
        laps.Renew(run.newSize);
        // The driver keeps the old storage; the new one holds nothing.
        driver.written.clear();
        out.renewedWithHead |= laps.Head() != 0 || laps.Place(need, fenced).start != 0;
        start = 0;
      }
      out.largest = std::max(out.largest, laps.Size());
      const size_t from = laps.Offset(start);
      out.outside |= from + need > laps.Size();
      out.unaligned |= start % Laps::kAlign != 0;
      out.overwrote |= driver.Overwrites(from, from + need, fenced);
      driver.written.push_back({from, from + need, frame});
      laps.Took(start + need);
    }
    laps.Presented();
    driver.presented = frame;
  }
  return out;
}

TEST(VertexLaps, RunsNeverWriteOverWhatTheDriverMayStillRead) {
  struct Case {
    const char* name;
    std::vector<size_t> sizes;
    int perFrame;
    bool fenced;
  } cases[] = {
      {"small runs, many laps", {1000, 333, 4096, 64, 7}, 40, true},
      {"frames of a third of the first storage", {30000}, 3, true},
      {"frames that outgrow the first storage", {100000, 250000, 70000}, 4, true},
      {"a run larger than the storage", {1000, Laps::kFirstBytes * 3}, 2, true},
      {"without fences", {50000, 20000}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Play(c.sizes, c.perFrame, 400, c.fenced);
    EXPECT_FALSE(out.overwrote);
    EXPECT_FALSE(out.outside);
    EXPECT_FALSE(out.unaligned);
    EXPECT_FALSE(out.renewedWithHead) << "new storage starts with fresh heads";
    EXPECT_LE(out.largest, Laps::kMostBytes);
  }
}

// Fenced storage grows until the frames in flight fit, then its bytes are
// reused lap after lap; without fences every lap takes new storage of the
// same size.
TEST(VertexLaps, FencedStorageIsReusedOnceTheFramesFitUnfencedNeverGrows) {
  const std::vector<size_t> frame = {100000, 250000, 70000};  // 420,000 bytes a frame
  const Outcome fenced = Play(frame, 3, 400, true);
  EXPECT_GT(fenced.renewals, 0) << "the first storage is too small";
  EXPECT_EQ(fenced.renewalsLate, 0) << "storage is reused once the frames fit";
  EXPECT_GE(fenced.largest, 420000u * kInFlight);
  EXPECT_LE(fenced.largest, 2 * 420000u * (kInFlight + 1));

  const Outcome unfenced = Play({50000, 20000}, 3, 400, false);
  EXPECT_GT(unfenced.renewalsLate, 0) << "no lap is known to be done";
  EXPECT_EQ(unfenced.largest, Laps::kFirstBytes);
}

}  // namespace
