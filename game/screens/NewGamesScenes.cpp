#include "game/screens/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/screens/GameScreens.h"
#include "game/screens/NewvAnimationsSpeeds.h"
#include "game/screens/NewvsUIsGamesStarts.h"

void NewGamesScenes::BuildGameScene() {
  GameScreens::Register();
  // The start page is the first picture: its art goes to the decoder first, while the scene starts (the numbers'
  // and the game page's art are queued behind it).
  engine::Sprites::WarmTemplateArt(NewvsUIsGamesStarts::Template);
  engine::GameObject* driver = engine::GameObject::Create(DriverObjectName);
  driver->AddComponent<NewGamePlaysLogics>();
  driver->AddComponent<NewvAnimationsSpeeds>();
}
