#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/PixelRect.h"

namespace engine {

// What changed on the output between two frames, from the draws themselves: every draw of a frame is one item
// (a signature of everything that decides its pixels, and the pixels it can touch), and the items of the
// last frame are kept by value. Whatever moved a graphic (its transform, a tween, a canvas, a rebuild, its
// destruction) shows as a changed, added or missing item, so nothing needs to report changes, and nothing
// here can point at an object that is gone.
class DamageTracker {
 public:
  struct Item {
    std::uint64_t signature = 0;
    PixelRect bounds;
    friend bool operator==(const Item&, const Item&) = default;
  };

  // The areas where `items` draw differently from the last frame's items; remembers `items`, and that they
  // are what the scene at `revision` draws (a count that moves whenever anything drawn may have changed). The
  // first frame, a change of output size and a frame after Invalidate damage the whole output.
  DamageRegion Update(std::vector<Item> items, int width, int height, std::uint64_t revision);
  // Whether the output already shows the scene at `revision` at this size: then nothing needs to be collected,
  // compared or drawn.
  bool Shows(std::uint64_t revision, int outputWidth, int outputHeight) const {
    return valid && revision == shownRevision && outputWidth == width && outputHeight == height;
  }
  // How many items the last update had: what the output shows now.
  std::size_t DrawnItems() const { return previous.size(); }
  // The next Update damages everything (the output's pixels were lost or never shown).
  void Invalidate() { valid = false; }

  // How many first items of the last update were also the first items of the two before: a stack of draws
  // that stayed alike under whatever changed on top of it.
  std::size_t SteadyPrefix() const { return steady; }
  // A copy of the output kept after drawing the first `count` items of the last update (`image`: the output's
  // id for it), to start later frames from.
  struct Saved {
    std::size_t count = 0;
    std::uint64_t image = 0;  // 0: none
  };
  void SetSaved(Saved copy) { saved = copy; }
  // That copy, as long as the items it holds stay the first items of every update since; else none.
  Saved SavedPrefix() const { return saved; }

 private:
  // Pairs of changed stretches longer than this (items times items) are damaged whole, not compared.
  static constexpr std::size_t MaxCompared = 1u << 16;
  // Which items of a[a0, a1) and of b[b0, b1) are kept: one longest common subsequence of the two.
  static void Match(const std::vector<Item>& a, std::size_t a0, std::size_t a1, const std::vector<Item>& b,
                    std::size_t b0, std::size_t b1, std::vector<bool>& keptA, std::vector<bool>& keptB);

  std::vector<Item> previous;
  int width = 0;
  int height = 0;
  std::uint64_t shownRevision = 0;
  bool valid = false;
  std::size_t front = 0;   // first items the last update shared with the one before
  std::size_t steady = 0;
  Saved saved;
};

}  // namespace engine
