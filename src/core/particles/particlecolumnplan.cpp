// Planning a stream into column operations: the working stack is followed
// operation by operation, each value's components being floats of the
// uniform store (constants, and values worked out once per run) or columns.
// Values that only pick components of others (fVec, fAlpha, a constant
// fSelect or index) take no operation: they name the same floats.
#include <typeinfo>
#include <unordered_set>

#include "core/particles/particlecolumns.h"
#include "core/particles/particlenodes.h"

namespace {

struct TComp {
  bool column = false;
  int32_t index = 0;  // a column, or a float of the uniform store
};

struct TValue {
  TComp c[kParticleSlotFloats];
  uint8_t width = 0;
};

template <typename T>
bool Is(const TParticleFunction& node) {
  return typeid(node) == typeid(T);
}

}  // namespace

class TParticleColumnProgram::TPlanner {
 public:
  TPlanner(TParticleColumnProgram& program, int32_t recordFloats) : p(program), mRecordFloats(recordFloats) {}

  bool Plan(const std::vector<TParticleOp>& stream) {
    std::vector<int32_t> randomOps;
    for (const TParticleOp& op : stream) {
      const size_t before = p.mOps.size();
      const TStep step = Step(op);
      if (step == kRefuse) return false;
      for (size_t i = before; i < p.mOps.size(); ++i) {
        TKind kind = p.mOps[i].kind;
        if (kind == kRange || kind == kPick || kind == kRadius) randomOps.push_back(static_cast<int32_t>(i));
      }
      if (step == kEnd) break;
    }
    // The log lines of two nodes would come in another order.
    if (mLogNodes > 1) return false;
    p.mColumns.assign(static_cast<size_t>(p.mColumnCount) * kBlock, 0.0f);
    p.mIns.clear();
    for (int32_t column : p.mInColumns) p.mIns.push_back(Column(column));
    p.mOuts.clear();
    for (int32_t column : p.mOutColumns) p.mOuts.push_back(Column(column));
    p.mDraws.assign(static_cast<size_t>(p.mDrawColumns) * kBlock, 0.0f);
    p.mPicks.assign(static_cast<size_t>(p.mPickColumns) * kBlock, 0);
    for (int32_t i : randomOps) p.mRandomOps.push_back(&p.mOps[static_cast<size_t>(i)]);
    return true;
  }

 private:
  // kEnd: the node fails for every particle, which ends every particle's
  // stream here. kRefuse: the stream cannot run by columns.
  enum TStep { kNext, kEnd, kRefuse };

  float* Column(int32_t column) { return p.mColumns.data() + static_cast<size_t>(column) * kBlock; }

  int32_t NewColumn() {
    if (!mFree.empty()) {
      int32_t column = mFree.back();
      mFree.pop_back();
      return column;
    }
    mRefs.push_back(0);
    return p.mColumnCount++;
  }
  void Hold(const TValue& value) {
    for (int c = 0; c < value.width; ++c)
      if (value.c[c].column) ++mRefs[static_cast<size_t>(value.c[c].index)];
  }
  void Release(const TValue& value) {
    for (int c = 0; c < value.width; ++c)
      if (value.c[c].column && --mRefs[static_cast<size_t>(value.c[c].index)] == 0) mFree.push_back(value.c[c].index);
  }
  // A uniform float as an input column: filled with it at every run, and
  // never reused.
  int32_t Broadcast(int32_t uniform) {
    if (mBroadcastOf.size() <= static_cast<size_t>(uniform)) mBroadcastOf.resize(static_cast<size_t>(uniform) + 1, -1);
    int32_t& column = mBroadcastOf[static_cast<size_t>(uniform)];
    if (column < 0) {
      // A column of its own: one used before would be written again by its
      // operation after the fill.
      column = p.mColumnCount++;
      mRefs.push_back(1);
      p.mBroadcasts.emplace_back(uniform, column);
    }
    return column;
  }
  int32_t NewUniform(float value, bool known) {
    p.mUniform.push_back(value);
    mConst.push_back(known);
    return static_cast<int32_t>(p.mUniform.size()) - 1;
  }

  bool IsUniform(const TValue& value) const {
    for (int c = 0; c < value.width; ++c)
      if (value.c[c].column) return false;
    return true;
  }
  bool IsConst(const TComp& comp) const { return !comp.column && mConst[static_cast<size_t>(comp.index)]; }
  float ConstOf(const TComp& comp) const { return p.mUniform[static_cast<size_t>(comp.index)]; }

  // Replaces the operands with the result (width 0: none).
  TStep Finish(int first, TValue result) {
    if (result.width > 0) {
      if (first >= kParticleStackSlots) return kRefuse;
      Hold(result);
    }
    for (size_t k = static_cast<size_t>(first); k < mStack.size(); ++k) Release(mStack[k]);
    mStack.resize(static_cast<size_t>(first));
    if (result.width > 0) mStack.push_back(result);
    return kNext;
  }

