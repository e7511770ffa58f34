#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
}

// A virtual stick: the base (`content`) appears where a press starts, the knob (`icon`) follows the drag
// within a radius, and OnAngleChangle reports the knob's angle from straight up (degrees, negative to
// the left). Releasing hides the base and centres the knob.
class NewvTouchsCompoments : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IInitializePotentialDragHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
 public:
  engine::Handle<engine::GameObject> content;  // the stick's base, a child of this object
  engine::Handle<engine::GameObject> icon;     // the knob, a child of the base
  float Distance = 0.1f;                       // radius as a share of the base's width
  std::function<void(float)> OnAngleChangle;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnInitializePotentialDrag(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  // Degrees between `direction` and straight up, negative when it points left.
  static float AngleFromUp(engine::Vec2 direction);

 protected:
  void OnEnable() override;

 private:
  // The pointer in `object`'s local space, seen through the press camera.
  static engine::Vec2 LocalPoint(engine::GameObject& object, const engine::PointerEventData& data);
  void Release();
};
