#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class GameObject;
class RectTransform;

enum class MovementType { Unrestricted, Clamped };

// Scroll view: its content (a child of the viewport) is dragged along the enabled axes and keeps moving
// with inertia after release, decelerating; Clamped keeps the content covering the viewport. The
// normalised position is 0..1 per axis (0: left / bottom edge of the content in view). Without a viewport
// the scroll view's own rectangle is the view.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* Content() const;
  void SetContent(GameObject* object) { content = object; }
  RectTransform* Viewport() const;
  void SetViewport(GameObject* object) { viewport = object; }
  bool Horizontal() const { return horizontal; }
  void SetHorizontal(bool value) { horizontal = value; }
  bool Vertical() const { return vertical; }
  void SetVertical(bool value) { vertical = value; }
  MovementType Movement() const { return movement; }
  void SetMovement(MovementType value) { movement = value; }
  bool Inertia() const { return inertia; }
  void SetInertia(bool value) { inertia = value; }
  float DecelerationRate() const { return decelerationRate; }
  void SetDecelerationRate(float value) { decelerationRate = value; }
  float ScrollSensitivity() const { return scrollSensitivity; }
  void SetScrollSensitivity(float value) { scrollSensitivity = value; }
  Vec2 Velocity() const { return velocity; }
  void StopMovement() { velocity = {}; }
  bool IsDragging() const { return dragging; }

  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 value);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);

  ListenerList<Vec2>& OnValueChanged() { return onValueChanged; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

 protected:
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min;
    Vec2 max;
    Vec2 Size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // Shift that brings the content back inside the clamping limits (zero when inside).
  Vec2 ClampOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 anchored);
  Vec2 LocalPointer(const PointerEventData& data) const;

  Handle<GameObject> content;
  Handle<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movement = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1;      // canvas units per wheel step

  Vec2 velocity;  // canvas units per second
  bool dragging = false;
  Vec2 pointerStart;
  Vec2 contentStart;
  Vec2 previousPosition;
  ListenerList<Vec2> onValueChanged;
};

}  // namespace engine
