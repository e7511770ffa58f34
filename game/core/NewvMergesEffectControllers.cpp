/*
 * Shows a number's sprite on a given object and plays one named animation on it, after which the
 * effect hands itself to the entity manager. OnRelease passes the object back to its pool.
 */
#include "game/core/NewvMergesEffectControllers.h"

#include "engine/ui/Image.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/ui/NewParentUIPage.h"

std::shared_ptr<NewvMergesEffectControllers> NewvMergesEffectControllers::Create(engine::GameObject* object,
                                                                                 int number) {
  auto effect = std::make_shared<NewvMergesEffectControllers>();
  effect->Bind(object);
  if (auto* image = object->GetComponent<engine::Image>()) {
    image->SetSprite(NewDsUIsManagers::Instance().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon,
                                                                           NewDsUIsManagers::NumberSpriteName(number)));
  }
  return effect;
}

void NewvMergesEffectControllers::RunAnimation(const std::string& _name, std::function<void()> _action) {
  // The callback holds the effect weakly, so a waiting animation does not keep it alive. `_action`
  // runs first, while the effect is not yet recycled, and still runs when the effect is already
  // gone.
  NewParentUIPage::RunAnimation(CtrlObject(), _name, [weak = weak_from_this(), _action = std::move(_action)] {
    if (_action) _action();
    if (auto self = weak.lock()) NewGamesEntitysManagers::Instance().RecoveryEntity(self);
  });
}

void NewvMergesEffectControllers::OnRelease() { NewGamesPoolsManagers::RecoverMergeEffect(CtrlObject()); }
