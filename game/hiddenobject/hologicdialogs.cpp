// Dialogs over the scene: the stage's start dialog, reward announcements,
// dialog objects, and the portrait heads of the overlay.
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/progress/usersettings.h"

namespace {

void ShowNormalCursor() {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
}

}  // namespace

bool C_HOLogic::CanOpenScreenNow() const {
  TWindowManager* manager = TWindowManager::Instance();
  const auto* lua = manager ? dynamic_cast<const TWindowScript*>(manager->GetScript()) : nullptr;
  // A call into a suspended script that is not waiting for a message is
  // queued and runs later.
  return !lua || !lua->IsSuspended() || lua->GetWaitState() == TWindowScript::kWaiting;
}

bool C_HOLogic::IsScreenOnItsWay() {
  if (!mScreenOnItsWay) return false;
  TWindowManager* manager = TWindowManager::Instance();
  const auto* lua = manager ? dynamic_cast<const TWindowScript*>(manager->GetScript()) : nullptr;
  mScreenOnItsWay = lua && lua->GetWaitState() != TWindowScript::kEnded && lua->HasQueuedCommands();
  return mScreenOnItsWay;
}

bool C_HOLogic::IsUnderAnotherScreen() {
  TWindowManager* manager = TWindowManager::Instance();
  TModalWindow* own = FindModalParent();
  return manager && own && manager->GetTopModal() != own;
}

bool C_HOLogic::OpenModalScript(const char* script) {
  TWindowManager* manager = TWindowManager::Instance();
  TWindowScriptInterface* lua = manager ? manager->GetScript() : nullptr;
  if (!lua) return false;
  // A missing script would end the screen script's thread with its error.
  if (!FileExists(TString(script))) {
    WriteLog("Warning: \"%s\" is missing; it does not open", script);
    return false;
  }
  // What the bubble said was about the scene: it goes with the screen above.
  EndBubble();
  const TModalWindow* before = manager->GetTopModal();
  const uint64_t pushes = manager->GetPushCount();
  const bool queued = !CanOpenScreenNow();
  const std::shared_ptr<bool> alive = mAlive;
  lua->PushParent(this);
  const bool ran = lua->DoLuaString(TString::Format("DoModal('%s')", script));
  lua->PopParent();
  if (!*alive) return ran;  // the screen ended the visit; nothing of it is left
  if (ran && queued) {
    mScreenOnItsWay = true;
    return true;
  }
  TModalWindow* top = manager->GetTopModal();
  const bool leftEmpty = top && top != before && top->GetChildren().IsEmpty();
  // Run from inside the screen script, the call returns only once the
  // screen has closed again: it opened all the same.
  if (ran && manager->GetPushCount() != pushes && !leftEmpty) return true;
  // A script that is missing or failed leaves an empty screen above the scene,
  // and may have taken the message function before it failed.
  if (top && top != before) manager->DoPopModal(top->GetSerialString());
  RebindMessages();
  WriteLog("Warning: \"%s\" did not open", script);
  return false;
}

bool C_HOLogic::OpenDialog(const char* script, const TString& textId, const TString& head) {
  // Through the Lua API: labels and pictures are data.
  SetScriptGlobal("gIngameDialogStringID", textId);
  SetScriptGlobal("gIngameDialogHead", head);
  // A puzzle or close-up may have taken the message function since.
  RebindMessages();
  return OpenModalScript(script);
}

bool C_HOLogic::ShowIngameDialog(const TString& textId, const TString& head) {
  if (!GetPlayerProgress()) return false;
  return OpenDialog(kHOIngameDialogScript, textId, head);
}

bool C_HOLogic::ShowStartDialog() {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress) return false;
  int32_t portrait = -1;
  const TString textId = progress->GetStartDialog(portrait);
  if (portrait == -1 || !progress->IsStartDialogPending()) return false;
  // Once per stage, even when the dialog cannot open.
  progress->SetStartDialogPending(false);
  const bool opened = OpenDialog(kHOIngameDialogScript, textId, progress->GetStagePortraitPicture());
  ShowNormalCursor();
  return opened;
}

bool C_HOLogic::ShowHotspotDialog(int32_t code) {
  ShowNormalCursor();
  C_PlayerProgress* progress = GetPlayerProgress();
  TString textId, head;
  if (!progress || !progress->GetHotspotDialog(code, textId, head)) return false;
  return OpenDialog(kHOHotspotDialogScript, textId, head);
}

void C_HOLogic::MoveHeads() {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->MoveHeads();
}

void C_HOLogic::DrawHeads() {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->DrawHeads();
}

void C_HOLogic::PlayHead(int32_t kind) {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->PlayHeadAnimation(kind);
}
