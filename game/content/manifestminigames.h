#pragma once
// The names the mini-game screens open from their stage's tables: one rule
// per stage kind, beside AddStageNames (manifestsources.cpp), which calls
// AddMiniGameRows for every stage it has no scene or map rule for.
#include <span>
#include <string>

#include "game/content/manifest.h"

// False when no rule knows the stage's kind (the caller reports it).
bool AddMiniGameRows(ManifestBuilder& b, const StageRecord& stage, std::span<const SceneElement> rows,
                     const std::string& from);

// A game's help page: the title, and the body in full and in short (the body's
// label with "_short" appended, as the games name the short one), whose texts
// tell the player what to do.
void AddMiniGameHelp(ManifestBuilder& b, const char* title, const char* body, const std::string& from);

// The rules, one per game.
void AddColorGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddMemoryGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddDifferenceGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddFishingnetGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddThreadbeadsGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddPearlmakingGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddMikadoGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddPicturePuzzleGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddPathfinderGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddSuperposeGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
void AddShuffleGameRows(ManifestBuilder& b, std::span<const SceneElement> rows, const std::string& from);
