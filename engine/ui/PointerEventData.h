#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class GameObject;
class Graphic;

// One hit of a pointer ray: the object whose graphic is under the point.
struct RaycastResult {
  Handle<GameObject> gameObject;
  Graphic* graphic = nullptr;  // valid while gameObject is
  int sortingOrder = 0;        // of the canvas it is drawn with
  int depth = 0;               // drawing position over all canvases: higher is in front
  Vec2 screenPosition;         // pixels, origin bottom-left
  Vec3 worldPosition;
  Camera* eventCamera = nullptr;  // null for overlay canvases
  bool IsValid() const { return gameObject.Get() != nullptr; }
};

// State of one pointer (the mouse, or one finger) as the event system sees it, handed to every handler.
struct PointerEventData {
  int pointerId = -1;  // -1: left mouse button; fingers count from 0
  Vec2 position;       // pixels, origin bottom-left
  Vec2 delta;          // since the previous event
  Vec2 pressPosition;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Handle<GameObject> pointerEnter;
  Handle<GameObject> pointerPress;     // the object that took the pointer down (or would take the click)
  Handle<GameObject> rawPointerPress;  // the object hit when pressed
  Handle<GameObject> pointerDrag;      // the object receiving drags
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;  // unscaled seconds of the last click
  bool used = false;     // a handler may mark the event as consumed

  // The camera through which the pointer's current hit (or its press) was seen.
  Camera* EnterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
  Camera* PressEventCamera() const { return pointerPressRaycast.eventCamera; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