  // A column operation over operands from .. to - 1 of those at first.
  TValue Emit(TKind kind, TParticleFunction* node, int first, int count, int from, int to, int width, int32_t at,
              int resultWidth) {
    TOp op;
    op.kind = kind;
    op.node = node;
    op.count = static_cast<uint8_t>(count);
    op.width = static_cast<uint8_t>(width);
    op.at = at;
    op.in = static_cast<uint32_t>(p.mInColumns.size());
    op.widths = static_cast<uint32_t>(p.mWidths.size());
    for (int k = from; k < to; ++k) {
      const TValue& value = mStack[static_cast<size_t>(first + k)];
      p.mWidths.push_back(value.width);
      for (int c = 0; c < value.width; ++c)
        p.mInColumns.push_back(value.c[c].column ? value.c[c].index : Broadcast(value.c[c].index));
    }
    op.out = static_cast<uint32_t>(p.mOutColumns.size());
    TValue result;
    result.width = static_cast<uint8_t>(resultWidth);
    for (int c = 0; c < resultWidth; ++c) {
      result.c[c] = {true, NewColumn()};
      p.mOutColumns.push_back(result.c[c].index);
    }
    if (kind == kRange || kind == kRadius) {
      op.draw = p.mDrawColumns;
      p.mDrawColumns += kind == kRange ? width : 1;
    } else if (kind == kPick) {
      op.draw = p.mPickColumns++;
    }
    p.mOps.push_back(op);
    return result;
  }

  // A node over uniform operands: evaluated now when they are all known
  // and the node does not read the time, else at every run.
  TStep Uniform(TParticleFunction* node, int first, int count, int width, bool readsTime) {
    bool known = !readsTime;
    std::vector<float> floats;
    std::vector<uint8_t> widths;
    for (int k = 0; k < count; ++k) {
      const TValue& value = mStack[static_cast<size_t>(first + k)];
      widths.push_back(value.width);
      for (int c = 0; c < value.width; ++c) {
        known = known && IsConst(value.c[c]);
        floats.push_back(ConstOf(value.c[c]));
      }
    }
    TValue result;
    result.width = static_cast<uint8_t>(width);
    if (known) {
      float values[kParticleSlotFloats];
      if (!p.EvaluateNode(node, floats.data(), widths.data(), count, nullptr, nullptr, values, width))
        return kRefuse;
      for (int c = 0; c < width; ++c) result.c[c] = {false, NewUniform(values[c], true)};
      return Finish(first, result);
    }
    TUniformOp op;
    op.node = node;
    op.count = static_cast<uint8_t>(count);
    op.width = static_cast<uint8_t>(width);
    op.in = static_cast<uint32_t>(p.mUniformIns.size());
    op.widths = static_cast<uint32_t>(p.mWidths.size());
    for (int k = 0; k < count; ++k) {
      const TValue& value = mStack[static_cast<size_t>(first + k)];
      for (int c = 0; c < value.width; ++c) p.mUniformIns.push_back(value.c[c].index);
    }
    p.mWidths.insert(p.mWidths.end(), widths.begin(), widths.end());
    op.out = static_cast<int32_t>(p.mUniform.size());
    for (int c = 0; c < width; ++c) result.c[c] = {false, NewUniform(0.0f, false)};
    p.mUniformOps.push_back(op);
    return Finish(first, result);
  }

  // A node that fails for every particle and reports it: it runs by itself
  // for each particle, so that each report is written.
  TStep Report(TParticleFunction* node, int first, int count) {
    Emit(kCall, node, first, count, 0, count, 0, 0, 0);
    ++mLogNodes;
    return kEnd;
  }

