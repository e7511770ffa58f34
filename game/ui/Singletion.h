#pragma once
#include <memory>

// Lazily created plain singleton. Instance() builds a T with its parameterless constructor on first use and
// then runs its Init() hook (called after construction, so the derived override is the one that runs);
// ResetInstance() drops it, and the next Instance() builds a fresh one. Main thread only.
template <typename T>
class Singletion {
 public:
  virtual ~Singletion() = default;
  Singletion(const Singletion&) = delete;
  Singletion& operator=(const Singletion&) = delete;

  static T& Instance() {
    if (!instance) {
      instance.reset(new T());
      static_cast<Singletion&>(*instance).Init();
    }
    return *instance;
  }
  static bool HasInstance() { return instance != nullptr; }
  static void ResetInstance() {
    // Moved out first, so Instance() never hands out the object while it is being destroyed.
    std::unique_ptr<T> dropped = std::move(instance);
  }

 protected:
  Singletion() = default;
  virtual void Init() {}

 private:
  static inline std::unique_ptr<T> instance;
};
