// Planning a stream into column operations: the working stack is followed
// operation by operation, each value's components being floats of the
// uniform store (constants, and values worked out once per run) or columns.
// Values that only pick components of others (fVec, fAlpha, a constant
// fSelect or index) take no operation: they name the same floats.
#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "core/particles/particlecolumns.h"
#include "core/particles/particlenodes.h"

namespace {

// Column numbers here are planned ones. Several planned columns may end up in one buffer, which
// Complete decides once the whole stream is known.
struct TComp {
  bool column = false;
  int32_t index = 0;  // a column, or a float of the uniform store
};

// Copying a value copies names of floats, not floats, so one column can stand behind several stack
// values and record floats at once.
struct TValue {
  TComp c[kParticleSlotFloats];
  uint8_t width = 0;
};

// Compares the exact dynamic type, so a class derived from a known node matches nothing and Step
// refuses the stream, instead of planning it as its base.
template <typename T>
bool Is(const TParticleFunction& node) {
  return typeid(node) == typeid(T);
}

}  // namespace

// Follows one stream for Build. Step checks the operands of each operation and either names
// existing floats, folds the node into the uniform store or emits a column operation; Complete
// then turns the planned columns into buffers and pointers. Uniforms, widths and the draw order go
// straight into the program while planning, so a refused plan leaves pieces behind that Build has
// to clear.
class TParticleColumnProgram::TPlanner {
 public:
  // A negative count gives an empty mRecord; the range checks against mRecordFloats then admit no
  // offset.
  TPlanner(TParticleColumnProgram& program, int32_t recordFloats)
      : p(program), mRecordFloats(recordFloats), mRecord(static_cast<size_t>(std::max(recordFloats, 0))) {}

  bool Plan(const std::vector<TParticleOp>& stream) {
    for (const TParticleOp& op : stream) {
      const TStep step = Step(op);
      if (step == kRefuse) return false;
      // What was written to the record before the failing node still counts, so the operations
      // planned so far are completed as a valid program.
      if (step == kEnd) break;
    }
    // The log lines of two nodes would come in another order.
    if (mLogNodes > 1) return false;
    return Complete();
  }

 private:
  // kEnd: the node fails for every particle, which ends every particle's
  // stream here. kRefuse: the stream cannot run by columns.
  enum TStep { kNext, kEnd, kRefuse };

  // Columns are planned as numbers used once each; Finish gives them
  // buffers.
  int32_t NewColumn() {
    // Both lists take one entry per column, so that they can be indexed by column number; Read and
    // Broadcast overwrite the entry for their own columns.
    mLoadOf.push_back(-1);
    mBroadcast.push_back(false);
    return mColumnCount++;
  }
  // A uniform float as an input column, filled with it at every run.
  int32_t Broadcast(int32_t uniform) {
    if (mBroadcastOf.size() <= static_cast<size_t>(uniform)) mBroadcastOf.resize(static_cast<size_t>(uniform) + 1, -1);
    // One column serves every operation that reads this uniform. The reference stays valid across
    // NewColumn, which does not touch mBroadcastOf.
    int32_t& column = mBroadcastOf[static_cast<size_t>(uniform)];
    if (column < 0) {
      column = NewColumn();
      mBroadcast[static_cast<size_t>(column)] = true;
      mBroadcastColumns.emplace_back(uniform, column);
    }
    return column;
  }
  // Adds to mUniform and mConst together, so one index serves both. Indices are used until
  // Complete, because the store may move as it grows.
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
  // The column test has to come first: a column's index means nothing in mConst.
  bool IsConst(const TComp& comp) const { return !comp.column && mConst[static_cast<size_t>(comp.index)]; }
  // Gives a real value only where IsConst holds; a uniform worked out at every run still has its 0
  // placeholder here.
  float ConstOf(const TComp& comp) const { return p.mUniform[static_cast<size_t>(comp.index)]; }

