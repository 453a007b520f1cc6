#pragma once
// The marks that pair each carried item with the place a scene uses it on
// (manifestmarks.cpp): one colour on both, and one number where a place has
// several sockets or takes its items one after the other.
#include "game/content/manifest.h"

void AddItemPlaceMarks(ManifestBuilder& builder);
