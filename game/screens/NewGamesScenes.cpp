/*
 * Sets up the scene by registering the pages first and then creating one driver object, whose two
 * components share its lifetime.
 */
#include "game/screens/NewGamesScenes.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/screens/GameScreens.h"
#include "game/screens/NewvAnimationsSpeeds.h"
#include "game/screens/NewvsUIsGamesStarts.h"

// Needs only the template, so no page has to exist yet.
void NewGamesScenes::WarmFirstPicture() { engine::Sprites::WarmTemplateArt(NewvsUIsGamesStarts::Template); }

void NewGamesScenes::BuildGameScene() {
  GameScreens::Register();
  engine::GameObject* driver = engine::GameObject::Create(DriverObjectName);
  driver->AddComponent<NewGamePlaysLogics>();
  driver->AddComponent<NewvAnimationsSpeeds>();
}
