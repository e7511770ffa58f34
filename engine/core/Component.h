#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

using RoutineId = std::uint64_t;  // 0 = no routine

// Behaviour attached to a GameObject. The engine alone calls the hooks, always through ComponentDriver and
// in this order over a component's life; an override never calls the base:
//   OnCreate   once, when added to an object that is active in the hierarchy, or at its first activation
//              (so a component added to an inactive object is created when the object first activates)
//   OnEnable   each time it becomes active and enabled (right after OnCreate the first time)
//   Start      once, in the first-frame phase of the next frame it is active and enabled, before Update
//   FixedUpdate / Update / LateUpdate   every physics step (0.02 s) / frame / after-frame while active and enabled
//   OnDisable  each time it stops being active and enabled, and before OnDestroy
//   OnDestroy  once, when it or its object is destroyed, if OnCreate ran
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit   app events, sent to components that are
//              active and enabled
// Routines belong to the component: they end when it is destroyed and when its object becomes inactive
// (they do not come back on reactivation); disabling the component alone does not stop them.
class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner; }
  Transform& transform() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const;
  // True once removal was requested (RemoveComponent or its object's Destroy), until it is freed.
  bool IsDestroyed() const { return destroyRequested; }

  // Runs the routine at once up to its first wait. Returns 0 (and logs a warning) when the object is
  // inactive, as nothing would ever resume it.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class ComponentDriver;

  GameObject* owner = nullptr;  // set by GameObject before OnCreate; the object owns this component
  bool enabled = true;
  bool created = false;           // OnCreate ran
  bool started = false;           // Start ran
  bool live = false;              // OnEnable ran without a matching OnDisable
  bool destroyRequested = false;
  std::size_t slot = 0;           // index in ComponentDriver's registry
};

}  // namespace engine
