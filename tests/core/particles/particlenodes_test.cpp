// The expression nodes on known inputs, and their refusals of bad operands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "core/base/random.h"
#include "particletestkit.h"

namespace {

using Values = std::vector<std::vector<float>>;
// NaN fails ordinary comparisons, so an index test such as i < 0 or i >= count would let it
// through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row of the table. Each inner vector of operands is one value on the stack and its length is
// that value's width: {1, 2} is one operand, {1}, {2} are two.
struct NodeCase {
  const char* what;
  TParticleNodeFactory factory;
  Values operands;
  bool succeeds;
  std::vector<float> result;  // empty: no result expected (or not checked on failure)
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.what; }

class NodeTable : public ::testing::TestWithParam<NodeCase> {};

// Runs the node once with a step of 500 ms, which is why the time scale row halves {2, 4} and the
// age row gives 500. The widths are asserted equal first, as the loop indexes both vectors.
TEST_P(NodeTable, GivesItsResultOrFails) {
  const NodeCase& c = GetParam();
  NodeRun run;
  run.state.time = 500;
  TParticleFunctionPtr node = c.factory();
  bool ok = run.Run(*node, c.operands);
  ASSERT_EQ(ok, c.succeeds) << c.what;
  if (!c.succeeds || c.result.empty()) return;
  std::vector<float> top = run.Top();
  ASSERT_EQ(top.size(), c.result.size()) << c.what;
  for (size_t i = 0; i < top.size(); ++i) EXPECT_NEAR(top[i], c.result[i], 1e-5f) << c.what << " [" << i << "]";
}

// Fade takes a time, a starting value, then pairs of duration and target: time 15 lies halfway
// through the second step of 10, from 100 to 200, so 150. Select counts its values from 0, while
// vindex and index count from 1: base 0 with index 2 is float 1 of the record, which holds 101.
// Base 0 with index 3 is accepted and base 2 with index 2, which is float 3, is refused, so the
// record ends after three floats.
INSTANTIATE_TEST_SUITE_P(
    Nodes, NodeTable,
    ::testing::Values(
        NodeCase{"add", FAdd::Create, {{1, 2}, {10, 20}}, true, {11, 22}},
        NodeCase{"sub", FSub::Create, {{1, 2}, {10, 20}}, true, {-9, -18}},
        NodeCase{"mul by scalar", FMul::Create, {{1, 2, 3}, {2}}, true, {2, 4, 6}},
        NodeCase{"div by scalar", FDiv::Create, {{2, 4}, {2}}, true, {1, 2}},
        NodeCase{"unm, one operand", FUnm::Create, {{1, -2}}, true, {-1, 2}},
        NodeCase{"unm, twice the operand as LuaJIT calls it", FUnm::Create, {{3}, {3}}, true, {-3}},
        NodeCase{"time scale at 500 ms", FTimeScale::Create, {{2, 4}}, true, {1, 2}},
        NodeCase{"age", FAge::Create, {}, true, {500}},
        NodeCase{"less", FLt::Create, {{1}, {2}}, true, {1}},
        NodeCase{"less, equal", FLt::Create, {{2}, {2}}, true, {0}},
        NodeCase{"less or equal", FLe::Create, {{2}, {2}}, true, {1}},
        NodeCase{"distance", FDistance::Create, {{0, 0}, {3, 4}}, true, {5}},
        NodeCase{"vec of scalars", FVec::Create, {{1}, {2}, {3}}, true, {1, 2, 3}},
        NodeCase{"alpha", FAlpha::Create, {{0.1f, 0.2f, 0.3f, 1}, {0.5f}}, true, {0.1f, 0.2f, 0.3f, 0.5f}},
        NodeCase{"rotation 0", F2dRotation::Create, {{0}}, true, {1, 0}},
        NodeCase{"select 1 of a, b, c", FSelect::Create, {{1}, {10}, {20, 21}, {30}}, true, {20, 21}},
        NodeCase{"vindex 3 of a width-3 value", FVIndex::Create, {{7, 8, 9}, {3}}, true, {9}},
        NodeCase{"index into the record", FIndex::Create, {{0}, {2}}, true, {101}},
        NodeCase{"newindex writes the record", FNewIndex::Create, {{0}, {3}, {42}}, true, {42}},
        NodeCase{"fade at 0", FFade::Create, {{0}, {0}, {10}, {100}}, true, {0}},
        NodeCase{"fade below 0", FFade::Create, {{-3}, {0}, {10}, {100}}, true, {0}},
        NodeCase{"fade at 5", FFade::Create, {{5}, {0}, {10}, {100}}, true, {50}},
        NodeCase{"fade at 10", FFade::Create, {{10}, {0}, {10}, {100}}, true, {100}},
        NodeCase{"fade past the end", FFade::Create, {{25}, {0}, {10}, {100}}, true, {100}},
        NodeCase{"fade over two steps", FFade::Create, {{15}, {0}, {10}, {100}, {10}, {200}}, true, {150}},
        NodeCase{"fade skips a zero duration", FFade::Create, {{0}, {0}, {0}, {100}, {10}, {200}}, true, {100}},
        NodeCase{"fade of a value alone", FFade::Create, {{3}, {1, 2}}, true, {1, 2}},
        NodeCase{"hsl of red", FHSL::Create, {{0, 1, 0.5f, 0.25f}}, true, {1, 0, 0, 0.25f}},
        // Refusals: nothing read or written outside the operands, the record or the stack.
        NodeCase{"add of unequal widths", FAdd::Create, {{1, 2}, {1}}, false, {}},
        NodeCase{"sub of unequal widths", FSub::Create, {{1, 2, 3}, {1, 2}}, false, {}},
        NodeCase{"distance of unequal widths", FDistance::Create, {{1, 2}, {1}}, false, {}},
        NodeCase{"range of unequal widths", FRange::Create, {{1, 2}, {1}}, false, {}},
        NodeCase{"mul by a vector", FMul::Create, {{1, 2}, {1, 2}}, false, {}},
        NodeCase{"add with one operand", FAdd::Create, {{1}}, false, {}},
        NodeCase{"unm of three", FUnm::Create, {{1}, {1}, {1}}, false, {}},
        NodeCase{"select index -1", FSelect::Create, {{-1}, {10}, {20}}, false, {}},
        NodeCase{"select index past the values", FSelect::Create, {{2}, {10}, {20}}, false, {}},
        NodeCase{"select index NaN", FSelect::Create, {{kNaN}, {10}, {20}}, false, {}},
        NodeCase{"select without values", FSelect::Create, {{0}}, false, {}},
        NodeCase{"pick without operands", FPick::Create, {}, false, {}},
        NodeCase{"vindex 4 of a width-3 value", FVIndex::Create, {{7, 8, 9}, {4}}, false, {}},
        NodeCase{"vindex 0", FVIndex::Create, {{7, 8, 9}, {0}}, false, {}},
        NodeCase{"index past the record", FIndex::Create, {{2}, {2}}, false, {}},
        NodeCase{"index before the record", FIndex::Create, {{0}, {0}}, false, {}},
        NodeCase{"index of a parameter that does not exist", FIndex::Create, {{-1}, {1}}, false, {}},
        NodeCase{"newindex past the record", FNewIndex::Create, {{2}, {2}, {1}}, false, {}},
        NodeCase{"newindex of a huge base", FNewIndex::Create, {{3e9f}, {1}, {1}}, false, {}},
        NodeCase{"assign past the record", FAssign::Create, {{1, 2}, {2}, {2}}, false, {}},
        NodeCase{"assign at a negative offset", FAssign::Create, {{1}, {-1}, {1}}, false, {}},
        NodeCase{"assign with two operands", FAssign::Create, {{1}, {0}}, false, {}},
        NodeCase{"vec of five", FVec::Create, {{1}, {2}, {3}, {4}, {5}}, false, {}},
        NodeCase{"vec of none", FVec::Create, {}, false, {}},
        NodeCase{"alpha of a Vec2", FAlpha::Create, {{1, 2}, {1}}, false, {}},
        NodeCase{"alpha without alpha", FAlpha::Create, {{1, 2, 3}}, false, {}},
        NodeCase{"radius of a vector", F2dRadius::Create, {{1, 2}}, false, {}},
        NodeCase{"radius without operands", F2dRadius::Create, {}, false, {}},
        NodeCase{"radius about a Vec3", F2dRadius::Create, {{1}, {1, 2, 3}}, false, {}},
        NodeCase{"rotation without operands", F2dRotation::Create, {}, false, {}},
        NodeCase{"expire of a vector", FExpire::Create, {{1, 1}}, false, {}},
        NodeCase{"fade of values of unequal width", FFade::Create, {{5}, {0}, {10}, {1, 2}}, false, {}},
        NodeCase{"fade without a value", FFade::Create, {{5}}, false, {}},
        NodeCase{"cycle of unequal widths", FOpenCycle::Create, {{0}, {1, 2}, {4}}, false, {}},
        NodeCase{"age with an operand", FAge::Create, {{1}}, false, {}},
        NodeCase{"an invalid node", FInvalid::Create, {}, false, {}}));

// The operands are value, offset and width: 7 and 8 go to floats 1 and 2 of a three-float record,
// and float 0 keeps its 100.
TEST(ParticleNodes, AssignWritesTheRecordAndPushesNothing) {
  NodeRun run({2, 1});
  FAssign assign;
  ASSERT_TRUE(run.Run(assign, {{7, 8}, {1}, {2}}));
  EXPECT_EQ(run.record, (std::vector<float>{100, 7, 8}));
  EXPECT_EQ(run.context.depth, 0);
}

// The node hands on 1 or 0, not its operand: 2 comes back as 1. The zero run goes first because
// both share one state, in which the second clears alive.
TEST(ParticleNodes, ExpireClearsAliveOnlyForNonZero) {
  NodeRun run;
  FExpire expire;
  ASSERT_TRUE(run.Run(expire, {{0}}));
  EXPECT_TRUE(run.state.alive);
  EXPECT_EQ(run.Top(), std::vector<float>{0});
  ASSERT_TRUE(run.Run(expire, {{2}}));
  EXPECT_FALSE(run.state.alive);
  EXPECT_EQ(run.Top(), std::vector<float>{1});
}

// From 0 to 1 in four steps, the open cycle advances by 1/4 and leaves out the end value, while
// the closed one advances by 1/3 and reaches 1 on its fourth step. The fifth step shows the wrap.
TEST(ParticleNodes, CyclesStepThroughTheirPeriodAndWrap) {
  struct {
    TParticleNodeFactory factory;
    std::vector<float> steps;
  } cases[] = {
      {FOpenCycle::Create, {0, 0.25f, 0.5f, 0.75f, 0, 0.25f}},
      {FClosedCycle::Create, {0, 1.0f / 3, 2.0f / 3, 1, 0, 1.0f / 3}},
  };
  for (auto& c : cases) {
    TParticleFunctionPtr node = c.factory();
    for (float expected : c.steps) {
      // A new run for each step leaves the node as the one thing carried over, so the position in
      // the cycle has to be kept in the node itself.
      NodeRun run;
      ASSERT_TRUE(run.Run(*node, {{0}, {1}, {4}}));
      EXPECT_NEAR(run.Top()[0], expected, 1e-6f) << node->GetClassName().CStr();
    }
  }
}

TEST(ParticleNodes, RandomNodesStayInTheirRanges) {
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  for (int i = 0; i < 200; ++i) {
    NodeRun run;
    FRange range;
    // Range works float by float from the first operand towards the second, here 10 up to 20 and
    // -10 down to -20. The start can come out and the end cannot, hence the mixed <= and < below.
    ASSERT_TRUE(run.Run(range, {{10, -10}, {20, -20}}));
    std::vector<float> v = run.Top();
    EXPECT_TRUE(v[0] >= 10 && v[0] < 20 && v[1] <= -10 && v[1] > -20);

    NodeRun pickRun;
    FPick pick;
    ASSERT_TRUE(pickRun.Run(pick, {{1}, {2, 2}, {3}}));
    std::vector<float> picked = pickRun.Top();
    EXPECT_TRUE(picked == std::vector<float>{1} || picked == (std::vector<float>{2, 2}) ||
                picked == std::vector<float>{3});

    NodeRun radiusRun;
    F2dRadius radius;
    ASSERT_TRUE(radiusRun.Run(radius, {{5}, {100, 50}}));
    std::vector<float> p = radiusRun.Top();
    // With a centre given, the point lies on the circle of radius 5 about (100, 50), not somewhere
    // inside it.
    EXPECT_NEAR(std::hypot(p[0] - 100, p[1] - 50), 5.0f, 1e-3f);
  }
}

TEST(ParticleNodes, FullStackRefusesAPush) {
  NodeRun run;
  // The limit is counted in values, not floats: four floats fill one slot just as a single float
  // does.
  for (int i = 0; i < kParticleStackSlots; ++i) ASSERT_TRUE(run.Push({1, 2, 3, 4}));
  EXPECT_FALSE(run.Push({1}));
  FPush<float> push(std::vector<float>{5}.data());
  run.context.TakeOperands(0);
  EXPECT_FALSE(push.Evaluate(run.state, run.context));
  // A refused push must not move the depth, or later nodes would find the wrong operands.
  EXPECT_EQ(run.context.depth, kParticleStackSlots);
}

// The slot above the operands still holds what an earlier node left there;
// an index one past the values must not reach it.
TEST(ParticleNodes, SelectNeverReadsAStaleSlotAboveItsOperands) {
  NodeRun run;
  for (const std::vector<float>& value : {std::vector<float>{2}, {10}, {20}, {99}}) ASSERT_TRUE(run.Push(value));
  // Lowering the depth by hand leaves 99 just above the top. The operands are then the index 2 and
  // the values 10 and 20, so index 2 would land on the 99.
  run.context.depth = 3;
  ASSERT_TRUE(run.context.TakeOperands(3));
  FSelect select;
  EXPECT_FALSE(select.Evaluate(run.state, run.context));
}

TEST(ParticleNodes, MissingOperandsAreRefusedBeforeTheNodeRuns) {
  NodeRun run;
  run.Push({1});
  // The refused request for two leaves the stack unchanged, which the request for one right after
  // it relies on.
  EXPECT_FALSE(run.context.TakeOperands(2));
  EXPECT_TRUE(run.context.TakeOperands(1));
}

TEST(ParticleNodes, HslAndIndexReportThroughTheReporter) {
  LogCapture log;
  NodeRun run;
  FHSL hsl;
  // Two valid colours fail on their number and a lone Vec3 on its width, each with its own
  // message.
  EXPECT_FALSE(run.Run(hsl, {{1, 1, 1, 1}, {1, 1, 1, 1}}));
  EXPECT_EQ(log.Count("..\\core\\luaparticlesystem(347): fHsl: Wrong number of parameters. Expecting 1, found 2"), 1);
  NodeRun vectorRun;
  EXPECT_FALSE(vectorRun.Run(hsl, {{1, 1, 1}}));
  EXPECT_EQ(log.Count("..\\core\\luaparticlesystem(353): fHsl: Parameter not a Color() value"), 1);
  NodeRun indexRun;
  FIndex index;
  EXPECT_FALSE(indexRun.Run(index, {{1}, {9}}));
  EXPECT_EQ(log.Count("..\\core\\luaparticlesystem(652): Out of range parameter index [9]"), 1);
}

TEST(ParticleNodes, DebugReportsTheOperandValues) {
  LogCapture log;
  NodeRun run;
  FDebug debug;
  ASSERT_TRUE(run.Run(debug, {{1, 2}, {3}}));
  // Operands are written in the order pushed, with six decimals and a space after each one, the
  // last included.
  EXPECT_EQ(log.Count("Particle Values: (1.000000,2.000000) (3.000000) "), 1);
  EXPECT_EQ(run.context.depth, 0);
}

TEST(ParticleNodes, ParametersAreReadByOffsetAndIndex) {
  struct TConstant : TParticleFunction {
    int GetResultWidth(int, const uint8_t*) const override { return 2; }
    bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
      float v[2] = {5, 6};
      return context.PushResult(v, 2);
    }
  };
  LogCapture log;
  TLuaParticleSystem system;
  system.AddParameter("dLocus", std::make_shared<TConstant>());
  NodeRun run;
  run.context.system = &system;
  // The argument packs the width in the upper 16 bits and a signed offset in the lower 16: 0xFFFF
  // is -1, the first parameter bound, and 0xFFFE further down is -2, which has no parameter here.
  FGetParticleParam get((2u << 16) | 0xFFFFu);
  ASSERT_TRUE(run.Run(get, {}));
  EXPECT_EQ(run.Top(), (std::vector<float>{5, 6}));

