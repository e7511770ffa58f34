/*
 * Repeats a click for the other objects under the pointer, in raycast order, with a flag shared by
 * all instances stopping nested passes.
 */
#include "game/ui/NewvTouschIgnores.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

void NewvTouschIgnores::OnPointerClick(engine::PointerEventData& data) {
  if (passing) return;
  passing = true;
  const engine::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  const engine::GameObject* target = _target.Get();
  for (const engine::RaycastResult& result : engine::EventSystem::RaycastAll(data.position)) {
    engine::GameObject* object = result.gameObject.Get();
    if (!object || object == hit) continue;
    engine::ExecuteEvents::Execute(object, data, engine::PointerEventKind::Click);
    engine::Log::Info("ExecuteEvents.Execute:" + object->Name());
    // Tested after the send, so the target still gets the click; with no target set, nothing
    // matches and the loop runs to the end.
    if (object == target) break;
  }
  passing = false;
}
