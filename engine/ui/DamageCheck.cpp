/*
 * Checks incremental UI drawing by rendering each watched frame twice, once with changes only and
 * once in full, and comparing the pixels. Watch sets how many frames to check and Frame, called
 * once per frame, uses them up. The damaged surface keeps its content between frames, which is
 * what lets a missed change show up.
 */
#include "engine/ui/DamageCheck.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

DamageCheck::Target DamageCheck::MakeTarget(int width, int height) {
  Target t;
  // The pixel format of a window's surface on X11.
  t.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (t.surface) t.backend = SdlRenderBackend::ForSurface(t.surface);
  return t;
}

DamageCheck::DamageCheck(int width, int height) : damaged(MakeTarget(width, height)), full(MakeTarget(width, height)) {}

DamageCheck::~DamageCheck() {
  // Each backend goes before the surface it draws to. Freeing a null surface does nothing, so a
  // failed creation needs no check.
  for (Target* t : {&damaged, &full}) {
    t->backend.reset();
    SDL_FreeSurface(t->surface);
  }
}

void DamageCheck::Watch(int frames) {
  // Replaces any frames left from an earlier call; zero or less stops checking.
  remaining = frames;
  tracker.Invalidate();
}

void DamageCheck::Frame() {
  // If either surface could not be created, no frame is checked or counted.
  if (remaining <= 0 || !damaged.backend || !full.backend) return;
  --remaining;
  ++checked;
  UiRenderer::DrawChanges(*damaged.backend, tracker);
  UiRenderer::Draw(*full.backend);
  const auto diff = Difference(*damaged.surface, *full.surface);
  if (!diff) return;
  ++differences;
  Log::Error("[Render] frame " + std::to_string(Time::FrameCount()) + ": the damage path differs from a full redraw in " +
             std::to_string(diff->w) + "x" + std::to_string(diff->h) + " at " + std::to_string(diff->x) + "," +
             std::to_string(diff->y));
  // Otherwise the same wrong pixels could remain and be reported again in later frames.
  tracker.Invalidate();
}

std::optional<PixelRect> DamageCheck::Difference(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h) return PixelRect{0, 0, std::max(a.w, b.w), std::max(a.h, b.h)};
  // Leaves out the pixel's unused byte, which may differ without being visible.
  const std::uint32_t colour = a.format->Rmask | a.format->Gmask | a.format->Bmask;
  PixelRect box;
  // Covers pixels only; a row's pitch may be longer, and its padding must not count as a
  // difference.
  const std::size_t rowBytes = static_cast<std::size_t>(a.w) * 4;
  for (int y = 0; y < a.h; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch);
    // Rows alike to the byte hold no difference; only the others are looked at pixel by pixel.
    if (std::memcmp(rowA, rowB, rowBytes) == 0) continue;
    for (int x = 0; x < a.w; ++x) {
      // Grows one box around all differences: pixels (3,5) and (7,6) give 5x2 at 3,5.
      if (((rowA[x] ^ rowB[x]) & colour) != 0) box = box.Union({x, y, 1, 1});
    }
  }
  if (box.Empty()) return std::nullopt;
  return box;
}

}  // namespace engine
