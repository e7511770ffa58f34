#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// Component singleton on a persistent object of its own. Instance() creates the object (named after T) when
// there is no live instance; a T created any other way becomes the instance when there is none and otherwise
// destroys its object, so a scene that carries a second copy cannot replace the first. ResetInstance()
// deactivates and destroys every T in the scenes and forgets the instance. Main thread only.
//
// The base owns OnCreate; a derived class that needs the created hook overrides Awake(), which runs only on
// the component that became the instance.
template <typename T>
class Singleton : public engine::Component {
 public:
  static T& Instance() {
    if (T* kept = Live()) return *kept;
    engine::GameObject* object = engine::GameObject::Create(TypeName());
    T* created = object->AddComponent<T>();
    // OnCreate ran inside AddComponent when the object is active; claim it here in case it did not.
    if (!Live()) Claim(created);
    return *created;
  }

  // The instance, or null; never creates one.
  static T* Existing() { return Live(); }

  static void ResetInstance() {
    instance = engine::Handle<T>();
    for (T* each : engine::GameObject::FindObjectsOfType<T>(true)) {
      engine::GameObject& object = each->gameObject();
      object.SetActive(false);
      engine::GameObject::Destroy(&object);
    }
  }

 protected:
  virtual void Awake() {}

  void OnCreate() final {
    T* self = static_cast<T*>(this);
    T* kept = Live();
    if (kept == self) return;
    if (kept) {
      // Never take the kept instance down with a duplicate that shares its object.
      if (&kept->gameObject() == &gameObject()) {
        gameObject().RemoveComponent(this);
      } else {
        engine::GameObject::Destroy(&gameObject());
      }
      return;
    }
    Claim(self);
  }

 private:
  static T* Live() {
    T* kept = instance.Get();
    return kept && !kept->IsDestroyed() && !kept->gameObject().IsDestroyed() ? kept : nullptr;
  }

  static void Claim(T* self) {
    instance = engine::Handle<T>(self);
    self->gameObject().DontDestroyOnLoad();
    static_cast<Singleton&>(*self).Awake();
  }

  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
  }

  static inline engine::Handle<T> instance;
};
