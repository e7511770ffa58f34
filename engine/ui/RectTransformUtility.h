#pragma once
#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels (origin bottom-left) and rectangles, through a camera (null: the
// screen overlay, where world units are pixels).
class RectTransformUtility {
 public:
  static Vec3 ScreenToWorld(Vec2 screen, const Camera* camera);
  static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
  // The point in the rect's local space (relative to its pivot).
  static Vec2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* camera);
  // The point on the rect's plane, in world space.
  static Vec3 ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* camera);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera* camera);
};

}  // namespace engine
