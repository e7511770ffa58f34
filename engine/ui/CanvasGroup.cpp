/*
 * Combines the enabled groups from an object up to the scene root each time it is asked, with
 * nothing cached.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float value) { SceneRevision::Assign(alpha, std::clamp(value, 0.0f, 1.0f)); }

CanvasGroup::Effect CanvasGroup::Of(GameObject& object) {
  Effect effect;
  for (GameObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->Enabled()) continue;
      effect.alpha *= group->alpha;
      effect.interactable = effect.interactable && group->interactable;
      effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    // Tested after the object's whole group list, so other groups beside the ignoring one still
    // count.
    if (stop) break;
  }
  return effect;
}

}  // namespace engine
