// Column runs against particle-by-particle runs: effects written at random
// from every node and operator (operands of the right width and count and
// now and then not, constants that are negative, huge or NaN, offsets and
// indexes read from particles) give the same particles, bit for bit, and
// the same reports both ways; and
// the streams that cannot run by columns are left to run particle by
// particle.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "particletestkit.h"

namespace {

// A bound parameter, as the effect sprites bind their emitter's position.
class TFixedVector : public TParticleFunction {
 public:
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
    const float value[2] = {40, 30};
    return context.PushResult(value, 2);
  }
};

// Effects at random: expressions of the width their place asks for, with
// now and then an operand of another width or an operand count a node does
// not take, so that nodes fail for every particle, for some, or never.
class TEffectWriter {
 public:
  // One misfit in so many operands.
  TEffectWriter(uint32_t seed, int misfits) : mRandom(seed), mMisfits(misfits) {}

  std::string Effect() {
    std::string text =
        "pA = Allocate(1) pB = Allocate(2) pC = Allocate(3) pD = Allocate(4) pAge = Allocate(1)\n"
        "SetNumParticles(48)\n"
        "pAge:Anim(pAge + fTimeScale(Value(1)))\n";
    const int statements = 3 + Pick(6);
    const int expiry = Pick(statements + 1);
    for (int i = 0; i < statements; ++i) {
      if (i == expiry) text += "Anim { fExpire(fLess(Value(0.3), pAge)) }\n";
      text += Statement() + "\n";
    }
    text += "function Update(s) CreateParticles(" + std::to_string(1 + Pick(4)) + ") end\n";
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(mRandom() % static_cast<uint32_t>(n)); }
  bool Misfit() { return Pick(mMisfits) == 0; }
  // The width asked for, or now and then another.
  int Width(int proper) { return Misfit() ? 1 + Pick(4) : proper; }
  int Count(int proper) { return Misfit() ? Pick(5) : proper; }
  template <size_t N>
  const char* OneOf(const char* const (&choices)[N]) {
    return choices[Pick(static_cast<int>(N))];
  }

  std::string Statement() {
    struct {
      const char* name;
      int width;
    } const kMembers[] = {{"pPosition", 2}, {"pUp", 2}, {"pScale", 1}, {"pColor", 4}, {"pFrame", 1},
                          {"pA", 1},        {"pB", 2},  {"pC", 3},     {"pD", 4}};
    const auto& member = kMembers[Pick(9)];
    const std::string stream = Pick(3) == 0 ? "Init" : "Anim";
    switch (Pick(9)) {
      case 0: return stream + " { " + Expr(1 + Pick(4), 3) + " }";
      case 3: return "Anim { fExpire(" + Expr(Width(1), 2) + ") }";
      case 1: {
        // An offset from the particle now and then.
        const std::string offset = Pick(4) == 0 ? "pFrame" : std::to_string(Misfit() ? Pick(30) - 2 : Pick(20));
        return stream + " { CreateValue('assign', { " + Expr(Width(1), 2) + ", " + offset + ", 1 }) }";
      }
      case 2: {
        const std::string base = Pick(4) == 0 ? "pFrame" : std::to_string(Misfit() ? Pick(30) - 2 : Pick(20));
        return stream + " { CreateValue('newindex', { " + base + ", " + std::to_string(Misfit() ? Pick(3) : 1) + ", " +
               Expr(Width(1), 2) + " }) }";
      }
      default: return std::string(member.name) + ":" + stream + "(" + Expr(Width(member.width), 3) + ")";
    }
  }

