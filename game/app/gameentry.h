#pragma once
// The game's side of start-up and of the frame: the fixed engine settings it
// writes before the engine starts, its statistics plan, and the five callbacks
// it hands the engine.
#include "core/base/tstring.h"
#include "core/platform/platformevent.h"

// The fixed settings (game name, publisher, statistics names). The
// preferences key is not among them: it is a setting of settings.xml.
void SetGameSettings();
// Declares the play-statistics plan in the game-state store.
void DefineGameStatistics();

bool GameInit(const char* unused);
bool GameEvent(TPlatformEvent* event);
void GameRender();
void GameUpdate(float seconds);
void GameShutdown();

// The game's window types, registered with the window manager.
void RegisterGameWindowTypes();

// The player survey's address: the first line of "url_betatest.txt", else
// the built-in one, without its line end. Set by GameInit.
const TString& GetSurveyAddress();
// Reads the survey address as GameInit does.
void ReadSurveyAddress();
