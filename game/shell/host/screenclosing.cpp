/*
 * Closes modal screens either at once, by popping them from the top, or later, through a message
 * posted for the screen that holds a given window.
 */
#include "game/shell/host/screenclosing.h"

#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"

void CloseScreensDownTo(const char* stopAt) {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return;
  // The top is fetched anew each round because every pop uncovers another screen. If no open
  // screen is named stopAt, the loop goes down to the root.
  while (TModalWindow* top = manager->GetTopModal()) {
    if (!top->GetParent() || (stopAt && top->GetName() == stopAt)) break;
    manager->DoPopModal(top->GetSerialString());
  }
}

void CloseScreenOf(TWindow* window, bool back) {
  TWindowManager* manager = TWindowManager::Instance();
  TModalWindow* modal = window ? window->FindModalParent() : nullptr;
  if (!manager || !modal) return;
  // Posted: the screen goes after the current step, not inside it.
  manager->PostMessage(new TMessage(kCloseWindow, modal->GetSerialString()));
  if (back && manager->GetScript()) manager->GetScript()->DoLuaString("SendGameMessage( 'back' );");
}

void BeginClosingScreenOf(TWindow* window) {
  TWindowManager* manager = TWindowManager::Instance();
  if (manager && window) manager->BeginClosing(window->FindModalParent());
}
