#pragma once
// Shared pieces of the particle tests: one node run on a hand-filled stack,
// a fixture with a particle system, data files and the log, and the nodes'
// reports taken as one hash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/files/pathalias.h"
#include "core/particles/luaparticlesystem.h"
#include "core/particles/particlenodes.h"
#include "core/script/script.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

// One node evaluated over operands pushed by hand, with a particle record of
// its own.
struct NodeRun {
  float values[kParticleStackSlots * kParticleSlotFloats] = {};
  uint8_t widths[256] = {};
  TParticleStack stack;
  TParticleEvalContext context;
  TParticleState state;
  std::vector<float> record;
  std::vector<uint8_t> recordWidths;

  // A record of members of these widths, filled with 100, 101, ...
  explicit NodeRun(std::vector<uint8_t> members = {2, 1}) : recordWidths(std::move(members)) {
    stack.values = values;
    stack.widths = widths;
    stack.capacity = kParticleStackSlots;
    context.stack = &stack;
    state.record.widths = recordWidths.data();
    state.record.capacity = static_cast<int32_t>(recordWidths.size());
    state.record.SetWidths(0, recordWidths.data(), state.record.capacity);
    record.resize(static_cast<size_t>(state.record.FloatCount()));
    for (size_t i = 0; i < record.size(); ++i) record[i] = 100.0f + static_cast<float>(i);
    state.record.values = record.data();
  }

  bool Push(const std::vector<float>& value) {
    context.TakeOperands(0);
    bool ok = context.PushResult(value.data(), static_cast<int>(value.size()));
    context.depth = context.first;
    return ok;
  }
  // Pushes the operands, runs the node over all of them.
  bool Run(TParticleFunction& node, const std::vector<std::vector<float>>& operands) {
    for (const auto& operand : operands) Push(operand);
    if (!context.TakeOperands(static_cast<int>(operands.size()))) return false;
    bool ok = node.Evaluate(state, context);
    if (ok) context.depth = context.first;
    return ok;
  }
  // The value on top of the stack.
  std::vector<float> Top() const {
    if (context.depth == 0) return {};
    int slot = context.depth - 1;
    return std::vector<float>(values + stack.offsets[slot], values + stack.offsets[slot] + widths[slot]);
  }
};

// A short name for each operation: "get" a member or parameter, "push1" to
// "push4" a constant, else the node's class name.
inline std::string OpName(const TParticleOp& op) {
  TParticleFunction* node = op.node.get();
  if (dynamic_cast<FGetParticleParam*>(node)) return "get";
  if (dynamic_cast<FPush<float>*>(node)) return "push1";
  if (dynamic_cast<FPush<TVec2>*>(node)) return "push2";
  if (dynamic_cast<FPush<TVec3>*>(node)) return "push3";
  if (dynamic_cast<FPush<TVec4>*>(node)) return "push4";
  return std::string(node->GetClassName().View());
}

inline std::vector<std::string> OpNames(const std::vector<TParticleOp>& stream) {
  std::vector<std::string> names;
  for (const TParticleOp& op : stream) names.push_back(OpName(op));
  return names;
}

inline uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// FNV-1a over 32-bit words.
struct THash {
  uint64_t value = 1469598103934665603ull;
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xFF;
      value *= 1099511628211ull;
    }
  }
};

// The nodes' reports, in order, as one hash; in place of the log's reporter
// for its life.
class THashingReporter : public TFailure {
 public:
  THashingReporter() : mPrevious(gFailureReporter) { gFailureReporter = this; }
  ~THashingReporter() override { gFailureReporter = mPrevious; }
  THashingReporter(const THashingReporter&) = delete;
  THashingReporter& operator=(const THashingReporter&) = delete;
  void Report(const TString& message, int line, const TString& file) override {
    Add(std::string(file.View()) + "(" + std::to_string(line) + "): " + std::string(message.View()));
  }
  void Report(const TString& message) override { Add(std::string(message.View())); }

  THash hash;
  int count = 0;

 private:
  void Add(const std::string& text) {
    ++count;
    for (char c : text + "\n") hash.Add(static_cast<uint8_t>(c));
  }
  TFailure* mPrevious;
};

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { system = std::make_unique<TLuaParticleSystem>(); }
  void TearDown() override {
    system.reset();
    ClearAliases();
  }

  lua_State* L() const { return system->GetScript()->GetOwnState(); }
  // Runs effect text in the system's state; fails the test when it errs.
  void Run(const std::string& text) { ASSERT_TRUE(system->LoadScriptText(TString(text))) << log.Text(); }
  // The value of a Lua expression as text ("error: ..." when it fails).
  std::string Eval(const std::string& expression) const {
    lua_State* state = L();
    int top = lua_gettop(state);
    std::string code = "return tostring(" + expression + ")";
    std::string result;
    if (luaL_loadstring(state, code.c_str()) == 0 && lua_pcall(state, 0, 1, 0) == 0)
      result = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
    else
      result = std::string("error: ") + (lua_tostring(state, -1) ? lua_tostring(state, -1) : "?");
    lua_settop(state, top);
    return result;
  }
  // A data file entered in the file registry under its engine name.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = mRoot.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    SetAlias(TString(name), TString(path.string()));
  }
  // The floats of the live particles, newest first.
  std::vector<std::vector<float>> Live() {
    std::vector<std::vector<float>> records;
    int floats = system->GetCollection().GetStride() / 4;
    for (float* record : system->GetCollection().GetLive()) records.emplace_back(record, record + floats);
    return records;
  }
  bool LogHas(const std::string& text) const { return log.Text().find(text) != std::string::npos; }
  // Log lines holding the text.
  int Lines(const std::string& text) const {
    std::string all = log.Text();
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
    return count;
  }

  LogCapture log;
  std::unique_ptr<TLuaParticleSystem> system;

 private:
  TempDir mRoot;
};
