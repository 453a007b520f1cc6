// Class identity of the window types: each answers its own name, its identity
// is the factory scripts create it with (or its own for those not created by
// type name), and it is kin to the classes up its chain and to no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/slider.h"
#include "core/widgets/text.h"
#include "core/widgets/textedit.h"
#include "core/windows/layeredwindow.h"
#include "core/windows/screen.h"
#include "game/shell/screens/chooseplayer.h"
#include "game/shell/screens/congratulations.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/screens/customtextedit.h"
#include "game/shell/screens/encyclopedia.h"
#include "game/shell/game.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/screens/options.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/screens/tutorial.h"
#include "shelltesting.h"

namespace {

using WindowKinship = ShellTest;

// Builds one window of each listed type and checks its name, its identity and its answers to both
// kinship queries. An identity is a function's address held as a plain pointer: Create for the
// types that have such a factory, ClassId itself for TScreen. Each row lists the identities its
// window must accept, and the others gathered in everyId must be refused. A new window type needs
// a row here, and a base class without a row has to be added to everyId by hand.
TEST_F(WindowKinship, EachTypeIsKinToItsChainAlone) {
  using Id = const void*;
  // Generic because the functions differ in type: Create returns a window, ClassId an identity.
  // The cast drops the type so that both compare as addresses.
  const auto id = [](auto factory) { return reinterpret_cast<Id>(factory); };
  struct Case {
    // TScreen fits in through a lambda without captures, which converts to this plain function
    // pointer.
    TWindow* (*make)();
    const char* name;
    Id identity;
    std::vector<Id> kin;  // itself and up its chain
  } cases[] = {
      {TMainMenu::Create, "TMainMenu", id(&TMainMenu::Create), {TMainMenu::ClassId(), TWindow::ClassId()}},
      {C_SelectionMap::Create, "C_SelectionMap", id(&C_SelectionMap::Create),
       {C_SelectionMap::ClassId(), TWindow::ClassId()}},
      {C_CSLogic::Create, "C_CSLogic", id(&C_CSLogic::Create), {C_CSLogic::ClassId(), TWindow::ClassId()}},
      {C_Credits::Create, "C_Credits", id(&C_Credits::Create), {C_Credits::ClassId(), TWindow::ClassId()}},
      {C_Tutorial::Create, "C_Tutorial", id(&C_Tutorial::Create), {C_Tutorial::ClassId(), TWindow::ClassId()}},
      {C_Encyclopedia::Create, "C_Encyclopedia", id(&C_Encyclopedia::Create),
       {C_Encyclopedia::ClassId(), TWindow::ClassId()}},
      {C_RewardLogic::Create, "C_RewardLogic", id(&C_RewardLogic::Create),
       {C_RewardLogic::ClassId(), TWindow::ClassId()}},
      {C_Congratulations::Create, "C_Congratulations", id(&C_Congratulations::Create),
       {C_Congratulations::ClassId(), TWindow::ClassId()}},
      {TChoosePlayer::Create, "TChoosePlayer", id(&TChoosePlayer::Create),
       {TChoosePlayer::ClassId(), TWindow::ClassId()}},
      {TCustomTextEdit::Create, "TCustomTextEdit", id(&TCustomTextEdit::Create),
       {TCustomTextEdit::ClassId(), TTextEdit::ClassId(), TText::ClassId(), TWindow::ClassId()}},
      {TOptions::Create, "TOptions", id(&TOptions::Create), {TOptions::ClassId(), TWindow::ClassId()}},
      {C_Game::Create, "C_Game", id(&C_Game::Create), {C_Game::ClassId(), TWindow::ClassId()}},
      {TButton::Create, "TButton", id(&TButton::Create),
       {TButton::ClassId(), TLayeredWindow::ClassId(), TWindow::ClassId()}},
      {TImage::Create, "TImage", id(&TImage::Create), {TImage::ClassId(), TWindow::ClassId()}},
      {TSlider::Create, "TSlider", id(&TSlider::Create), {TSlider::ClassId(), TWindow::ClassId()}},
      {[]() -> TWindow* { return new TScreen(); }, "TScreen", id(&TScreen::ClassId),
       {TScreen::ClassId(), TModalWindow::ClassId(), TWindow::ClassId()}},
  };
  // These five have no row of their own. With the 16 rows they make 21 identities, so a
  // TCustomTextEdit must accept 4 and refuse 17.
  std::vector<Id> everyId = {TLayeredWindow::ClassId(), TModalWindow::ClassId(), TText::ClassId(),
                             TTextEdit::ClassId(), TWindow::ClassId()};
  for (const Case& c : cases) everyId.push_back(c.identity);

  for (const Case& c : cases) {
    std::unique_ptr<TWindow> window(c.make());
    EXPECT_STREQ(window->GetClassName(), c.name);
    // Each row's kin starts with the type's own ClassId, so this ties ClassId to the address of
    // the expected function.
    EXPECT_EQ(c.kin.front(), c.identity) << c.name;
    for (Id other : everyId) {
      const bool kin = std::find(c.kin.begin(), c.kin.end(), other) != c.kin.end();
      // Compared with the expected flag both ways, so a type that claims too many classes fails
      // just as one that misses a base does.
      EXPECT_EQ(window->IsKindOf(other), kin) << c.name;
      EXPECT_EQ(window->IsKindOf2(other), kin) << c.name;
    }
  }
}

}  // namespace
