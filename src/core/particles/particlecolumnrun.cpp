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

template <int W>
void Gather(float* const* records, int32_t n, int32_t at, float* const* out) {
  TOut o0 = out[0];
  TOut o1 = W > 1 ? out[1] : nullptr;
  TOut o2 = W > 2 ? out[2] : nullptr;
  TOut o3 = W > 3 ? out[3] : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const float* r = records[i] + at;
    o0[i] = r[0];
    if constexpr (W > 1) o1[i] = r[1];
    if constexpr (W > 2) o2[i] = r[2];
    if constexpr (W > 3) o3[i] = r[3];
  }
}

template <int W>
void Scatter(float* const* records, int32_t n, int32_t at, const float* const* in) {
  TIn v0 = in[0];
  TIn v1 = W > 1 ? in[1] : nullptr;
  TIn v2 = W > 2 ? in[2] : nullptr;
  TIn v3 = W > 3 ? in[3] : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    float* r = records[i] + at;
    r[0] = v0[i];
    if constexpr (W > 1) r[1] = v1[i];
    if constexpr (W > 2) r[2] = v2[i];
    if constexpr (W > 3) r[3] = v3[i];
  }
}

template <typename F>
void Each(int32_t n, TOut out, TIn a, F f) {
  for (int32_t i = 0; i < n; ++i) out[i] = f(a[i]);
}

