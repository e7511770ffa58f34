/*
 * Hands the engine the builder for scene 0, which forwards to NewGamesScenes.
 */
#include "app/AppScenes.h"

#include "engine/core/SceneManager.h"
#include "game/screens/NewGamesScenes.h"

void AppScenes::Register() { engine::SceneManager::RegisterScene(0, BuildGameScene); }

void AppScenes::BuildGameScene() { NewGamesScenes::BuildGameScene(); }
