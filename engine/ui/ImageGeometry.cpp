/*
 * Computes where each quad of an image lies and which share of the sprite it shows. Positions are
 * in local units and sprite shares run from 0 to 1, so callers still have to map the shares to a
 * texture. FitAspect shrinks a rectangle, while Cropped keeps the rectangle and narrows the sprite
 * share instead.
 */
#include "engine/ui/ImageGeometry.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Border sizes in units along one axis, scaled down together when they do not fit in `size`.
std::array<float, 2> FitBorders(float a, float b, float size) {
  const float both = a + b;
  if (both > size && both > 0) {
    // Borders of 30 and 10 in a size of 20 give 0.5, so they become 15 and 5 and meet without
    // overlapping.
    const float k = size / both;
    return {a * k, b * k};
  }
  return {a, b};
}

}  // namespace

Rect ImageGeometry::FitAspect(const Rect& rect, float aspect) {
  if (aspect <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  // Local coordinates have the pivot at zero, so x = -50 with width 200 means a pivot of 0.25.
  // Fitted to aspect 1 at height 100, the width drops to 100 and x becomes -25, again a quarter.
  const Vec2 pivot{-rect.x / rect.width, -rect.y / rect.height};
  Vec2 size = rect.Size();
  if (size.x / size.y > aspect) {
    size.x = size.y * aspect;
  } else {
    size.y = size.x / aspect;
  }
  // Keep the pivot's point where it was: the part cut away is shared by the pivot.
  return {rect.x + (rect.width - size.x) * pivot.x, rect.y + (rect.height - size.y) * pivot.y, size.x, size.y};
}

std::vector<ImageQuad> ImageGeometry::Simple(const Rect& rect, Vec2 spriteSize, bool preserveAspect) {
  Rect r = rect;
  if (preserveAspect && spriteSize.y > 0) r = FitAspect(rect, spriteSize.x / spriteSize.y);
  return {{r, {0, 0}, {1, 1}}};
}

std::vector<ImageQuad> ImageGeometry::Cropped(const Rect& rect, Vec2 spriteSize) {
  // Empty sizes would divide by zero below.
  if (rect.width <= 0 || rect.height <= 0 || spriteSize.x <= 0 || spriteSize.y <= 0) {
    return Simple(rect, spriteSize, false);
  }
  // The part kept, as a share of the sprite along each axis: one of them is whole.
  const float shapes = (rect.width / rect.height) / (spriteSize.x / spriteSize.y);
  // A 200 by 100 rectangle with a square sprite gives 2, so the full width and the middle half of
  // the height are kept, from 0.25 to 0.75.
  const Vec2 kept = shapes > 1 ? Vec2{1, 1 / shapes} : Vec2{shapes, 1};
  const Vec2 min{(1 - kept.x) / 2, (1 - kept.y) / 2};
  return {{rect, min, min + kept}};
}

std::vector<ImageQuad> ImageGeometry::Sliced(const Rect& rect, Vec2 spriteSize, const SpriteBorder& border,
                                             float pixelsPerUnit, bool fillCenter) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0) return {};
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  const auto [left, right] = FitBorders(border.left / ppu, border.right / ppu, rect.width);
  const auto [bottom, top] = FitBorders(border.bottom / ppu, border.top / ppu, rect.height);
  const std::array<float, 4> xs{rect.XMin(), rect.XMin() + left, rect.XMax() - right, rect.XMax()};
  const std::array<float, 4> ys{rect.YMin(), rect.YMin() + bottom, rect.YMax() - top, rect.YMax()};
  // Uses the unscaled borders, so a corner squeezed by FitBorders still shows its whole part of
  // the sprite.
  const std::array<float, 4> us{0, border.left / spriteSize.x, 1 - border.right / spriteSize.x, 1};
  const std::array<float, 4> vs{0, border.bottom / spriteSize.y, 1 - border.top / spriteSize.y, 1};
  std::vector<ImageQuad> quads;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !fillCenter) continue;
      const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // A zero border leaves its row or column without size.
      if (cell.width <= 0 || cell.height <= 0) continue;
      quads.push_back({cell, {us[column], vs[row]}, {us[column + 1], vs[row + 1]}});
    }
  }
  return quads;
}

std::vector<ImageQuad> ImageGeometry::Filled(const Rect& rect, FillMethod method, int origin, float amount) {
  const float a = std::clamp(amount, 0.0f, 1.0f);
  if (a <= 0) return {};
  const bool fromEnd = origin == 1;
  if (method == FillMethod::Horizontal) {
    const float w = rect.width * a;
    const float x = fromEnd ? rect.XMax() - w : rect.XMin();
    // The sprite share is cut with the rectangle, so the image is revealed rather than squeezed: a
    // quarter from the right shows 0.75 to 1.
    return {{{x, rect.y, w, rect.height}, {fromEnd ? 1 - a : 0, 0}, {fromEnd ? 1 : a, 1}}};
  }
  const float h = rect.height * a;
  const float y = fromEnd ? rect.YMax() - h : rect.YMin();
  return {{{rect.x, y, rect.width, h}, {0, fromEnd ? 1 - a : 0}, {1, fromEnd ? 1 : a}}};
}

}  // namespace engine
