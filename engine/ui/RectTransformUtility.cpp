/*
 * Maps points between screen, world and a rectangle's local space. The rectangle methods build on
 * each other: screen to world, world to local, then either back to world or into a containment
 * test.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vec3 RectTransformUtility::ScreenToWorld(Vec2 screen, const Camera* camera) {
  return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
  return camera ? camera->WorldToScreenPoint(world).XY() : world.XY();
}

Vec2 RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                             const Camera* camera) {
  // Dropping the local z projects the point onto the rect's plane along the rect's own z axis.
  return rect.InverseTransformPoint(ScreenToWorld(screen, camera)).XY();
}

Vec3 RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                             const Camera* camera) {
  return rect.TransformPoint(ScreenPointToLocalPointInRectangle(rect, screen, camera));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera* camera) {
  // Testing in local space lets the rect's rotation and scale count, with no need for a bounding
  // box.
  return rect.GetRect().Contains(ScreenPointToLocalPointInRectangle(rect, screen, camera));
}

}  // namespace engine
