/*
 * Pops the top modal window by its serial string, then asks for the new top, until none remains or
 * one must stay.
 */
#include "game/shell/screenclosing.h"

#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"

void CloseScreensDownTo(const char* stopAt) {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return;
  while (TModalWindow* top = manager->GetTopModal()) {
    if (!top->GetParent() || (stopAt && top->GetName() == stopAt)) break;
    manager->DoPopModal(top->GetSerialString());
  }
}
