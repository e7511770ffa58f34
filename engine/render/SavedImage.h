#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/PixelRect.h"

struct SDL_Surface;

namespace engine {

// A copy of a surface's pixels, or of some areas of it, to start a later frame from instead of drawing them again
// (what lies under an animating translucent layer or a pulsing mark). Each copy has an id of its own, unique in the process, so that whoever asks for
// one gets back the copy it was given or nothing. It goes once unused for a while, so it holds nothing at rest.
class SavedImage {
 public:
  // Ticks (frames, drawn or not) after which an unused copy goes.
  static constexpr std::int64_t IdleTicks = 30;

  // Copies the surface's pixels in `areas` (all of them when none); the copy's id (never 0), or 0 when there is
  // no memory for it.
  std::uint64_t Save(const SDL_Surface& surface, const std::vector<PixelRect>& areas);
  // Writes the copy back into `areas` of `surface` (all of it when none): false, writing nothing, when `id` is
  // not the copy held, the surface's size or format is not the copy's, or an area is not inside one it holds.
  bool Restore(std::uint64_t id, SDL_Surface& surface, const std::vector<PixelRect>& areas);
  // One frame passed: the copy goes when it has not been restored for IdleTicks.
  void Tick();
  void Drop();
  std::size_t Bytes() const { return pixels ? size : 0; }

 private:
  // An area held, its rows one after another from `offset` in `pixels`.
  struct Part {
    PixelRect area;
    std::size_t offset = 0;
  };

  bool Fits(const SDL_Surface& surface) const;
  // The part holding all of `area`, if one does.
  const Part* Holding(const PixelRect& area) const;

  std::unique_ptr<std::uint8_t[]> pixels;
  std::size_t size = 0;  // bytes allocated
  std::vector<Part> parts;
  int width = 0, height = 0;
  std::uint32_t format = 0;
  std::uint64_t id = 0;
  std::int64_t ticks = 0;
  std::int64_t lastUsed = 0;
};

}  // namespace engine
