/*
 * Turns pointer, selection and enable events into flags and shows the resulting state as one tint.
 * The handlers change a flag and call RefreshTint, which picks the colour through CurrentState.
 * LateUpdate repeats this, so a change in the canvas groups shows without a call to this control.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
  interactable = value;
  // A press cut short here does not show again if the control is switched back on before the
  // release.
  if (!value) pressed = false;
  RefreshTint();
}

void Selectable::SetLooksDisabled(bool value) {
  looksDisabled = value;
  RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Of(gameObject()).interactable; }

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // The old graphic would otherwise keep the tint of its last state.
  if (Graphic* old = targetGraphic.Get()) old->SetStateTint(Color::White());
  targetGraphic = graphic;
  // Also set for null, which then means no tint at all instead of the object's own graphic.
  targetChosen = true;
  RefreshTint();
}

void Selectable::SetColors(const ColorBlock& value) {
  colors = value;
  RefreshTint();
}

Selectable::State Selectable::CurrentState() const {
  // The order is the priority: a selected control under the pointer stays Selected, and pressing
  // it gives Pressed.
  if (!IsInteractable()) return State::Disabled;
  if (pressed) return State::Pressed;
  if (selected) return State::Selected;
  if (hovered) return State::Highlighted;
  return State::Normal;
}

void Selectable::RefreshTint() {
  // The graphic may have been added after the control.
  if (!targetChosen && !targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  switch (looksDisabled ? State::Disabled : CurrentState()) {
    case State::Normal: graphic->SetStateTint(colors.normal); break;
    case State::Highlighted: graphic->SetStateTint(colors.highlighted); break;
    case State::Pressed: graphic->SetStateTint(colors.pressed); break;
    case State::Selected: graphic->SetStateTint(colors.selected); break;
    case State::Disabled: graphic->SetStateTint(colors.disabled); break;
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed = true;
  EventSystem::SetSelectedGameObject(&gameObject());
  RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered = true;
  RefreshTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered = false;
  RefreshTint();
}

void Selectable::OnSelect() {
  selected = true;
  RefreshTint();
}

void Selectable::OnDeselect() {
  selected = false;
  RefreshTint();
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
  // The selected flag survives, so OnEnable can show Selected again.
  pressed = false;
  hovered = false;
  if (Graphic* graphic = targetGraphic.Get()) graphic->SetStateTint(Color::White());
}

void Selectable::LateUpdate() { RefreshTint(); }

}  // namespace engine
