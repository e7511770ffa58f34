/*
 * Turns a screen size into a canvas scale factor, either fixed or relative to a reference
 * resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetReferenceResolution(Vec2 value) {
  // Both sides are later used as divisors, so a size with a zero or negative side leaves the old
  // value in place.
  if (value.x > 0 && value.y > 0) SceneRevision::Assign(referenceResolution, value);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScale;
  if (screen.x <= 0 || screen.y <= 0) return 1;
  const float w = screen.x / referenceResolution.x;
  const float h = screen.y / referenceResolution.y;
  switch (matchMode) {
    case ScreenMatchMode::Expand: return std::min(w, h);
    case ScreenMatchMode::Shrink: return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight: {
      const float t = std::clamp(match, 0.0f, 1.0f);
      // Averages the exponents: ratios 2 and 0.5 at an even match give 1, where a plain average
      // would give 1.25.
      return std::pow(2.0f, std::log2(w) * (1 - t) + std::log2(h) * t);
    }
  }
  return 1;
}

}  // namespace engine
