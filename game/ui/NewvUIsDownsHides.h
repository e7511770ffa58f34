#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

// Tap anywhere on it to dismiss: a pointer down deactivates its object.
class NewvUIsDownsHides : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData& data) override;
};