template <typename F>
void Each(int32_t n, TOut out, TIn a, TIn b, F f) {
  for (int32_t i = 0; i < n; ++i) out[i] = f(a[i], b[i]);
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

TParticleColumnProgram::TParticleColumnProgram() : mStackValues(new float[kParticleStackSlots * kParticleSlotFloats]()) {
  mStack.values = mStackValues.get();
  mStack.widths = mStackWidths;
  mStack.capacity = kParticleStackSlots;
}

TParticleColumnProgram::~TParticleColumnProgram() = default;

void TParticleColumnProgram::Clear() {
  mUsable = false;
  mOps.clear();
  mUniformOps.clear();
  mWidths.clear();
  mInColumns.clear();
  mOutColumns.clear();
  mIns.clear();
  mOuts.clear();
  mUniformIns.clear();
  mUniform.clear();
  mBroadcasts.clear();
  mColumns.clear();
  mColumnCount = 0;
  mRandomOps.clear();
  mDraws.clear();
  mPicks.clear();
  mDrawColumns = mPickColumns = 0;
}

bool TParticleColumnProgram::EvaluateNode(TParticleFunction* node, const float* operands, const uint8_t* widths,
                                          int count, float* record, uint8_t* alive, float* result, int resultWidth) {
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
  if (!record) mState.record.count = 0;
  mState.record.values = record ? record : mNoRecord;
  mState.alive = alive ? *alive != 0 : true;
  const bool ok = node->Evaluate(mState, context);
  mState.record.count = recordCount;
  if (alive) *alive = mState.alive ? 1 : 0;
  if (!ok) return false;
  if (resultWidth == 0) return true;
  if (context.first != 1 || mStackWidths[0] != resultWidth) return false;
  std::memcpy(result, mStackValues.get(), sizeof(float) * static_cast<size_t>(resultWidth));
  return true;
}

void TParticleColumnProgram::Run(float* const* records, int32_t count, uint32_t time, uint8_t* alive) {
  if (!mUsable || count <= 0) return;
  mState.time = time;
  float operands[kParticleStackSlots * kParticleSlotFloats];
  for (const TUniformOp& op : mUniformOps) {
    const uint8_t* widths = mWidths.data() + op.widths;
    int floats = 0;
    for (int k = 0; k < op.count; ++k) floats += widths[k];
    for (int j = 0; j < floats; ++j) operands[j] = mUniform[static_cast<size_t>(mUniformIns[op.in + j])];
    EvaluateNode(op.node, operands, widths, op.count, nullptr, nullptr, mUniform.data() + op.out, op.width);
  }
  for (const auto& [uniform, column] : mBroadcasts)
    std::fill_n(mColumns.data() + static_cast<size_t>(column) * kBlock, kBlock, mUniform[static_cast<size_t>(uniform)]);
  for (int32_t start = 0; start < count; start += kBlock)
    RunBlock(records + start, std::min(kBlock, count - start), alive + start);
}

void TParticleColumnProgram::DrawAhead(int32_t n) {
  // Particle by particle, each node's numbers in stream order, as the nodes
  // would draw them one particle at a time.
  TRandom& random = TLuaParticleSystem::GetSharedRandom();
  for (int32_t i = 0; i < n; ++i) {
    for (const TOp* op : mRandomOps) {
      if (op->kind == kPick) {
        const int count = op->count;
        int k = static_cast<int>(random.NextDouble() * count);
        if (k >= count) k = count - 1;
        mPicks[static_cast<size_t>(op->draw) * kBlock + static_cast<size_t>(i)] = k;
        continue;
      }
      const int draws = op->kind == kRange ? op->width : 1;
      for (int c = 0; c < draws; ++c)
        mDraws[static_cast<size_t>(op->draw + c) * kBlock + static_cast<size_t>(i)] = random.NextFloat();
    }
  }
}

void TParticleColumnProgram::RunBlock(float* const* records, int32_t n, uint8_t* alive) {
  if (!mRandomOps.empty()) DrawAhead(n);
  for (const TOp& op : mOps) {
    const float* const* in = mIns.data() + op.in;
    float* const* out = mOuts.data() + op.out;
    const uint8_t* widths = mWidths.data() + op.widths;
    const int w = op.width;
    switch (op.kind) {
      case kGather:
        switch (w) {
          case 1: Gather<1>(records, n, op.at, out); break;
          case 2: Gather<2>(records, n, op.at, out); break;
          case 3: Gather<3>(records, n, op.at, out); break;
          default: Gather<4>(records, n, op.at, out); break;
        }
        break;
      case kAssign:
        switch (w) {
          case 1: Scatter<1>(records, n, op.at, in); break;
          case 2: Scatter<2>(records, n, op.at, in); break;
          case 3: Scatter<3>(records, n, op.at, in); break;
          default: Scatter<4>(records, n, op.at, in); break;
        }
        break;
      case kNewIndex: Scatter<1>(records, n, op.at, in); break;
      case kTimeScale: {
        const float time = static_cast<float>(mState.time);
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], [time](float x) { return x * time / 1000.0f; });
        break;
      }
      case kExpire: {
        TIn x = in[0];
        TOut o = out[0];
        for (int32_t i = 0; i < n; ++i) {
          const bool expires = x[i] != 0.0f;
          if (expires) alive[i] = 0;
          o[i] = expires ? 1.0f : 0.0f;
        }
        break;
      }
      case kAdd:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w + c], [](float a, float b) { return a + b; });
        break;
      case kSub:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w + c], [](float a, float b) { return a - b; });
        break;
      case kMul:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w], [](float v, float s) { return v * s; });
        break;
      case kDiv:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], in[w], [](float v, float s) { return v / s; });
        break;
      case kUnm:
        for (int c = 0; c < w; ++c) Each(n, out[c], in[c], [](float x) { return -x; });
        break;
      case kLt: Each(n, out[0], in[0], in[1], [](float a, float b) { return a < b ? 1.0f : 0.0f; }); break;
      case kLe: Each(n, out[0], in[0], in[1], [](float a, float b) { return a <= b ? 1.0f : 0.0f; }); break;
      case kDistance: {
        TOut o = out[0];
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
          TIn u = mDraws.data() + static_cast<size_t>(op.draw + c) * kBlock;
          TOut o = out[c];
          for (int32_t i = 0; i < n; ++i) o[i] = a[i] + u[i] * (b[i] - a[i]);
        }
        break;
      case kPick: {
        const int32_t* picks = mPicks.data() + static_cast<size_t>(op.draw) * kBlock;
        for (int c = 0; c < w; ++c) {
          TOut o = out[c];
          for (int32_t i = 0; i < n; ++i) o[i] = in[picks[i] * w + c][i];
        }
        break;
      }
      case kFade: {
        // Where each operand's components start among the inputs.
        int starts[256];
        for (int k = 0, at = 0; k < op.count; at += widths[k], ++k) starts[k] = at;
        const int count = op.count;
        for (int32_t i = 0; i < n; ++i) {
          float t = in[0][i];
          if (t < 0.0f) t = 0.0f;
          int current = 1;
          bool between = false;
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
        uint32_t& counter = op.kind == kOpenCycle ? static_cast<FOpenCycle*>(op.node)->counter
                                                  : static_cast<FClosedCycle*>(op.node)->counter;
        TIn a = in[0];
        TIn b = in[widths[0]];
        TIn period = in[widths[0] + widths[1]];
        TOut o = out[0];
        for (int32_t i = 0; i < n; ++i) {
          const uint32_t step = counter;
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
}