  std::string Operands(int count, int width, int depth) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + Expr(Width(width), depth);
    return text;
  }

  std::string Number() {
    static const char* const kNumbers[] = {"0",    "1",     "2",      "0.5",  "-1",  "3",
                                           "7.25", "300",   "1e9",    "(0/0)", "-0.0", "0.25"};
    return OneOf(kNumbers);
  }

  std::string Leaf(int width) {
    static const char* const kByWidth[5][5] = {{},
                                               {"pScale", "pFrame", "pA", "pAge", "pA"},
                                               {"pPosition", "pUp", "pB", "dLocus", "pB"},
                                               {"pC", "pC", "pC", "pC", "pC"},
                                               {"pColor", "pD", "pColor", "pD", "pColor"}};
    switch (Pick(5)) {
      case 0: return kByWidth[width][Pick(5)];
      case 1: {
        if (width == 1 && Pick(2)) return Pick(2) ? Number() : "fAge()";
        const int of = 1 + Pick(4);
        return std::string(kByWidth[of][Pick(5)]) + "[" + std::to_string(Misfit() ? Pick(6) : 1 + Pick(of)) + "]";
      }
      default: {
        static const char* const kMakers[] = {"", "Value(", "Vec2(", "Vec3(", "Color("};
        std::string text = kMakers[width];
        for (int i = 0; i < width; ++i) text += (i ? ", " : "") + Number();
        return text + ")";
      }
    }
  }

  // Operands after others.
  static std::string More(const std::string& operands) { return operands.empty() ? "" : ", " + operands; }
  std::string Call(const char* name, const std::string& operands) { return std::string(name) + "(" + operands + ")"; }

  std::string Expr(int width, int depth) {
    if (depth <= 0 || Pick(4) == 0) return Leaf(width);
    const int d = depth - 1;
    const int w = width;
    switch (Pick(14)) {
      case 0: return "(" + Expr(Width(w), d) + " + " + Expr(Width(w), d) + ")";
      case 1: return "(" + Expr(Width(w), d) + " - " + Expr(Width(w), d) + ")";
      case 2: return "(" + Expr(Width(w), d) + " * " + Expr(Width(1), d) + ")";
      case 3: return "(" + Expr(Width(w), d) + " / " + Expr(Width(1), d) + ")";
      case 4: return "(- " + Expr(Width(w), d) + ")";
      case 5: return Call("fTimeScale", Operands(Count(1), w, d));
      case 6: return Call("fRange", Operands(Count(2), w, d));
      case 7: return Call("fPick", Operands(Count(1 + Pick(3)), w, d));
      case 8: {
        const std::string choices = Operands(Count(3), w, d);
        return Call("fSelect", std::to_string(Pick(3)) + More(choices));
      }
      case 9: {
        std::string operands = Expr(Width(1), d) + ", " + Expr(Width(w), d);
        for (int k = Count(1 + Pick(2)); k > 0; --k) operands += ", " + Number() + ", " + Expr(Width(w), d);
        return Call("fFade", operands);
      }
      case 10: return Call("fVec", Operands(Count(w), 1, d));
      case 11: {
        const int of = 1 + Pick(4);
        return "CreateValue('vindex', { " + Expr(Width(of), d) + ", " + std::to_string(Misfit() ? Pick(6) : 1 + Pick(of)) +
               " })";
      }
      default: break;
    }
    switch (w) {
      case 1: {
        static const char* const kScalars[] = {"fOpenCycle", "fClosedCycle", "fLess", "fLessEqual", "fGreater",
                                               "fDistance",  "fExpire",      "fDebug"};
        const char* name = OneOf(kScalars);
        const std::string n = name;
        if (n == "fOpenCycle" || n == "fClosedCycle") return Call(name, Operands(Count(3), 1, d));
        if (n == "fDistance") return Call(name, Operands(Count(2), 1 + Pick(4), d));
        if (n == "fExpire") return Call(name, Operands(Count(1), 1, d));
        if (n == "fDebug") return Pick(6) == 0 ? Call(name, Operands(Count(1), 1, d)) : Leaf(1);
        return Call(name, Operands(Count(2), 1, d));
      }
      case 2:
        if (Pick(2)) return Call("f2dRotation", Operands(Count(1), 1, d));
        return Call("f2dRadius", Expr(Width(1), d) + (Pick(2) ? More(Operands(Count(1), 2, d)) : std::string()));
      case 4:
        if (Pick(2)) return Call("fHsl", Operands(Count(1), 4, d));
        return Call("fAlpha", Expr(Width(3 + Pick(2)), d) + More(Operands(Count(1), 1, d)));
      default: return Leaf(w);
    }
  }

  std::mt19937 mRandom;
  int mMisfits;
};