  NodeRun indexRun;
  indexRun.context.system = &system;
  FIndex index;
  // Base -1 names the parameter and 2 its second float, so 6. The depth of 1 shows that the
  // parameter's own value does not stay on the stack below the result.
  ASSERT_TRUE(indexRun.Run(index, {{-1}, {2}}));
  EXPECT_EQ(indexRun.Top(), std::vector<float>{6});
  EXPECT_EQ(indexRun.context.depth, 1);
  EXPECT_FALSE(indexRun.Run(index, {{-1}, {3}}));
  EXPECT_EQ(log.Count("..\\core\\luaparticlesystem(626): Out of range parameter index [3] when indexing dLocus"), 1);

  NodeRun missing;
  missing.context.system = &system;
  FGetParticleParam second((2u << 16) | 0xFFFEu);
  EXPECT_FALSE(missing.Run(second, {}));
  // Offset 0 is in the record, but five floats from there are not.
  FGetParticleParam wide((5u << 16) | 0u);
  EXPECT_FALSE(missing.Run(wide, {}));
  // Here offset 2 is itself valid; it is the second float, at 3, that falls outside, so the check
  // has to cover offset plus width.
  FGetParticleParam past((2u << 16) | 2u);
  EXPECT_FALSE(missing.Run(past, {}));
}

// Truncation goes towards zero, so -2.7 gives -2. 3e9 is finite but above 2147483647, the largest
// int32_t, and converting such a double unchecked is undefined in C++.
TEST(ParticleNodes, TruncationRefusesValuesWithoutAnInteger) {
  int32_t out = 0;
  EXPECT_TRUE(TruncToInt(-2.7, out));
  EXPECT_EQ(out, -2);
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 3e9, -3e9}) EXPECT_FALSE(TruncToInt(bad, out)) << bad;
}

}  // namespace
