#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
}

// An overlay that lets taps through to the objects beneath it, down to and including `_target`.
class NewvTouschIgnores : public engine::Component, public engine::IPointerClickHandler {
 public:
  void SetTarget(engine::GameObject* target) { _target = target; }
  void OnPointerClick(engine::PointerEventData& data) override;

  engine::Handle<engine::GameObject> _target;

 private:
  static inline bool passing = false;  // a passed click never passes again
};
