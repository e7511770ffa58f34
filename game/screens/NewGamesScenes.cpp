#include "game/screens/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/screens/GameScreens.h"

void NewGamesScenes::BuildGameScene() {
  GameScreens::Register();
  engine::GameObject::Create(DriverObjectName)->AddComponent<NewGamePlaysLogics>();
}
