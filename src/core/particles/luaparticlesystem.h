#pragma once
// TLuaParticleSystem: one particle effect, described by a Lua effect script.
//
// The system gives the script a restricted Lua state (no native code, no byte
// code, no ffi, io or os; require confined to "effects/", "fx/" and the
// effect's own folder) with the particle vocabulary of the built-in chunk
// "particles.lua". The script declares the floats every particle carries
// (its members), builds expressions whose trees are compiled once into two
// streams of operations (init: once per new particle; anim: every live
// particle at every update), and defines Update(seconds), which creates
// particles and may end the effect with Done. Particles are drawn by a
// TParticleRenderer, by default a T2dParticleRenderer.
//
// While the setting "lpsonescript" is enabled all systems share one Lua
// state; each system's Update is kept there as "Update<number>".
//
// Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/particles/particlecollection.h"
#include "core/particles/particlecolumns.h"
#include "core/particles/particlefunction.h"
#include "core/script/luaapi.h"

class TParticleRenderer;
class TRandom;
class TScript;
class TScriptCode;

class TLuaParticleSystem {
 public:
  // Particles one system holds at most; SetNumParticles clamps to it.
  static constexpr int32_t kMaxParticles = 16384;
  // Floats of one particle, and members, at most.
  static constexpr int32_t kMaxFloatsPerParticle = 255;
  static constexpr int32_t kMaxMembers = 255;
  // Operations compiled into one system's streams at most; an expression
  // that would pass it is a Lua error.
  static constexpr size_t kMaxOperations = 1u << 16;
  // What the system keeps for its script outside the script's heap counts
  // against the cap of its state (HoldScriptMemory) for as long as it keeps
  // it: the records, the compiled operations and the column programs'
  // buffers. A record takes this beside its floats (its list node and its
  // places in the column runs); an operation this with its node.
  static constexpr size_t kBytesPerRecord = 64;
  static constexpr size_t kBytesPerOperation = 160;

  // Without a renderer the system makes and owns a T2dParticleRenderer.
  explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
  virtual ~TLuaParticleSystem();
  TLuaParticleSystem(const TLuaParticleSystem&) = delete;
  TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

  // Empties the system: particles, members, parameters and compiled
  // operations; a fresh script state (or the shared one); the renderer's
  // channels declared again as the first members.
  void Reset();
  // Runs an effect file; the name must end in ".lua" (anything else is
  // refused with a log line and never run). False when the file is missing
  // or does not compile; Lua errors while it runs are logged and still
  // answer true.
  virtual bool LoadScript(const TString& name);
  // Runs effect text given by engine code, not read from a file. False when
  // the text does not compile or fails while it runs (logged).
  bool LoadScriptText(const TString& text);
  // Calls the script's Update with ms / 1000 seconds, then steps every live
  // particle with ms.
  virtual void Update(int32_t ms);
  // Draws the live particles at the origin; nothing (and no renderer state
  // touched) when there are none.
  void Draw(const TVec3& origin);
  bool IsDone() const { return mDone; }
  // Binds a node as a read-only value the script reaches through the global
  // of that name; answers its offset (-1 for the first, -2, ...).
  int32_t AddParameter(const TString& name, const TParticleFunctionPtr& node);
  TScript* GetScript() const { return mScript; }

  // Enters a node type; with a constructor the script gets a global function
  // of that name that builds a value of the type.
  void RegisterNodeType(const TString& name, TParticleNodeFactory factory, bool withConstructor);
  // A new node of the type; null (after "_ALERT('Type not found: ...')")
  // when no type of that name is entered.
  TParticleFunctionPtr CreateNode(const TString& name);

  // ---- What the script functions do ----
  // Clamps n to 0 .. kMaxParticles (logged when it had to) and lays out the
  // records; every particle is lost. The stride is fixed from now on.
  void SetNumParticles(double n);
  // How many records SetNumParticles (n) lays out, and the bytes that many
  // take with the members allocated now.
  static int32_t KeptParticleCount(double n);
  size_t RecordBytes(int32_t count) const;
  // Lets every particle and record go; the stride stays as it is.
  void ReleaseRecords();
  // Creates particles, carrying fractions to the next call; counts that are
  // not finite or are negative are ignored.
  void CreateParticles(float count);
  // A member descriptor of the width; false (logged) when the width is not
  // 1..255, the floats or members would pass 255, or the records are laid
  // out already.
  bool Allocate(int32_t width, uint32_t& descriptor);
  // Compiles the Lua value at the index into the pending stream; answers
  // its result width, or -1 when it adds nothing. Past the cap of L it
  // fails with the cap's error.
  int CompileParam(lua_State* L, int index);
  void AccumulateInitStream();
  void AccumulateAnimStream();
  void SetDone() { mDone = true; }
  // Picks the particle image by name (beside the effect as well).
  void SetTexture(const TString& name);
  // Hands the option's floats to the renderer.
  void SetRendererOption(const TString& name, const float* values);

