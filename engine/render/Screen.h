#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The drawing surface's size in pixels: the window's drawable size, or a settable size when headless
// (default 650 x 1104). Screen coordinates have their origin at the bottom-left, y up.
class Screen {
 public:
  static constexpr int DefaultHeadlessWidth = 650;
  static constexpr int DefaultHeadlessHeight = 1104;

  static int Width();
  static int Height();
  static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
  // The area free of notches and bars: the whole screen on the desktop.
  static Rect SafeArea() { return {0, 0, Size().x, Size().y}; }
  // Size used when there is no window; also what tests set.
  static void SetHeadlessSize(int width, int height);
  // Changes whenever the size seen by Width/Height changes, so layout can notice.
  static std::uint64_t Revision();

  // While it lives, Width/Height report this size (offscreen screenshots at a chosen size).
  class Override {
   public:
    Override(int width, int height);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

   private:
    int previousWidth;
    int previousHeight;
    bool hadPrevious;
  };

 private:
  static void Refresh();
};

}  // namespace engine
