#include "engine/render/PixelBlend.h"

#include "engine/render/RowWorkers.h"

#include <SDL2/SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// One pixel as SDL's blitter blends it; the padding byte as it computes it too.
std::uint32_t BlendOne(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return (s & 0xFFFFFFu) | (d & 0xFF000000u);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((s >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
  }
  return out | (((a * 255 >> 8) + ((d >> 24) * (255 - a) >> 8)) << 24);
}

#if defined(__SSE2__)
// Two pixels widened to 16 bits a channel, blended; the alpha lane takes 255 as SDL's does.
__m128i BlendWide(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
  const __m128i sa = _mm_or_si128(a, alphaLane);
  const __m128i da = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sa), 8), _mm_srli_epi16(_mm_mullo_epi16(d, da), 8));
}

#endif

void BlendRow(const std::uint32_t* from, std::uint32_t* to, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    const __m128i none = _mm_cmpeq_epi32(alpha, zero), full = _mm_cmpeq_epi32(alpha, alphaMask);
    // Most of an effect or a panel is wholly clear or wholly opaque, four pixels at a time.
    if (_mm_movemask_epi8(none) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i copied = _mm_or_si128(_mm_andnot_si128(alphaMask, s), _mm_and_si128(alphaMask, d));
    if (_mm_movemask_epi8(full) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), copied);
      continue;
    }
    const __m128i blended = _mm_packus_epi16(BlendWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                             BlendWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    __m128i out = _mm_andnot_si128(_mm_or_si128(none, full), blended);
    out = _mm_or_si128(out, _mm_and_si128(full, copied));
    out = _mm_or_si128(out, _mm_and_si128(none, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
  }
#endif
  for (; i < n; ++i) to[i] = BlendOne(from[i], to[i]);
}

// The row with each alpha scaled by `fade`, into `faded`.
const std::uint32_t* Faded(const std::uint32_t* from, int n, const std::array<std::uint32_t, 256>& alphaOf,
                           std::vector<std::uint32_t>& faded) {
  faded.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) faded[static_cast<std::size_t>(i)] = (from[i] & 0xFFFFFFu) | alphaOf[from[i] >> 24];
  return faded.data();
}

// Calls row(from, to, n) for each row of `area` of `source` placed at (x, y) on `target` within `clip`, in stripes
// shared among the drawing threads. False for formats other than ARGB8888 onto XRGB8888.
template <typename Row>
bool PlaceRows(const SDL_Surface& source, const PixelRect& area, SDL_Surface& target, int x, int y,
               const PixelRect& clip, const Row& row) {
  if (source.format->format != SDL_PIXELFORMAT_ARGB8888 || target.format->format != SDL_PIXELFORMAT_RGB888) {
    return false;
  }
  const PixelRect placed = PixelRect{x, y, area.w, area.h}.Intersection(clip).Intersection({0, 0, target.w, target.h});
  if (placed.Empty()) return true;
  const int sx = area.x + placed.x - x, sy = area.y + placed.y - y;
  RowWorkers::Shared().Run(placed.h, placed.w, [&](int first, int last) {
    for (int r = first; r < last; ++r) {
      const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(source.pixels) +
                                                                (sy + r) * source.pitch) + sx;
      auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                  (placed.y + r) * target.pitch) + placed.x;
      row(from, to, placed.w);
    }
  });
  return true;
}

}  // namespace

bool BlendPixelAlpha(const SDL_Surface& source, const PixelRect& area, SDL_Surface& target, int x, int y,
                     const PixelRect& clip, std::uint8_t fade) {
  std::array<std::uint32_t, 256> alphaOf{};
  if (fade != 255) {
    for (std::uint32_t a = 0; a < 256; ++a) alphaOf[a] = (a * fade / 255) << 24;
  }
  return PlaceRows(source, area, target, x, y, clip, [&](const std::uint32_t* from, std::uint32_t* to, int n) {
    // Each thread's own row of faded pixels.
    thread_local std::vector<std::uint32_t> faded;
    BlendRow(fade == 255 ? from : Faded(from, n, alphaOf, faded), to, n);
  });
}

bool CopyPixels(const SDL_Surface& source, const PixelRect& area, SDL_Surface& target, int x, int y,
                const PixelRect& clip) {
  return PlaceRows(source, area, target, x, y, clip, [](const std::uint32_t* from, std::uint32_t* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i] & 0xFFFFFFu;
  });
}

}  // namespace engine