// What a run leaves: each step's live records (place in the block and
// floats), then the reports; nothing when the effect does not load.
std::vector<uint32_t> RunEffect(const std::string& text, bool columns, bool& ranByColumns, int steps = 24) {
  static const int kStepMs[] = {16, 33, 0, 7, 50};
  std::vector<uint32_t> trace;
  THashingReporter reports;
  TLuaParticleSystem system;
  system.SetColumnRuns(columns);
  system.AddParameter("dLocus", std::make_shared<TFixedVector>());
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  if (!system.LoadScriptText(TString(text))) return trace;
  ranByColumns = false;
  for (int step = 0; step < steps; ++step) {
    system.Update(kStepMs[step % 5]);
    ranByColumns = ranByColumns || system.RanByColumns(false) || system.RanByColumns(true);
    TParticleCollection& collection = system.GetCollection();
    const int floats = collection.GetStride() / 4;
    trace.push_back(static_cast<uint32_t>(collection.GetCount()));
    for (float* record : collection.GetLive()) {
      trace.push_back(static_cast<uint32_t>((record - collection.GetBlock()) / std::max(floats, 1)));
      for (int i = 0; i < floats; ++i) trace.push_back(Bits(record[i]));
    }
  }
  trace.push_back(static_cast<uint32_t>(reports.count));
  trace.push_back(static_cast<uint32_t>(reports.hash.value));
  return trace;
}

TEST(ParticleColumns, RandomEffectsComeOutTheSameAsParticleByParticle) {
  LogCapture log;
  int byColumns = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    // Mostly well formed, or full of misfits.
    const std::string text = TEffectWriter(seed, seed % 2 ? 25 : 3).Effect();
    bool columns = false, rows = false;
    const std::vector<uint32_t> expected = RunEffect(text, false, rows);
    const std::vector<uint32_t> actual = RunEffect(text, true, columns);
    ASSERT_FALSE(expected.empty()) << "does not load:\n" << text << log.Text();
    ASSERT_FALSE(rows) << text;
    byColumns += columns;
    ASSERT_EQ(actual.size(), expected.size()) << text;
    for (size_t i = 0; i < actual.size(); ++i)
      ASSERT_EQ(actual[i], expected[i]) << "word " << i << " of the run of\n" << text;
  }
  // The effects reach the column runs, not only the refusals.
  EXPECT_GT(byColumns, 200);
}

TEST(ParticleColumns, EveryNodeWithEachCountAndWidthOfOperands) {
  // Operands: members of 1, 2 and 4 floats, different in every particle,
  // or the constant 1.
  const char* const kOperands[] = {"pA", "pB", "pD", "Value(1)"};
  std::vector<std::string> lists{""};
  for (int count = 1; count <= 3; ++count) {
    const int choices = count == 3 ? 3 : 4;
    int total = 1;
    for (int k = 0; k < count; ++k) total *= choices;
    for (int at = 0; at < total; ++at) {
      std::string list;
      for (int k = 0, rest = at; k < count; ++k, rest /= choices)
        list += std::string(k ? ", " : "") + kOperands[rest % choices];
      lists.push_back(list);
    }
  }
  for (const char* four : {"pA, pA, pA, pA", "pB, pA, pB, pA", "Value(1), pB, pB, pB", "pA, Value(1), pB, pA"})
    lists.push_back(four);
  // Fades over durations that are not powers of two, in one step and in two.
  for (const char* fade : {"pA, pD, Value(2.7), Color(7, -3, 0.1, 9)", "pA, pB, Value(0.7), Vec2(5, -5), Value(1.3), pB"})
    lists.push_back(fade);
  const char* const kNodes[] = {"add",        "sub",     "mul",          "div",        "unm",         "lt",
                                "le",         "index",   "vindex",       "newindex",   "assign",      "fTimeScale",
                                "fAge",       "fPick",   "fSelect",      "fFade",      "fHsl",        "fOpenCycle",
                                "fClosedCycle", "fAlpha", "fDebug",      "fDistance",  "f2dRadius",   "f2dRotation",
                                "fVec",       "fRange",  "fExpire"};
  for (const char* node : kNodes) {
    for (const std::string& list : lists) {
      // The result goes to pOut.
      const std::string text = std::string(
          "pA = Allocate(1) pB = Allocate(2) pD = Allocate(4) pAge = Allocate(1) pOut = Allocate(4)\n"
          "SetNumParticles(8)\n"
          "pA:Init(fRange(Value(-2), Value(3))) pB:Init(fRange(Vec2(-2, 0), Vec2(2, 3)))\n"
          "pD:Init(fRange(Color(-1, 0, 1, 2), Color(2, 3, 4, 5)))\n"
          "pAge:Anim(pAge + fTimeScale(Value(1)))\n"
          "Anim { CreateValue('assign', { CreateValue('") +
          node + "', { " + list + " }), GetParticleMemberParts(pOut), 1 }) }\n" +
          "Anim { fExpire(fLess(Value(0.1), pAge)) }\n"
          "function Update(s) CreateParticles(2) end\n";
      bool columns = false, rows = false;
      const std::vector<uint32_t> expected = RunEffect(text, false, rows, 8);
      const std::vector<uint32_t> actual = RunEffect(text, true, columns, 8);
      ASSERT_FALSE(expected.empty()) << "does not load:\n" << text;
      ASSERT_EQ(actual, expected) << node << "(" << list << ")";
    }
  }
}

