#pragma once
#include <atomic>
#include <cstdint>
#include <utility>

namespace engine {

// A count of the changes to anything that decides what the UI draws: poses, the hierarchy, components and
// their enabling, graphics, texts, canvases, groups, textures' pixels and the screen's size. Whatever reads a
// value of it and later finds the same value knows that nothing it draws changed in between, so a window at
// rest skips building and comparing its draws. Setters count a change only when the value differs.
class SceneRevision {
 public:
  static std::uint64_t Current() { return count.load(std::memory_order_relaxed); }
  static void Bump() { count.fetch_add(1, std::memory_order_relaxed); }
  // Sets `field` to `value`, counting a change when they differ.
  template <typename T, typename U>
  static void Assign(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    Bump();
  }

 private:
  static inline std::atomic<std::uint64_t> count{0};
};

}  // namespace engine
