/*
 * Forwards the store's calls to the one portal bridge, fetched anew through Get so that a Reset in
 * between leaves no stale reference.
 */
#include "core/gamestate/qelvantuhandler.h"

#include "core/gamestate/portalbridge.h"

bool TQelVantuHandler::SetState(const char* key, const char* value) {
  if (!key) return false;
  return TPortalBridge::Get().SetState(key, value, mThirdMode);
}

const char* TQelVantuHandler::GetState(const char* key, const char* current) {
  if (!key) return current;
  // The bridge returns a temporary string, so it is kept here; the returned pointer holds until
  // the next GetState with a key.
  mAnswer = TPortalBridge::Get().GetState(key, current, mThirdMode);
  return mAnswer.c_str();
}

bool TQelVantuHandler::QueryRestartMode() { return TPortalBridge::Get().QueryRestartMode(); }

bool TQelVantuHandler::QueryJumpToMenu() { return TPortalBridge::Get().QueryJumpToMenu(); }

bool TQelVantuHandler::QueryMuteGame() { return TPortalBridge::Get().QueryMuteGame(); }

bool TQelVantuHandler::QueryPaused() { return TPortalBridge::Get().QueryPaused(); }