  TStep Step(const TParticleOp& op) {
    const int n = op.count;
    const int depth = static_cast<int>(mStack.size());
    if (n > depth) return kEnd;
    TParticleFunction* node = op.node.get();
    // A node met twice would see its particles out of order.
    if (!node || !mSeen.insert(node).second) return kRefuse;
    const int first = depth - n;
    const TValue* v = mStack.data() + first;
    auto W = [&](int k) { return static_cast<int>(v[k].width); };
    auto allUniform = [&] {
      for (int k = 0; k < n; ++k)
        if (!IsUniform(v[k])) return false;
      return true;
    };
    // An operand's first float as a whole number known now.
    auto constInt = [&](int k, int32_t& out, bool& known) {
      known = IsConst(v[k].c[0]);
      return known && TruncToInt(ConstOf(v[k].c[0]), out);
    };
    const TParticleFunction& type = *node;

    if (Is<FPush<float>>(type)) return Push(static_cast<FPush<float>*>(node)->GetValues(), 1, first);
    if (Is<FPush<TVec2>>(type)) return Push(static_cast<FPush<TVec2>*>(node)->GetValues(), 2, first);
    if (Is<FPush<TVec3>>(type)) return Push(static_cast<FPush<TVec3>*>(node)->GetValues(), 3, first);
    if (Is<FPush<TVec4>>(type)) return Push(static_cast<FPush<TVec4>*>(node)->GetValues(), 4, first);

    if (Is<FGetParticleParam>(type)) {
      auto* get = static_cast<FGetParticleParam*>(node);
      const int offset = get->GetOffset(), width = get->GetWidth();
      // A bound parameter is a node of the game's.
      if (offset < 0) return kRefuse;
      if (width < 1 || width > kParticleSlotFloats || offset + width > mRecordFloats) return kEnd;
      return Finish(first, Emit(kGather, node, first, n, 0, 0, width, offset, width));
    }
    if (Is<FAssign>(type)) {
      if (n != 3) return kEnd;
      int32_t offset = 0;
      bool known = false;
      if (!constInt(1, offset, known)) return known ? kEnd : kRefuse;
      if (offset < 0 || static_cast<int64_t>(offset) + W(0) > mRecordFloats) return kEnd;
      Emit(kAssign, node, first, n, 0, 1, W(0), offset, 0);
      return Finish(first, TValue());
    }
    if (Is<FTimeScale>(type)) {
      if (n != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), true);
      return Finish(first, Emit(kTimeScale, node, first, n, 0, 1, W(0), 0, W(0)));
    }
    if (Is<FAge>(type)) {
      if (n != 0) return kEnd;
      return Uniform(node, first, n, 1, true);
    }
    if (Is<FExpire>(type)) {
      if (n != 1 || W(0) != 1) return kEnd;
      return Finish(first, Emit(kExpire, node, first, n, 0, 1, 1, 0, 1));
    }
    if (Is<FVec>(type)) {
      if (n < 1 || n > 4) return kEnd;
      // The first n floats from the first operand on, whatever the widths.
      TValue result;
      result.width = static_cast<uint8_t>(n);
      int filled = 0;
      for (int k = 0; k < n && filled < n; ++k)
        for (int c = 0; c < W(k) && filled < n; ++c) result.c[filled++] = v[k].c[c];
      return Finish(first, result);
    }
    const bool add = Is<FAdd>(type), sub = Is<FSub>(type);
    if (add || sub) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(add ? kAdd : kSub, node, first, n, 0, 2, W(0), 0, W(0)));
    }
    const bool mul = Is<FMul>(type), div = Is<FDiv>(type);
    if (mul || div) {
      if (n != 2 || W(1) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(mul ? kMul : kDiv, node, first, n, 0, 2, W(0), 0, W(0)));
    }
    if (Is<FUnm>(type)) {
      if (n != 1 && n != 2) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(kUnm, node, first, n, 0, 1, W(0), 0, W(0)));
    }
    const bool lt = Is<FLt>(type), le = Is<FLe>(type);
    if (lt || le) {
      if (n != 2 || W(0) != 1 || W(1) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 1, false);
      return Finish(first, Emit(lt ? kLt : kLe, node, first, n, 0, 2, 1, 0, 1));
    }
    if (Is<FDistance>(type)) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 1, false);
      return Finish(first, Emit(kDistance, node, first, n, 0, 2, W(0), 0, 1));
    }
    if (Is<FRange>(type)) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      return Finish(first, Emit(kRange, node, first, n, 0, 2, W(0), 0, W(0)));
    }
    if (Is<FPick>(type)) {
      if (n < 1) return kEnd;
      for (int k = 1; k < n; ++k)
        if (W(k) != W(0)) return kRefuse;
      return Finish(first, Emit(kPick, node, first, n, 0, n, W(0), 0, W(0)));
    }
    if (Is<FSelect>(type)) {
      if (n < 2) return kEnd;
      int32_t index = 0;
      bool known = false;
      if (!constInt(0, index, known)) return known ? kEnd : kRefuse;
      if (index < 0 || index > n - 2) return kEnd;
      return Finish(first, v[index + 1]);
    }
    if (Is<FFade>(type)) {
      if (n < 2) return kEnd;
      // Values of another width fail only once the fade reaches them.
      for (int k = 3; k < n; k += 2)
        if (W(k) != W(1)) return kRefuse;
      if (allUniform()) return Uniform(node, first, n, W(1), false);
      return Finish(first, Emit(kFade, node, first, n, 0, n, W(1), 0, W(1)));
    }
    const bool open = Is<FOpenCycle>(type), closed = Is<FClosedCycle>(type);
    if (open || closed) {
      if (n != 3 || W(0) != W(1)) return kEnd;
      return Finish(first, Emit(open ? kOpenCycle : kClosedCycle, node, first, n, 0, 3, 1, 0, 1));
    }
    if (Is<FAlpha>(type)) {
      if (n != 2 || W(0) < 3) return kEnd;
      TValue result;
      result.width = 4;
      for (int c = 0; c < 3; ++c) result.c[c] = v[0].c[c];
      result.c[3] = v[1].c[0];
      return Finish(first, result);
    }
    if (Is<FHSL>(type)) {
      if (n != 1 || W(0) != 4) return Report(node, first, n);
      if (allUniform()) return Uniform(node, first, n, 4, false);
      return Finish(first, Emit(kHsl, node, first, n, 0, 1, 4, 0, 4));
    }
    if (Is<F2dRadius>(type)) {
      if (n < 1 || W(0) != 1 || (n == 2 && W(1) != 2)) return kEnd;
      return Finish(first, Emit(kRadius, node, first, n, 0, n == 2 ? 2 : 1, 1, 0, 2));
    }
    if (Is<F2dRotation>(type)) {
      if (n < 1 || W(0) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 2, false);
      return Finish(first, Emit(kRotation, node, first, n, 0, 1, 1, 0, 2));
    }
    if (Is<FVIndex>(type)) {
      if (n != 2) return kEnd;
      int32_t k = 0;
      bool known = false;
      if (!constInt(1, k, known)) return known ? kEnd : kRefuse;
      const int64_t index = static_cast<int64_t>(k) - 1;
      if (index < 0 || index >= W(0)) return kEnd;
      TValue result;
      result.width = 1;
      result.c[0] = v[0].c[index];
      return Finish(first, result);
    }
    if (Is<FIndex>(type)) {
      if (n != 2 || W(0) != 1 || W(1) != 1) return kEnd;
      int32_t base = 0, k = 0;
      bool baseKnown = false, kKnown = false;
      const bool baseOk = constInt(0, base, baseKnown), kOk = constInt(1, k, kKnown);
      if (!baseKnown || !kKnown) return kRefuse;
      if (!baseOk || !kOk) return kEnd;
      if (base < 0) return kRefuse;
      const int64_t at = static_cast<int64_t>(base % 256) + static_cast<int64_t>(k) - 1;
      if (at < 0 || at >= mRecordFloats) return Report(node, first, n);
      return Finish(first, Emit(kGather, node, first, n, 0, 0, 1, static_cast<int32_t>(at), 1));
    }
    if (Is<FNewIndex>(type)) {
      if (n != 3 || W(0) != 1 || W(1) != 1 || W(2) != 1) return kEnd;
      int32_t base = 0, k = 0;
      bool baseKnown = false, kKnown = false;
      const bool baseOk = constInt(0, base, baseKnown), kOk = constInt(1, k, kKnown);
      if (!baseKnown || !kKnown) return kRefuse;
      if (!baseOk || !kOk || base < 0) return kEnd;
      const int64_t at = static_cast<int64_t>(base % 256) + static_cast<int64_t>(k) - 1;
      if (at < 0 || at >= mRecordFloats) return kEnd;
      Emit(kNewIndex, node, first, n, 2, 3, 1, static_cast<int32_t>(at), 0);
      return Finish(first, v[2]);
    }
    if (Is<FDebug>(type)) {
      ++mLogNodes;
      Emit(kCall, node, first, n, 0, n, 0, 0, 0);
      return Finish(first, TValue());
    }
    if (Is<FInvalid>(type)) return kEnd;
    return kRefuse;
  }

  TStep Push(const float* values, int width, int first) {
    TValue result;
    result.width = static_cast<uint8_t>(width);
    for (int c = 0; c < width; ++c) result.c[c] = {false, NewUniform(values[c], true)};
    return Finish(first, result);
  }

  TParticleColumnProgram& p;
  const int32_t mRecordFloats;
  std::vector<TValue> mStack;
  std::vector<bool> mConst;
  std::vector<int32_t> mRefs;
  std::vector<int32_t> mFree;
  std::vector<int32_t> mBroadcastOf;
  std::unordered_set<const TParticleFunction*> mSeen;
  int mLogNodes = 0;
};

bool TParticleColumnProgram::Build(const std::vector<TParticleOp>& stream, const TParticleStack& layout,
                                   TLuaParticleSystem* system) {
  Clear();
  mSystem = system;
  mState.record = layout;
  for (int k = 0; k < layout.count && k < 256; ++k) mRecordWidths[k] = layout.widths[k];
  mState.record.widths = mRecordWidths;
  TPlanner planner(*this, layout.FloatCount());
  mUsable = planner.Plan(stream);
  if (!mUsable) Clear();
  return mUsable;
}
