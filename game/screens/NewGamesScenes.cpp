#include "game/core/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "game/core/NewGamePlaysLogics.h"

void NewGamesScenes::BuildGameScene() {
  engine::GameObject::Create(DriverObjectName)->AddComponent<NewGamePlaysLogics>();
}
