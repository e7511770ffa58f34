/*
 * Plays the removal flash on a pooled object and gives the object back to its pool on release.
 */
#include "game/core/NewEliminatesEffectsController.h"

#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/ui/NewParentUIPage.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

std::shared_ptr<NewEliminatesEffectsController> NewEliminatesEffectsController::Create(engine::GameObject* object) {
  auto effect = std::make_shared<NewEliminatesEffectsController>();
  effect->Bind(object);
  NewParentUIPage::RunAnimation(object, "Eliminate", nullptr);
  // The timer holds only a weak pointer, so it does not keep the effect alive; once no one else
  // owns the effect, the timer's callback does nothing.
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(object)->StartTimerForSecond(
      EliminateTime, [weak = effect->weak_from_this()] {
        if (auto self = weak.lock()) NewGamesEntitysManagers::Instance().RecoveryEntity(self);
      });
  return effect;
}

void NewEliminatesEffectsController::OnRelease() { NewGamesPoolsManagers::RecoverEliminate(CtrlObject()); }
