// The compiler: Lua expression values into operations in postfix order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/script/luastate.h"
#include "particletestkit.h"

namespace {

using Names = std::vector<std::string>;

// CompileParam leaves its operations in the pending stream, where the tests read them with
// OpNames. The extra parentheses in Compile cut the Lua call down to its first result.
class ParticleCompiler : public ParticleTest {
 protected:
  // Compiles the expression into the pending stream; answers CompileParam's
  // result as text.
  std::string Compile(const std::string& expression) { return Eval("(CompileParam(" + expression + "))"); }
};

// Constants fold into one push, but a Vec2 with a computed part needs FVec. Indexing a member
// gives FIndex on two constants, while indexing a computed value gives FVIndex. fGreater swaps its
// operands and reuses FLt. Tables of no or five numbers answer nil, values that are no expression
// answer 0, and neither emits an operation.
TEST_F(ParticleCompiler, CompilesInPostfixOrder) {
  struct {
    const char* expression;
    Names ops;
    const char* width;
  } cases[] = {
      {"pPosition", {"get"}, "2"},
      {"pPosition + Vec2(1, 2)", {"get", "push2", "FAdd"}, "2"},
      {"Value(7)", {"push1"}, "1"},
      {"7", {"push1"}, "1"},
      {"'2.5'", {"push1"}, "1"},
      {"{1, 2, 3, 4, 5}", {}, "nil"},
      {"{}", {}, "nil"},
      {"Vec2(fRange(0, 1), 3)", {"push1", "push1", "FRange", "push1", "FVec"}, "2"},
      {"fTimeScale(pColor) * 2", {"get", "FTimeScale", "push1", "FMul"}, "4"},
      {"pPosition - pUp", {"get", "get", "FSub"}, "2"},
      {"pColor[4]", {"push1", "push1", "FIndex"}, "1"},
      {"(pPosition + pUp)[2]", {"get", "get", "FAdd", "push1", "FVIndex"}, "1"},
      {"fLess(pScale, 1)", {"get", "push1", "FLt"}, "1"},
      {"fGreater(pScale, 1)", {"push1", "get", "FLt"}, "1"},
      {"fFade(fAge(), Color(1, 1, 1, 1), 500, Color(1, 1, 1, 0))",
       {"FAge", "push4", "push1", "push4", "FFade"},
       "4"},
      {"fSelect(1, Vec2(1, 1), Vec2(2, 2))", {"push1", "push2", "push2", "FSelect"}, "2"},
      {"true", {}, "0"},
      {"print", {}, "0"},
  };
  for (const auto& c : cases) {
    Run("");
    EXPECT_EQ(Compile(c.expression), c.width) << c.expression;
    EXPECT_EQ(OpNames(system->GetPendingStream()), c.ops) << c.expression;
    // Takes the operations out of the pending stream, so that the next case is compared with its
    // own operations only.
    system->AccumulateAnimStream();
  }
}

// Lua hands the operand of a unary minus to the metamethod twice, hence two equal pushes and a
// count of 2.
TEST_F(ParticleCompiler, UnaryMinusCompilesBothOperandsAndNegatesTheFirst) {
  Run("pVelocity = Allocate(2); SetNumParticles(1); pVelocity:Init(-Vec2(3, 4)); CreateParticles(1)");
  EXPECT_EQ(OpNames(system->GetInitStream()), (Names{"push2", "push2", "FUnm", "push1", "push1", "FAssign"}));
  EXPECT_EQ(system->GetInitStream()[2].count, 2);
  ASSERT_EQ(Live().size(), 1u);
  // The default channels fill floats 0 to 9, so the first allocated member starts at 10.
  EXPECT_EQ(Live()[0][10], -3.0f);
  EXPECT_EQ(Live()[0][11], -4.0f);
}

TEST_F(ParticleCompiler, OperationsKeepTheirOperandWidths) {
  Run("Anim { fFade(fAge(), Vec2(0, 0), 10, Vec2(1, 1), 20, Vec2(2, 2)) }");
  // In postfix order a node follows its operands, so the fade is the last operation.
  const TParticleOp& fade = system->GetAnimStream().back();
  ASSERT_EQ(fade.count, 6);
  const uint8_t* widths = TLuaParticleSystem::GetOperandWidths(fade);
  EXPECT_EQ(std::vector<int>(widths, widths + 6), (std::vector<int>{1, 2, 1, 2, 1, 2}));
  // Operation 1 is the push of Vec2(0, 0), right after FAge; a push takes no operands.
  const TParticleOp& add = system->GetAnimStream()[1];
  EXPECT_EQ(add.count, 0);
}

TEST_F(ParticleCompiler, MemberMethodsAndStatementsFillTheirStreams) {
  Run(R"(
    pVelocity = Allocate(2)
    pPosition:Init(Vec2(5, 6))
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
    Init { CreateValue("assign", { Color(1, 0, 0, 1), 5, 4 }) }
  )");
  // An assign takes the value, the offset and the width. The member method and the Init statement
  // both append to the one init stream, in script order.
  EXPECT_EQ(OpNames(system->GetInitStream()),
            (Names{"push2", "push1", "push1", "FAssign", "push4", "push1", "push1", "FAssign"}));
  EXPECT_EQ(OpNames(system->GetAnimStream()),
            (Names{"get", "get", "FTimeScale", "FAdd", "push1", "push1", "FAssign"}));
  EXPECT_TRUE(system->GetPendingStream().empty());
}

// The unequal widths are reported while compiling, yet the script loads and the particle is
// created. The first Init has run by the time the add fails, so the position is 9, while the scale
// stays at 1 and not 3.
TEST_F(ParticleCompiler, CompileTimeChecksAreLoggedAndTheNodeStillFailsAtRunTime) {
  Run(R"(
    SetNumParticles(1)
    pPosition:Init(Vec2(9, 9))
    Init { CreateValue("assign", { pPosition + pScale, 0, 2 }) }
    pScale:Init(Value(3))
    CreateParticles(1)
  )");
  EXPECT_TRUE(LogHas("CompileParam: add (FAdd): operands of unequal width (2 and 1)")) << log.Text();
  ASSERT_EQ(Live().size(), 1u);
  // The failing add skipped the rest of the init stream: pScale kept its default.
  EXPECT_EQ(Live()[0][0], 9.0f);
  EXPECT_EQ(Live()[0][4], 1.0f);
}

TEST_F(ParticleCompiler, UnknownTypesAlertAndCompileToAFailingNode) {
  Run("Anim { CreateValue('fNoSuchThing', { 1 }) }");
  EXPECT_TRUE(LogHas("Type not found: fNoSuchThing")) << log.Text();
  // The operand is still compiled; only the unknown node itself is replaced by FInvalid.
  EXPECT_EQ(OpNames(system->GetAnimStream()), (Names{"push1", "FInvalid"}));
}

TEST_F(ParticleCompiler, TooManyOperandsCompileToAFailingNode) {
  // The table is filled in a loop and passed to CreateValue directly, giving one node with 300
  // operands.
  Run("local t = {} for i = 1, 300 do t[i] = 1 end Anim { CreateValue('fVec', t) }");
  EXPECT_TRUE(LogHas("CompileParam: fVec has 300 operands; 255 at most")) << log.Text();
  EXPECT_EQ(OpName(system->GetAnimStream().back()), "FInvalid");
}

TEST_F(ParticleCompiler, ExpressionsThatWouldExplodeAreALuaError) {
  // Each doubling shares its operand, so the tree unfolds to 2^40 operations.
  EXPECT_FALSE(system->LoadScriptText("local x = Value(1) for i = 1, 40 do x = x + x end Anim { x }"));
  EXPECT_TRUE(LogHas("operations")) << log.Text();
  // Compiling stops at the limit, so the stream stays bounded although the load failed.
  EXPECT_LE(system->GetPendingStream().size(), TLuaParticleSystem::kMaxOperations);
  // A tree that contains itself ends at the C stack check.
  EXPECT_FALSE(system->LoadScriptText("local t = CreateValue('add', {}) t.params = { t, t } Anim { t }"));
}

TEST_F(ParticleCompiler, ALongArrayIsChargedToTheRun) {
  // Each call goes over the whole array to find that it is no constant.
  Run("t = {} for i = 1, 2^16 do t[i] = 1 end n = 0");
  // With no budget the first look at the clock stops the run.
  SetScriptLimits(std::chrono::milliseconds(0), kScriptMemoryCap);
  EXPECT_FALSE(system->LoadScriptText("while n < 100 do CompileParam(t) n = n + 1 end"));
  // The limits must be back before Eval, which runs a script of its own. n is a global, so its
  // value outlives the stopped run.
  ResetScriptLimits();
  EXPECT_LT(std::stoi(Eval("n")), 100);
  EXPECT_TRUE(LogHas("without giving control back")) << log.Text();
}

// The size of a userdata is not enough to make it a member: the foreign one compiles to width 0,
// like any value that is no expression, and GetParticleMemberParts raises an error for it.
TEST_F(ParticleCompiler, MembersAreOnlyTheEngineOwnUserdata) {
  // A userdata of the member's size that is not a member.
  lua_newuserdata(L(), sizeof(uint32_t));
  lua_setglobal(L(), "foreign");
  EXPECT_EQ(Compile("foreign"), "0");
  EXPECT_EQ(Eval("select(2, pcall(GetParticleMemberParts, foreign))").find("not a particle member") !=
                std::string::npos,
            true);
  // The parts are offset and width: the colour takes four floats from 5 on.
  EXPECT_EQ(Eval("select(1, GetParticleMemberParts(pColor))"), "5");
  EXPECT_EQ(Eval("select(2, GetParticleMemberParts(pColor))"), "4");
  // Scripts fill ParticleMemberMT, and members use what it holds, but a
  // finalizer there never runs.
  Run("ParticleMemberMT.Twice = function(m) return m + m end "
      "ParticleMemberMT.__gc = function() finalized = true end "
      "local function Use() return Allocate(1):Twice() ~= nil end used = Use() collectgarbage() collectgarbage()");
  // Twice was found through the metatable. The member made inside Use is unreachable once the
  // function returns, so the two collections would have run a finalizer on it, had one been in
  // force.
  EXPECT_EQ(Eval("used"), "true");
  EXPECT_EQ(Eval("getmetatable(pColor) == ParticleMemberMT"), "true");
  EXPECT_EQ(Eval("finalized"), "nil");
}

}  // namespace
