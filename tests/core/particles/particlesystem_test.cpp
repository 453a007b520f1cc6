// The particle system: records and their lifecycle, the script functions of
// the particle state, loading effects, and hostile effect text.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "core/base/random.h"
#include "core/particles/2dparticlerenderer.h"
#include "core/script/luastate.h"
#include "core/settings/settings.h"
#include "particletestkit.h"

namespace {

using Floats = std::vector<float>;

// The renderer's members take 2 + 2 + 1 + 4 + 1 = 10 floats, so a script's first member starts at
// offset 10. A new particle is not all zeros: up starts as (0, -1), scale and colour as ones.
TEST_F(ParticleTest, TheRendererChannelsComeFirst) {
  EXPECT_EQ(system->GetFloatsPerParticle(), 10);
  EXPECT_EQ(system->GetMemberWidths(), (std::vector<uint8_t>{2, 2, 1, 4, 1}));
  Run("pAge = Allocate(1); SetNumParticles(4); CreateParticles(1)");
  ASSERT_EQ(Live().size(), 1u);
  EXPECT_EQ(Live()[0], (Floats{0, 0, 0, -1, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(Eval("select(1, GetParticleMemberParts(pAge))"), "10");
}

// The free records form a stack. Of three, index 2 goes out first; once freed it is on top again
// and goes out before index 1, which has yet to be used.
TEST_F(ParticleTest, TheFreeListHandsOutTheLastRecordFirstAndReusesFreedOnes) {
  Run(R"(
    pAge = Allocate(1)
    SetNumParticles(3)
    pAge:Anim(pAge + 1)
    Anim { fExpire(fLessEqual(2, pAge)) }
  )");
  float* block = system->GetCollection().GetBlock();
  const int floats = system->GetFloatsPerParticle();
  system->CreateParticles(1);
  EXPECT_EQ(system->GetCollection().GetLive().Front(), block + 2 * floats);
  system->Update(10);
  EXPECT_EQ(system->GetCollection().GetCount(), 1);
  // pAge is 1 after the first step and 2 after this one, and since the nodes run in the order
  // written, fExpire already sees the 2.
  system->Update(10);
  EXPECT_EQ(system->GetCollection().GetCount(), 0);
  system->CreateParticles(1);
  EXPECT_EQ(system->GetCollection().GetLive().Front(), block + 2 * floats);
  system->CreateParticles(1);
  EXPECT_EQ(system->GetCollection().GetLive().Front(), block + 1 * floats);
}

// 2.5 asked makes 3 and leaves a balance of -0.5, so the next 2.5 comes to exactly 2. Likewise the
// first 0.5 makes a particle at once and the second 0.5 pays for it.
TEST_F(ParticleTest, FractionalCountsCarryOver) {
  Run("SetNumParticles(100)");
  std::vector<int> made;
  for (int i = 0; i < 4; ++i) {
    int before = system->GetCollection().GetCount();
    system->CreateParticles(2.5f);
    made.push_back(system->GetCollection().GetCount() - before);
  }
  EXPECT_EQ(made, (std::vector<int>{3, 2, 3, 2}));
  int before = system->GetCollection().GetCount();
  system->CreateParticles(0.5f);
  system->CreateParticles(0.5f);
  EXPECT_EQ(system->GetCollection().GetCount() - before, 1);
}

// What cannot be made is dropped, not owed: of 5 asked with two records, 3 are forgotten. A
// balance kept here would come out as a burst once records are freed.
TEST_F(ParticleTest, CreationStopsWhenTheRecordsRunOut) {
  Run("CreateParticles(5)");
  EXPECT_EQ(system->GetCollection().GetCount(), 0);
  EXPECT_EQ(system->GetPendingCreations(), 0.0f);
  Run("SetNumParticles(2); CreateParticles(5)");
  EXPECT_EQ(system->GetCollection().GetCount(), 2);
  EXPECT_EQ(system->GetPendingCreations(), 0.0f);
}

// 1e300 is a finite double yet too large for a float. The balance is checked as well because a NaN
// or infinity left in it would spoil later sums.
TEST_F(ParticleTest, CountsThatAreNotFiniteOrAreNegativeAreIgnored) {
  Run("SetNumParticles(10)");
  for (const char* count : {"0/0", "-1", "1/0", "-1/0", "1e300"}) {
    Run(std::string("CreateParticles(") + count + ")");
    EXPECT_EQ(system->GetCollection().GetCount(), 0) << count;
    EXPECT_EQ(system->GetPendingCreations(), 0.0f) << count;
  }
}

// The count is taken again after an update, since an alive flag cleared by the init stream could
// otherwise take effect one step late.
TEST_F(ParticleTest, OnlyTheAnimStreamExpiresParticles) {
  Run("SetNumParticles(2); Init { fExpire(Value(1)) }; CreateParticles(1)");
  EXPECT_EQ(system->GetCollection().GetCount(), 1);
  system->Update(16);
  EXPECT_EQ(system->GetCollection().GetCount(), 1);
}

TEST_F(ParticleTest, AStepOfZeroRunsTheAnimStreamWithTimeZero) {
  Run(R"(
    pAge = Allocate(1)
    pSeen = Allocate(1)
    SetNumParticles(1)
    pAge:Anim(fAge())
    pSeen:Anim(pSeen + fTimeScale(Value(1000)) + 1)
    CreateParticles(1)
  )");
  // With a step of 0 the scaled 1000 is 0, and the added 1 shows that the stream ran all the same.
  // The 40 ms step adds 1000 * 0.04 + 1 to that, giving 42.
  system->Update(0);
  EXPECT_EQ(Live()[0][10], 0.0f);
  EXPECT_EQ(Live()[0][11], 1.0f);
  system->Update(40);
  EXPECT_EQ(Live()[0][10], 40.0f);
  EXPECT_EQ(Live()[0][11], 42.0f);
}

TEST_F(ParticleTest, UpdateCallsTheScriptThenStepsNewParticlesToo) {
  Run(R"(
    pVelocity = Allocate(2)
    SetNumParticles(50)
    pVelocity:Init(Vec2(100, 0))
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
    function Update(seconds)
      gSeconds = seconds
      if GetParticleCount() == 0 then CreateParticles(1) end
    end
  )");
  // Update takes milliseconds and the script gets seconds. The script runs before the anim stream,
  // so the particle it makes moves in the same step: 100 * 0.25 is 25, where the other order would
  // leave it at 0.
  system->Update(250);
  EXPECT_EQ(Eval("gSeconds"), "0.25");
  ASSERT_EQ(Live().size(), 1u);
  EXPECT_FLOAT_EQ(Live()[0][0], 25.0f);
  system->Update(250);
  EXPECT_FLOAT_EQ(Live()[0][0], 50.0f);
}

TEST_F(ParticleTest, NewestParticlesComeFirst) {
  Run("pId = Allocate(1); SetNumParticles(3)");
  for (float id = 1; id <= 3; ++id) {
    system->CreateParticles(1);
    system->GetCollection().GetLive().Front()[10] = id;
  }
  Floats order;
  for (auto& record : Live()) order.push_back(record[10]);
  EXPECT_EQ(order, (Floats{3, 2, 1}));
}

// A NaN count ends as 0 and an infinite one as the maximum of 16384. 0 itself is logged too,
// although the capacity is what was asked for.
TEST_F(ParticleTest, SetNumParticlesClampsWithALogLine) {
  struct {
    const char* count;
    int capacity;
    bool logged;
  } cases[] = {{"10", 10, false}, {"0", 0, true}, {"-5", 0, true}, {"1e9", 16384, true},
               {"16384", 16384, false}, {"0/0", 0, true}, {"1/0", 16384, true}};
  int seen = 0;
  for (const auto& c : cases) {
    Run(std::string("SetNumParticles(") + c.count + ")");
    EXPECT_EQ(system->GetCollection().GetCapacity(), c.capacity) << c.count;
    int lines = Lines("SetNumParticles: ");
    EXPECT_EQ(lines - seen, c.logged ? 1 : 0) << c.count;
    seen = lines;
  }
}

TEST_F(ParticleTest, TheStatesFunctionsAreChargedToTheRun) {
  // Each call goes over a long text or every record. With no budget the
  // first look at the clock stops the run; uncharged, the loop would end.
  for (const char* call : {"SetNumParticles(16384)", "SetRendererOption1(big, 1)", "_SetTexture(big)"}) {
    Run("big = ('x'):rep(2^21) n = 0");
    SetScriptLimits(std::chrono::milliseconds(0), kScriptMemoryCap);
    EXPECT_FALSE(system->LoadScriptText(TString("while n < 100 do ") + call + " n = n + 1 end"));
    // The limits go back before Eval, which has to run Lua too. n is global, so it outlives the
    // stopped script and tells how far the loop came.
    ResetScriptLimits();
    EXPECT_LT(std::stoi(Eval("n")), 100) << call;
  }
  EXPECT_EQ(Lines("Stopped a script: script ran for more than 0 s"), 3) << log.Text();
}

// 16384 records of 255 floats take about 17 MiB outside the state's heap.
TEST_F(ParticleTest, TheRecordsCountAgainstTheStatesCapUntilTheyGo) {
  // The limits and the setting are process-wide, so a destructor puts them back even when an
  // ASSERT leaves the test early.
  struct Restore {
    ~Restore() {
      SetConfig("lpsonescript", "0");
      ResetScriptLimits();
    }
  } restore;
  SetScriptLimits(kScriptTimeBudget, size_t{20} << 20);
  // 10 + 245 floats are 1020 bytes a record, 16711680 bytes for 16384. The 4194304 of the text
  // below bring that to 65536 short of the 20971520 cap, so the rest of what is counted has to tip
  // it over; a change to these numbers needs the sum done again.
  Run("pWide = Allocate(245) SetNumParticles(16384)");
  EXPECT_EQ(system->GetCollection().GetCapacity(), 16384);
  // Beside them a text of 4 MiB does not fit.
  EXPECT_FALSE(system->LoadScriptText("gBig = ('x'):rep(2^22)"));
  EXPECT_TRUE(LogHas("A script reached its memory cap of 20 MiB")) << log.Text();
  // Fewer records leave room for it.
  Run("SetNumParticles(16) gBig = ('x'):rep(2^22)");
  EXPECT_EQ(Eval("#gBig"), "4194304");
  // Records past the cap are refused with its error, and none are kept.
  EXPECT_FALSE(system->LoadScriptText("SetNumParticles(16384)"));
  EXPECT_EQ(system->GetCollection().GetCapacity(), 0);
  // Setting gBig to nil does not lower the count until the collector has run, so the collection
  // has to come before the records.
  Run("gBig = nil collectgarbage() SetNumParticles(16384)");
  // In the one state of shared-script mode the records go with their system.
  SetConfig("lpsonescript", "1");
  auto holder = std::make_unique<TLuaParticleSystem>();
  ASSERT_TRUE(holder->LoadScriptText("pWide = Allocate(245) SetNumParticles(16384)")) << log.Text();
  // Both systems are on one state here. Two such blocks do not fit under 20 MiB, so the second
  // succeeds only if holder's share is given back when it is destroyed.
  auto next = std::make_unique<TLuaParticleSystem>();
  EXPECT_EQ(next->GetScript(), holder->GetScript());
  holder.reset();
  EXPECT_TRUE(next->LoadScriptText("pWide = Allocate(245) SetNumParticles(16384)")) << log.Text();
  EXPECT_EQ(next->GetCollection().GetCapacity(), 16384);
}

TEST_F(ParticleTest, TheCompiledOperationsCountAgainstTheStatesCap) {
  struct Restore {
    ~Restore() { ResetScriptLimits(); }
  } restore;
  constexpr size_t kCap = size_t{8} << 20;
  SetScriptLimits(kScriptTimeBudget, kCap);
  // Uncounted, the loop ran to the system's bound of 65536 operations.
  EXPECT_FALSE(system->LoadScriptText("for i = 1, 1e6 do pScale:Anim(pScale + 1) end"));
  EXPECT_TRUE(LogHas("A script reached its memory cap of 8 MiB")) << log.Text();
  const size_t operations =
      system->GetInitStream().size() + system->GetAnimStream().size() + system->GetPendingStream().size();
  // More than 1000 shows that the loop was well under way when the cap stopped it.
  EXPECT_GT(operations, 1000u);
  EXPECT_LE(operations * TLuaParticleSystem::kBytesPerOperation, kCap);
  // Emptied, the system has room for them again.
  system->Reset();
  Run("for i = 1, 1000 do pScale:Anim(pScale + 1) end");
}

TEST_F(ParticleTest, ColumnRunsTakeTheirBuffersOnlyWithRoomUnderTheCap) {
  struct Restore {
    ~Restore() { ResetScriptLimits(); }
  } restore;
  Run("SetNumParticles(4) pScale:Anim(pScale + fTimeScale(Value(1)))");
  // With no room the streams are planned and run particle by particle.
  SetScriptLimits(kScriptTimeBudget, 1);
  system->CreateParticles(2);
  system->Update(16);
  // true asks about the init stream, false about the anim stream.
  EXPECT_FALSE(system->RanByColumns(true));
  EXPECT_FALSE(system->RanByColumns(false));
  const auto byParticle = Live();
  ResetScriptLimits();
  // Planned again with room: column runs, to the same particles.
  system->SetNumParticles(4);
  system->CreateParticles(2);
  system->Update(16);
  EXPECT_TRUE(system->RanByColumns(true));
  EXPECT_TRUE(system->RanByColumns(false));
  // Compared without a tolerance: both ways of running have to round alike. Each scale is 1 plus
  // 0.016 for the 16 ms step.
  EXPECT_EQ(Live(), byParticle);
}

TEST_F(ParticleTest, AllocationsPastTheRecordAreRefused) {
  // 10 + 245 is exactly the limit of 255, so this still fits and the single float after it does
  // not. A refusal gives nil and leaves the record as it was.
  Run("gWide = Allocate(245)");
  EXPECT_EQ(system->GetFloatsPerParticle(), 255);
  Run("gOver = Allocate(1)");
  EXPECT_EQ(Eval("gOver"), "nil");
  EXPECT_TRUE(LogHas("Allocate: a member of 1 floats would pass 255 floats")) << log.Text();
  EXPECT_EQ(system->GetFloatsPerParticle(), 255);

  system->Reset();
  // SetNumParticles lays the records out with a stride of 40 bytes, 10 floats. A member added
  // afterwards would have an offset beyond its record and reach into the next one.
  Run("SetNumParticles(4); gLate = Allocate(2)");
  EXPECT_EQ(Eval("gLate"), "nil");
  EXPECT_TRUE(LogHas("Allocate: members must be allocated before SetNumParticles")) << log.Text();
  EXPECT_EQ(system->GetFloatsPerParticle(), 10);
  EXPECT_EQ(system->GetCollection().GetStride(), 40);

  system->Reset();
  for (const char* width : {"0", "-3", "0/0", "1e10"}) {
    Run(std::string("local ok, member = pcall(Allocate, ") + width + "); gBad = ok and member or nil");
    EXPECT_EQ(Eval("gBad"), "nil") << width;
  }
  EXPECT_EQ(system->GetFloatsPerParticle(), 10);
}

TEST_F(ParticleTest, ParticlesPerSecondCarriesTheRemainder) {
  // 10 a second over 250 ms is 2.5: the generator gives 2 and keeps 0.5, then gives 3. It rounds
  // down, whereas CreateParticles given 2.5 starts with 3.
  Run("local g = NewParticleGenerator(); gOut = {}; for i = 1, 4 do gOut[i] = g(10, 250) end");
  EXPECT_EQ(Eval("table.concat(gOut, ',')"), "2,3,2,3");
  EXPECT_EQ(Eval("ParticlesPerSecond(0, 1000)"), "0");
  EXPECT_EQ(Eval("ParticlesPerSecond(-5, 1000)"), "0");
  EXPECT_EQ(Eval("ParticlesPerSecond(0/0, 1000)"), "0");
}

TEST_F(ParticleTest, TimeoutsAndRandomFunctions) {
  // With calls of 0.5 the timeout of 1 first answers true on the fourth; the third, before which
  // exactly 1 has gone by, still answers false.
  Run("local t = NewTimeout(1); gOut = {}; for i = 1, 4 do gOut[i] = tostring(t(0.5)) end");
  EXPECT_EQ(Eval("table.concat(gOut, ',')"), "false,false,false,true");
  EXPECT_EQ(Eval("RandomRange(5, 5)"), "5");
  Run("gMax = 0; for i = 1, 10000 do local f = RandomFloat(); if f >= 1 or f < 0 then gMax = f end end");
  EXPECT_EQ(Eval("gMax"), "0");
  EXPECT_NE(Eval("select(2, pcall(RandomRange, 0/0, 1))").find("not an integer"), std::string::npos);
}

TEST_F(ParticleTest, BlendModeAndTextureReachTheRenderer) {
  Run("SetBlendMode(kBlendAdditiveAlpha)");
  auto* renderer = dynamic_cast<T2dParticleRenderer*>(system->GetRenderer());
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetBlendMode(), 2);
  Run("SetRendererOption1(kBlendMode, 0/0)");
  EXPECT_EQ(renderer->GetBlendMode(), 2);
  Run("SetTexture('../../etc/passwd')");
  EXPECT_TRUE(LogHas("SetTexture: not a picture of the data: ../../etc/passwd")) << log.Text();
}

TEST_F(ParticleTest, LoadScriptRunsOnlyFilesEndingInLua) {
  // The text is valid Lua and would set gRan if it ran; script text has its own entry,
  // LoadScriptText.
  EXPECT_FALSE(system->LoadScript("gRan = true"));
  EXPECT_EQ(Eval("gRan"), "nil");
  EXPECT_TRUE(LogHas("LoadScript: not an effect file name, nothing run: gRan = true")) << log.Text();
  EXPECT_FALSE(system->LoadScript("effects/missing.lua"));

  WriteFile("effects/shared.lua", "gShared = 7");
  WriteFile("effects/spark.lua", "require 'shared'; gSpark = gShared + 1; function Update() Done() end");
  EXPECT_TRUE(system->LoadScript("effects/spark.lua"));
  EXPECT_EQ(Eval("gSpark"), "8");
  // Loading does not run Update, so Done is first reached in the update below. Loading the effect
  // again clears the flag, which lets a finished system be reused.
  EXPECT_FALSE(system->IsDone());
  system->Update(10);
  EXPECT_TRUE(system->IsDone());
  EXPECT_TRUE(system->LoadScript("effects/spark.lua"));
  EXPECT_FALSE(system->IsDone());

  WriteFile("effects/broken.lua", "function (");
  EXPECT_FALSE(system->LoadScript("effects/broken.lua"));
  WriteFile("effects/fails.lua", "error('boom')");
  // An error raised while the file runs is logged and still gives true, whereas the syntax error
  // above gives false: the result does not tell whether the script ran to its end.
  EXPECT_TRUE(system->LoadScript("effects/fails.lua"));
  EXPECT_TRUE(LogHas("boom"));
}

TEST_F(ParticleTest, AnEffectThatNeverCallsDoneRunsOn) {
  Run("SetNumParticles(10); function Update(s) CreateParticles(1) end");
  for (int i = 0; i < 100; ++i) system->Update(16);
  EXPECT_FALSE(system->IsDone());
  EXPECT_EQ(system->GetCollection().GetCount(), 10);
}

TEST_F(ParticleTest, HostileEffectsFailWithLogLinesAndNoCrash) {
  // This file is really there, so a case that got past the name checks would set gSecret, which is
  // looked at after each case.
  WriteFile("secret.lua", "gSecret = true");
  WriteFile("fx/helper.lua", "gHelper = true");
  struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"require '../secret'", "module '../secret' not found"},
      {"dofile('secret.lua')", "not a script file of the data"},
      {"dofile('../secret.lua')", "not a script file of the data"},
      {"package.loadlib('libc.so.6', 'system')", "attempt to call field 'loadlib'"},
      {"require 'ffi'", "module 'ffi' not found"},
      {"require 'io'", "module 'io' not found"},
      {"os.execute('true')", "attempt to index global 'os'"},
      {"loadstring(string.dump(function() end))", ""},
      {"SetNumParticles(1e12); CreateParticles(1e12)", "SetNumParticles: "},
      {"Anim { fSelect(7, Vec2(1, 1)) }; SetNumParticles(4); CreateParticles(4)", ""},
      {"Anim { fPick() }", "CompileParam: fPick (FPick): has no operands"},
      {"Init { CreateValue('assign', { Color(1, 1, 1, 1), 250, 4 }) }; SetNumParticles(2); CreateParticles(2)", ""},
      {"Init { CreateValue('newindex', { 0, 1e9, 5 }) }; SetNumParticles(2); CreateParticles(2)", ""},
      {"Init { CreateValue('index', { -7, 1 }) }; SetNumParticles(2); CreateParticles(2)", ""},
      {"Init { CreateValue('unm', {}) }; SetNumParticles(2); CreateParticles(2)", ""},
      {"local t = {} for i = 1, 254 do t[i] = Color(1, 1, 1, 1) end Init { CreateValue('fVec', t) }; "
       "SetNumParticles(1); CreateParticles(1)",
       ""},
      {"Init { fDistance(Vec2(1, 1), Value(1)) }; SetNumParticles(1); CreateParticles(1)", "unequal width"},
      {"CompileParameters = function() return { 300, 0/0, -1 } end; Anim { pPosition + pUp }", ""},
      {"SetRendererOption4('blendmode', 1, 2, 3)", "bad argument #5"},
      {"GetParticleMemberParts({})", "not a particle member"},
      {"_SetTexture('user:x.png')", "not a picture of the data"},
  };
  // The result of loading is left unchecked because some texts fail later, when particles are
  // created or stepped. An empty logged means that no message is expected by name.
  for (const auto& c : cases) {
    system->Reset();
    system->LoadScriptText(c.text);
    system->Update(16);
    system->Draw(TVec3(0, 0, 0));
    EXPECT_EQ(Eval("gSecret"), "nil") << c.text;
    if (*c.logged) {
      EXPECT_TRUE(LogHas(c.logged)) << c.text << "\n" << log.Text();
    }
  }
  EXPECT_LE(system->GetCollection().GetCapacity(), TLuaParticleSystem::kMaxParticles);
  system->Reset();
  WriteFile("effects/usesfx.lua", "require 'helper'");
  EXPECT_TRUE(system->LoadScript("effects/usesfx.lua"));
  EXPECT_EQ(Eval("gHelper"), "true");
}

TEST_F(ParticleTest, ParametersAreBoundAsMembersWithNegativeOffsets) {
  struct TPoint2 : TParticleFunction {
    int GetResultWidth(int, const uint8_t*) const override { return 2; }
    bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
      float v[2] = {400, 300};
      return context.PushResult(v, 2);
    }
  };
  // Parameters count down from -1, so they cannot be mistaken for record offsets, which start at
  // 0. Offset n is at place -1 - n of the list, so -2 is dUp at [1].
  EXPECT_EQ(system->AddParameter("dLocus", std::make_shared<TPoint2>()), -1);
  EXPECT_EQ(system->AddParameter("dUp", std::make_shared<TPoint2>()), -2);
  EXPECT_EQ(system->GetParameters()[1]->GetName(), TString("dUp"));
  Run("SetNumParticles(1); pPosition:Init(dLocus + Vec2(1, 1)); pScale:Init(dUp[2]); CreateParticles(1)");
  EXPECT_EQ(Eval("select(1, GetParticleMemberParts(dUp))"), "-2");
  ASSERT_EQ(Live().size(), 1u);
  EXPECT_EQ(Live()[0][0], 401.0f);
  EXPECT_EQ(Live()[0][4], 300.0f);
}

