#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <utility>

namespace engine {

void DamageTracker::Match(const std::vector<Item>& a, std::size_t a0, std::size_t a1, const std::vector<Item>& b,
                          std::size_t b0, std::size_t b1, std::vector<bool>& keptA, std::vector<bool>& keptB) {
  const std::size_t n = a1 - a0, m = b1 - b0;
  keptA.assign(n, false);
  keptB.assign(m, false);
  if (n == 0 || m == 0 || n * m > MaxCompared) return;
  // lengths[i][j]: the longest common subsequence of a[a0 + i..] and b[b0 + j..].
  std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      lengths[at(i, j)] = a[a0 + i] == b[b0 + j] ? lengths[at(i + 1, j + 1)] + 1
                                                 : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
    }
  }
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (a[a0 + i] == b[b0 + j]) {
      keptA[i++] = true;
      keptB[j++] = true;
    } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
}

DamageRegion DamageTracker::Update(std::vector<Item> items, int outputWidth, int outputHeight,
                                   std::uint64_t revision) {
  DamageRegion damage(outputWidth, outputHeight);
  const std::size_t frontBefore = front;
  front = 0;
  if (!valid || outputWidth != width || outputHeight != height) {
    damage.AddAll();
  } else {
    // A pixel outside every damaged item is covered by the same unchanged items, in the same order, as before,
    // so it keeps its value. Items kept are found as the longest common subsequence of the two lists (past
    // their common ends); every other item, old or new, is damage.
    while (front < previous.size() && front < items.size() && previous[front] == items[front]) ++front;
    std::size_t back = 0;
    while (back < previous.size() - front && back < items.size() - front &&
           previous[previous.size() - 1 - back] == items[items.size() - 1 - back]) {
      ++back;
    }
    std::vector<bool> keptOld, keptNew;
    Match(previous, front, previous.size() - back, items, front, items.size() - back, keptOld, keptNew);
    for (std::size_t i = front; i < previous.size() - back; ++i) {
      if (!keptOld[i - front]) damage.Add(previous[i].bounds);
    }
    for (std::size_t i = front; i < items.size() - back; ++i) {
      if (!keptNew[i - front]) damage.Add(items[i].bounds);
    }
  }
  steady = std::min(front, frontBefore);
  if (saved.count > front) saved = {};
  previous = std::move(items);
  width = outputWidth;
  height = outputHeight;
  shownRevision = revision;
  valid = true;
  return damage;
}

}  // namespace engine
