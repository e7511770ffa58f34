/*
 * Ties a component to its object's activity: toggling the flag reaches ComponentDriver's hooks
 * only while the object is active, and the destructor ends its routines and frees its registry
 * slot.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneRevision.h"

namespace engine {

Component::~Component() {
  RoutineScheduler::StopAll(*this);
  ComponentDriver::Unregister(*this);
}

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  SceneRevision::Bump();
  // On an inactive object only the flag changes; Awaken reads it when it next runs.
  if (!owner || !owner->ActiveInHierarchy()) return;
  if (value) {
    ComponentDriver::Awaken(*this);
  } else {
    ComponentDriver::Sleep(*this, false);
  }
}

// Already false inside OnDisable, because the driver clears live before calling the hook.
bool Component::IsActiveAndEnabled() const { return live; }

RoutineId Component::StartRoutine(Routine routine) {
  if (!owner || !owner->ActiveInHierarchy()) {
    Log::Warning("A routine cannot start on '" + (owner ? owner->Name() : std::string()) +
                 "': the object is inactive");
    return 0;
  }
  return RoutineScheduler::Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(*this, id); }

void Component::StopAllRoutines() { RoutineScheduler::StopAll(*this); }

}  // namespace engine
