/*
 * Subscribes to its object's click listener on creation and repeats each click for the other
 * objects under the pointer.
 */
#include "game/ui/NewvUIEventPassers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "game/ui/NewEventsTriListener.h"

void NewvUIEventPassers::OnCreate() {
  // The lambda is kept by the listener and could outlive this component, so it holds a handle and
  // checks it instead of using a raw pointer.
  engine::Handle<NewvUIEventPassers> self(this);
  NewEventsTriListener::Chain(NewEventsTriListener::Get(&gameObject())->onClick,
                              [self](engine::GameObject* sender, engine::PointerEventData* data) {
                                if (self) self->OnClick(sender, data);
                              });
}

void NewvUIEventPassers::OnClick(engine::GameObject*, engine::PointerEventData* data) {
  if (!data || passing) return;
  engine::Log::Info("NewvUIEventPassers OnClick!");
  // Set before sending, since Execute may lead back into OnClick here or on another instance.
  passing = true;
  const engine::GameObject* hit = data->pointerCurrentRaycast.gameObject.Get();
  for (const engine::RaycastResult& result : engine::EventSystem::RaycastAll(data->position)) {
    engine::GameObject* object = result.gameObject.Get();
    if (object && object != hit) engine::ExecuteEvents::Execute(object, *data, engine::PointerEventKind::Click);
  }
  passing = false;
}
