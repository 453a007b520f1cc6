// Running a column program: the kernels, one loop over a block of particles
// per operation. Each does its node's float operations in the node's order
// (this file is built without contraction into fused multiply-adds, like the
// nodes), so the floats come out bit for bit as particle by particle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/hsl.h"
#include "core/base/random.h"
#include "core/particles/luaparticlesystem.h"
#include "core/particles/particlecolumns.h"
#include "core/particles/particlenodes.h"

namespace {

using TIn = const float* __restrict;
using TOut = float* __restrict;

// Up to four record floats per pass over the records.
template <int N>
void Load(float* const* records, int32_t n, const TParticleColumnProgram::TLoad* loads) {
  // The pointers and offsets past N are not read from loads, as the last pass of a program may
  // have fewer than four entries left; the constexpr tests in the loop then drop the copies that
  // would go through a null pointer.
  TOut o0 = loads[0].column;
  TOut o1 = N > 1 ? loads[1].column : nullptr;
  TOut o2 = N > 2 ? loads[2].column : nullptr;
  TOut o3 = N > 3 ? loads[3].column : nullptr;
  const int32_t a0 = loads[0].at, a1 = N > 1 ? loads[1].at : 0, a2 = N > 2 ? loads[2].at : 0,
                a3 = N > 3 ? loads[3].at : 0;
  for (int32_t i = 0; i < n; ++i) {
    const float* record = records[i];
    o0[i] = record[a0];
    if constexpr (N > 1) o1[i] = record[a1];
    if constexpr (N > 2) o2[i] = record[a2];
    if constexpr (N > 3) o3[i] = record[a3];
  }
}

// left is the number of loads still to do, not the size of this pass. With 10 loads the caller
// passes 10, 6 and 2, which gives passes of four, four and two. Zero would fall into the default
// and read four entries, so callers stop before that.
void LoadFour(float* const* records, int32_t n, const TParticleColumnProgram::TLoad* loads, size_t left) {
  switch (left) {
    case 1: Load<1>(records, n, loads); break;
    case 2: Load<2>(records, n, loads); break;
    case 3: Load<3>(records, n, loads); break;
    default: Load<4>(records, n, loads); break;
  }
}

// A stored float comes from a column, or from one uniform float (step 0).
template <int N>
void Store(float* const* records, int32_t n, const TParticleColumnProgram::TStore* stores) {
  const TParticleColumnProgram::TStore* s = stores;
  TIn f0 = s[0].from;
  TIn f1 = N > 1 ? s[1].from : nullptr;
  TIn f2 = N > 2 ? s[2].from : nullptr;
  TIn f3 = N > 3 ? s[3].from : nullptr;
  // A step of 1 walks a column along with the particles; a step of 0 keeps the index at 0, so
  // every record gets the same uniform float without a column being filled for it.
  const size_t d0 = s[0].step, d1 = N > 1 ? s[1].step : 0, d2 = N > 2 ? s[2].step : 0, d3 = N > 3 ? s[3].step : 0;
  const int32_t a0 = s[0].at, a1 = N > 1 ? s[1].at : 0, a2 = N > 2 ? s[2].at : 0, a3 = N > 3 ? s[3].at : 0;
  for (int32_t i = 0; i < n; ++i) {
    float* record = records[i];
    const auto at = static_cast<size_t>(i);
    record[a0] = f0[at * d0];
    if constexpr (N > 1) record[a1] = f1[at * d1];
    if constexpr (N > 2) record[a2] = f2[at * d2];
    if constexpr (N > 3) record[a3] = f3[at * d3];
  }
}

void StoreFour(float* const* records, int32_t n, const TParticleColumnProgram::TStore* stores, size_t left) {
  switch (left) {
    case 1: Store<1>(records, n, stores); break;
    case 2: Store<2>(records, n, stores); break;
    case 3: Store<3>(records, n, stores); break;
    default: Store<4>(records, n, stores); break;
  }
}

// The kernels' pointers are declared free of overlap, so the column written must not be one of the
// columns read by the same operation. Whoever assigns columns has to keep an operand's column
// taken until the operation is over.
template <typename F>
void Each(int32_t n, TOut out, TIn a, F f) {
  for (int32_t i = 0; i < n; ++i) out[i] = f(a[i]);
}

template <typename F>
void Each(int32_t n, TOut out, TIn a, TIn b, F f) {
  for (int32_t i = 0; i < n; ++i) out[i] = f(a[i], b[i]);
}

// fFade (t, from, duration, to), as the node works it out.
void FadeOnce(int32_t n, TOut out, TIn time, TIn from, TIn duration, TIn to) {
  for (int32_t i = 0; i < n; ++i) {
    // Negative time counts as 0. With time 0.5, duration 2 and values 10 and 20, the result is 10
    // + 0.25 * 10 = 12.5.
    const float t = time[i] < 0.0f ? 0.0f : time[i];
    const float d = duration[i], a = from[i], b = to[i];
    // Worked out for every particle, even past the end of the fade. With a duration of 0 the
    // division gives infinity or NaN, but t < d is then false and the end value is taken instead.
    const float between = a + (t / d) * (b - a);
    out[i] = t < d ? between : b;
  }
}

// fExpire: a particle whose value is not 0 (NaN included) expires. Its
// result only when something reads it (out not null).
void Expire(int32_t n, uint8_t* __restrict alive, float* __restrict out, TIn x) {
  // The AND only ever clears a flag, so a particle expired earlier stays expired. It keeps the
  // lowest bit alone, so flags have to be exactly 0 or 1. Negative zero compares equal to 0 and
  // does not expire.
  for (int32_t i = 0; i < n; ++i) alive[i] = static_cast<uint8_t>(alive[i] & (x[i] == 0.0f));
  if (out)
    for (int32_t i = 0; i < n; ++i) out[i] = x[i] != 0.0f ? 1.0f : 0.0f;
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

// mStack only borrows its buffers: the values belong to mStackValues and the widths are a member
// array. Its pointers therefore hold for this object alone, which is why the class cannot be
// copied.
TParticleColumnProgram::TParticleColumnProgram() : mStackValues(new float[kParticleStackSlots * kParticleSlotFloats]()) {
  mStack.values = mStackValues.get();
  mStack.widths = mStackWidths;
  mStack.capacity = kParticleStackSlots;
}

TParticleColumnProgram::~TParticleColumnProgram() = default;

void TParticleColumnProgram::Clear() {
  // With this false, Run returns before it touches any of the lists emptied below.
  mUsable = false;
  // Given back, not kept: what a program keeps counts against a cap.
  mOps = {};
  mUniformOps = {};
  mWidths = {};
  mIns = {};
  mOuts = {};
  mUniformIns = {};
  mUniform = {};
  mLoads = {};
  mStores = {};
  mBroadcasts = {};
  mColumns = {};
  mDrawOrder = {};
  mDraws = {};
  mPicks = {};
}

size_t TParticleColumnProgram::GetBytes() const {
  // Capacity is counted rather than size, since that is what a vector holds allocated: room for
  // 1024 floats counts as 4096 bytes even when fewer are in use. The evaluation stack and the
  // arrays inside the object are not part of the sum.
  auto bytes = [](const auto& vector) { return vector.capacity() * sizeof(vector[0]); };
  return bytes(mOps) + bytes(mUniformOps) + bytes(mWidths) + bytes(mIns) + bytes(mOuts) + bytes(mUniformIns) +
         bytes(mUniform) + bytes(mLoads) + bytes(mStores) + bytes(mBroadcasts) + bytes(mColumns) +
         bytes(mDrawOrder) + bytes(mDraws) + bytes(mPicks);
}

bool TParticleColumnProgram::EvaluateNode(TParticleFunction* node, const float* operands, const uint8_t* widths,
                                          int count, float* record, uint8_t* alive, float* result, int resultWidth) {
  // Offsets are running sums of the widths: operands of widths 1 and 3 get offsets 0 and 1, and
  // the end offset 4 is also the number of floats to copy. The operands must lie packed in that
  // order.
  mStack.offsets[0] = 0;
  for (int k = 0; k < count; ++k) {
    mStackWidths[k] = widths[k];
    mStack.offsets[k + 1] = mStack.offsets[k] + widths[k];
  }
  std::memcpy(mStackValues.get(), operands, sizeof(float) * static_cast<size_t>(mStack.offsets[count]));
  mStack.count = count;
  TParticleEvalContext context;
  context.system = mSystem;
  context.stack = &mStack;
  context.capacity = kParticleStackSlots;
  context.depth = static_cast<uint8_t>(count);
  context.TakeOperands(count);
  // Nodes over uniform values never read the record; they get an empty one.
  const int32_t recordCount = mState.record.count;
  // mState is shared by all evaluations, so the count is set to 0 only for this call and put back
  // right after it, before any return. Otherwise a later node with a real record would find it
  // empty.
  if (!record) mState.record.count = 0;
  mState.record.values = record ? record : mNoRecord;
  mState.alive = alive ? *alive != 0 : true;
  const bool ok = node->Evaluate(mState, context);
  mState.record.count = recordCount;
  // Copied back before the failure test, so a node that expires the particle and then fails still
  // has its expiry kept.
  if (alive) *alive = mState.alive ? 1 : 0;
  if (!ok) return false;
  if (resultWidth == 0) return true;
  // The result is copied from the bottom of the stack, so it is accepted only if the node left
  // first at 1 and the lowest value has the width expected. A result width of 0 skips this test,
  // and result may then be null.
  if (context.first != 1 || mStackWidths[0] != resultWidth) return false;
  std::memcpy(result, mStackValues.get(), sizeof(float) * static_cast<size_t>(resultWidth));
  return true;
}

void TParticleColumnProgram::Run(float* const* records, int32_t count, uint32_t time, uint8_t* alive) {
  // With no particles nothing runs at all, not even the uniform operations.
  if (!mUsable || count <= 0) return;
  mState.time = time;
  float operands[kParticleStackSlots * kParticleSlotFloats];
  // These run in list order because a node's result goes back into mUniform, where a later node
  // may pick it up as an operand. The operands need not be neighbours there, so they are gathered
  // through mUniformIns first.
  for (const TUniformOp& op : mUniformOps) {
    const uint8_t* widths = mWidths.data() + op.widths;
    int floats = 0;
    for (int k = 0; k < op.count; ++k) floats += widths[k];
    for (int j = 0; j < floats; ++j) operands[j] = mUniform[static_cast<size_t>(mUniformIns[op.in + j])];
    EvaluateNode(op.node, operands, widths, op.count, nullptr, nullptr, mUniform.data() + op.out, op.width);
  }
  // Must follow the uniform operations, whose results it may copy. The columns are filled once, to
  // full block length, and then read by every block of the run, so no operation may write its
  // result into one.
  for (const auto& [uniform, column] : mBroadcasts) std::fill_n(column, kBlock, mUniform[static_cast<size_t>(uniform)]);
  // 600 particles run as blocks of 256, 256 and 88. records and alive move on together, so index i
  // means the same particle in both.
  for (int32_t start = 0; start < count; start += kBlock)
    RunBlock(records + start, std::min(kBlock, count - start), alive + start);
}

void TParticleColumnProgram::DrawAhead(int32_t n) {
  // Particle by particle, each node's numbers in stream order, as the nodes
  // would draw them one particle at a time.
  TRandom& random = TLuaParticleSystem::GetSharedRandom();
  // The particle loop has to be the outer one. For a two-float range followed by a pick, particle
  // 0 takes its two floats and its choice before particle 1 takes anything; swapping the loops
  // would hand the same numbers to other particles.
  for (int32_t i = 0; i < n; ++i) {
    for (const TDraw& draw : mDrawOrder) {
      if (draw.kind == kPick) {
        const int count = draw.count;
        int k = static_cast<int>(random.NextDouble() * count);
        // Keeps the index within the operands should the product come out as count itself; kPick
        // uses it to index the inputs without another check.
        if (k >= count) k = count - 1;
        mPicks[static_cast<size_t>(draw.column) * kBlock + static_cast<size_t>(i)] = k;
        continue;
      }
      for (int c = 0; c < draw.count; ++c)
        mDraws[static_cast<size_t>(draw.column + c) * kBlock + static_cast<size_t>(i)] = random.NextFloat();
    }
  }
}

// Runs one block of at most kBlock particles: random numbers first, then the loads, the operations
// in order, and the stores. Operands and results are lists of column pointers, one per component,
// with the components of the first operand first. For two operands of width w, component c of the
// second is therefore in[w + c].
void TParticleColumnProgram::RunBlock(float* const* records, int32_t n, uint8_t* alive) {
  // Only n particles draw, so a short last block leaves the shared generator where single
  // particles would have left it.
  if (!mDrawOrder.empty()) DrawAhead(n);
  for (size_t k = 0; k < mLoads.size(); k += 4) LoadFour(records, n, mLoads.data() + k, mLoads.size() - k);
  for (const TOp& op : mOps) {
    const float* const* in = mIns.data() + op.in;
    float* const* out = mOuts.data() + op.out;
    const uint8_t* widths = mWidths.data() + op.widths;
    const int w = op.width;
    switch (op.kind) {
      case kTimeScale: {
        const float time = static_cast<float>(mState.time);
        // The product comes before the division, as rounding depends on the order. A value of 2 at
        // 500 milliseconds gives 1.
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], [time](float x) { return x * time / 1000.0f; });
        break;
      }
      case kExpire:
        Expire(n, alive, out[0], in[0]);
        break;
      case kAdd:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w + c], [](float a, float b) { return a + b; });
        break;
      case kSub:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w + c], [](float a, float b) { return a - b; });
        break;
      case kMul:
        // Here the second operand is a single scalar, found after the w components of the vector,
        // so every component reads in[w]. Division below is laid out the same way.
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w], [](float v, float s) { return v * s; });
        break;
      case kDiv:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w], [](float v, float s) { return v / s; });
        break;
      case kUnm:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], [](float x) { return -x; });
        break;
      // Comparisons give 1 or 0 as floats. With a NaN on either side both this and kLe give 0, so
      // one cannot be replaced by the negation of the other.
      case kLt: Each(n, out[0], in[0], in[1], [](float a, float b) { return a < b ? 1.0f : 0.0f; }); break;
      case kLe: Each(n, out[0], in[0], in[1], [](float a, float b) { return a <= b ? 1.0f : 0.0f; }); break;
      case kDistance: {
        TOut o = out[0];
        // The result column serves as the running sum and is cleared before the operands are read,
        // so an operand in the same column would be lost.
        for (int32_t i = 0; i < n; ++i) o[i] = 0.0f;
        for (int c = 0; c < w; ++c) {
          TIn a = in[c];
          TIn b = in[w + c];
          for (int32_t i = 0; i < n; ++i) o[i] += (a[i] - b[i]) * (a[i] - b[i]);
        }
        for (int32_t i = 0; i < n; ++i) o[i] = std::sqrt(o[i]);
        break;
      }
      case kRange:
        for (int c = 0; c < w; ++c) {
          TIn a = in[c];
          TIn b = in[w + c];
          // Each component has its own column of drawn numbers. A draw of 0.25 between 2 and 6
          // gives 3.
          TIn u = mDraws.data() + static_cast<size_t>(op.draw + c) * kBlock;
          TOut o = out[c];
          for (int32_t i = 0; i < n; ++i) o[i] = a[i] + u[i] * (b[i] - a[i]);
        }
        break;
      case kPick: {
        const int32_t* picks = mPicks.data() + static_cast<size_t>(op.draw) * kBlock;
        for (int c = 0; c < w; ++c) {
          TOut o = out[c];
          // All operands have width w, so operand k starts at k * w: for width 3, choice 2 and
          // component 1 the value comes from in[7].
          for (int32_t i = 0; i < n; ++i) o[i] = in[picks[i] * w + c][i];
        }
        break;
      }
      case kFade: {
        if (op.count == 4 && widths[0] == 1 && widths[2] == 1) {
          // One step from the first value to the second: the common fade.
          for (int c = 0; c < w; ++c) FadeOnce(n, out[c], in[0], in[1 + c], in[1 + w], in[2 + w + c]);
          break;
        }
        // Where each operand's components start among the inputs.
        int starts[256];
        // The comma matters: at grows by the width of operand k before k moves on. Widths 1, 3, 1,
        // 3 give starts 0, 1, 4, 5.
        for (int k = 0, at = 0; k < op.count; at += widths[k], ++k) starts[k] = at;
        const int count = op.count;
        for (int32_t i = 0; i < n; ++i) {
          float t = in[0][i];
          if (t < 0.0f) t = 0.0f;
          int current = 1;
          bool between = false;
          // Operands are the time, a first value, then pairs of duration and value. Each finished
          // step takes its duration off t. With durations 1 and 2, a time of 1.5 leaves 0.5 for
          // the second step, a quarter of the way. Past the last step, current names the final
          // value.
          for (int k = 2; k + 1 < count; k += 2) {
            const float duration = in[starts[k]][i];
            if (t < duration) {
              const int next = k + 1;
              for (int c = 0; c < w; ++c) {
                const float from = in[starts[current] + c][i], to = in[starts[next] + c][i];
                out[c][i] = from + (t / duration) * (to - from);
              }
              between = true;
              break;
            }
            t -= duration;
            current = k + 1;
          }
          if (!between)
            for (int c = 0; c < w; ++c) out[c][i] = in[starts[current] + c][i];
        }
        break;
      }
      case kOpenCycle:
      case kClosedCycle: {
        // The counter lives in the node and goes on across blocks and runs, so the particles must
        // be taken in order.
        uint32_t& counter = op.kind == kOpenCycle ? static_cast<FOpenCycle*>(op.node)->counter
                                                  : static_cast<FClosedCycle*>(op.node)->counter;
        TIn a = in[0];
        TIn b = in[widths[0]];
        TIn period = in[widths[0] + widths[1]];
        TOut o = out[0];
        for (int32_t i = 0; i < n; ++i) {
          const uint32_t step = counter;
          // With period 4 the steps run 0 to 3. The open cycle gives fractions 0, 0.25, 0.5 and
          // 0.75, and stops short of b; the closed one divides by 3 and reaches b on its last
          // step.
          const float divisor = op.kind == kOpenCycle ? period[i] : period[i] - 1.0f;
          o[i] = a[i] + (static_cast<float>(step) / divisor) * (b[i] - a[i]);
          counter = period[i] <= static_cast<float>(step + 1) ? 0 : step + 1;
        }
        break;
      }
      case kHsl:
        for (int32_t i = 0; i < n; ++i) {
          const TColor colour = HslToRgb(in[0][i], in[1][i], in[2][i], in[3][i]);
          out[0][i] = colour.red;
          out[1][i] = colour.green;
          out[2][i] = colour.blue;
          out[3][i] = colour.alpha;
        }
        break;
      case kRadius: {
        TIn u = mDraws.data() + static_cast<size_t>(op.draw) * kBlock;
        // The centre is an optional second operand of two components; without it the circle lies
        // around the origin. A drawn 0.25 puts the point about a quarter turn round, near (cx, cy
        // + r).
        const bool centred = op.count == 2;
        for (int32_t i = 0; i < n; ++i) {
          const float r = in[0][i];
          float cx = 0.0f, cy = 0.0f;
          if (centred) {
            cx = in[1][i];
            cy = in[2][i];
          }
          const float theta = 2.0f * kPi * u[i];
          out[0][i] = cx + r * std::cos(theta);
          out[1][i] = cy + r * std::sin(theta);
        }
        break;
      }
      case kRotation:
        for (int32_t i = 0; i < n; ++i) {
          const float a = in[0][i];
          out[0][i] = std::cos(a);
          out[1][i] = std::sin(a);
        }
        break;
      case kCall: {
        // Turns columns back into rows: the node gets one particle's operands packed together,
        // along with its real record and alive flag. It has no result to hand back, hence the null
        // result and width 0.
        int floats = 0;
        for (int k = 0; k < op.count; ++k) floats += widths[k];
        float operands[kParticleStackSlots * kParticleSlotFloats];
        for (int32_t i = 0; i < n; ++i) {
          for (int j = 0; j < floats; ++j) operands[j] = in[j][i];
          EvaluateNode(op.node, operands, widths, op.count, records[i], alive + i, nullptr, 0);
        }
        break;
      }
    }
  }
  // Stores do not look at alive, so a particle that expired in this block still has its floats
  // written.
  for (size_t k = 0; k < mStores.size(); k += 4) StoreFour(records, n, mStores.data() + k, mStores.size() - k);
}
