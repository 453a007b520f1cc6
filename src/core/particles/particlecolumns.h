#pragma once
// TParticleColumnProgram: a compiled stream run column-wise. Each operation
// runs over a block of particles in one loop, then the next operation, on
// columns of floats (one column per component of a value on the stack), so
// a stream costs a few tight loops per operation instead of one virtual call
// per operation per particle.
//
// The results are those of TLuaParticleSystem::RunStream, bit for bit: the
// kernels do the nodes' own float operations in the same order; values that
// are the same for every particle (constants, time-scaled constants) are
// worked out by the node itself, once per run; random numbers are drawn
// ahead, in the order particle by particle would draw them; cycle counters,
// expiry and the log see the particles in order.
//
// A record float is read once per block, before the operations, and
// written once, after them, when its value changed; between them the
// operations read what the stream last wrote to it (each particle's stream
// touches only its own record). Operations whose results nothing uses are
// left out, and columns are reused once their values are used up.
//
// Build refuses (the stream then runs particle by particle) what columns
// cannot do the same way: nodes it does not know (bound parameters, game
// nodes), a node that may fail for some particles and not for others
// (offsets and indexes read from the particle, fades whose values differ in
// width), choices between values of different widths, more than one node
// that writes to the log, a node met twice, a stack past its slots and more
// columns than kMaxColumns. A
// node that fails for every particle ends the program there, as it ends the
// stream of each particle; a node that reports that failure reports it once
// per particle.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/particles/particlefunction.h"

class TParticleColumnProgram {
 public:
  // Particles one pass of the operations covers.
  static constexpr int32_t kBlock = 256;
  // Columns of a program at most (a column is kBlock floats): streams that
  // would need more, which only effects of thousands of operations do, run
  // particle by particle rather than take megabytes.
  static constexpr int32_t kMaxColumns = 4096;

  TParticleColumnProgram();
  ~TParticleColumnProgram();
  TParticleColumnProgram(const TParticleColumnProgram&) = delete;
  TParticleColumnProgram& operator=(const TParticleColumnProgram&) = delete;

  // Plans the stream for the record layout of a run (member widths and
  // offsets; its float count bounds every member access). False when the
  // stream has to run particle by particle.
  bool Build(const std::vector<TParticleOp>& stream, const TParticleStack& layout, TLuaParticleSystem* system);
  bool IsUsable() const { return mUsable; }
  // The bytes its buffers take; Clear lets them all go (not usable then).
  size_t GetBytes() const;
  void Clear();
  // Runs the stream over the records in order with the update's
  // milliseconds; clears alive[i] of each particle the stream expires.
  void Run(float* const* records, int32_t count, uint32_t time, uint8_t* alive);

  // The operations of the program, for the planner and the kernels.
  enum TKind : uint8_t {
    kTimeScale, kExpire, kAdd, kSub, kMul, kDiv, kUnm, kLt, kLe, kDistance, kRange, kPick, kFade, kOpenCycle,
    kClosedCycle, kHsl, kRadius, kRotation, kCall,
  };
  struct TOp {
    TKind kind = kAdd;
    uint8_t width = 0;      // result width (of each operand for kRange and kPick)
    uint8_t count = 0;      // operands
    uint32_t in = 0;        // first operand component in mIns
    uint32_t widths = 0;    // first operand width in mWidths
    uint32_t out = 0;       // first result component in mOuts
    int32_t draw = 0;       // first column of numbers drawn ahead (random nodes)
    TParticleFunction* node = nullptr;
  };
  // A node over values that are the same for every particle, evaluated once
  // per run by the node itself.
  struct TUniformOp {
    TParticleFunction* node = nullptr;
    uint8_t count = 0;
    uint8_t width = 0;
    uint32_t in = 0;        // operand floats: indexes into mUniform, from mUniformIns[in]
    uint32_t widths = 0;    // operand widths in mWidths
    int32_t out = 0;        // the result's first float in mUniform
  };
  // Numbers a random node draws for each particle: count floats (kRange,
  // kRadius) or one choice among count operands (kPick).
  struct TDraw {
    TKind kind = kRange;
    uint8_t count = 0;
    int32_t column = 0;
  };
  // A record float read into a column before the operations, or written
  // from one (or from a uniform float, step 0) after them.
  struct TLoad {
    int32_t at = 0;
    float* column = nullptr;
  };
  struct TStore {
    int32_t at = 0;
    const float* from = nullptr;
    uint32_t step = 0;
  };

 private:
  class TPlanner;
  friend class TPlanner;

  void RunBlock(float* const* records, int32_t n, uint8_t* alive);
  void DrawAhead(int32_t n);
  // Evaluates the node over the operand floats (widths given) on a stack of
  // its own, as one particle's stream would; false when it fails or its
  // result is not of the width expected (0: none).
  bool EvaluateNode(TParticleFunction* node, const float* operands, const uint8_t* widths, int count,
                    float* record, uint8_t* alive, float* result, int resultWidth);

  bool mUsable = false;
  TLuaParticleSystem* mSystem = nullptr;
  std::vector<TOp> mOps;
  std::vector<TUniformOp> mUniformOps;
  std::vector<uint8_t> mWidths;
  std::vector<const float*> mIns;
  std::vector<float*> mOuts;
  std::vector<int32_t> mUniformIns;
  std::vector<float> mUniform;
  std::vector<TLoad> mLoads;
  std::vector<TStore> mStores;
  // Columns holding one uniform float for every particle: (float, column).
  std::vector<std::pair<int32_t, float*>> mBroadcasts;
  std::vector<float> mColumns;
  // Random numbers drawn ahead for one block.
  std::vector<TDraw> mDrawOrder;
  std::vector<float> mDraws;
  std::vector<int32_t> mPicks;
  // The state nodes evaluate with: the run's time and the record layout.
  TParticleState mState;
  uint8_t mRecordWidths[256] = {};
  float mNoRecord[kParticleStackSlots] = {};
  // The stack nodes evaluate on when they run by themselves.
  std::unique_ptr<float[]> mStackValues;
  uint8_t mStackWidths[256] = {};
  TParticleStack mStack;
};
