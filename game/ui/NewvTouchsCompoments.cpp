/*
 * Turns pointer events into the position of a stick's base and knob. The potential-drag event
 * places and shows the base, each drag event moves the knob and reports its angle, and both
 * pointer-up and end-drag go through Release, which can safely run twice for one gesture.
 */
#include "game/ui/NewvTouchsCompoments.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

// Passing x before y measures from the up axis, clockwise: (0, 1) gives 0, (1, 0) gives 90 and
// (-1, 0) gives -90.
float NewvTouchsCompoments::AngleFromUp(engine::Vec2 direction) {
  return std::atan2(direction.x, direction.y) * 180.0f / std::numbers::pi_v<float>;
}

engine::Vec2 NewvTouchsCompoments::LocalPoint(engine::GameObject& object, const engine::PointerEventData& data) {
  engine::RectTransform* rect = object.rectTransform();
  if (!rect) return object.transform().InverseTransformPoint(data.position).XY();
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, data.position,
                                                                         data.PressEventCamera());
}

// Enabling resets the stick, so a gesture cut short by disabling leaves no base showing.
void NewvTouchsCompoments::OnEnable() { Release(); }

void NewvTouchsCompoments::Release() {
  if (content) content->SetActive(false);
  if (icon) icon->transform().SetLocalPosition({0, 0, 0});
}

void NewvTouchsCompoments::OnPointerDown(engine::PointerEventData&) { engine::Log::Info("OnPointerDown"); }

void NewvTouchsCompoments::OnPointerUp(engine::PointerEventData&) {
  engine::Log::Info("OnPointerUp");
  Release();
}

void NewvTouchsCompoments::OnInitializePotentialDrag(engine::PointerEventData& data) {
  engine::Log::Info("OnInitializePotentialDrag");
  if (!content) return;
  // Measured in this object's space because the base is its child; OnDrag measures in the base's
  // space for the knob.
  const engine::Vec2 local = LocalPoint(gameObject(), data);
  content->transform().SetLocalPosition({local.x, local.y, 0});
  content->SetActive(true);
  if (icon) icon->transform().SetLocalPosition({0, 0, 0});
}

void NewvTouchsCompoments::OnBeginDrag(engine::PointerEventData&) { engine::Log::Info("OnBeginDrag"); }

void NewvTouchsCompoments::OnDrag(engine::PointerEventData& data) {
  engine::Log::Info("OnDrag");
  if (!content || !icon) return;
  engine::RectTransform* base = content->rectTransform();
  const float radius = (base ? base->Size().x : 0) * Distance;
  engine::Vec2 knob = LocalPoint(*content, data);
  const float length = knob.Length();
  // Scales the offset back onto the circle and keeps its direction: with a base 200 wide and
  // Distance 0.1 the radius is 20, so (30, 40) of length 50 becomes (12, 16).
  if (length > radius && length > 0) knob = knob * (radius / length);
  icon->transform().SetLocalPosition({knob.x, knob.y, 0});
  // A pointer exactly on the centre has no direction, so no angle is reported.
  if (OnAngleChangle && length > 0) OnAngleChangle(AngleFromUp(knob));
}

void NewvTouchsCompoments::OnEndDrag(engine::PointerEventData&) {
  engine::Log::Info("OnEndDrag");
  Release();
}