// Both scripts define a global Update in one state, where the second would replace the first. Each
// system therefore keeps its function under a name ending in its own number, as the counts 1 and 2
// show.
TEST(ParticleSharedScript, SystemsShareOneStateAndKeepTheirOwnUpdate) {
  LogCapture log;
  SetConfig("lpsonescript", "1");
  {
    auto a = std::make_unique<TLuaParticleSystem>();
    ASSERT_TRUE(a->LoadScriptText("SetNumParticles(5); function Update(s) CreateParticles(1) end"));
    auto b = std::make_unique<TLuaParticleSystem>();
    ASSERT_TRUE(b->LoadScriptText("SetNumParticles(5); function Update(s) CreateParticles(2); Done() end"));
    EXPECT_EQ(a->GetScript(), b->GetScript());
    a->Update(10);
    b->Update(10);
    EXPECT_EQ(a->GetCollection().GetCount(), 1);
    EXPECT_EQ(b->GetCollection().GetCount(), 2);
    EXPECT_FALSE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    lua_State* L = a->GetScript()->GetOwnState();
    // The name is built while b still exists, as it needs b's number; the entry has to be gone
    // once b is.
    std::string bUpdate = "Update" + std::to_string(b->GetSystemNumber());
    b.reset();
    lua_getglobal(L, bUpdate.c_str());
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    a->Update(10);
    EXPECT_EQ(a->GetCollection().GetCount(), 2);
    // A function bound to the system that is gone is a Lua error, not a call into it.
    EXPECT_NE(a->GetScript()->DoLuaString("Allocate(1)"), 0);
  }
  SetConfig("lpsonescript", "0");
}

}  // namespace
