#pragma once
// The screen script each stage kind opens.
#include <cstdint>

// "scripts/...lua", or null for a kind that opens no screen. The main menu's
// script is among them; opening it also starts a fresh progress
// (C_UserSettings::OpenStageScreen).
const char* GetStageScreenScript(int32_t kind);
