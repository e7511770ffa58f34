#pragma once
#include <cstdint>

#include "engine/render/PixelRect.h"

struct SDL_Surface;

namespace engine {

// Blends `area` of `source` (ARGB8888, its own alpha per pixel) 1:1 onto `target` (XRGB8888) with its top-left at
// (x, y), clipped to `clip` and the target: the very pixels SDL's blitter for this pair gives (a channel becomes
// (s * a >> 8) + (d * (255 - a) >> 8), a pixel of no alpha is left and an opaque one copied), four pixels at a
// time instead of one. `fade` below 255 scales each source alpha first as SDL's modulating blitters do
// (a * fade / 255), so the result is that of blending a copy faded by SDL, without the copy. False, drawing
// nothing, for other formats.
bool BlendPixelAlpha(const SDL_Surface& source, const PixelRect& area, SDL_Surface& target, int x, int y,
                     const PixelRect& clip, std::uint8_t fade = 255);

// Copies `area` of `source` as `BlendPixelAlpha` places it, without blending: SDL's pixels for this pair's plain
// copy (the colour, the padding byte cleared). False, drawing nothing, for other formats.
bool CopyPixels(const SDL_Surface& source, const PixelRect& area, SDL_Surface& target, int x, int y,
                const PixelRect& clip);

}  // namespace engine
