#include "engine/render/SavedImage.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <new>

namespace engine {
namespace {

std::atomic<std::uint64_t> nextId{1};

}  // namespace

std::uint64_t SavedImage::Save(const SDL_Surface& surface) {
  const std::size_t bytes = static_cast<std::size_t>(surface.h) * static_cast<std::size_t>(surface.pitch);
  if (!pixels || size != bytes) {
    Drop();
    // Not value-initialised: every byte is written below.
    pixels.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!pixels) return 0;
    size = bytes;
  }
  std::memcpy(pixels.get(), surface.pixels, bytes);
  width = surface.w;
  height = surface.h;
  pitch = surface.pitch;
  format = surface.format->format;
  id = nextId++;
  lastUsed = ticks;
  return id;
}

bool SavedImage::Fits(const SDL_Surface& surface) const {
  return pixels && surface.w == width && surface.h == height && surface.pitch == pitch &&
         surface.format->format == format;
}

bool SavedImage::Restore(std::uint64_t wanted, SDL_Surface& surface, const std::vector<PixelRect>& areas) {
  if (wanted == 0 || wanted != id || !Fits(surface)) return false;
  lastUsed = ticks;
  auto* to = static_cast<std::uint8_t*>(surface.pixels);
  if (areas.empty()) {
    std::memcpy(to, pixels.get(), size);
    return true;
  }
  const PixelRect bounds{0, 0, width, height};
  for (const PixelRect& area : areas) {
    const PixelRect a = area.Intersection(bounds);
    if (a.Empty()) continue;
    const std::size_t bpp = SDL_BYTESPERPIXEL(format);
    const std::size_t offset = static_cast<std::size_t>(a.x) * bpp, rowBytes = static_cast<std::size_t>(a.w) * bpp;
    for (int y = a.y; y < a.y + a.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + offset;
      std::memcpy(to + row, pixels.get() + row, rowBytes);
    }
  }
  return true;
}

void SavedImage::Tick() {
  ++ticks;
  if (pixels && ticks - lastUsed > IdleTicks) Drop();
}

void SavedImage::Drop() {
  pixels.reset();
  size = 0;
  id = 0;
}

}  // namespace engine
