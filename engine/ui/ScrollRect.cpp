/*
 * Scrolls a content rectangle inside a view by drag, wheel, inertia or a normalized position. All
 * of these end in SetContentPosition, which ignores locked axes, applies the clamp and reports
 * real changes to the listeners. A drag records its start in OnBeginDrag, and OnDrag places the
 * content relative to it. LateUpdate measures the speed while dragging and spends it after the
 * release. Measurements are made in the view's local space, and without content the moves do
 * nothing.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

float Normalized(float viewMin, float viewSize, float contentMin, float contentSize) {
  // Content that fits has no range to divide by, so the result is just one end or the other.
  if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
  // With the view at 0, size 100, and content at -50, size 300, this is 50 / 200 = 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

}  // namespace

RectTransform* ScrollRect::Content() const { return content ? content->rectTransform() : nullptr; }

RectTransform* ScrollRect::Viewport() const { return viewport ? viewport->rectTransform() : nullptr; }

RectTransform* ScrollRect::View() const {
  // Without a viewport the scroll object's own rectangle serves as the view.
  if (RectTransform* v = Viewport()) return v;
  return gameObject().rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const Rect r = View() ? View()->GetRect() : Rect{};
  return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = Content();
  RectTransform* v = View();
  if (!c || !v) return {};
  // Carrying the corners into view space makes the content's own scale and rotation count in the
  // bounds.
  const Mat4 toView = v->WorldToLocal() * c->LocalToWorld();
  // Starts inside out, so the first corner replaces both limits.
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (const Vec3& corner : c->LocalCorners()) {
    const Vec2 p = toView.MultiplyPoint(corner).XY();
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

Vec2 ScrollRect::NormalizedPosition() const {
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  return {Normalized(view.min.x, view.Size().x, c.min.x, c.Size().x),
          Normalized(view.min.y, view.Size().y, c.min.y, c.Size().y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
  RectTransform* c = Content();
  if (!c) return;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  Vec2 shift;
  for (int axis = 0; axis < 2; ++axis) {
    const float viewMin = axis == 0 ? view.min.x : view.min.y;
    const float hidden = (axis == 0 ? bounds.Size().x - view.Size().x : bounds.Size().y - view.Size().y);
    // The inverse of Normalized: for view minimum 0, 200 hidden units and value 0.25, the
    // content's low edge belongs at -50. Content that fits has nothing hidden and goes to the
    // view's low edge.
    const float wantedMin = viewMin - std::clamp(axis == 0 ? value.x : value.y, 0.0f, 1.0f) * std::max(hidden, 0.0f);
    (axis == 0 ? shift.x : shift.y) = wantedMin - (axis == 0 ? bounds.min.x : bounds.min.y);
  }
  SetContentPosition(c->AnchoredPosition() + shift);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedPosition({value, NormalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalizedPosition({NormalizedPosition().x, value});
}

// Returns the correction still needed after moving by delta. With a view of 0 to 100 and content
// of -50 to 250, a delta of 80 gives 30 to 330, so the correction is -30.
Vec2 ScrollRect::ClampOffset(Vec2 delta) const {
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  c.min += delta;
  c.max += delta;
  Vec2 offset;
  const auto axisOffset = [](float vMin, float vMax, float cMin, float cMax) {
    if (cMax - cMin <= vMax - vMin) return vMin - cMin;  // small content sits at the low edge
    if (cMin > vMin) return vMin - cMin;
    if (cMax < vMax) return vMax - cMax;
    return 0.0f;
  };
  offset.x = axisOffset(view.min.x, view.max.x, c.min.x, c.max.x);
  offset.y = axisOffset(view.min.y, view.max.y, c.min.y, c.max.y);
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 anchored) {
  RectTransform* c = Content();
  if (!c) return;
  Vec2 target = c->AnchoredPosition();
  if (horizontal) target.x = anchored.x;
  if (vertical) target.y = anchored.y;
  if (movement == MovementType::Clamped) {
    Vec2 offset = ClampOffset(target - c->AnchoredPosition());
    // A locked axis must not be moved by the clamp either.
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    target += offset;
  }
  // Listeners hear nothing when the clamp or a lock cancels the whole move.
  if (target == c->AnchoredPosition()) return;
  c->SetAnchoredPosition(target);
  onValueChanged.Invoke(NormalizedPosition());
}

Vec2 ScrollRect::LocalPointer(const PointerEventData& data) const {
  RectTransform* v = View();
  // Uses the camera of the press, so the whole drag is measured through the same one wherever the
  // pointer goes.
  return v ? RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position, data.PressEventCamera())
           : Vec2{};
}

// A press stops content that is still coasting, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* c = Content();
  if (!c) return;
  dragging = true;
  pointerStart = LocalPointer(data);
  contentStart = c->AnchoredPosition();
  previousPosition = contentStart;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging) return;
  // Measured from the start of the drag, not added up per event. A pointer pulled past the clamp
  // must therefore come back the same distance before the content moves again.
  SetContentPosition(contentStart + (LocalPointer(data) - pointerStart));
}

// The velocity is left as it is, for LateUpdate to coast on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  RectTransform* c = Content();
  if (!c) return;
  // Wheel up shows what is above: the content moves down.
  SetContentPosition(c->AnchoredPosition() + Vec2{data.delta.x, -data.delta.y} * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = Content();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  // Guards the division by dt below when time stands still.
  if (dt <= 0) return;
  if (dragging) {
    const Vec2 now = c->AnchoredPosition();
    const Vec2 frameVelocity = (now - previousPosition) / dt;
    // Smooths the speed over about a tenth of a second: a frame of 0.02 seconds takes over 20
    // percent of the new value, one of 0.1 or longer all of it.
    velocity = Vec2::Lerp(velocity, frameVelocity, std::min(dt * 10, 1.0f));
    previousPosition = now;
    return;
  }
  if (!inertia || (std::abs(velocity.x) < 1 && std::abs(velocity.y) < 1)) {
    velocity = {};
    return;
  }
  // The rate is the share of speed left after one second, whatever the frame rate. A rate of 0.25
  // leaves half after half a second.
  velocity = velocity * std::pow(decelerationRate, dt);
  const Vec2 before = c->AnchoredPosition();
  SetContentPosition(before + velocity * dt);
  // Read back after the move, since a clamp or a locked axis may have shortened it.
  const Vec2 moved = c->AnchoredPosition() - before;
  // Stopped by the clamp on an axis: no more speed along it.
  if (std::abs(moved.x) < 1e-4f) velocity.x = 0;
  if (std::abs(moved.y) < 1e-4f) velocity.y = 0;
}

}  // namespace engine
