#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Component;
class GameObject;

// The one place that calls component hooks, so their order is fixed and no override has to call a base.
// It also keeps the registry of live components that the per-frame phases walk. A hook that throws is
// logged as an error and the walk goes on.
class ComponentDriver {
 public:
  static void Register(Component& component);
  static void Unregister(Component& component);

  // Runs OnCreate (once) and OnEnable as far as the component's state asks for them.
  static void Awaken(Component& component);
  // Runs OnDisable if the component was live; an inactive object also ends its routines.
  static void Sleep(Component& component, bool objectInactive);
  // OnDisable if live, OnDestroy if created, and its routines end.
  static void Destroy(Component& component);

  static void RunStart();
  static void RunFixedUpdate();
  static void RunUpdate();
  static void RunLateUpdate();
  static void SendPause(bool paused);
  static void SendFocus(bool focused);
  static void SendQuit();

  static void Compact();  // drops freed slots; only between phases

 private:
  template <typename F>
  static void ForEachLive(bool startedOnly, F&& hook);
  template <typename F>
  static void Call(Component& component, const char* hook, F&& call);

  static inline std::vector<Component*> registry;  // null where a component was freed
  static inline std::size_t freedSlots = 0;
};

}  // namespace engine
