// Particle records: laying them out, allocating members, creating particles
// (init stream) and stepping them (anim stream).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/log.h"
#include "core/particles/luaparticlesystem.h"
#include "core/particles/particlerenderer.h"
#include "core/script/luastate.h"
#include "core/script/script.h"

namespace {

// The count asked for, truncated; past the int range as one past the most.
int32_t AskedParticleCount(double n) {
  int32_t count = 0;
  // NaN fails n > 0 and counts as 0, like values too far below the range. One past the most
  // differs from the kept count, so SetNumParticles logs the request.
  if (!TruncToInt(n, count)) count = n > 0 ? TLuaParticleSystem::kMaxParticles + 1 : 0;
  return count;
}

}  // namespace

int32_t TLuaParticleSystem::KeptParticleCount(double n) {
  const int32_t count = AskedParticleCount(n);
  return count <= 0 ? 0 : std::min(count, kMaxParticles);
}

size_t TLuaParticleSystem::RecordBytes(int32_t count) const {
  return static_cast<size_t>(std::max(count, 0)) *
         (static_cast<size_t>(mFloatsPerParticle) * sizeof(float) + kBytesPerRecord);
}

void TLuaParticleSystem::ReleaseRecords() {
  // The collection works on pointers into mStorage, so it is emptied before the block goes.
  mCollection.Clear();
  mStorage.reset();
  mRunRecords = {};
  mRunPositions = {};
  mRunAlive = {};
  LetGo(mHeldRecords);
}

void TLuaParticleSystem::Hold(size_t& held, size_t bytes) {
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (!L) return;
  HoldScriptMemory(L, bytes);
  // held grows only by what was charged to the script state, so LetGo gives back the same amount.
  held += bytes;
}

void TLuaParticleSystem::LetGo(size_t& held) {
  // Held only while the state is the system's: Reset and the destructor let
  // go first.
  if (lua_State* L = mScript ? mScript->GetOwnState() : nullptr) ReleaseScriptMemory(L, held);
  held = 0;
}

void TLuaParticleSystem::SetNumParticles(double n) {
  const int32_t asked = AskedParticleCount(n), count = KeptParticleCount(n);
  if (asked != count || count == 0)
    WriteLog("SetNumParticles: %f particles asked for; %d kept (0 to %d)", n, count, kMaxParticles);
  // Resizing drops every existing particle: the old block is freed before the new one is made.
  ReleaseRecords();
  const size_t floats = static_cast<size_t>(count) * static_cast<size_t>(mFloatsPerParticle);
  if (floats > 0) mStorage = std::make_unique<float[]>(floats);
  mCollection.Resize(count, mFloatsPerParticle, mStorage.get());
  // From here on Allocate refuses members, since a wider record would no longer match the block's
  // stride.
  mStrideFixed = true;
  mColumnsStale = true;
  const auto records = static_cast<size_t>(count);
  mRunRecords.assign(records, nullptr);
  mRunPositions.assign(records, TParticleCollection::TPosition());
  mRunAlive.assign(records, 0);
  Hold(mHeldRecords, RecordBytes(count));
}

bool TLuaParticleSystem::Allocate(int32_t width, uint32_t& descriptor) {
  if (mStrideFixed) {
    WriteLog("Allocate: members must be allocated before SetNumParticles; member of %d floats refused", width);
    return false;
  }
  if (width < 1 || mFloatsPerParticle + width > kMaxFloatsPerParticle ||
      static_cast<int32_t>(mMemberWidths.size()) >= kMaxMembers) {
    WriteLog("Allocate: a member of %d floats would pass %d floats or %d members per particle; refused", width,
             kMaxFloatsPerParticle, kMaxMembers);
    return false;
  }
  // Width in the high half, float offset in the low half: 3 floats after the first 4 give 3 *
  // 65536 + 4 = 196612. The offset is read before the total grows.
  descriptor = (static_cast<uint32_t>(width) << 16) | static_cast<uint32_t>(mFloatsPerParticle);
  mFloatsPerParticle += width;
  mMemberWidths.push_back(static_cast<uint8_t>(width));
  mColumnsStale = true;
  return true;
}

void TLuaParticleSystem::PrepareRun(TParticleState& state, TParticleEvalContext& context) {
  state.record.widths = mMemberWidths.data();
  state.record.capacity = static_cast<int32_t>(mMemberWidths.size());
  // Source and target are the same array, so this only rebuilds the offsets and the count. The
  // stride compared below is in bytes; a count of 0 makes FloatCount 0, so the nodes' bounds
  // checks refuse access to the record.
  state.record.SetWidths(0, mMemberWidths.data(), state.record.capacity);
  // Never more floats than a record of the block holds.
  if (state.record.FloatCount() * 4 > mCollection.GetStride()) state.record.count = 0;
  state.alive = true;
  mStack.values = mStackValues.get();
  mStack.widths = mStackWidths.data();
  mStack.capacity = kParticleStackSlots;
  mStack.count = 0;
  // PushResult derives each slot's offset from the one before, so the chain has to start at 0.
  mStack.offsets[0] = 0;
  context.system = this;
  context.stack = &mStack;
  context.capacity = kParticleStackSlots;
  context.first = context.depth = context.operandCount = 0;
}

