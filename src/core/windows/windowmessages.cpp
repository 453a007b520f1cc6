// Message delivery of the window manager.
#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"

void TWindowManager::PostMessage(TMessage* message) {
  // Null is dropped here because DeliverMessage reads the message's kind without testing the
  // pointer.
  if (message) mMessages.push_back(message);
}

void TWindowManager::ProcessMessages() {
  // Messages posted by a handler are delivered in the same call.
  while (!mMessages.empty()) {
    TMessage* message = mMessages.front();
    // The message leaves the queue before delivery, so a handler can post more without disturbing
    // the one in hand.
    mMessages.pop_front();
    DeliverMessage(message);
  }
}

void TWindowManager::DeliverMessage(TMessage* message) {
  if (message->GetKind() == kQuitNow) {
    delete message;
    if (TPlatform* platform = TPlatform::GetInstance()) platform->Quit(0);
    return;
  }
  TWindow* destination = message->GetTarget();
  // A message without a target goes to the focus window, else to the top modal; with neither it is
  // deleted, as nobody is left to take it.
  if (!destination) destination = mFocus;
  if (!destination) destination = GetTopModal();
  if (!destination) {
    delete message;
    return;
  }
  destination->SendMessage(message);
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command) {
  if (mScript) {
    mScript->QueueMessage(message, command);
    return;
  }
  WriteLog("TWindowManager::OnScriptMessage dumps message[%p] command[%p] without processing [no script]",
           message, command);
  // Only the message is freed; the command stays its giver's, as with QueueMessage.
  delete message;
}
