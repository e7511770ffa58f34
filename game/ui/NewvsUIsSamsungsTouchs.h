#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

// Turns a press that the event system took for a tiny drag back into a tap: when a drag that started on
// it is dropped on it less than TapDistance world units away, it calls back.
class NewvsUIsSamsungsTouchs : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IDropHandler {
 public:
  static constexpr float TapDistance = 0.2f;  // world units

  void SetTouchCallback(std::function<void()> callback) { _cb = std::move(callback); }
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnDrop(engine::PointerEventData& data) override;

  engine::Vec3 m_StartDrag;  // world point of the press on this rectangle
  engine::Vec3 m_EndDrag;    // world point of the drop

 private:
  engine::Vec3 WorldPoint(const engine::PointerEventData& data);
  std::function<void()> _cb;
};
