/*
 * Keeps the list of running controllers and drives them through it. Each Create takes an object
 * from its pool, resets its scale, places it where a position is given, builds the controller on
 * it and appends that to the list, from which the tick, pause and continue calls reach it.
 * RecoveryEntity and ClearEntity take controllers off the list before destroying them. Hooks may
 * change the list while it is being walked, so each loop guards against that in its own way.
 */
#include "game/core/NewGamesEntitysManagers.h"

#include <algorithm>

#include "game/core/NewCardController.h"
#include "game/core/NewDiamondsController.h"
#include "game/core/NewEliminatesEffectsController.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewvMergesEffectControllers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesScoreControllers.h"
#include "game/core/NewvMergesStarsControllers.h"

using engine::GameObject;

namespace {

// A pooled object under `parent` at scale 1, or null when the pool has none.
GameObject* Prepared(GameObject* object) {
  // The scale is set anew because a reused object may still have the one its last use left. Null
  // passes through, so callers need to check only once.
  if (object) object->transform().SetLocalScale(engine::Vec3::One());
  return object;
}

// World coordinates, whatever the parent's own position or scale.
GameObject* PreparedAt(GameObject* object, engine::Vec3 world) {
  if (Prepared(object)) object->transform().SetPosition(world);
  return object;
}

}  // namespace

void NewGamesEntitysManagers::TickAll(void (NewBaseController::*hook)()) {
  // Read once per pass: a pause set by one controller's tick takes effect from the next pass, and
  // the rest of this one still runs.
  if (NewGamesManagers::Instance().isPause) return;
  // The size is read again each time, so controllers created during the pass are ticked in it too.
  // An iterator would become invalid when the list grows.
  for (std::size_t i = 0; i < entities.size(); ++i) {
    // This copy keeps the controller alive until its hook returns, even if the hook takes it off
    // the list.
    const std::shared_ptr<NewBaseController> ctrl = entities[i];
    (ctrl.get()->*hook)();
  }
}

void NewGamesEntitysManagers::OnTick() { TickAll(&NewBaseController::OnTick); }
void NewGamesEntitysManagers::OnFixedTick() { TickAll(&NewBaseController::OnFixedTick); }
void NewGamesEntitysManagers::OnLateTick() { TickAll(&NewBaseController::OnLateTick); }

void NewGamesEntitysManagers::AllPause() {
  // Walks a copy, so a controller may add or remove entries from OnPause. Unlike the ticks, this
  // call does not look at isPause.
  for (const auto& ctrl : std::vector(entities)) ctrl->OnPause();
}

void NewGamesEntitysManagers::AllContinue() {
  // A copy for the same reason as in AllPause; a controller removed along the way is still held by
  // the copy and still gets its call.
  for (const auto& ctrl : std::vector(entities)) ctrl->OnContinue();
}

void NewGamesEntitysManagers::ClearEntity() {
  // The list is taken over first, so Destroy runs with entities already empty, and a controller
  // created meanwhile lands in the new list instead of disturbing this loop.
  const auto released = std::move(entities);
  entities.clear();
  for (const auto& ctrl : released) ctrl->Destroy();
}

void NewGamesEntitysManagers::RecoveryEntity(const std::shared_ptr<NewBaseController>& ctrl) {
  // Null is ignored, so the result of a failed Create can be passed in.
  if (!ctrl) return;
  const auto listed = std::find(entities.begin(), entities.end(), ctrl);
  // Unlisted before Destroy, so code run by Destroy no longer finds it among the entities. A
  // controller that was not listed is destroyed all the same.
  if (listed != entities.end()) entities.erase(listed);
  ctrl->Destroy();
}

std::shared_ptr<NewvMergesItemControllers> NewGamesEntitysManagers::CreateMergeItem(GameObject* parent, int number,
                                                                                  GameObject* effectParent) {
  GameObject* object = Prepared(NewGamesPoolsManagers::CreateMergeItem(parent));
  // With an empty pool no controller is built and nothing is listed. No position is set here,
  // unlike for scores and effects.
  return object ? Listed(NewvMergesItemControllers::Create(object, number, effectParent)) : nullptr;
}

std::shared_ptr<NewCardController> NewGamesEntitysManagers::CreateCard(GameObject* parent, int num) {
  GameObject* object = Prepared(NewGamesPoolsManagers::CreateCard(parent));
  // Has to come before the sibling call, which needs a real object.
  if (!object) return nullptr;
  object->SetAsFirstSibling();
  return Listed(NewCardController::Create(object, num));
}

std::shared_ptr<NewvMergesScoreControllers> NewGamesEntitysManagers::CreateScore(GameObject* parent, int number,
                                                                                engine::Vec3 position) {
  // Placed before Create runs, so the controller finds its object already in position.
  GameObject* object = PreparedAt(NewGamesPoolsManagers::CreateScore(parent), position);
  return object ? Listed(NewvMergesScoreControllers::Create(object, number)) : nullptr;
}

std::shared_ptr<NewvMergesEffectControllers> NewGamesEntitysManagers::CreateMergeEffect(GameObject* parent, int number,
                                                                                       engine::Vec3 position) {
  GameObject* object = PreparedAt(NewGamesPoolsManagers::CreateMergeEffect(parent), position);
  return object ? Listed(NewvMergesEffectControllers::Create(object, number)) : nullptr;
}

std::shared_ptr<NewvMergesStarsControllers> NewGamesEntitysManagers::CreateMergeStar(GameObject* parent,
                                                                                    engine::Vec3 position,
                                                                                    GameObject* effectParent) {
  // Prepared rather than PreparedAt, because the star's position is local and moves with its
  // parent.
  GameObject* object = Prepared(NewGamesPoolsManagers::CreateMergeStar(parent));
  if (!object) return nullptr;
  object->transform().SetLocalPosition(position);
  return Listed(NewvMergesStarsControllers::Create(object, effectParent));
}

std::shared_ptr<NewDiamondsController> NewGamesEntitysManagers::CreateDiamond(GameObject* parent, engine::Vec3 position) {
  // The null check below covers both the pool and the placing, since PreparedAt returns the pool's
  // null unchanged.
  GameObject* object = PreparedAt(NewGamesPoolsManagers::CreateDiamond(parent), position);
  return object ? Listed(NewDiamondsController::Create(object)) : nullptr;
}

std::shared_ptr<NewEliminatesEffectsController> NewGamesEntitysManagers::CreateEliminate(GameObject* parent,
                                                                                        engine::Vec3 position) {
  GameObject* object = PreparedAt(NewGamesPoolsManagers::CreateEliminate(parent), position);
  // Listed returns the pointer with its own type while the list holds it as a NewBaseController,
  // so the caller can use the effect's own methods.
  return object ? Listed(NewEliminatesEffectsController::Create(object)) : nullptr;
}
