#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/NewBaseController.h"
#include "game/ui/Singletion.h"

class NewvMergesItemControllers;
class NewCardController;
class NewvMergesScoreControllers;
class NewvMergesEffectControllers;
class NewvMergesStarsControllers;
class NewDiamondsController;
class NewEliminatesEffectsController;

// The live controllers of the game page, in creation order: it makes them on objects from the pools, ticks
// them every frame (not while the game is paused) and recycles them. A Create gives null when its pool has
// nothing to hand out.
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

  // Positions are world positions, except the star's, which is local to `parent`.
  std::shared_ptr<NewvMergesItemControllers> CreateMergeItem(engine::GameObject* parent, int number,
                                                             engine::GameObject* effectParent);
  // The card is placed first among its siblings, so it is drawn beneath the other cards.
  std::shared_ptr<NewCardController> CreateCard(engine::GameObject* parent, int num);
  std::shared_ptr<NewvMergesScoreControllers> CreateScore(engine::GameObject* parent, int number, engine::Vec3 position);
  std::shared_ptr<NewvMergesEffectControllers> CreateMergeEffect(engine::GameObject* parent, int number,
                                                                 engine::Vec3 position);
  std::shared_ptr<NewvMergesStarsControllers> CreateMergeStar(engine::GameObject* parent, engine::Vec3 position,
                                                              engine::GameObject* effectParent);
  std::shared_ptr<NewDiamondsController> CreateDiamond(engine::GameObject* parent, engine::Vec3 position);
  std::shared_ptr<NewEliminatesEffectsController> CreateEliminate(engine::GameObject* parent, engine::Vec3 position);

  const std::vector<std::shared_ptr<NewBaseController>>& Entities() const { return entities; }

 private:
  // Calls `hook` on each listed controller by index, re-reading the list after each call, since a
  // controller may recycle itself (or others) from its tick.
  void TickAll(void (NewBaseController::*hook)());
  // Lists a controller made on `object`; returns it.
  template <typename T>
  std::shared_ptr<T> Listed(std::shared_ptr<T> ctrl) {
    entities.push_back(ctrl);
    return ctrl;
  }

  std::vector<std::shared_ptr<NewBaseController>> entities;
};
