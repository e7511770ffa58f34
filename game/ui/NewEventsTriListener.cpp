/*
 * Finds or adds an object's callback hub, composes the callbacks in its slots and runs them. The
 * selection callback is polled each frame rather than sent as an event.
 */
#include "game/ui/NewEventsTriListener.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

NewEventsTriListener* NewEventsTriListener::Get(engine::GameObject* gameObj) {
  if (!gameObj) return nullptr;
  if (auto* listener = gameObj->GetComponent<NewEventsTriListener>()) return listener;
  return gameObj->AddComponent<NewEventsTriListener>();
}

void NewEventsTriListener::Chain(VoidDelegate& slot, VoidDelegate added) {
  if (!slot) {
    slot = std::move(added);
    return;
  }
  // The old callback moves into the new closure, so repeated calls nest: chaining B and then C
  // onto A runs A, B, C.
  slot = [first = std::move(slot), second = std::move(added)](engine::GameObject* object,
                                                              engine::PointerEventData* data) {
    first(object, data);
    if (second) second(object, data);
  };
}

void NewEventsTriListener::Call(const VoidDelegate& callback, engine::PointerEventData* data) {
  if (callback) callback(&gameObject(), data);
}

void NewEventsTriListener::Update() {
  if (onUpdateSelect && engine::EventSystem::CurrentSelectedGameObject() == &gameObject()) {
    Call(onUpdateSelect, nullptr);
  }
}
