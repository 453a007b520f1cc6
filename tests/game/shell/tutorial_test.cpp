// The tutorial pages, and the script functions that screens bind.
#include <gtest/gtest.h>

#include <string>

#include "core/script/luaapi.h"
#include "game/shell/screenbindings.h"
#include "game/shell/tutorial.h"
#include "screentesting.h"

namespace {

class Tutorial : public ScreenControlsTest {
 protected:
  C_Tutorial* Open() {
    auto* tutorial = static_cast<C_Tutorial*>(C_Tutorial::Create());
    controls->AddChild(tutorial, true);
    tutorial->Init(TMapWindowStyle{{"name", "tutorial"}, {"w", 800}, {"h", 600}});
    return tutorial;
  }
  // The opaque pages, as their numbers.
  std::string Opaque() const {
    std::string pages;
    for (int page = 1; page <= 5; ++page) {
      TWindow* window = Get(("tutorial0" + std::to_string(page) + "_bg").c_str());
      if (window && window->IsKindOf(TImage::ClassId()) && static_cast<TImage*>(window)->GetAlpha() == 1)
        pages += std::to_string(page);
    }
    return pages;
  }
};

TEST_F(Tutorial, PagesTurnAndWrapBothWays) {
  AddImages({"tutorial01_bg", "tutorial02_bg", "tutorial03_bg", "tutorial04_bg", "tutorial05_bg"});
  C_Tutorial* tutorial = Open();
  EXPECT_EQ(Opaque(), "1");
  std::string seen;
  for (int k = 0; k < 5; ++k) {
    tutorial->ClickTutorialNext();
    seen += Opaque();
  }
  EXPECT_EQ(seen, "23451");
  tutorial->ClickTutorialPrev();
  EXPECT_EQ(Opaque(), "5");
  tutorial->ClickTutorialPrev();
  EXPECT_EQ(tutorial->GetPage(), 4);
  EXPECT_EQ(std::string(tutorial->GetClassName()), "C_Tutorial");
}

TEST_F(Tutorial, AMissingPageShowsNothingButTheTurnsGoOn) {
  AddImages({"tutorial01_bg", "tutorial02_bg", "tutorial04_bg", "tutorial05_bg"});
  AddTexts({"tutorial03_bg"});  // a text of that name is no picture: skipped
  C_Tutorial* tutorial = Open();
  tutorial->ClickTutorialNext();
  tutorial->ClickTutorialNext();
  EXPECT_EQ(tutorial->GetPage(), 3);
  EXPECT_EQ(Opaque(), "");
  tutorial->ClickTutorialNext();
  EXPECT_EQ(Opaque(), "4");
}

struct Screen {
  int Calls(int n) { return calls += n; }
  int calls = 0;
};

int CallGlobal(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return -1;
  }
  lua_pushinteger(L, 1);
  EXPECT_EQ(lua_pcall(L, 1, 1, 0), 0);
  const int result = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return result;
}

TEST(ScreenBindings, AScreenThatGoesUnbindsOnlyWhatIsStillItsOwn) {
  lua_State* L = luaL_newstate();
  Screen first, second;
  auto firstBindings = std::make_unique<C_ScreenBindings>(L);
  firstBindings->Bind("SendGameMessage", &first, &Screen::Calls);
  firstBindings->Bind("ButtonSkip", &first, &Screen::Calls);
  {
    C_ScreenBindings secondBindings(L);
    secondBindings.Bind("SendGameMessage", &second, &Screen::Calls);
    EXPECT_EQ(CallGlobal(L, "SendGameMessage"), 1);
    EXPECT_EQ(second.calls, 1);
    // The first screen goes: its own name goes, the one taken over stays.
    firstBindings.reset();
    EXPECT_EQ(CallGlobal(L, "ButtonSkip"), -1);
    EXPECT_EQ(CallGlobal(L, "SendGameMessage"), 2);
    EXPECT_EQ(first.calls, 0);
  }
  EXPECT_EQ(CallGlobal(L, "SendGameMessage"), -1);
  // A plain function bound under a name is no screen's.
  RegisterFunction(L, "Plain", +[](int n) { return n; });
  EXPECT_FALSE(UnregisterFunctionOf(L, "Plain", &first));
  EXPECT_EQ(CallGlobal(L, "Plain"), 1);
  lua_close(L);
}

}  // namespace
