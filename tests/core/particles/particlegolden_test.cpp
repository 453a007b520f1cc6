// Every member of every particle, bit for bit, over a few hundred seeded
// updates of each stand-in effect and of effects that reach every node type,
// failures included, compared with the values recorded in expected/streams/.
// A step is written as one hash of its live records (list order, each
// record's place in the block and its floats' bit patterns); a few steps are
// written out in full, so a difference shows where it starts. The nodes'
// reports to the log are compared as one hash of all of them, in order.
//
// QZ_REFRESH_EXPECTED=1 rewrites the expected files from the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "core/files/pathalias.h"
#include "core/particles/luaparticlesystem.h"
#include "particletestkit.h"
#include "support/joined.h"
#include "support/readfile.h"

namespace {

// A bound parameter that pushes the vector it holds, as the effect sprites
// bind the emitter's position and up direction.
class TFixedVector : public TParticleFunction {
 public:
  TFixedVector(float x, float y) : mValue{x, y} {}
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override { return context.PushResult(mValue, 2); }

 private:
  float mValue[2];
};

// Emitted all along; the same motion, fade and size as the benchmark.
const char kStream[] = R"(
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(600)
pPosition:Init(Vec2(fRange(Value(0), Value(800)), fRange(Value(0), Value(600))))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(10), Value(60)))
pScale:Init(fRange(Value(0.5), Value(1.5)))
pColor:Init(Color(1, 0.8, 0.4, 1))
pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 20)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 2, Value(0))))
pScale:Anim(fFade(pAge, Value(1.5), 2, Value(0.5)))
Anim { fExpire(fLess(Value(2), pAge)) }
local rate = NewParticleGenerator()
function Update(s) CreateParticles(rate(300, s * 1000)) end
)";

// Every node type in both streams, random values and cycles in the anim
// stream, and an index past the record that fails with a report.
// Floats: pAge 10, pSpin 11-13, pPick 14-15, pStep 16, pWhich 17, pTmp 18-21.
const char kNodes[] = R"(
pAge = Allocate(1)
pSpin = Allocate(3)
pPick = Allocate(2)
pStep = Allocate(1)
pWhich = Allocate(1)
pTmp = Allocate(4)
SetNumParticles(96)
pPosition:Init(f2dRadius(Value(30), Vec2(200, 150)) + f2dRadius(5))
pUp:Init(f2dRotation(fOpenCycle(Value(0), Value(6.2832), Value(7))))
pSpin:Init(Vec3(fRange(Value(-2), Value(2)), fClosedCycle(Value(1), Value(3), Value(5)), 0.5) / 3)
pPick:Init(fPick(Vec2(1, 2), Vec2(3, 4), Vec2(5, fRange(Value(6), Value(7)))))
pColor:Init(fHsl(Color(fRange(Value(0), Value(1)), 0.8, 0.5, 1)))
pWhich:Init(fSelect(2, 10, 20, 30))
pStep:Init(fDistance(pPosition, Vec2(200, 150)))
pScale:Init(-fRange(Value(-1.5), Value(-0.5)))
pTmp:Init(fVec(Vec2(1, 2), Vec3(3, 4, 5), 6))
Init { CreateValue("newindex", { 18, 4, fAge() + 9 }) }
pAge:Anim(pAge + fTimeScale(Value(1)))
pSpin:Anim(pSpin - fTimeScale(pSpin * 0.5))
pUp:Anim(f2dRotation(fVec(pUp[2]) + fTimeScale(Value(pSpin[1]))))
pPosition:Anim(pPosition + fTimeScale(Vec2(pSpin[1], pSpin[2]) * 20) + Vec2(pStep, 0) / 100)
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(0.7), 1.0, Value(0.2), 0.5, Value(0))))
pScale:Anim(fSelect(1, pScale, pScale * 0.99) + fLessEqual(1, pAge) * 0.01)
pTmp:Anim(fAlpha(Vec3(fRange(Value(0), Value(1)), fOpenCycle(Value(0), Value(1), Value(4)), pPick[2]), -pAge))
pPick:Anim(fPick(pPick, Vec2(pPick[2], pPick[1]), -pPick))
pStep:Anim((pTmp + Color(0, 0, 0, 0))[2] / 2 + fDistance(pTmp, Color(0, 0, 0, 0)))
pWhich:Anim(pWhich + fGreater(pAge, 1) - fGreaterEqual(0.5, pAge) + fClosedCycle(Value(0), Value(2), Value(3)))
Anim { CreateValue("newindex", { 16, 1, pStep + fAge() }) }
Anim { fExpire(fLess(Value(2.5), pAge)) }
pFrame:Anim(pAge[300])
local rate = NewParticleGenerator()
function Update(s) CreateParticles(rate(120, s * 1000)) end
)";

