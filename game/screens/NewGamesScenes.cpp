#include "game/screens/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/screens/GameScreens.h"
#include "game/screens/NewvAnimationsSpeeds.h"

void NewGamesScenes::BuildGameScene() {
  GameScreens::Register();
  engine::GameObject* driver = engine::GameObject::Create(DriverObjectName);
  driver->AddComponent<NewGamePlaysLogics>();
  driver->AddComponent<NewvAnimationsSpeeds>();
}
