/*
 * Keeps the rectangles to redraw disjoint and few. Add clips a rectangle to the output and appends
 * it, MergeOverlaps lets it absorb those it meets, and MergeCheapestPair then joins pairs until
 * the limit holds.
 */
#include "engine/render/DamageRegion.h"

#include <limits>

namespace engine {

void DamageRegion::Add(const PixelRect& rect) {
  const PixelRect clipped = rect.Intersection(bounds);
  if (clipped.Empty()) return;
  rects.push_back(clipped);
  MergeOverlaps();
  while (rects.size() > static_cast<std::size_t>(MaxRects)) MergeCheapestPair();
}

void DamageRegion::MergeOverlaps() {
  // The back one is the only one that may overlap others: grow it by each it meets and look again.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
      if (!rects[i].Intersects(rects.back())) continue;
      rects.back() = rects.back().Union(rects[i]);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
      // The grown rectangle may reach ones already passed over, so the scan starts again.
      merged = true;
      break;
    }
  }
}

void DamageRegion::MergeCheapestPair() {
  std::size_t bestA = 0, bestB = 1;
  std::int64_t bestGrowth = std::numeric_limits<std::int64_t>::max();
  for (std::size_t a = 0; a < rects.size(); ++a) {
    for (std::size_t b = a + 1; b < rects.size(); ++b) {
      // Two 10x10 squares side by side with a gap of 5 grow by 250 - 200 = 50.
      const std::int64_t growth = rects[a].Union(rects[b]).Area() - rects[a].Area() - rects[b].Area();
      if (growth < bestGrowth) {
        bestGrowth = growth;
        bestA = a;
        bestB = b;
      }
    }
  }
  const PixelRect merged = rects[bestA].Union(rects[bestB]);
  // bestB is the larger index; erasing it first keeps bestA valid.
  rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
  rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestA));
  rects.push_back(merged);
  MergeOverlaps();
}

}  // namespace engine
