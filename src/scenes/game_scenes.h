#pragma once
// The game's scenes, registered with the runtime's scene list in build order:
// "LoadingScreen" (0), "GDPRStep" (1), "MainGame" (2).

#include <string_view>

#include "core/game_settings.h"

/// Registers every scene of the game. Call once after each engine reset,
/// before loading "LoadingScreen".
void RegisterGameScenes();

/// The GameSettings record as the shipped "GameSettings" asset gives it, with
/// its particle trail names resolved to the game's trail templates.
GameSettings LoadGameSettings();

/// The particle trail template the settings asset calls `name`, or an empty template.
rj::ObjectTemplate ParticleTrailTemplate(std::string_view name);