  // ---- Running the streams ----
  // Runs the anim stream over every live particle; removes those whose alive
  // flag ends cleared.
  void StepParticles(int32_t ms);
  // Runs a stream over one particle; false when a node failed (the rest was
  // skipped).
  bool RunStream(const std::vector<TParticleOp>& stream, TParticleState& state, TParticleEvalContext& context);
  // Streams run column-wise (TParticleColumnProgram) where they can, by
  // default; off, every stream runs particle by particle. The particles come
  // out the same either way.
  void SetColumnRuns(bool on) { mColumnRuns = on; }
  // Whether the stream's last run went column-wise.
  bool RanByColumns(bool initStream) const { return initStream ? mInitRanByColumns : mAnimRanByColumns; }

  // ---- State, for the renderer, game code and tests ----
  TParticleCollection& GetCollection() { return mCollection; }
  TParticleRenderer* GetRenderer() const { return mRenderer; }
  const std::vector<TParticleOp>& GetInitStream() const { return mInitStream; }
  const std::vector<TParticleOp>& GetAnimStream() const { return mAnimStream; }
  const std::vector<TParticleOp>& GetPendingStream() const { return mPendingStream; }
  const std::vector<TParticleFunctionPtr>& GetParameters() const { return mParameters; }
  int32_t GetFloatsPerParticle() const { return mFloatsPerParticle; }
  const std::vector<uint8_t>& GetMemberWidths() const { return mMemberWidths; }
  float GetPendingCreations() const { return mPendingCreations; }
  float GetOpacity() const { return mOpacity; }
  void SetOpacity(float opacity) { mOpacity = opacity; }
  int32_t GetSystemNumber() const { return mSystemNumber; }
  // The operand widths the compiler saw for an operation.
  static const uint8_t* GetOperandWidths(const TParticleOp& op) { return op.count > 3 ? op.moreWidths : op.widths; }

  // The generator the random script functions and nodes draw from, shared by
  // all systems.
  static TRandom& GetSharedRandom();
  // The system a bound script function acts on (see particlescriptfunctions).
  static TLuaParticleSystem* FindByBinding(uint32_t binding);

 private:
  void MakeScript();
  void ReleaseScript();
  void RegisterScriptFunctions(lua_State* L);
  void RegisterNodeTypes();
  void RunChunk(const char* text, size_t length, const char* name);
  void FinishLoad();
  // Prepares the record layout and the working stack for a run.
  void PrepareRun(TParticleState& state, TParticleEvalContext& context);
  void AppendOperation(TParticleFunctionPtr node, int count, const uint8_t* widths);
  // Holds that many bytes more against the state's cap, counted in held;
  // LetGo gives back all that held counts.
  void Hold(size_t& held, size_t bytes);
  void LetGo(size_t& held);
  void MoveOperations(std::vector<TParticleOp>& target);
  // The stream's column program when it can run column-wise, planned again
  // after the streams or the record layout changed; null otherwise.
  TParticleColumnProgram* ColumnProgram(bool initStream, const TParticleState& state);

  bool mOwnsRenderer = false;
  TParticleRenderer* mRenderer = nullptr;
  TParticleCollection mCollection;
  TScript* mScript = nullptr;
  bool mHoldsSharedScript = false;
  int32_t mSystemNumber = -1;
  uint32_t mBinding = 0;
  std::shared_ptr<TScriptCode> mScriptCode;
  TString mEffectFolder;
  std::unique_ptr<float[]> mStorage;
  // What is held against the state's cap (see kBytesPerRecord).
  size_t mHeldRecords = 0, mHeldOperations = 0, mHeldColumns = 0;
  bool mStrideFixed = false;
  int32_t mFloatsPerParticle = 0;
  std::vector<uint8_t> mMemberWidths;
  std::vector<TParticleFunctionPtr> mParameters;
  std::map<TString, TParticleNodeFactory> mNodeTypes;
  std::array<uint8_t, 1024> mWidthArena{};
  uint8_t mWidthArenaFill = 0;
  std::vector<TParticleOp> mInitStream, mAnimStream, mPendingStream;
  float mOpacity = 1.0f;
  bool mDone = false;
  float mPendingCreations = 0.0f;

  // The working stack of a run: 255 slots of up to four floats.
  std::unique_ptr<float[]> mStackValues;
  std::array<uint8_t, 256> mStackWidths{};
  TParticleStack mStack;

  // Column runs: the programs of both streams, and the particles of a run
  // (records, live-list positions, alive flags), sized with the records.
  bool mColumnRuns = true;
  bool mColumnsStale = true;
  bool mInitRanByColumns = false, mAnimRanByColumns = false;
  TParticleColumnProgram mInitColumns, mAnimColumns;
  std::vector<float*> mRunRecords;
  std::vector<TParticleCollection::TPosition> mRunPositions;
  std::vector<uint8_t> mRunAlive;
};
