/*
 * Converts between screen pixels and world units around the camera's position; both directions use
 * the same scale, so each undoes the other.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace engine {

// With orthographicSize 5 and a screen 1000 pixels high, a pixel is 2 * 5 / 1000 = 0.01 world
// units.
float Camera::WorldPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::Height()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec3 eye = transform().Position();
  const float k = WorldPerPixel();
  const Vec2 half = Screen::Size() / 2;
  return {eye.x + (screen.x - half.x) * k, eye.y + (screen.y - half.y) * k, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 eye = transform().Position();
  const float k = WorldPerPixel();
  const Vec2 half = Screen::Size() / 2;
  return {(world.x - eye.x) / k + half.x, (world.y - eye.y) / k + half.y, world.z - eye.z};
}

}  // namespace engine
