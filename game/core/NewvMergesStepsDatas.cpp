/*
 * Turns a step index into a start delay, 0.3 seconds for step 3, and drops the action when the
 * merging cell has no object.
 */
#include "game/core/NewvMergesStepsDatas.h"

#include "game/core/NewvMergesItemControllers.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

void NewvMergesStepsDatas::RunAnimation(int step, std::function<void()> action) const {
  engine::GameObject* owner = merge ? merge->CtrlObject() : nullptr;
  if (!owner) return;
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(owner)->StartTimerForSecond(
      MergeTime * static_cast<float>(step), std::move(action));
}
