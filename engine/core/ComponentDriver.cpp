/*
 * Drives components through their hooks by advancing the created, live and started flags. Each
 * flag changes before its hook is called, so a hook that toggles or destroys its own component
 * meets the new state and nothing runs twice. The per-frame phases walk a shared registry in which
 * freed components leave null slots, and Compact closes those gaps between phases.
 */
#include "engine/core/ComponentDriver.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

template <typename F>
void ComponentDriver::Call(Component& component, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(hook) + " of a component on '" + component.gameObject().Name() + "' threw: " + e.what());
  } catch (...) {
    Log::Error(std::string(hook) + " of a component on '" + component.gameObject().Name() + "' threw");
  }
}

// Walks the components registered when the walk began: those added meanwhile wait for the next frame,
// those freed meanwhile read null.
template <typename F>
void ComponentDriver::ForEachLive(bool startedOnly, F&& hook) {
  // Walks by index because a hook may register components, and the growing vector would invalidate
  // iterators.
  const std::size_t count = registry.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = registry[i];
    if (c && c->live && (c->started || !startedOnly)) hook(*c);
  }
}

void ComponentDriver::Register(Component& component) {
  component.slot = registry.size();
  registry.push_back(&component);
}

void ComponentDriver::Unregister(Component& component) {
  // Slot 0 is also the default of a component that was never registered, so the pointer must match
  // before the entry is cleared.
  if (component.slot < registry.size() && registry[component.slot] == &component) {
    registry[component.slot] = nullptr;
    ++freedSlots;
  }
}

void ComponentDriver::Awaken(Component& c) {
  // OnCreate may free the component, so this handle has to be tested before c or its object is
  // touched again.
  Handle<Component> alive(&c);
  GameObject& object = c.gameObject();
  if (!object.ActiveInHierarchy() || c.destroyRequested) return;
  if (!c.created) {
    c.created = true;
    Call(c, "OnCreate", [&] { c.OnCreate(); });
  }
  // OnCreate may have disabled, deactivated or destroyed it.
  if (alive && c.enabled && !c.live && object.ActiveInHierarchy()) {
    c.live = true;
    Call(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void ComponentDriver::Sleep(Component& c, bool objectInactive) {
  // Disabling alone passes false, which leaves routines running; they end only with the object's
  // activity.
  if (objectInactive) RoutineScheduler::StopAll(c);
  if (!c.live) return;
  c.live = false;
  Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void ComponentDriver::Destroy(Component& c) {
  c.destroyRequested = true;
  RoutineScheduler::StopAll(c);
  if (c.live) {
    c.live = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.created) {
    c.created = false;  // OnDestroy once, even if destruction is asked again from inside it
    Call(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  RoutineScheduler::StopAll(c);  // routines OnDestroy may have started
}

void ComponentDriver::RunStart() {
  // Passes false because started is still unset here; a component that becomes live after this
  // phase waits for the next frame's Start. A Start that throws still counts as run.
  ForEachLive(false, [](Component& c) {
    if (c.started) return;
    c.started = true;
    Call(c, "Start", [&] { c.Start(); });
  });
}

void ComponentDriver::RunFixedUpdate() {
  ForEachLive(true, [](Component& c) { Call(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
}

void ComponentDriver::RunUpdate() {
  ForEachLive(true, [](Component& c) { Call(c, "Update", [&] { c.Update(); }); });
}

void ComponentDriver::RunLateUpdate() {
  ForEachLive(true, [](Component& c) { Call(c, "LateUpdate", [&] { c.LateUpdate(); }); });
}

void ComponentDriver::SendPause(bool paused) {
  ForEachLive(false, [&](Component& c) { Call(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void ComponentDriver::SendFocus(bool focused) {
  ForEachLive(false, [&](Component& c) { Call(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void ComponentDriver::SendQuit() {
  ForEachLive(false, [](Component& c) { Call(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void ComponentDriver::Compact() {
  if (freedSlots == 0) return;
  std::size_t kept = 0;
  // Writing during the walk is fine since kept never passes the read position: [A, null, B]
  // becomes [A, B], and B's slot goes from 2 to 1.
  for (Component* c : registry) {
    if (!c) continue;
    c->slot = kept;
    registry[kept++] = c;
  }
  registry.resize(kept);
  freedSlots = 0;
}

}  // namespace engine
