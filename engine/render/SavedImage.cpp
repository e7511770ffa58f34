/*
 * Copies areas of a surface into one buffer, packed one after another, and writes them back while
 * the id, size and format still match. Save clips the areas and lays out their offsets before it
 * touches memory; Restore finds a part for each area before it writes the first byte, so a refusal
 * leaves the surface unchanged. Tick counts from the last save or restore.
 */
#include "engine/render/SavedImage.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <new>

namespace engine {
namespace {

// Starting at 1 keeps 0 free to mean that no copy is held.
std::atomic<std::uint64_t> nextId{1};

}  // namespace

std::uint64_t SavedImage::Save(const SDL_Surface& surface, const std::vector<PixelRect>& areas) {
  const PixelRect bounds{0, 0, surface.w, surface.h};
  const std::size_t bpp = SDL_BYTESPERPIXEL(surface.format->format);
  std::vector<Part> kept;
  std::size_t bytes = 0;
  for (const PixelRect& area : areas.empty() ? std::vector<PixelRect>{bounds} : areas) {
    const PixelRect a = area.Intersection(bounds);
    if (a.Empty()) continue;
    kept.push_back({a, bytes});
    // A 10 x 4 area at 4 bytes a pixel takes 160 bytes, so the next part starts 160 further on.
    bytes += static_cast<std::size_t>(a.Area()) * bpp;
  }
  // With every area empty or outside the surface, nothing is saved and the previous copy stays
  // held under its id.
  if (kept.empty()) return 0;
  // Grown when short, never shrunk while in use: a pulse that saves the same areas again reuses its memory.
  if (!pixels || size < bytes) {
    // The old buffer goes before the new one is allocated, so both never exist at once; if the
    // allocation fails, no copy is left.
    Drop();
    // Not value-initialised: every byte used is written below.
    pixels.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!pixels) return 0;
    size = bytes;
  }
  const auto* from = static_cast<const std::uint8_t*>(surface.pixels);
  for (const Part& part : kept) {
    const std::size_t rowBytes = static_cast<std::size_t>(part.area.w) * bpp;
    for (int y = 0; y < part.area.h; ++y) {
      std::memcpy(pixels.get() + part.offset + static_cast<std::size_t>(y) * rowBytes,
                  from + static_cast<std::size_t>(part.area.y + y) * static_cast<std::size_t>(surface.pitch) +
                      static_cast<std::size_t>(part.area.x) * bpp,
                  rowBytes);
    }
  }
  parts = std::move(kept);
  width = surface.w;
  height = surface.h;
  format = surface.format->format;
  id = nextId++;
  lastUsed = ticks;
  return id;
}

bool SavedImage::Fits(const SDL_Surface& surface) const {
  return pixels && surface.w == width && surface.h == height && surface.format->format == format;
}

const SavedImage::Part* SavedImage::Holding(const PixelRect& area) const {
  for (const Part& part : parts) {
    // One part must hold the whole area: an area lying across two adjacent parts is refused even
    // when they cover it together.
    if (part.area.Contains(area)) return &part;
  }
  return nullptr;
}

bool SavedImage::Restore(std::uint64_t wanted, SDL_Surface& surface, const std::vector<PixelRect>& areas) {
  if (wanted == 0 || wanted != id || !Fits(surface)) return false;
  const PixelRect bounds{0, 0, width, height};
  const std::vector<PixelRect> wanting = areas.empty() ? std::vector<PixelRect>{bounds} : areas;
  std::vector<std::pair<PixelRect, const Part*>> copies;
  for (const PixelRect& area : wanting) {
    const PixelRect a = area.Intersection(bounds);
    if (a.Empty()) continue;
    const Part* part = Holding(a);
    if (!part) return false;
    copies.emplace_back(a, part);
  }
  lastUsed = ticks;
  const std::size_t bpp = SDL_BYTESPERPIXEL(format);
  auto* to = static_cast<std::uint8_t*>(surface.pixels);
  for (const auto& [a, part] : copies) {
    const std::size_t rowBytes = static_cast<std::size_t>(part->area.w) * bpp;
    // Buffer rows are as wide as the part, not the area: an area at x 14 in a part at x 10 starts
    // 16 bytes into each row at 4 bytes a pixel.
    const std::size_t first = part->offset + static_cast<std::size_t>(a.x - part->area.x) * bpp;
    for (int y = a.y; y < a.y + a.h; ++y) {
      std::memcpy(to + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.pitch) +
                      static_cast<std::size_t>(a.x) * bpp,
                  pixels.get() + first + static_cast<std::size_t>(y - part->area.y) * rowBytes,
                  static_cast<std::size_t>(a.w) * bpp);
    }
  }
  return true;
}

void SavedImage::Tick() {
  ++ticks;
  // A copy last used at tick 0 survives tick 30 and goes at tick 31.
  if (pixels && ticks - lastUsed > IdleTicks) Drop();
}

void SavedImage::Drop() {
  pixels.reset();
  parts.clear();
  size = 0;
  id = 0;
}

}  // namespace engine
