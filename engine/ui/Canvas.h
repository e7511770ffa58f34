#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneRevision.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// Where UI is drawn. A root canvas (no canvas above it) covers the screen: as an overlay in screen pixels,
// or through a camera on a plane `planeDistance` in front of it (without a camera it draws as an overlay).
// It sizes and places its object's rectangle: the screen divided by the scale factor of its
// CanvasScaler. A nested canvas draws with its root's mode; with overrideSorting it is drawn (and ray cast)
// by its own sortingOrder, above everything of lower order; without, it is part of the canvas above.
// Graphics are ray cast only when their nearest canvas carries a GraphicRaycaster.
//
// Draw order: camera canvases by camera depth, then overlays; within each, by sorting order, then by the
// order in which the canvases are found in the scene.
class Canvas : public Component {
 public:
  RenderMode GetRenderMode() const { return renderMode; }
  void SetRenderMode(RenderMode mode);
  Camera* WorldCamera() const { return worldCamera.Get(); }
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance; }
  void SetPlaneDistance(float distance);
  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { SceneRevision::Assign(sortingOrder, order); }
  bool OverrideSorting() const { return overrideSorting; }
  void SetOverrideSorting(bool value) { SceneRevision::Assign(overrideSorting, value); }
  bool PixelPerfect() const { return pixelPerfect; }
  void SetPixelPerfect(bool value) { SceneRevision::Assign(pixelPerfect, value); }
  float ReferencePixelsPerUnit() const { return referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value) {
    SceneRevision::Assign(referencePixelsPerUnit, value > 0 ? value : 100);
  }

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // The canvas whose sorting this canvas's graphics follow: itself when root or overriding.
  Canvas* SortingCanvas();
  // Mode of the root: camera only with a live camera.
  RenderMode EffectiveMode();
  // Camera used for screen conversions of this canvas's graphics; null for overlays.
  Camera* EventCamera();
  // Canvas units to screen pixels (from the root's CanvasScaler, or 1).
  float ScaleFactor();
  // Size of a root canvas's rectangle: screen size / scale factor.
  Vec2 RootSize();

  // World point to screen pixels (origin bottom-left) and back, for the graphics of this canvas.
  Vec2 WorldToScreen(Vec3 world);
  Vec3 ScreenToWorld(Vec2 screen);

  // Places and sizes root canvases for the current screen (done each frame and when the screen changes).
  static void RefreshRoots();
  // Enabled canvases on active objects, in the order they were enabled.
  static const std::vector<Canvas*>& AllEnabled();
  // Nearest enabled canvas of `object` or above it; null outside any canvas.
  static Canvas* Of(GameObject& object);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Drive(bool on);
  void PlaceRoot();

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera;
  float planeDistance = 100;  // world units in front of the camera
  int sortingOrder = 0;
  bool overrideSorting = false;
  bool pixelPerfect = false;
  float referencePixelsPerUnit = 100;
  bool rootPlaced = false;  // the children were laid out for placedSize
  Vec2 placedSize;          // canvas units
};

}  // namespace engine
