#pragma once
// TChoosePlayer: the profile dialog ("ChoosePlayerWindow" in screen scripts).
// Five profile lines (buttons 0-4) and their delete buttons (5-9) from the
// profile-list table, hit-tested through the click plane; the texts
// "name0".."name4" of the dialog show the profiles' names. Clicking a line
// selects it (kept clicked and disabled); clicking a delete button asks
// "scripts/yesno.lua" before the profile goes. Lines and delete buttons of
// profiles that do not exist are hidden and take no hover or click.
//
// Script functions: SetPlayerChoices (refreshes), GetCurrentSelectedUser (the
// selected line, 0 when none), GetSelectedPlayerName. The dialog script
// defines ShowCreateOptions(bool): whether a new profile can be made.
#include <cstdint>
#include <vector>

#include "core/windows/window.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/host/scriptbindings.h"

class TChoosePlayer : public TWindow {
 public:
  static constexpr int kLines = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(TChoosePlayer, TWindow, &TChoosePlayer::Create)

  TChoosePlayer();
  ~TChoosePlayer() override;

  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  void BuildProfileButtons();
  void RefreshProfiles();
  // Asks the yes/no dialog before deleting the profile.
  void ConfirmDelete(int index);
  int GetCurrentSelectedUser();
  TString GetSelectedPlayerName();

  std::vector<C_ButtonEntity>& GetButtons() { return mButtons; }

 private:
  // The shown button whose mask lies under the point; -1 for none.
  int ButtonAt(const TPoint& point) const;
  void ResetHover();

  std::vector<C_ButtonEntity> mButtons;
  C_ScriptBindings mBindings;
};