  // Replaces the operands with the result (width 0: none).
  TStep Finish(int first, TValue result) {
    // A result needs a free slot on the working stack; one without a width takes none and passes
    // even when the stack is full.
    if (result.width > 0 && first >= kParticleStackSlots) return kRefuse;
    // This destroys the operands, so the result is taken by value: a caller such as FSelect passes
    // one of the operands itself.
    mStack.resize(static_cast<size_t>(first));
    if (result.width > 0) mStack.push_back(result);
    return kNext;
  }

  // The floats of the record from at on, as the stream last left them.
  TValue Read(int32_t at, int width) {
    TValue value;
    value.width = static_cast<uint8_t>(width);
    for (int c = 0; c < width; ++c) {
      TRecordFloat& known = mRecord[static_cast<size_t>(at + c)];
      // Only the first read of an untouched float makes a load. Later reads get the same column,
      // and a float already written gives the value written, with no load at all. Callers have
      // checked the range.
      if (!known.known) {
        known.comp = {true, NewColumn()};
        known.known = true;
        mLoadOf[static_cast<size_t>(known.comp.index)] = at + c;
        mLoads.emplace_back(at + c, known.comp.index);
      }
      value.c[c] = known.comp;
    }
    return value;
  }
  // Takes no operation: the float merely gets a new name, and Complete stores the final one. Two
  // assignments to the same float therefore leave a single store, while reads in between see the
  // first value. The range is the caller's to check.
  void Write(int32_t at, const TValue& value) {
    for (int c = 0; c < value.width; ++c) {
      TRecordFloat& known = mRecord[static_cast<size_t>(at + c)];
      known.comp = value.c[c];
      known.known = known.written = true;
    }
  }

