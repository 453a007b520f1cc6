#pragma once
// Settings that act when written. The objects that act mostly do not exist when
// the settings are first written, so each installs its actions here when it is
// made and removes them when it goes. Actions run only while they are live:
// the platform facade turns them on when it is built and off when it goes;
// before that a write only stores its value.
//
// Keys and the objects that install them:
//   "memorymax"       built in: the log's memory limit
//   "getspecs"        built in: "specs" becomes the machine description
//   "collectspecs"    none: nothing is started or written
//   "viewportscale"   the platform object: the view scale, read as a float
//   "collectdxspecs", "stopdxspecs", "dumpdxspecs"
//                     the renderer: video-memory statistics
// Also installed later, outside this registry: the cheat-code decipher function
// (the preferences cipher, settings.h) and the graphics description (the
// graphics device, machinespecs.h).
#include <functional>

#include "core/base/tstring.h"

using TConfigAction = std::function<void(const TString& value)>;

// Installs (or replaces) the action of a key.
void RegisterConfigAction(const TString& key, TConfigAction action);
void UnregisterConfigAction(const TString& key);

void SetConfigActionsLive(bool live);
bool AreConfigActionsLive();

// Runs the key's action with the value when actions are live and the key has one.
void OnConfigChanged(const TString& key, const TString& value);
