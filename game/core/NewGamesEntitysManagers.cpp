#include "game/core/NewGamesEntitysManagers.h"

#include <algorithm>

#include "game/core/NewGamesManagers.h"

void NewGamesEntitysManagers::TickAll(void (NewBaseController::*hook)()) {
  if (NewGamesManagers::Instance().isPause) return;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const std::shared_ptr<NewBaseController> ctrl = entities[i];
    (ctrl.get()->*hook)();
  }
}

void NewGamesEntitysManagers::OnTick() { TickAll(&NewBaseController::OnTick); }
void NewGamesEntitysManagers::OnFixedTick() { TickAll(&NewBaseController::OnFixedTick); }
void NewGamesEntitysManagers::OnLateTick() { TickAll(&NewBaseController::OnLateTick); }

void NewGamesEntitysManagers::AllPause() {
  for (const auto& ctrl : std::vector(entities)) ctrl->OnPause();
}

void NewGamesEntitysManagers::AllContinue() {
  for (const auto& ctrl : std::vector(entities)) ctrl->OnContinue();
}

void NewGamesEntitysManagers::ClearEntity() {
  const auto released = std::move(entities);
  entities.clear();
  for (const auto& ctrl : released) ctrl->Destroy();
}

void NewGamesEntitysManagers::RecoveryEntity(const std::shared_ptr<NewBaseController>& ctrl) {
  if (!ctrl) return;
  const auto listed = std::find(entities.begin(), entities.end(), ctrl);
  if (listed != entities.end()) entities.erase(listed);
  ctrl->Destroy();
}
