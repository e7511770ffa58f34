#include "app/AppScenes.h"

#include "engine/core/SceneManager.h"

void AppScenes::Register() { engine::SceneManager::RegisterScene(0, BuildGameScene); }

// The game scene holds no objects of its own yet; the game layer's driver will be created here.
void AppScenes::BuildGameScene() {}
