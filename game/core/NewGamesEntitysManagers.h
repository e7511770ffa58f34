#pragma once
#include <memory>
#include <vector>

#include "game/core/NewBaseController.h"
#include "game/core/Singletion.h"

// The live controllers of the game page, in creation order: it ticks them every frame (not while the game
// is paused) and recycles them.
class NewGamesEntitysManagers : public Singletion<NewGamesEntitysManagers> {
 public:
  void OnTick();
  void OnFixedTick();
  void OnLateTick();
  void AllPause();
  void AllContinue();
  // Releases every listed controller and empties the list.
  void ClearEntity();
  // Unlists the controller (when listed), releases it and drops its object.
  void RecoveryEntity(const std::shared_ptr<NewBaseController>& ctrl);
  void InitScene() {}

  const std::vector<std::shared_ptr<NewBaseController>>& Entities() const { return entities; }

 private:
  // Calls `hook` on each listed controller by index, re-reading the list after each call, since a
  // controller may recycle itself (or others) from its tick.
  void TickAll(void (NewBaseController::*hook)());

  std::vector<std::shared_ptr<NewBaseController>> entities;
};