class ParticleColumnChoice : public ParticleTest {};

TEST_F(ParticleColumnChoice, StreamsColumnsCannotRunTheSameWayRunParticleByParticle) {
  struct {
    const char* anim;
    bool columns;
  } cases[] = {
      {"pScale:Anim(pScale + fTimeScale(Value(1)))", true},
      {"pColor:Anim(fAlpha(pColor, fFade(pScale, Value(1), 2, Value(0), 1, Value(0.5))))", true},
      {"pPosition:Anim(pPosition + fRange(Vec2(0, 0), Vec2(1, 1)) + f2dRadius(2))", true},
      {"pUp:Anim(Vec2(pColor[2], (pPosition + pUp)[1]))", true},
      {"pFrame:Anim(fOpenCycle(Value(0), Value(4), Value(4)))", true},
      {"Anim { fDebug(pScale) }", true},
      {"pColor:Anim(fHsl(pPosition))", true},
      // A bound parameter is a node of the game's.
      {"pPosition:Anim(dLocus)", false},
      {"pScale:Anim(dLocus[1])", false},
      // Offsets, indexes and choices read from each particle.
      {"Anim { CreateValue('assign', { Value(1), pScale, 1 }) }", false},
      {"pScale:Anim(fSelect(pFrame, 1, 2))", false},
      {"pScale:Anim(CreateValue('vindex', { pPosition, pFrame }))", false},
      {"Anim { CreateValue('newindex', { pFrame, 1, 2 }) }", false},
      // A fade whose values differ in width fails only for some particles.
      {"pScale:Anim(fFade(pScale, Value(1), 2, Vec2(0, 0)))", false},
      {"pScale:Anim(fPick(Value(1), Vec2(2, 2))[1])", false},
      // Two nodes writing to the log would write in another order.
      {"Anim { fDebug(pScale), fDebug(pFrame) }", false},
  };
  for (const auto& c : cases) {
    system->Reset();
    system->AddParameter("dLocus", std::make_shared<TFixedVector>());
    Run(std::string("SetNumParticles(2) CreateParticles(2) ") + c.anim);
    system->Update(16);
    EXPECT_EQ(system->RanByColumns(false), c.columns) << c.anim;
  }
  // Thousands of different constants would each take a column.
  system->Reset();
  // Built by a loop rather than one long expression, which takes the sanitizer
  // builds past a script's time budget to compile.
  Run("SetNumParticles(2) CreateParticles(2) local sum = pScale for i = 1, " +
      std::to_string(TParticleColumnProgram::kMaxColumns + 10) + " do sum = sum + i end pScale:Anim(sum)");
  system->Update(16);
  EXPECT_FALSE(system->RanByColumns(false));
  ASSERT_EQ(Live().size(), 2u);
  EXPECT_EQ(Live()[0][4], 1.0f + static_cast<float>((TParticleColumnProgram::kMaxColumns + 10) * (TParticleColumnProgram::kMaxColumns + 11) / 2));
}

}  // namespace
