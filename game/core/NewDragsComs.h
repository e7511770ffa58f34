#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
struct PointerEventData;
}

// Forwards the drag, pointer-down and pointer-up events of its object to callbacks; an event whose callback
// is empty is ignored.
class NewDragsComs : public engine::Component,
                     public engine::IDragHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
 public:
  using Callback = std::function<void(engine::PointerEventData&)>;

  Callback OnDragCallback;
  Callback OnPointerDownCallback;
  Callback OnPointerUpCallback;

  void SetEventDataAction(Callback drag, Callback down, Callback up);

  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
};
