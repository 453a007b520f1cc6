#pragma once
// C_StandInPuzzle ("MCG_StandInWindow"): a stand-in for the puzzle screens in
// the tests of the scene's puzzle launch. It keeps the puzzle
// screens' contract with the scene: it binds SendGameMessage while it lives.
// As a scene puzzle, "solve" closes it and clears the stored puzzle number,
// "quit" closes it and leaves the number (the scene then quits to the menu
// and reopens the puzzle next time); closed any other way, it clears the
// number too. Given a board in its description ("navigation" = "palacehall",
// "templegate" or "port") it is a navigation puzzle: "solve" and "close"
// store the board's solved or closed code for the stored opening code and
// close it; "quit" and "skip" are ignored, as its real screen ignores them.
#include <cstdint>

#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class C_StandInPuzzle : public C_General {
 public:
  static constexpr int32_t kStatePlaying = 5;
  static constexpr int32_t kStateQuit = 19;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_StandInPuzzle, TWindow, &C_StandInPuzzle::Create)

  C_StandInPuzzle();
  ~C_StandInPuzzle() override;
  void Init(const TWindowStyle& style) override;

  void SendGameMessage(const TString& message);
  // The stored puzzle number as the script shows it (-1 none).
  int32_t GetPuzzleNumber();
  // The stored navigation-puzzle code (-1 none).
  int32_t GetNavPuzzleCode();
  bool IsNavigation() const { return mBoard != nullptr; }

 private:
  // A navigation puzzle's result for the opening code, and the close.
  void CloseNavigation(bool solved);

  const struct NavPuzzleBoard* mBoard = nullptr;  // null: a scene puzzle
  bool mClosing = false;
  C_ScriptBindings mBindings;
};
