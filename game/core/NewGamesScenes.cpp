/*
 * Builds the scene by creating one driver object and attaching two components to it,
 * NewGamePlaysLogics before NewvAnimationsSpeeds.
 */
#include "game/core/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/screens/NewvAnimationsSpeeds.h"

void NewGamesScenes::BuildGameScene() {
  engine::GameObject* driver = engine::GameObject::Create(DriverObjectName);
  driver->AddComponent<NewGamePlaysLogics>();
  driver->AddComponent<NewvAnimationsSpeeds>();
}
