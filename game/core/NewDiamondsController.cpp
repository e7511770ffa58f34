/*
 * Binds a controller to a board diamond's object, plays named animations on it through the shared
 * page helper, and gives the object back to its pool on release.
 */
#include "game/core/NewDiamondsController.h"

#include "game/core/NewGamesPoolsManagers.h"
#include "game/ui/NewParentUIPage.h"

std::shared_ptr<NewDiamondsController> NewDiamondsController::Create(engine::GameObject* object) {
  auto diamond = std::make_shared<NewDiamondsController>();
  diamond->Bind(object);
  return diamond;
}

void NewDiamondsController::RunAnimation(const std::string& animName, std::function<void()> cb) {
  NewParentUIPage::RunAnimation(CtrlObject(), animName, std::move(cb));
}

void NewDiamondsController::OnRelease() { NewGamesPoolsManagers::RecoverDiamond(CtrlObject()); }
