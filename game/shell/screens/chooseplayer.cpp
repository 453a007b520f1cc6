/*
 * Turns the table's entries into buttons, paints their masks into the click plane and shows a line
 * for each stored profile, up to kLines. The mouse handlers map a point through the plane to an
 * index in mButtons: below kLines it is a line to select, from there on it asks to delete the
 * profile at index minus kLines. The choice lives only in the line's disabled flag, which the
 * functions bound for Lua read back; a click leaves the settings' current profile as it is.
 * RefreshProfiles drops that choice and marks the current profile again.
 */
#include "game/shell/screens/chooseplayer.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/text/markupparser.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/progress/usersettings.h"

namespace {

// Asks before the profile given as "..." goes.
const char* const kConfirmDelete =
    "local index, dialog, body, title = ... "
    "if ( DisplayDialog{ dialog, body = body, title = title } == 'yes' ) then "
    "DeleteUser(index) SetPlayerChoices() end";

}  // namespace

TWindow* TChoosePlayer::Create() { return new TChoosePlayer; }

TChoosePlayer::TChoosePlayer() {
  mBindings.Bind("SetPlayerChoices", this, &TChoosePlayer::RefreshProfiles);
  mBindings.Bind("GetCurrentSelectedUser", this, &TChoosePlayer::GetCurrentSelectedUser);
  mBindings.Bind("GetSelectedPlayerName", this, &TChoosePlayer::GetSelectedPlayerName);
}

TChoosePlayer::~TChoosePlayer() { mBindings.Clear(); }

void TChoosePlayer::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  BuildProfileButtons();
  // The masks need the finished mButtons, and the plane has to be cleared before they are painted,
  // so this order matters.
  ClearClickPlane(false);
  LoadEntityMasks(mButtons);
  PaintEntities(GetClickPlane(), mButtons, false, false, false);
}

// The table's order is kept because the index alone tells a line from a delete button. Without
// progress or a table the list stays empty, and the other methods then find no button.
void TChoosePlayer::BuildProfileButtons() {
  mButtons.clear();
  C_PlayerProgress* progress = GetPlayerProgress();
  int32_t count = 0;
  const SceneElement* elements = progress ? progress->GetMenuElements(count, 1) : nullptr;
  if (!elements) return;
  for (int32_t i = 0; i < count; ++i) {
    const SceneElement& element = elements[i];
    if (element.kind != 7 && element.kind != 8) continue;
    C_ButtonEntity button;
    button.SetPosition(TVec2(static_cast<float>(element.pos.x), static_cast<float>(element.pos.y)));
    button.SetSpeedX(static_cast<float>(element.speed.x)).SetSpeedY(static_cast<float>(element.speed.y));
    const TString picture(element.picture);
    button.SetPicturePath(picture);
    button.SetClickPicture(TTexture::Get(picture + "_click.png"));
    button.SetOverPicture(TTexture::Get(picture + "_over.png"));
    // Hidden until RefreshProfiles finds a profile for it.
    button.SetName(element.name).SetId(element.id).SetHidden(true);
    mButtons.push_back(button);
  }
}

// The name texts are looked up as children, so the first refresh has to wait until they exist.
void TChoosePlayer::PostChildrenInit(const TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  RefreshProfiles();
}

void TChoosePlayer::RefreshProfiles() {
  C_UserSettings* settings = GetUserSettings();
  const int n = settings ? settings->GetNumUsers() : 0;
  const int current = settings ? settings->GetCurrentUser() : -1;
  CallScriptFunction("ShowCreateOptions", {n < kLines});
  const int buttons = static_cast<int>(mButtons.size());
  for (int i = 0; i < kLines; ++i) {
    TWindow* window = FindChild(TString::Format("name%d", i), -1);
    if (!window || !window->IsKindOf(TText::ClassId())) continue;
    auto* text = static_cast<TText*>(window);
    C_ButtonEntity* line = i < buttons ? &mButtons[i] : nullptr;
    C_ButtonEntity* remove = i + kLines < buttons ? &mButtons[i + kLines] : nullptr;
    // Settings exist in this branch, since n is 0 without them.
    if (i < n) {
      // Names are plain text: markup in one shows as itself.
      text->SetLabel(EscapeMarkup(settings->GetUserName(i)));
      text->AddFlags(TWindow::kVisible);
      if (line) {
        line->SetState(i == current ? C_ButtonEntity::kClicked : C_ButtonEntity::kNormal);
        line->SetDisabled(i == current);
        line->SetHidden(false);
      }
      if (remove) remove->SetHidden(false);
    } else {
      text->RemoveFlags(TWindow::kVisible);
      // A hidden line must not stay disabled, or GetCurrentSelectedUser could report a profile
      // that no longer exists.
      if (line) line->SetHidden(true).SetDisabled(false);
      if (remove) remove->SetHidden(true);
    }
  }
}

int TChoosePlayer::GetCurrentSelectedUser() {
  for (int i = 0; i < kLines && i < static_cast<int>(mButtons.size()); ++i)
    if (mButtons[i].IsDisabled()) return i;
  return 0;
}

TString TChoosePlayer::GetSelectedPlayerName() {
  C_UserSettings* settings = GetUserSettings();
  return settings ? settings->GetUserName(GetCurrentSelectedUser()) : TString();
}

// On yes the script deletes and then calls SetPlayerChoices, so the lines are read again from the
// settings.
void TChoosePlayer::ConfirmDelete(int index) {
  RunScriptCode(kConfirmDelete, "ConfirmDelete",
                {index, TString(kYesNoScript), TString(kDeleteConfirmLabel), TString(kDeleteTitleLabel)});
}

int TChoosePlayer::ButtonAt(const TPoint& point) const {
  // The plane holds a button's index plus one, which leaves 0 for no button: id 7 gives index 6,
  // the delete button of profile 1.
  const int id = static_cast<int>(GetClickId(point)) - 1;
  if (id < 0 || id >= static_cast<int>(mButtons.size())) return -1;
  // Masks of hidden lines stay painted; a profile that does not exist takes no click.
  return mButtons[id].IsHidden() ? -1 : id;
}

// The disabled line is the selected one and keeps its clicked look.
void TChoosePlayer::ResetHover() {
  for (C_ButtonEntity& button : mButtons)
    if (!button.IsDisabled()) button.SetState(C_ButtonEntity::kNormal);
}

bool TChoosePlayer::OnMouseMove(TPoint point) {
  ResetHover();
  const int id = ButtonAt(point);
  if (id >= 0 && !mButtons[id].IsDisabled()) mButtons[id].SetState(C_ButtonEntity::kOver);
  return false;
}

bool TChoosePlayer::OnMouseUp(TPoint point) {
  ResetHover();
  const int id = ButtonAt(point);
  if (id < 0) return false;
  // Cleared on all buttons first so that at most one line is disabled; GetCurrentSelectedUser
  // returns the first it finds.
  for (C_ButtonEntity& button : mButtons) button.SetDisabled(false);
  if (id < kLines) {
    mButtons[id].SetState(C_ButtonEntity::kClicked);
    mButtons[id].SetDisabled(true);
  } else {
    ConfirmDelete(id - kLines);
  }
  return false;
}

bool TChoosePlayer::OnMouseDown(TPoint) { return false; }

bool TChoosePlayer::OnAnimate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  return true;
}

void TChoosePlayer::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  for (C_ButtonEntity& button : mButtons) button.Step(time);
}

void TChoosePlayer::Draw() {
  TDraw2dScope scope;
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  for (C_ButtonEntity& button : mButtons) button.Draw(time);
}
