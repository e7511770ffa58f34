#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical };

// One quad of an image: where it goes in local space and which part of the sprite it shows (0..1 of the
// sprite rect, from its bottom-left).
struct ImageQuad {
  Rect local;
  Vec2 spriteMin;
  Vec2 spriteMax;
};

// The quads of the image types, pure and independent of drawing.
class ImageGeometry {
 public:
  // The whole sprite over the rect; with preserveAspect shrunk to the sprite's aspect around the pivot.
  static std::vector<ImageQuad> Simple(const Rect& rect, Vec2 spriteSize, bool preserveAspect);
  // The rect showing the sprite's centred part of the rect's aspect, so the sprite keeps its shape.
  static std::vector<ImageQuad> Cropped(const Rect& rect, Vec2 spriteSize);
  // Nine-slice: corners keep their size (border pixels / unitsToPixels), edges stretch along one axis and
  // the centre along both; borders that do not fit are scaled down together. Empty cells are left out.
  static std::vector<ImageQuad> Sliced(const Rect& rect, Vec2 spriteSize, const SpriteBorder& border,
                                       float pixelsPerUnit, bool fillCenter);
  // The part `amount` (0..1) of the rect from the origin side (0: left or bottom, 1: right or top).
  static std::vector<ImageQuad> Filled(const Rect& rect, FillMethod method, int origin, float amount);
  // A rect fitted to an aspect ratio (width / height) around the pivot of `rect`.
  static Rect FitAspect(const Rect& rect, float aspect);
};

}  // namespace engine