// Failures: assignments whose offset comes from the particle (some refused,
// some landing on other members), random values after them, and a node that
// fails for every particle (with its report) at the end of each stream.
const char kRefusals[] = R"(
pAge = Allocate(1)
pSlot = Allocate(1)
SetNumParticles(40)
pSlot:Init(fPick(Value(-1), Value(10), Value(4), Value(300), Value(0.5)))
pPosition:Init(Vec2(fRange(Value(0), Value(50)), 0))
pColor:Init(fHsl(Vec3(1, 1, 1)))
pScale:Init(Value(7))
pAge:Anim(pAge + fTimeScale(Value(1)))
Anim { CreateValue("assign", { fTimeScale(Value(1)), pSlot, 1 }) }
pPosition:Anim(pPosition + Vec2(1, fRange(Value(0), Value(1))))
pUp:Anim(f2dRotation(fRange(Value(0), Value(1))))
Anim { fExpire(fLess(Value(1), pAge)) }
pColor:Anim(fHsl(Vec3(1, 1, 1)))
pScale:Anim(Value(5))
local rate = NewParticleGenerator()
function Update(s) CreateParticles(rate(40, s * 1000)) end
)";

// The same with one random value, so only the failing particles stop,
// choices whose index differs from particle to particle, an index past the
// record, and a type that does not exist.
const char kPartial[] = R"(
pAge = Allocate(1)
pSlot = Allocate(1)
SetNumParticles(40)
pSlot:Init(fPick(Value(-1), Value(10), Value(4), Value(300)))
pScale:Init(fSelect(pSlot, 1, 2, 3, 4, 5))
pAge:Anim(pAge + fTimeScale(Value(1)))
Anim { CreateValue("assign", { fTimeScale(Value(1)), pSlot, 1 }) }
pPosition:Anim(pPosition + Vec2(1, fRange(Value(0), Value(1))))
pColor:Anim(Color(1, 1, 1, fSelect(pSlot, 0.5, 0.25, 1, 0.75, 0.6)))
pUp:Anim(Vec2(pColor[4], CreateValue("vindex", { Color(1, 2, 3, 4), pSlot })))
Anim { fExpire(fLess(Value(1), pAge)) }
pFrame:Anim(pAge[300])
pScale:Anim(Value(5))
Anim { CreateValue("nosuchnode", { 1 }) }
local rate = NewParticleGenerator()
function Update(s) CreateParticles(rate(40, s * 1000)) end
)";

// Bound parameters in the anim stream, read whole and by index.
const char kParameters[] = R"(
pAge = Allocate(1)
SetNumParticles(30)
pPosition:Init(dLocus + Vec2(fRange(Value(-9), Value(9)), 0))
pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + (dLocus - pPosition) * 0.1 + Vec2(dLocus[1], dUp[2]) * 0.001)
pUp:Anim(dUp)
Anim { fExpire(fLess(Value(1.5), pAge)) }
pScale:Anim(Value(dLocus[3]))
local rate = NewParticleGenerator()
function Update(s) CreateParticles(rate(20, s * 1000)) end
)";

// Values written to the log, with a random value beside them.
const char kDebug[] = R"(
SetNumParticles(3)
pScale:Init(fRange(Value(1), Value(2)))
pScale:Anim(pScale + fRange(Value(0), Value(0.01)))
Anim { fDebug(pScale, Vec2(pScale, 1)) }
CreateParticles(3)
)";

struct TGoldenEffect {
  const char* name;
  const char* text;  // null: the stand-in effect file of that name
  bool columns;      // its anim stream runs column-wise
};

void PrintTo(const TGoldenEffect& effect, std::ostream* out) { *out << effect.name; }

const TGoldenEffect kEffects[] = {
    {"leaf", nullptr, true},         {"pointer", nullptr, true},       {"sparks", nullptr, true},
    {"sun_particle", nullptr, true}, {"sweep", nullptr, true},         {"win_big", nullptr, true},
    {"win_medium", nullptr, true},   {"win_small", nullptr, true},     {"stream", kStream, true},
    {"nodes", kNodes, true},         {"refusals", kRefusals, false},   {"partial", kPartial, false},
    {"parameters", kParameters, false}, {"debug", kDebug, true},
};

