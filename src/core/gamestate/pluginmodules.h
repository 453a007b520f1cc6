#pragma once
// Start-up's plug-in walk: every top-level name of the file registry that ends
// in ".qzmod" (but the built-in statistics module's) is loaded as a
// TDllGameState and added to the game-state store; one that fails to load is
// dropped.
void LoadPluginModules();
