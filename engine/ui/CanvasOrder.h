#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Graphic;

// A graphic as it is drawn this frame.
struct OrderedGraphic {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;         // nearest canvas (screen conversions, touch receiver)
  Canvas* sortingCanvas = nullptr;  // canvas whose sorting order it is drawn by
  float groupAlpha = 1;             // product of the opacity groups above it
  bool raycastable = false;         // pointer target, rays not blocked by a group, canvas has a receiver
  std::optional<Rect> clip;         // screen pixels (origin bottom-left) from masks above it
};

// The drawing order of all UI: sorting canvases in order (see Canvas), each one's graphics in hierarchy
// order; a nested canvas with its own sorting is left out of its parent's walk and drawn in its own
// place. Ray casts walk the same list from the front.
class CanvasOrder {
 public:
  static std::vector<OrderedGraphic> Collect();
  // Every graphic under `screen` (pixels, origin bottom-left) that takes rays, frontmost first.
  static std::vector<RaycastResult> RaycastAll(Vec2 screen);
  // Whether the graphic's rectangle, as drawn, covers the screen point.
  static bool Covers(Graphic& graphic, Canvas& canvas, Vec2 screen);
};

}  // namespace engine
