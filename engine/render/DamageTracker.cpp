#include "engine/render/DamageTracker.h"

#include <utility>

namespace engine {

DamageRegion DamageTracker::Update(std::vector<Item> items, int outputWidth, int outputHeight) {
  DamageRegion damage(outputWidth, outputHeight);
  if (!valid || outputWidth != width || outputHeight != height) {
    damage.AddAll();
  } else {
    // A pixel outside every changed item is covered by the same items in the same order as before, so it
    // keeps its value. Items are matched from both ends; between the matched ends, lists of equal length
    // pair up index by index (a graphic that changed in place), others change as a whole (one was added or
    // removed).
    std::size_t front = 0;
    while (front < previous.size() && front < items.size() && previous[front] == items[front]) ++front;
    std::size_t back = 0;
    while (back < previous.size() - front && back < items.size() - front &&
           previous[previous.size() - 1 - back] == items[items.size() - 1 - back]) {
      ++back;
    }
    const std::size_t oldEnd = previous.size() - back, newEnd = items.size() - back;
    const bool paired = oldEnd - front == newEnd - front;
    for (std::size_t i = front; i < oldEnd; ++i) {
      if (!paired || !(previous[i] == items[i])) damage.Add(previous[i].bounds);
    }
    for (std::size_t i = front; i < newEnd; ++i) {
      if (!paired || !(previous[i] == items[i])) damage.Add(items[i].bounds);
    }
  }
  previous = std::move(items);
  width = outputWidth;
  height = outputHeight;
  valid = true;
  return damage;
}

}  // namespace engine