  // A column operation over operands from .. to - 1 of those at first.
  TValue Emit(TKind kind, TParticleFunction* node, int first, int count, int from, int to, int width,
              int resultWidth) {
    TPlannedOp op;
    op.op.kind = kind;
    op.op.node = node;
    op.op.count = static_cast<uint8_t>(count);
    op.op.width = static_cast<uint8_t>(width);
    // Kept as a position and not a pointer, since mWidths goes on growing during planning.
    op.op.widths = static_cast<uint32_t>(p.mWidths.size());
    // Operands outside the range get no input columns, though count still tells the full number:
    // FUnm with two operands passes only the first.
    for (int k = from; k < to; ++k) {
      const TValue& value = mStack[static_cast<size_t>(first + k)];
      p.mWidths.push_back(value.width);
      for (int c = 0; c < value.width; ++c)
        op.ins.push_back(value.c[c].column ? value.c[c].index : Broadcast(value.c[c].index));
    }
    TValue result;
    result.width = static_cast<uint8_t>(resultWidth);
    for (int c = 0; c < resultWidth; ++c) {
      result.c[c] = {true, NewColumn()};
      op.outs.push_back(result.c[c].index);
    }
    // A range draws once per component, a radius once, and a pick has one column in a numbering of
    // its own. A range of width 3 followed by a radius takes draw columns 0 to 2 and 3. The draw
    // stays in mDrawOrder even when Complete drops the operation, so the draws after it keep their
    // place.
    if (kind == kRange || kind == kRadius || kind == kPick) {
      TDraw draw;
      draw.kind = kind;
      draw.count = static_cast<uint8_t>(kind == kRange ? width : kind == kPick ? count : 1);
      draw.column = kind == kPick ? mPickColumns++ : mDrawColumns;
      if (kind != kPick) mDrawColumns += draw.count;
      op.op.draw = draw.column;
      p.mDrawOrder.push_back(draw);
    }
    mOps.push_back(std::move(op));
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
        // For a float not known yet this is only the placeholder; the list is used only if known
        // holds to the end.
        floats.push_back(ConstOf(value.c[c]));
      }
    }
    TValue result;
    result.width = static_cast<uint8_t>(width);
    // Constants fold here: pushes of 2 and 3 followed by an add leave one uniform of 5 and no
    // operation. The result is known in turn, so whole constant expressions collapse step by step.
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
    // The results follow one another from here: with 7 floats in the store and width 2 they are
    // floats 7 and 8. The loop below must add them before anything else enters the store.
    op.out = static_cast<int32_t>(p.mUniform.size());
    for (int c = 0; c < width; ++c) result.c[c] = {false, NewUniform(0.0f, false)};
    p.mUniformOps.push_back(op);
    return Finish(first, result);
  }

  // A node that fails for every particle and reports it: it runs by itself
  // for each particle, so that each report is written.
  TStep Report(TParticleFunction* node, int first, int count) {
    // No Finish is needed, as kEnd stops the planning. The call has no result columns; Complete
    // keeps it for its kind.
    Emit(kCall, node, first, count, 0, count, 0, 0);
    ++mLogNodes;
    return kEnd;
  }

  // Leaves out what nothing uses, gives the columns buffers (reused once
  // their last reader has run) and makes the pointers the kernels use;
  // false when the program would need more columns than kMaxColumns.
  bool Complete() {
    const auto columns = static_cast<size_t>(mColumnCount);
    // Need spreads backwards from the record floats that must be stored, through the operations
    // that make them, to the loads and broadcasts.
    std::vector<bool> needed(columns, false);
    std::vector<TComp> stores;
    std::vector<int32_t> storeAt;
    for (int32_t at = 0; at < mRecordFloats; ++at) {
      const TRecordFloat& known = mRecord[static_cast<size_t>(at)];
      // A float written back with the value read from it stays as it is.
      if (!known.written || (known.comp.column && IsLoadOf(known.comp.index, at))) continue;
      stores.push_back(known.comp);
      storeAt.push_back(at);
      if (known.comp.column) needed[static_cast<size_t>(known.comp.index)] = true;
    }
    std::vector<bool> kept(mOps.size(), false);
    // One backward pass is enough, because operands come from earlier operations: when a
    // multiplication is dropped, the addition that fed only it is dropped after it.
    for (size_t i = mOps.size(); i-- > 0;) {
      const TPlannedOp& op = mOps[i];
      // These kinds stay even if nothing reads their results. A kCall has no outputs at all, so
      // the test of needed columns alone would lose its log line.
      bool keep = op.op.kind == kExpire || op.op.kind == kOpenCycle || op.op.kind == kClosedCycle ||
                  op.op.kind == kCall;
      for (int32_t out : op.outs) keep = keep || needed[static_cast<size_t>(out)];
      if (!keep) continue;
      kept[i] = true;
      for (int32_t in : op.ins) needed[static_cast<size_t>(in)] = true;
    }
    // The last reader of each column (stores read after every operation).
    const int32_t end = static_cast<int32_t>(mOps.size());
    // Holds the index of the last kept operation that reads the column, end for a column that is
    // stored, -1 for one nothing reads, and -2 once its buffer has been given back.
    std::vector<int32_t> lastUse(columns, -1);
    for (size_t i = 0; i < mOps.size(); ++i)
      if (kept[i])
        for (int32_t in : mOps[i].ins) lastUse[static_cast<size_t>(in)] = static_cast<int32_t>(i);
    for (const TComp& comp : stores)
      if (comp.column) lastUse[static_cast<size_t>(comp.index)] = end;
    std::vector<int32_t> buffer(columns, -1);
    std::vector<int32_t> free;
    int32_t buffers = 0;
    // Prefers the buffer freed last. With loads in buffers 0 and 1 that are both used up by an add
    // writing buffer 2, the next operation writes buffer 1.
    auto take = [&](int32_t column) {
      if (free.empty()) {
        buffer[static_cast<size_t>(column)] = buffers++;
      } else {
        buffer[static_cast<size_t>(column)] = free.back();
        free.pop_back();
      }
    };
    // Broadcasts and loads are filled before the operations, so they get their buffers first and
    // none of them share.
    for (const auto& [uniform, column] : mBroadcastColumns)
      if (needed[static_cast<size_t>(column)]) take(column);
    for (const auto& [at, column] : mLoads)
      if (needed[static_cast<size_t>(column)]) take(column);
    for (size_t i = 0; i < mOps.size(); ++i) {
      if (!kept[i]) continue;
      const auto index = static_cast<int32_t>(i);
      // Outputs take buffers before the inputs give theirs back, so no operation writes over a
      // column it is still reading.
      for (int32_t out : mOps[i].outs) take(out);
      // Inputs used up here, and results nothing reads, free their buffers
      // for the operations after this one.
      for (int32_t in : mOps[i].ins) {
        int32_t& last = lastUse[static_cast<size_t>(in)];
        // Marking the column -2 matters when an operation reads it twice, as x + x does: its
        // buffer would be freed twice and then handed to two columns. A broadcast keeps its buffer
        // throughout, since it is filled per run and a result written there would destroy the
        // value.
        if (last == index && !IsBroadcast(in)) {
          free.push_back(buffer[static_cast<size_t>(in)]);
          last = -2;
        }
      }
      // An output without a reader still needed somewhere to be written, so it holds a buffer just
      // for this operation.
      for (int32_t out : mOps[i].outs)
        if (lastUse[static_cast<size_t>(out)] == -1) free.push_back(buffer[static_cast<size_t>(out)]);
    }

    // Draw and pick columns have storage of their own but count towards the limit too.
    if (static_cast<int64_t>(buffers) + mDrawColumns + mPickColumns > kMaxColumns) return false;
    // Sized once, before any pointer into it is made; resizing mColumns afterwards would leave
    // loads, operations and stores pointing at freed memory.
    p.mColumns.assign(static_cast<size_t>(buffers) * kBlock, 0.0f);
    auto column = [&](int32_t planned) {
      return p.mColumns.data() + static_cast<size_t>(buffer[static_cast<size_t>(planned)]) * kBlock;
    };
    for (const auto& [uniform, planned] : mBroadcastColumns)
      if (needed[static_cast<size_t>(planned)]) p.mBroadcasts.emplace_back(uniform, column(planned));
    for (const auto& [at, planned] : mLoads)
      if (needed[static_cast<size_t>(planned)]) p.mLoads.push_back({at, column(planned)});
    for (size_t i = 0; i < mOps.size(); ++i) {
      if (!kept[i]) continue;
      TOp op = mOps[i].op;
      op.in = static_cast<uint32_t>(p.mIns.size());
      for (int32_t in : mOps[i].ins) p.mIns.push_back(column(in));
      op.out = static_cast<uint32_t>(p.mOuts.size());
      // Only an expire operation gets null for a result nothing reads; other kinds always get a
      // column to write to.
      for (int32_t out : mOps[i].outs)
        p.mOuts.push_back(op.kind == kExpire && !needed[static_cast<size_t>(out)] ? nullptr : column(out));
      p.mOps.push_back(op);
    }
    // The last field tells a column (1) from a single uniform float (0). The uniform's address is
    // taken only now because the store no longer grows.
    for (size_t k = 0; k < stores.size(); ++k) {
      const TComp& comp = stores[k];
      if (comp.column)
        p.mStores.push_back({storeAt[k], column(comp.index), 1});
      else
        p.mStores.push_back({storeAt[k], p.mUniform.data() + comp.index, 0});
    }
    p.mDraws.assign(static_cast<size_t>(mDrawColumns) * kBlock, 0.0f);
    p.mPicks.assign(static_cast<size_t>(mPickColumns) * kBlock, 0);
    return true;
  }

  // Columns that are not loads hold -1 and so match no record float.
  bool IsLoadOf(int32_t column, int32_t at) const { return mLoadOf[static_cast<size_t>(column)] == at; }
  bool IsBroadcast(int32_t column) const { return mBroadcast[static_cast<size_t>(column)]; }

  TStep Step(const TParticleOp& op) {
    const int n = op.count;
    const int depth = static_cast<int>(mStack.size());
    // Too few values on the stack is a failure that depends on the stream alone, so it is the same
    // for every particle.
    if (n > depth) return kEnd;
    TParticleFunction* node = op.node.get();
    // A node met twice would see its particles out of order.
    if (!node || !mSeen.insert(node).second) return kRefuse;
    const int first = depth - n;
    // Points into the planned stack, so everything read through v has to be read before Finish
    // shortens it.
    const TValue* v = mStack.data() + first;
    auto W = [&](int k) { return static_cast<int>(v[k].width); };
    auto allUniform = [&] {
      for (int k = 0; k < n; ++k)
        if (!IsUniform(v[k])) return false;
      return true;
    };
    // An operand's first float as a whole number known now.
    auto constInt = [&](int k, int32_t& out, bool& known) {
      // Tells two failures apart: known false means the number is not fixed at planning time, for
      // which callers refuse the stream; known true with a false answer means it does not convert,
      // which ends the stream.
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
      // With 6 record floats, offset 4 and width 3 would reach 7 and end the stream.
      if (width < 1 || width > kParticleSlotFloats || offset + width > mRecordFloats) return kEnd;
      return Finish(first, Read(offset, width));
    }
    if (Is<FAssign>(type)) {
      if (n != 3) return kEnd;
      int32_t offset = 0;
      bool known = false;
      // The offset must be known, because the planner has to follow which record float each value
      // lands in.
      if (!constInt(1, offset, known)) return known ? kEnd : kRefuse;
      // Summed in 64 bits, as an offset near the int32 limit would overflow.
      if (offset < 0 || static_cast<int64_t>(offset) + W(0) > mRecordFloats) return kEnd;
      Write(offset, v[0]);
      return Finish(first, TValue());
    }
    if (Is<FTimeScale>(type)) {
      if (n != 1) return kEnd;
      // The time is the same for all particles of a run, so a uniform operand needs one evaluation
      // per run, though never one at planning time.
      if (allUniform()) return Uniform(node, first, n, W(0), true);
      return Finish(first, Emit(kTimeScale, node, first, n, 0, 1, W(0), W(0)));
    }
    if (Is<FAge>(type)) {
      if (n != 0) return kEnd;
      return Uniform(node, first, n, 1, true);
    }
    if (Is<FExpire>(type)) {
      // Emitted even for a uniform operand, because it acts on each particle and does more than
      // yield a value.
      if (n != 1 || W(0) != 1) return kEnd;
      return Finish(first, Emit(kExpire, node, first, n, 0, 1, 1, 1));
    }
    if (Is<FVec>(type)) {
      if (n < 1 || n > 4) return kEnd;
      // The first n floats from the first operand on, whatever the widths.
      TValue result;
      result.width = static_cast<uint8_t>(n);
      // With n 3 and operand widths 2, 1, 1 the result takes both floats of the first operand and
      // the one of the second; the third goes unused.
      int filled = 0;
      for (int k = 0; k < n && filled < n; ++k)
        for (int c = 0; c < W(k) && filled < n; ++c) result.c[filled++] = v[k].c[c];
      return Finish(first, result);
    }
    const bool add = Is<FAdd>(type), sub = Is<FSub>(type);
    if (add || sub) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(add ? kAdd : kSub, node, first, n, 0, 2, W(0), W(0)));
    }
    const bool mul = Is<FMul>(type), div = Is<FDiv>(type);
    if (mul || div) {
      // Only the second operand has to be a single float; the first may have any width and gives
      // the result its own.
      if (n != 2 || W(1) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(mul ? kMul : kDiv, node, first, n, 0, 2, W(0), W(0)));
    }
    if (Is<FUnm>(type)) {
      // Lua hands a unary metamethod its operand twice, hence two are accepted; the column
      // operation uses the first.
      if (n != 1 && n != 2) return kEnd;
      if (allUniform()) return Uniform(node, first, n, W(0), false);
      return Finish(first, Emit(kUnm, node, first, n, 0, 1, W(0), W(0)));
    }
    const bool lt = Is<FLt>(type), le = Is<FLe>(type);
    if (lt || le) {
      if (n != 2 || W(0) != 1 || W(1) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 1, false);
      return Finish(first, Emit(lt ? kLt : kLe, node, first, n, 0, 2, 1, 1));
    }
    if (Is<FDistance>(type)) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 1, false);
      return Finish(first, Emit(kDistance, node, first, n, 0, 2, W(0), 1));
    }
    if (Is<FRange>(type)) {
      if (n != 2 || W(0) != W(1)) return kEnd;
      // No uniform shortcut here: even with the same bounds everywhere, each particle needs its
      // own draw. The same goes for FPick and F2dRadius.
      return Finish(first, Emit(kRange, node, first, n, 0, 2, W(0), W(0)));
    }
    if (Is<FPick>(type)) {
      if (n < 1) return kEnd;
      // Operands of unequal width would let the result's width differ from particle to particle,
      // which the planned stack cannot follow.
      for (int k = 1; k < n; ++k)
        if (W(k) != W(0)) return kRefuse;
      return Finish(first, Emit(kPick, node, first, n, 0, n, W(0), W(0)));
    }
    if (Is<FSelect>(type)) {
      if (n < 2) return kEnd;
      int32_t index = 0;
      bool known = false;
      if (!constInt(0, index, known)) return known ? kEnd : kRefuse;
      // Index 0 means the operand after the index itself: with n 4 the choices are 0 to 2, and 2
      // picks v[3]. Operations that made only the other choices are dropped in Complete.
      if (index < 0 || index > n - 2) return kEnd;
      return Finish(first, v[index + 1]);
    }
    if (Is<FFade>(type)) {
      if (n < 2) return kEnd;
      // Values of another width fail only once the fade reaches them.
      for (int k = 3; k < n; k += 2)
        if (W(k) != W(1)) return kRefuse;
      if (allUniform()) return Uniform(node, first, n, W(1), false);
      return Finish(first, Emit(kFade, node, first, n, 0, n, W(1), W(1)));
    }
    const bool open = Is<FOpenCycle>(type), closed = Is<FClosedCycle>(type);
    if (open || closed) {
      if (n != 3 || W(0) != W(1)) return kEnd;
      return Finish(first, Emit(open ? kOpenCycle : kClosedCycle, node, first, n, 0, 3, 1, 1));
    }
    if (Is<FAlpha>(type)) {
      if (n != 2 || W(0) < 3) return kEnd;
      TValue result;
      result.width = 4;
      // A fourth float of the first operand is ignored and replaced by the second operand's first
      // float.
      for (int c = 0; c < 3; ++c) result.c[c] = v[0].c[c];
      result.c[3] = v[1].c[0];
      return Finish(first, result);
    }
    if (Is<FHSL>(type)) {
      // Unlike most operand errors this one is reported for each particle, so it cannot simply end
      // the stream.
      if (n != 1 || W(0) != 4) return Report(node, first, n);
      if (allUniform()) return Uniform(node, first, n, 4, false);
      return Finish(first, Emit(kHsl, node, first, n, 0, 1, 4, 4));
    }
    if (Is<F2dRadius>(type)) {
      // A second operand counts only when there are exactly two; with three or more just the first
      // is used.
      if (n < 1 || W(0) != 1 || (n == 2 && W(1) != 2)) return kEnd;
      return Finish(first, Emit(kRadius, node, first, n, 0, n == 2 ? 2 : 1, 1, 2));
    }
    if (Is<F2dRotation>(type)) {
      if (n < 1 || W(0) != 1) return kEnd;
      if (allUniform()) return Uniform(node, first, n, 2, false);
      return Finish(first, Emit(kRotation, node, first, n, 0, 1, 1, 2));
    }
    if (Is<FVIndex>(type)) {
      if (n != 2) return kEnd;
      int32_t k = 0;
      bool known = false;
      if (!constInt(1, k, known)) return known ? kEnd : kRefuse;
      // Indices count from 1, so k 1 names component 0; 64 bits keep the subtraction from
      // overflowing at the lowest int32.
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
      // Checked before the conversions: while either number is unknown, whether the node fails
      // cannot be told yet.
      if (!baseKnown || !kKnown) return kRefuse;
      if (!baseOk || !kOk) return kEnd;
      if (base < 0) return kRefuse;
      // The low eight bits of the base give the first float and k counts from 1: base 515 with k 2
      // gives 3 + 2 - 1 = float 4.
      const int64_t at = static_cast<int64_t>(base % 256) + static_cast<int64_t>(k) - 1;
      if (at < 0 || at >= mRecordFloats) return Report(node, first, n);
      return Finish(first, Read(static_cast<int32_t>(at), 1));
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
      const TValue value = v[2];
      Write(static_cast<int32_t>(at), value);
      // Unlike FAssign, the written value stays on the stack as the result.
      return Finish(first, value);
    }
    if (Is<FDebug>(type)) {
      // Planning goes on after this node, but a second logging node anywhere in the stream makes
      // Plan refuse it.
      ++mLogNodes;
      Emit(kCall, node, first, n, 0, n, 0, 0);
      return Finish(first, TValue());
    }
    if (Is<FInvalid>(type)) return kEnd;
    return kRefuse;
  }

  // Copies the node's values into the store as known constants, which is what lets later nodes
  // fold at planning time.
  TStep Push(const float* values, int width, int first) {
    TValue result;
    result.width = static_cast<uint8_t>(width);
    for (int c = 0; c < width; ++c) result.c[c] = {false, NewUniform(values[c], true)};
    return Finish(first, result);
  }

  // What the record float holds as the stream goes: unknown until read or
  // written.
  struct TRecordFloat {
    TComp comp;
    bool known = false;
    bool written = false;
  };
  // An operation with its planned columns.
  struct TPlannedOp {
    TOp op;
    std::vector<int32_t> ins, outs;
  };

  TParticleColumnProgram& p;
  const int32_t mRecordFloats;
  std::vector<TRecordFloat> mRecord;
  std::vector<TValue> mStack;
  std::vector<bool> mConst;
  std::vector<TPlannedOp> mOps;
  int32_t mColumnCount = 0;
  // For each column, the record float it was loaded from, or -1.
  std::vector<int32_t> mLoadOf;
  std::vector<bool> mBroadcast;
  // For each uniform, its broadcast column, or -1; it may be shorter than the store.
  std::vector<int32_t> mBroadcastOf;
  std::vector<std::pair<int32_t, int32_t>> mBroadcastColumns;
  std::vector<std::pair<int32_t, int32_t>> mLoads;
  int32_t mDrawColumns = 0, mPickColumns = 0;
  std::unordered_set<const TParticleFunction*> mSeen;
  int mLogNodes = 0;
};

bool TParticleColumnProgram::Build(const std::vector<TParticleOp>& stream, const TParticleStack& layout,
                                   TLuaParticleSystem* system) {
  // The planner only appends to the program's lists, so they must start out empty.
  Clear();
  mSystem = system;
  mState.record = layout;
  for (int k = 0; k < layout.count && k < 256; ++k) mRecordWidths[k] = layout.widths[k];
  // The struct copy above still points at the caller's widths; from here on the program uses its
  // own copy.
  mState.record.widths = mRecordWidths;
  TPlanner planner(*this, layout.FloatCount());
  mUsable = planner.Plan(stream);
  // Removes what a refused or oversized plan had already put into the program.
  if (!mUsable) Clear();
  return mUsable;
}