TParticleColumnProgram* TLuaParticleSystem::ColumnProgram(bool initStream, const TParticleState& state) {
  // Records laid out other than by SetNumParticles have no room for a run.
  if (!mColumnRuns || mCollection.GetCapacity() > static_cast<int32_t>(mRunRecords.size())) return nullptr;
  // Needs state.record laid out by PrepareRun. Both programs are rebuilt together and marked fresh
  // even when there is no room for their buffers, so the attempt is not repeated until something
  // marks them stale again.
  if (mColumnsStale) {
    LetGo(mHeldColumns);
    mInitColumns.Build(mInitStream, state.record, this);
    mAnimColumns.Build(mAnimStream, state.record, this);
    mColumnsStale = false;
    // Column runs only make the same particles sooner: without room for
    // their buffers under the cap the streams run particle by particle.
    const size_t bytes = mInitColumns.GetBytes() + mAnimColumns.GetBytes();
    lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
    if (L && !HasScriptMemoryRoom(L, bytes)) {
      mInitColumns.Clear();
      mAnimColumns.Clear();
    } else {
      Hold(mHeldColumns, bytes);
    }
  }
  TParticleColumnProgram& program = initStream ? mInitColumns : mAnimColumns;
  return program.IsUsable() ? &program : nullptr;
}

bool TLuaParticleSystem::RunStream(const std::vector<TParticleOp>& stream, TParticleState& state,
                                   TParticleEvalContext& context) {
  // The operation takes the top op.count slots; PushResult puts its value at first and moves first
  // on, so depth = first keeps the result alone. With depth 3 and 2 operands, first is 1, the
  // result lands in slot 1 and depth becomes 2. A node that pushes nothing, such as FAssign, just
  // loses its operands.
  for (const TParticleOp& op : stream) {
    if (!context.TakeOperands(op.count) || !op.node->Evaluate(state, context)) return false;
    context.depth = context.first;
  }
  return true;
}

void TLuaParticleSystem::CreateParticles(float count) {
  if (mCollection.GetCapacity() == 0) return;
  // 0/0 and the like never reach a conversion to an integer.
  if (!std::isfinite(count) || count < 0.0f) return;
  // Fractions carry over. A positive remainder makes a whole particle and leaves a debt: 0.25 per
  // call makes one at once, leaves -0.75, and makes the next on the fifth call.
  mPendingCreations += count;
  TParticleState state;
  TParticleEvalContext context;
  PrepareRun(state, context);
  state.time = 0;
  std::memset(mStackValues.get(), 0, sizeof(float) * kParticleStackSlots * kParticleSlotFloats);
  mStackWidths.fill(0);
  const size_t floats = static_cast<size_t>(mCollection.GetStride() / 4);
  // The renderer's channels fill the front of the record; the smaller size wins, so the copy stays
  // inside the record.
  const size_t defaults = std::min(floats, static_cast<size_t>(std::max(mRenderer->GetChannelFloatCount(), 0)));
  TParticleColumnProgram* columns = ColumnProgram(true, state);
  mInitRanByColumns = columns != nullptr;
  if (columns) {
    // Every new record first, then the init stream over all of them: each
    // particle's stream touches only its own record.
    int32_t made = 0;
    while (mPendingCreations > 0.0f) {
      mPendingCreations -= 1.0f;
      float* record = mCollection.TakeFree();
      if (!record) {
        // With no free record the backlog is dropped rather than saved up for a later burst.
        mPendingCreations = 0.0f;
        break;
      }
      std::memset(record, 0, floats * sizeof(float));
      if (defaults) std::memcpy(record, mRenderer->GetChannelDefaults(), defaults * sizeof(float));
      mRunRecords[static_cast<size_t>(made++)] = record;
    }
    std::fill_n(mRunAlive.begin(), made, 1);
    columns->Run(mRunRecords.data(), made, 0, mRunAlive.data());
    return;
  }
  while (mPendingCreations > 0.0f) {
    mPendingCreations -= 1.0f;
    float* record = mCollection.TakeFree();
    if (!record) {
      mPendingCreations = 0.0f;
      break;
    }
    std::memset(record, 0, floats * sizeof(float));
    if (defaults) std::memcpy(record, mRenderer->GetChannelDefaults(), defaults * sizeof(float));
    state.record.values = record;
    state.alive = true;
    context.first = context.depth = 0;
    // The result is ignored: a stream that stops early leaves the particle in place with what was
    // written so far.
    RunStream(mInitStream, state, context);
  }
}

void TLuaParticleSystem::StepParticles(int32_t ms) {
  if (mCollection.GetCount() <= 0) return;
  TParticleState state;
  TParticleEvalContext context;
  PrepareRun(state, context);
  state.time = static_cast<uint32_t>(ms);
  auto& live = mCollection.GetLive().Items();
  TParticleColumnProgram* columns = ColumnProgram(false, state);
  mAnimRanByColumns = columns != nullptr;
  if (columns) {
    int32_t n = 0;
    // Positions are kept beside the records because the run reports only alive flags by index.
    // Removing one must leave the other saved positions valid.
    for (auto position = live.begin(); position != live.end(); ++position, ++n) {
      mRunRecords[static_cast<size_t>(n)] = *position;
      mRunPositions[static_cast<size_t>(n)] = position;
    }
    std::fill_n(mRunAlive.begin(), n, 1);
    columns->Run(mRunRecords.data(), n, state.time, mRunAlive.data());
    // Expired particles leave in list order, as they would one by one.
    for (int32_t i = 0; i < n; ++i)
      if (!mRunAlive[static_cast<size_t>(i)]) mCollection.Remove(mRunPositions[static_cast<size_t>(i)]);
    return;
  }
  for (auto position = live.begin(); position != live.end();) {
    state.record.values = *position;
    state.alive = true;
    context.first = context.depth = 0;
    RunStream(mAnimStream, state, context);
    // alive decides, not the stream's result: a stream that stopped early keeps its particle
    // unless it had already been marked expired. Remove hands back the position to go on from.
    position = state.alive ? std::next(position) : mCollection.Remove(position);
  }
}
