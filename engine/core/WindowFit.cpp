/*
 * Fits a window to the screen by taking the full allowed height first and falling back to the full
 * width when that is too wide; aspectHeight must not be 0.
 */
#include "engine/core/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

WindowFit::Size WindowFit::Fit(int usableWidth, int usableHeight, int aspectWidth, int aspectHeight, double fraction) {
  const double maxWidth = std::max(1.0, usableWidth * fraction);
  const double maxHeight = std::max(1.0, usableHeight * fraction);
  const double aspect = static_cast<double>(aspectWidth) / aspectHeight;
  double height = maxHeight;
  double width = height * aspect;
  // With 500x400 allowed and aspect 2:1, height 400 would need width 800, so the result is
  // 500x250.
  if (width > maxWidth) {
    width = maxWidth;
    height = width / aspect;
  }
  return {std::max(1, static_cast<int>(std::lround(width))), std::max(1, static_cast<int>(std::lround(height)))};
}

}  // namespace engine
