// The "lua" key frames of animations run in the window script, with the
// library every screen script gets: no native code, no byte code, script
// files from the data only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim/animation.h"
#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "scripttestkit.h"

namespace {

// Writer for lua_dump, which may hand over the chunk in several pieces; returning 0 tells it to go
// on.
int AppendBytes(lua_State*, const void* bytes, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

// The byte code of a chunk, made outside the script.
std::string ByteCodeOf(const char* code) {
  lua_State* L = luaL_newstate();
  std::string bytes;
  // Code that does not compile leaves the string empty, which the caller has to check for.
  if (luaL_loadstring(L, code) == 0) lua_dump(L, AppendBytes, &bytes);
  lua_close(L);
  return bytes;
}

class KeyFrameLuaTest : public ScriptTest {};

TEST_F(KeyFrameLuaTest, KeyFramesRunInTheWindowScriptUnderItsRestrictedLibrary) {
  data.Write("scripts/step.lua", "steps = (steps or 0) + 1");
  const std::string byteCode = ByteCodeOf("smuggled = true");
  // An empty chunk would also leave "smuggled" nil, and the last case would then pass without
  // testing anything.
  ASSERT_FALSE(byteCode.empty());

  struct Case {
    std::string code;
    const char* expression;
    const char* expected;
  };
  // Each code leaves its outcome in a global that the expression reads afterwards. An assignment
  // from pcall keeps only its first result, the success flag. "steps" counts its runs, so 1 also
  // shows that the key frame ran just once.
  const std::vector<Case> cases = {
      {"ran = 1", "ran", "1"},
      {"dofile('scripts/step.lua')", "steps", "1"},
      {"native = tostring(package.loadlib) .. tostring(package.cpath)", "native", "nilnil"},
      {"ffi = pcall(require, 'ffi')", "ffi", "false"},
      {"system = tostring(io) .. tostring(os) .. tostring(debug)", "system", "nilnilnil"},
      {"bytes = loadstring(string.dump(function() return 1 end)) or 'refused'", "bytes", "refused"},
      {"up = pcall(dofile, '../scripts/step.lua')", "up", "false"},
      {"user = pcall(dofile, 'user:scripts/step.lua')", "user", "false"},
      {byteCode, "smuggled", "nil"},
  };
  auto animation = std::make_shared<TKeyFramedAnimation>("lua", 100000, 50);
  for (size_t i = 0; i < cases.size(); ++i) {
    T2dKeyFrame keyFrame;
    keyFrame.duration = 10;
    keyFrame.frame = int32_t(i);
    keyFrame.command = kCommandLua;
    // The length is passed along because byte code can hold zero bytes, where a plain C string
    // would end.
    keyFrame.argument = TString(cases[i].code.data(), int(cases[i].code.size()));
    animation->AddKeyFrame(keyFrame);
  }
  animation->ResolveJumpTargets();

  auto clock = TClock::Create();
  clock->Start();
  auto instance = T2dAnimationInstance::Create(animation, clock);
  instance->Update();
  // The first Update has dealt with case 0, so the loop starts at 1. Each step of 10 is one key
  // frame's duration: eight steps bring the nine cases to frame 8.
  for (size_t i = 1; i < cases.size(); ++i) {
    time.Advance(10);
    instance->Update();
  }
  ASSERT_EQ(instance->GetCurrentFrame(), int(cases.size() - 1));

  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
  EXPECT_TRUE(Logged("attempt to load chunk with wrong mode")) << "the byte-code key frame is refused with a log line";
}

}  // namespace