constexpr int kSteps = 300;
// Update lengths in turn: a 0 ms step among them.
const int kStepMs[] = {16, 33, 0, 7, 16, 50, 16, 1};
// Steps written out in full, with at most this many particles each.
const int kDumpSteps[] = {1, 40, 299};
constexpr size_t kDumpParticles = 6;

std::string Hex(uint64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

class ParticleGolden : public ::testing::TestWithParam<TGoldenEffect> {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(QZ_EFFECTS_DIR)) {
      std::string name = "effects/" + entry.path().filename().string();
      SetAlias(TString(name), TString(entry.path().string()));
    }
  }
  void TearDown() override { ClearAliases(); }

  // Loads the effect with its parameters bound; false when it does not load.
  bool Load(TLuaParticleSystem& system, const TGoldenEffect& effect) {
    system.AddParameter("dLocus", std::make_shared<TFixedVector>(400, 300));
    system.AddParameter("dUp", std::make_shared<TFixedVector>(0.6f, -0.8f));
    if (effect.text) return system.LoadScriptText(effect.text);
    return system.LoadScript(TString("effects/") + effect.name + ".lua");
  }

  // The run, as the lines of the expected file.
  std::vector<std::string> Record(const TGoldenEffect& effect) {
    std::vector<std::string> lines;
    LogCapture log;
    THashingReporter reports;
    TLuaParticleSystem system;
    TLuaParticleSystem::GetSharedRandom().Seed(20240611);
    if (!Load(system, effect)) {
      ADD_FAILURE() << effect.name << " does not load: " << log.Text();
      return lines;
    }
    int reloads = 0;
    for (int step = 0; step < kSteps; ++step) {
      system.Update(kStepMs[step % std::size(kStepMs)]);
      TParticleCollection& collection = system.GetCollection();
      const int floats = collection.GetStride() / 4;
      THash hash;
      hash.Add(static_cast<uint32_t>(collection.GetCount()));
      std::string dump;
      size_t dumped = 0;
      const bool full = std::find(std::begin(kDumpSteps), std::end(kDumpSteps), step) != std::end(kDumpSteps);
      for (float* record : collection.GetLive()) {
        const auto place = static_cast<uint32_t>((record - collection.GetBlock()) / std::max(floats, 1));
        hash.Add(place);
        for (int i = 0; i < floats; ++i) hash.Add(Bits(record[i]));
        if (full && dumped++ < kDumpParticles) {
          dump += "  " + std::to_string(place) + ":";
          for (int i = 0; i < floats; ++i) dump += " " + Hex(Bits(record[i]), 8);
          dump += "\n";
        }
      }
      lines.push_back("step " + std::to_string(step) + " count " + std::to_string(collection.GetCount()) + " " +
                      Hex(hash.value, 16));
      if (full) {
        std::istringstream dumpLines(dump);
        for (std::string line; std::getline(dumpLines, line);) lines.push_back(line);
      }
      if (system.IsDone()) {
        // Played again, as a scene replays an effect.
        system.Reset();
        Load(system, effect);
        lines.push_back("reload " + std::to_string(++reloads));
      }
    }
    EXPECT_EQ(system.RanByColumns(false), effect.columns) << effect.name;
    lines.push_back("random " + Hex(TLuaParticleSystem::GetSharedRandom().NextUInt32(), 8));
    lines.push_back("reports " + std::to_string(reports.count) + " " + Hex(reports.hash.value, 16));
    return lines;
  }
};

TEST_P(ParticleGolden, EveryMemberMatchesTheRecordedRun) {
  const TGoldenEffect& effect = GetParam();
  const std::string file = Joined({QZ_PARTICLE_EXPECTED "/", effect.name, ".txt"});
  std::vector<std::string> actual = Record(effect);
  ASSERT_FALSE(actual.empty());
  const char* refresh = std::getenv("QZ_REFRESH_EXPECTED");
  if (refresh && *refresh) {
    std::filesystem::create_directories(QZ_PARTICLE_EXPECTED);
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : actual) out << line << "\n";
    return;
  }
  std::istringstream text(ReadWholeFile(file.c_str()));
  std::vector<std::string> expected;
  for (std::string line; std::getline(text, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty()) << file << " cannot be read (QZ_REFRESH_EXPECTED=1 writes it from this run)";
  for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const std::string a = i < actual.size() ? actual[i] : "(none)", e = i < expected.size() ? expected[i] : "(none)";
    ASSERT_EQ(a, e) << effect.name << ": line " << i + 1 << " of " << file << " is the first that differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleGolden, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
