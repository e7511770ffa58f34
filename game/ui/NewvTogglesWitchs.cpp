/*
 * Shows the first or the second child according to isOn. Start, clicks and SetIsOn all end in
 * ShowState, so listeners are also called at start and when the value set equals the old one.
 */
#include "game/ui/NewvTogglesWitchs.h"

#include "engine/core/GameObject.h"

void NewvTogglesWitchs::SetIsOn(bool value) {
  isOn = value;
  ShowState();
}

void NewvTogglesWitchs::OnPointerClick(engine::PointerEventData&) { SetIsOn(!isOn); }

void NewvTogglesWitchs::Start() {
  CollectChildren();
  ShowState();
}

void NewvTogglesWitchs::CollectChildren() {
  childs.clear();
  for (engine::GameObject* child : gameObject().Children()) childs.emplace_back(child);
}

void NewvTogglesWitchs::ShowState() {
  if (childs.empty()) CollectChildren();  // set before its first frame
  // Hiding every child first keeps a third or later one off in both states.
  for (const auto& child : childs) {
    if (child) child->SetActive(false);
  }
  const std::size_t shown = isOn ? 1 : 0;
  if (shown < childs.size() && childs[shown]) childs[shown]->SetActive(true);
  onValueChanged.HandleAction(isOn);
}
