// Values handed from game code to the window script arrive as the values they
// are, whatever they hold, and run no code of their own; the screens that
// hand values over do it this way.
#include <gtest/gtest.h>

#include <string>

#include "game/content/names/contentnames.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/screens/wallpaperexport.h"
#include "shellscreentesting.h"

namespace {

class ScriptCall : public ShellScreenTest {
 protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    ASSERT_TRUE(Run("ran = nil function Keep(...) kept = {...} keptCount = select('#', ...) end"));
  }
};

// Texts that would end a quoted Lua string or comment out the rest of a line.
const char* const kHostile[] = {
    "'; ran = true; --",
    "a'] os.exit() --",
    "\"); ran = true; (\"",
    "]]; ran = true; --[[",
    "line\nran = true",
    "back\\'; ran = true; --",
    "",
};

TEST_F(ScriptCall, HostileTextsArriveIntactAndRunNothing) {
  for (const char* text : kHostile) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(SetScriptGlobal("gValue", TString(text)));
    EXPECT_EQ(Eval("gValue"), text);
    ASSERT_TRUE(CallScriptFunction("Keep", {TString(text), int32_t{-7}, true}));
    EXPECT_EQ(Eval("keptCount"), "3");
    EXPECT_EQ(Eval("kept[1]"), text);
    EXPECT_EQ(Eval("type(kept[2]) .. kept[2]"), "number-7");
    EXPECT_EQ(Eval("kept[3] == true"), "true");
    ASSERT_TRUE(RunScriptCode("kept = {...}", "test", {TString(text)}));
    EXPECT_EQ(Eval("kept[1]"), text);
    EXPECT_EQ(Eval("ran"), "nil");
  }
}

TEST_F(ScriptCall, FailuresAreLogged) {
  EXPECT_FALSE(CallScriptFunction("NoSuchFunction", {true}));
  EXPECT_TRUE(LogHas("NoSuchFunction"));
  EXPECT_FALSE(RunScriptCode("x = = 1", "syntax check"));
  EXPECT_TRUE(LogHas("syntax check"));
  // Handed to the waiting coroutine, the code's own error is the script's to log.
  RunScriptCode("error('broken on purpose')", "test");
  EXPECT_TRUE(LogHas("broken on purpose"));
}

// A call may wait, as a button command does: it runs inside the script's
// coroutine and goes on when the wait ends.
TEST_F(ScriptCall, CodeThatWaitsRunsInTheCoroutine) {
  ASSERT_TRUE(RunScriptCode("local first = ... kept = {first, WaitForMessage().name}", "test", {TString("it's")}));
  EXPECT_EQ(Eval("kept"), "nil");
  Post(kGeneric, "go");
  Tick();
  EXPECT_EQ(Eval("kept[1] .. ' ' .. kept[2]"), "it's go");
}

TEST_F(ScriptCall, AWallpaperButtonNamesItsPictureToTheWidthDialog) {
  int32_t choice = -1;
  ASSERT_TRUE(HandleWallpaperMessage("startwpbutton2", choice, nullptr));
  EXPECT_EQ(Eval("gWallpaperName"), WallpaperButtonPicture(2));
}

}  // namespace
