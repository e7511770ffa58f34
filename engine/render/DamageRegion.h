#pragma once
#include <vector>

#include "engine/render/PixelRect.h"

namespace engine {

// The part of the output to redraw: a few disjoint rectangles inside the output. Disjoint, because each is
// redrawn on its own and a translucent graphic drawn twice where two overlapped would blend twice. Rectangles
// that overlap are merged, and past MaxRects the pair whose union adds the least area is merged, so a frame
// never redraws more pieces than it pays for.
class DamageRegion {
 public:
  static constexpr int MaxRects = 8;

  DamageRegion(int outputWidth, int outputHeight) : bounds{0, 0, outputWidth, outputHeight} {}

  void Add(const PixelRect& rect);
  void AddAll() { Add(bounds); }
  bool Empty() const { return rects.empty(); }
  bool Whole() const { return rects.size() == 1 && rects.front() == bounds; }
  const std::vector<PixelRect>& Rects() const { return rects; }

 private:
  // Merges the new rectangle at the back with every one it overlaps, until none overlap.
  void MergeOverlaps();
  void MergeCheapestPair();

  PixelRect bounds;
  std::vector<PixelRect> rects;
};

}  // namespace engine
