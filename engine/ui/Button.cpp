/*
 * Turns pointer clicks into listener calls; clicks while disabled or non-interactable are dropped,
 * not deferred.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
