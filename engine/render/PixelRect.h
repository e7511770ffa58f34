#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

// A rectangle of whole output pixels (origin top-left, y down); empty when either side is not positive.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool Empty() const { return w <= 0 || h <= 0; }
  std::int64_t Area() const { return Empty() ? 0 : std::int64_t{w} * h; }
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool Intersects(const PixelRect& o) const {
    return !Empty() && !o.Empty() && x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  PixelRect Intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    return {x0, y0, std::min(Right(), o.Right()) - x0, std::min(Bottom(), o.Bottom()) - y0};
  }
  bool Contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
  }
  // The smallest rectangle holding both (an empty one adds nothing).
  PixelRect Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(Right(), o.Right()) - x0, std::max(Bottom(), o.Bottom()) - y0};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace engine
