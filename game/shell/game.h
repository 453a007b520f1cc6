#pragma once
// C_Game: the root window of the game's screens, "GameWindow" in screen
// scripts. The start script makes one named "thegame"; whenever one is
// initialised it forgets the loaded click masks and opens the current stage's
// screen, so after a stage's screens have closed, a new game window opens the
// next stage.
#include <cstdint>

#include "core/windows/window.h"
#include "game/shell/host/scriptbindings.h"

class C_Game : public TWindow {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_Game, TWindow, &C_Game::Create)

  C_Game();
  void Init(const TWindowStyle& style) override;

  // Closes the modal windows from the top while the top one has a parent.
  virtual void CloseModalWindows(const TString& unused);
  // Escape opens the pause screen; answers whether the key was taken.
  virtual bool OnKey(uint8_t key);


 private:
  C_ScriptBindings mBindings;
};
