#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneRevision.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// An orthographic camera looking down +z from its object's position (rotation is ignored: the UI camera
// never turns). The view is 2 * orthographicSize world units high and as wide as the screen's aspect.
class Camera : public Component {
 public:
  bool Orthographic() const { return true; }
  float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float size) { SceneRevision::Assign(orthographicSize, size > 0 ? size : orthographicSize); }
  float Depth() const { return depth; }  // cameras draw in increasing depth
  void SetDepth(float value) { depth = value; }
  float NearClipPlane() const { return nearClip; }
  float FarClipPlane() const { return farClip; }
  void SetClipPlanes(float nearPlane, float farPlane) {
    nearClip = nearPlane;
    farClip = farPlane;
  }
  int CullingMask() const { return cullingMask; }
  void SetCullingMask(int mask) { cullingMask = mask; }
  CameraClearFlags ClearFlags() const { return clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags = flags; }
  Color BackgroundColor() const { return background; }
  void SetBackgroundColor(Color c) { background = c; }

  // World units per screen pixel.
  float WorldPerPixel() const;
  // Screen pixels (z: distance in front of the camera) to world, and back.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

 private:
  float orthographicSize = 5;  // half the view height, world units
  float depth = 0;
  float nearClip = 0.3f;       // world units
  float farClip = 1000;        // world units
  int cullingMask = -1;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
