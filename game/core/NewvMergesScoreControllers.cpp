/*
 * Writes a score on an object's texts and lifts the object a little each tick, while a timer
 * started at creation hands the popup to the entity manager after MoveTimes. The tick itself has
 * no end check, so the timer alone limits the rise.
 */
#include "game/core/NewvMergesScoreControllers.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

std::shared_ptr<NewvMergesScoreControllers> NewvMergesScoreControllers::Create(engine::GameObject* object, int score) {
  auto popup = std::make_shared<NewvMergesScoreControllers>();
  popup->Bind(object);
  // The label and its drop shadow.
  for (auto* text : object->GetComponentsInChildren<engine::Text>(true)) text->SetText(std::to_string(score));
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(object)->StartTimerForSecond(
      MoveTimes, [weak = popup->weak_from_this()] {
        if (auto self = weak.lock()) NewGamesEntitysManagers::Instance().RecoveryEntity(self);
      });
  return popup;
}

void NewvMergesScoreControllers::OnTick() {
  engine::Transform* pose = CtrlTransform();
  if (!pose) return;
  engine::Vec3 position = pose->LocalPosition();
  // Scaling by the frame time keeps the speed independent of the frame rate: 200 / 0.3 is about
  // 667 units a second, or about 11 in a frame of 1/60 second.
  position.y += MoveHeight / MoveTimes * engine::Time::DeltaTime();
  pose->SetLocalPosition(position);
}

void NewvMergesScoreControllers::OnRelease() {
  NewBaseController::OnRelease();
  NewGamesPoolsManagers::RecoverScore(CtrlObject());
}
