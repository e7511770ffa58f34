#pragma once
#include <memory>

namespace engine {

// Base of everything a Handle can point at (GameObject, Component). The alive flag is shared with every
// handle and cleared when the object is really freed, which is what makes handles weak but safe.
class Trackable {
 public:
  Trackable() : alive(std::make_shared<bool>(true)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { *alive = false; }

  const std::shared_ptr<bool>& AliveFlag() const { return alive; }

 private:
  std::shared_ptr<bool> alive;
};

// Weak handle to a GameObject or Component (or any Trackable). Get() reads null once the target has been
// freed: after DestroyImmediate, or at the end of the frame in which Destroy was called. Main thread only.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) : ptr(target), alive(target ? target->AliveFlag() : nullptr) {}  // NOLINT: implicit on purpose
  template <typename U>
  Handle(const Handle<U>& other) : ptr(other.Get()), alive(ptr ? ptr->AliveFlag() : nullptr) {}

  T* Get() const { return alive && *alive ? ptr : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // Two handles are equal when they point at the same live target (or both read null).
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

 private:
  T* ptr = nullptr;
  std::shared_ptr<bool> alive;
};

}  // namespace engine
