#pragma once
// The engine's entry: builds the platform, reads the command line, opens the
// log, makes the engine's singletons, calls the game's init callback, runs the
// frame loop until the program quits and tears everything down in order. The
// answer is the process's exit code.
#include "platform/platformdata.h"

int EngineMain(const char* commandLine, int showCommand, TGameInitCallback init, TGameEventCallback event,
               TGameRenderCallback render, TGameUpdateCallback update, TGameShutdownCallback shutdown,
               bool allowMultiple);

// Seeds the C run-time generator and makes the platform object (which takes
// the single-instance lock).
TPlatformData* CreatePlatformData(const TString& commandLine, int showCommand, bool allowMultiple);

// The library a test harness may put beside the program, and its export.
extern const char* const kTestHookLibrary;
using TTestHook = int (*)(const char** commandLine);
