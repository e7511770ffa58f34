#include "engine/render/SdlRenderBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/RowWorkers.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of texels drawn turned and scaled about its centre, in one colour (a spinning effect).
struct TurnedQuad {
  SDL_Rect src{};              // texels
  int width = 0, height = 0;   // drawn size of the region, output pixels
  int step = 0;                // angle of the region's x axis on the output, in 1/TurnSteps of a turn
  bool mirrored = false;
  Vec2 centre;                 // output pixels
  Color color;
};

namespace {

// Uploads unused this long are freed (at once when their texture goes).
constexpr std::int64_t StaleFrames = 300;
// A large upload with kept copies made of it (a page's background drawn at the window's size) serves only to make
// a new one: unused this long, it goes while they stay. Small ones keep StaleFrames: a button's new size during
// play would decode its image again on the drawing thread for next to no memory.
constexpr std::int64_t CopiedStaleFrames = 60;
constexpr std::size_t LargeUpload = 4u << 20;  // bytes
// A translucent fill at least this big (pixels) is drawn as a copy of a solid image with one alpha: SDL blends
// a fill pixel by pixel through its generic path, several times slower than its constant-alpha blitter.
constexpr int SolidCopyArea = 128 * 128;
// Such a fill is copied band by band from a solid image this many rows high: each pixel is blended on its own, so
// the bands give what one copy of the whole size gives, from a small fraction of its memory.
constexpr int SolidBand = 32;
constexpr int TurnSteps = 360;                    // angles a turned copy is made at, per full turn
constexpr std::size_t TurnedStepsKept = 16;       // steps of one spin the turned budget holds at the least
constexpr int QuadIndices[6] = {0, 1, 2, 2, 3, 0};

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

bool SameColor(const Color& a, const Color& b) { return a == b; }

// A white tint that only makes its quad translucent.
bool IsFade(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a < 255; }

bool IsQuadList(const std::vector<Vertex>& v, const std::vector<int>& indices) {
  if (v.empty() || v.size() % 4 != 0 || indices.size() != v.size() / 4 * 6) return false;
  for (size_t q = 0; q < v.size() / 4; ++q) {
    for (int k = 0; k < 6; ++k) {
      if (indices[q * 6 + static_cast<size_t>(k)] != static_cast<int>(q * 4) + QuadIndices[k]) return false;
    }
  }
  return true;
}

// An axis-aligned quad whose texture coordinates grow with x and y, in one colour.
struct AxisQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // output pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Color color;
};

// The pixel boundary an edge snaps to. Quads meeting at an edge must snap it alike, or a column is left
// out (a light seam through a translucent panel) or blended twice. SDL's software renderer truncates a
// float rect's position and size separately, which opens such gaps, so copies are given whole pixels.
// Edges of neighbouring slices can differ by rounding noise around a half pixel (odd sizes at half
// scale): the tie point sits a little below the half so both land on the same side.
int SnapEdge(float v) { return static_cast<int>(std::floor(v + 0.49f)); }

SDL_Rect Snapped(const AxisQuad& q) {
  const int x0 = SnapEdge(q.x0), y0 = SnapEdge(q.y0);
  return {x0, y0, SnapEdge(q.x1) - x0, SnapEdge(q.y1) - y0};
}

std::optional<AxisQuad> AsAxisQuad(const Vertex* v) {
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x);
    maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y);
    maxY = std::max(maxY, v[i].position.y);
  }
  if (maxX - minX < 1e-3f || maxY - minY < 1e-3f) return std::nullopt;
  AxisQuad q;
  bool haveU0 = false, haveU1 = false, haveV0 = false, haveV1 = false;
  constexpr float eps = 1e-3f;
  for (int i = 0; i < 4; ++i) {
    if (!SameColor(v[i].color, v[0].color)) return std::nullopt;
    const bool left = std::abs(v[i].position.x - minX) < eps;
    const bool right = std::abs(v[i].position.x - maxX) < eps;
    const bool top = std::abs(v[i].position.y - minY) < eps;
    const bool bottom = std::abs(v[i].position.y - maxY) < eps;
    if (!(left || right) || !(top || bottom)) return std::nullopt;
    auto take = [](bool& have, float& slot, float value) {
      if (have && std::abs(slot - value) > 1e-5f) return false;
      have = true;
      slot = value;
      return true;
    };
    if (!take(left ? haveU0 : haveU1, left ? q.u0 : q.u1, v[i].uv.x)) return std::nullopt;
    if (!take(top ? haveV0 : haveV1, top ? q.v0 : q.v1, v[i].uv.y)) return std::nullopt;
  }
  if (q.u1 <= q.u0 || q.v1 <= q.v0) return std::nullopt;
  q.x0 = minX;
  q.y0 = minY;
  q.x1 = maxX;
  q.y1 = maxY;
  q.color = v[0].color;
  return q;
}

// Textures in the target's channel order blend through SDL's fast paths; any other order goes through
// its per-pixel format conversion.
std::uint32_t TextureFormatFor(std::uint32_t targetFormat) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_PixelFormatEnumToMasks(targetFormat, &bpp, &r, &g, &b, &a) && bpp == 32 && r == 0x00FF0000u) {
    return SDL_PIXELFORMAT_ARGB8888;
  }
  return SDL_PIXELFORMAT_RGBA32;
}

std::uint32_t Packed(const SDL_Color& c) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

// A 32-bit pixel's channels in the surface's format.
SDL_Color ChannelsOf(std::uint32_t pixel, const SDL_PixelFormat& f) {
  return {static_cast<Uint8>(pixel >> f.Rshift), static_cast<Uint8>(pixel >> f.Gshift),
          static_cast<Uint8>(pixel >> f.Bshift), static_cast<Uint8>(pixel >> f.Ashift)};
}

std::uint32_t PixelAt(const SDL_Surface& s, int x, int y) {
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4, sizeof pixel);
  return pixel;
}

Uint8 Times(Uint8 a, Uint8 b) { return static_cast<Uint8>(a * b / 255); }

// What SDL's modulating blitters make of each value of each channel (r, g, b, a) under a tint, looked up.
struct Modulation {
  explicit Modulation(SDL_Color tint) {
    const Uint8 mod[4] = {tint.r, tint.g, tint.b, tint.a};
    for (std::size_t k = 0; k < 4; ++k) {
      for (int v = 0; v < 256; ++v) of[k][static_cast<std::size_t>(v)] = Times(static_cast<Uint8>(v), mod[k]);
    }
  }
  std::array<std::array<Uint8, 256>, 4> of{};
};

// How a texel becomes a pixel of a copy in its own format: as it is, or tinted as SDL's modulating blitters tint it.
struct TexelAsIs {
  std::uint32_t operator()(std::uint32_t p) const { return p; }
};
// Each byte looked up in its channel's table where it lies (in memory order, as the channels lie on a little-endian
// machine).
struct TexelTinted {
  TexelTinted(const TexelTinted&) = delete;  // points into its own tables
  TexelTinted(SDL_Color tint, const SDL_PixelFormat& f) : m(tint) {
    for (std::size_t k = 0; k < 4; ++k) {
      const auto shift = static_cast<std::uint32_t>(8 * k);
      byte[k] = &m.of[shift == f.Rshift ? 0 : shift == f.Gshift ? 1 : shift == f.Bshift ? 2 : 3];
    }
  }
  std::uint32_t operator()(std::uint32_t p) const {
    return std::uint32_t{(*byte[0])[p & 0xFF]} | std::uint32_t{(*byte[1])[(p >> 8) & 0xFF]} << 8 |
           std::uint32_t{(*byte[2])[(p >> 16) & 0xFF]} << 16 | std::uint32_t{(*byte[3])[p >> 24]} << 24;
  }
  Modulation m;
  std::array<const std::array<Uint8, 256>*, 4> byte{};
};

// Multiplies a 32-bit surface with an alpha channel by a tint (0xRRGGBBAA) the way SDL's modulating blitters do.
void Tint(SDL_Surface* surface, std::uint32_t tint) {
  const SDL_Color c{static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16), static_cast<Uint8>(tint >> 8),
                    static_cast<Uint8>(tint)};
  const TexelTinted tinted(c, *surface->format);
  // A fade (a white tint) leaves the colour bytes as they are.
  const bool fade = (tint >> 8) == 0xFFFFFFu;
  const std::size_t alpha = surface->format->Ashift / 8;
  RowWorkers::Shared().Run(surface->h, surface->w, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      auto* p = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
      if (fade) {
        for (int x = 0; x < surface->w; ++x, p += 4) p[alpha] = tinted.m.of[3][p[alpha]];
        continue;
      }
      auto* row = reinterpret_cast<std::uint32_t*>(p);
      for (int x = 0; x < surface->w; ++x) row[x] = tinted(row[x]);
    }
  });
}

constexpr std::uint32_t NoTint = 0xFFFFFFFFu;
char OpaqueMark;  // user data of software textures without a translucent pixel
constexpr int UniformCheckLimit = 64 * 64;  // pixels; larger regions are not checked for a single colour
// Regions remembered for their one colour. The keys carry the texture's version, so a text that changes leaves
// its old keys behind: past this many the memo starts again (a region costs at most a 64 x 64 scan to redo).
constexpr std::size_t UniformMemoLimit = 4096;

// The one colour of every pixel of `region`, if it has one: such a quad is a flat fill, whatever its size.
std::optional<SDL_Color> UniformColour(SDL_Surface* surface, const SDL_Rect& region) {
  if (!surface || region.w * region.h > UniformCheckLimit) return std::nullopt;
  const std::uint32_t first = PixelAt(*surface, region.x, region.y);
  for (int y = region.y; y < region.y + region.h; ++y) {
    for (int x = region.x; x < region.x + region.w; ++x) {
      if (PixelAt(*surface, x, y) != first) return std::nullopt;
    }
  }
  return ChannelsOf(first, *surface->format);
}

bool Opaque(const SDL_Surface* s) {
  const std::uint32_t alpha = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if ((PixelAt(*s, x, y) & alpha) != alpha) return false;
    }
  }
  return true;
}

// A streaming texture's pixels, locked and seen as a surface in the texture's format. The software renderer
// hands out its own pixels, so nothing is copied; locking first runs the drawing queued with the texture.
class LockedPixels {
 public:
  // All of it, or the part `rect`.
  explicit LockedPixels(SDL_Texture* texture, const SDL_Rect* rect = nullptr) : texture(texture) {
    Uint32 format = 0;
    int w = 0, h = 0, pitch = 0;
    void* pixels = nullptr;
    if (!texture || SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 ||
        SDL_LockTexture(texture, rect, &pixels, &pitch) != 0) {
      return;
    }
    if (rect) {
      w = rect->w;
      h = rect->h;
    }
    view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
    if (!view) SDL_UnlockTexture(texture);
  }
  ~LockedPixels() {
    if (!view) return;
    SDL_FreeSurface(view);
    SDL_UnlockTexture(texture);
  }
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  SDL_Surface* Surface() const { return view; }

 private:
  SDL_Texture* texture;
  SDL_Surface* view = nullptr;
};

// The pixels of `src` in `from`, as they are (no blending), scaled to fill `out`.
int CopyRegion(SDL_Surface* src, SDL_Rect from, SDL_Surface* out) {
  SDL_Rect to{0, 0, out->w, out->h};
  if (from.w != out->w || from.h != out->h) return SDL_SoftStretchLinear(src, &from, out, &to);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  const int result = SDL_BlitSurface(src, &from, out, &to);
  SDL_SetSurfaceBlendMode(src, mode);
  return result;
}

std::string RegionKey(const Texture& texture, const SDL_Rect& r) {
  return std::to_string(texture.Id()) + ':' + std::to_string(texture.Version()) + ':' + std::to_string(r.x) + ',' +
         std::to_string(r.y) + ',' + std::to_string(r.w) + ',' + std::to_string(r.h);
}

bool Near(Vec2 a, Vec2 b, float eps) { return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps; }

// The quad as a turned rectangle of the texture, when it is one: a parallelogram with right angles whose
// texture coordinates span an axis-aligned region and follow its edges.
std::optional<TurnedQuad> AsTurnedQuad(const Vertex* v, int tw, int th) {
  for (int i = 1; i < 4; ++i) {
    if (!SameColor(v[i].color, v[0].color)) return std::nullopt;
  }
  const auto texel = [&](int i) { return Vec2{v[i].uv.x * static_cast<float>(tw), v[i].uv.y * static_cast<float>(th)}; };
  if (!Near(v[0].position + v[2].position, v[1].position + v[3].position, 0.01f)) return std::nullopt;
  if (!Near(texel(0) + texel(2), texel(1) + texel(3), 0.01f)) return std::nullopt;
  const Vec2 e1 = v[1].position - v[0].position, e3 = v[3].position - v[0].position;
  const Vec2 t1 = texel(1) - texel(0), t3 = texel(3) - texel(0);
  constexpr float eps = 1e-3f;
  if ((std::abs(t1.x) > eps && std::abs(t1.y) > eps) || (std::abs(t3.x) > eps && std::abs(t3.y) > eps)) return std::nullopt;
  const float det = t1.x * t3.y - t3.x * t1.y;
  if (std::abs(det) < eps) return std::nullopt;
  // Output pixels per texel along the texture's x and y: the columns of [e1 e3] * inverse([t1 t3]).
  const Vec2 ex{(e1.x * t3.y - e3.x * t1.y) / det, (e1.y * t3.y - e3.y * t1.y) / det};
  const Vec2 ey{(e3.x * t1.x - e1.x * t3.x) / det, (e3.y * t1.x - e1.y * t3.x) / det};
  const float lx = std::hypot(ex.x, ex.y), ly = std::hypot(ey.x, ey.y);
  if (lx < eps || ly < eps || std::abs(ex.x * ey.x + ex.y * ey.y) > eps * lx * ly) return std::nullopt;
  float minU = texel(0).x, maxU = minU, minV = texel(0).y, maxV = minV;
  for (int i = 1; i < 4; ++i) {
    minU = std::min(minU, texel(i).x);
    maxU = std::max(maxU, texel(i).x);
    minV = std::min(minV, texel(i).y);
    maxV = std::max(maxV, texel(i).y);
  }
  TurnedQuad q;
  q.src.x = static_cast<int>(std::lround(minU));
  q.src.y = static_cast<int>(std::lround(minV));
  q.src.w = static_cast<int>(std::lround(maxU)) - q.src.x;
  q.src.h = static_cast<int>(std::lround(maxV)) - q.src.y;
  if (q.src.x < 0 || q.src.y < 0 || q.src.w <= 0 || q.src.h <= 0 || q.src.x + q.src.w > tw || q.src.y + q.src.h > th) {
    return std::nullopt;
  }
  q.width = static_cast<int>(std::lround(lx * static_cast<float>(q.src.w)));
  q.height = static_cast<int>(std::lround(ly * static_cast<float>(q.src.h)));
  if (q.width <= 0 || q.height <= 0) return std::nullopt;
  const double turns = std::atan2(ex.y, ex.x) / (2 * std::numbers::pi);
  q.step = static_cast<int>(((std::lround(turns * TurnSteps) % TurnSteps) + TurnSteps) % TurnSteps);
  q.mirrored = ex.x * ey.y - ex.y * ey.x < 0;
  q.centre = {(v[0].position.x + v[2].position.x) / 2, (v[0].position.y + v[2].position.y) / 2};
  q.color = v[0].color;
  return q;
}

std::size_t TurnedSide(int w, int h, double c, double s) {
  return static_cast<std::size_t>(std::ceil(w * std::abs(c) + h * std::abs(s))) + 2;
}

// Where a turned quad's copy lands on the output: a canvas just big enough, centred on the quad's centre.
SDL_Rect TurnedCanvas(const TurnedQuad& q) {
  const double angle = 2 * std::numbers::pi * q.step / TurnSteps, c = std::cos(angle), s = std::sin(angle);
  const int w = static_cast<int>(TurnedSide(q.width, q.height, c, s));
  const int h = static_cast<int>(TurnedSide(q.width, q.height, s, c));
  return {static_cast<int>(std::floor(q.centre.x - w / 2.0 + 0.5)), static_cast<int>(std::floor(q.centre.y - h / 2.0 + 0.5)),
          w, h};
}

// The columns [first, last) within `span` where start + x * step may lie in [0, length), widened by two pixels
// either side for rounding: outside them it surely does not.
std::pair<int, int> InsideSpan(double start, double step, double length, std::pair<int, int> span) {
  if (step == 0) return start >= 0 && start < length ? span : std::pair<int, int>{span.first, span.first};
  double a = -start / step, b = (length - start) / step;
  if (a > b) std::swap(a, b);
  const double first = std::max(static_cast<double>(span.first), std::floor(a) - 2);
  const double last = std::min(static_cast<double>(span.second), std::ceil(b) + 2);
  if (first >= last) return {span.first, span.first};
  return {static_cast<int>(first), static_cast<int>(last)};
}

// The geometry of a turned quad on its canvas: for each output pixel, the texel offset within the quad's region.
struct TurnedSampling {
  TurnedSampling(const TurnedQuad& q, const SDL_Rect& canvas, const SDL_Rect& part) : q(q), canvas(canvas), part(part) {
    const double angle = 2 * std::numbers::pi * q.step / TurnSteps;
    c = std::cos(angle);
    s = std::sin(angle);
    // Texel offsets from the region's centre per output pixel: the inverse of turning and scaling.
    kx = static_cast<double>(q.src.w) / q.width;
    ky = (q.mirrored ? -1.0 : 1.0) * q.src.h / q.height;
    dux = c * kx;
    dvx = -s * ky;
  }
  const TurnedQuad& q;
  const SDL_Rect& canvas;
  const SDL_Rect& part;
  double c = 0, s = 0, kx = 0, ky = 0, dux = 0, dvx = 0;
};

// Rows [first, last) of the part, each pixel sampled from its own place (see TurnPixels).
template <typename Texel>
void TurnRows(const SDL_Surface& source, const TurnedSampling& g, const Texel& texel, SDL_Surface& out, int first,
              int last) {
  const TurnedQuad& q = g.q;
  const double w = q.src.w, h = q.src.h;
  const auto* texels = static_cast<const std::uint8_t*>(source.pixels) + q.src.y * source.pitch + q.src.x * 4;
  for (int y = first; y < last; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out.pixels) + y * out.pitch);
    const double dx = 0.5 - g.canvas.w / 2.0, dy = g.part.y + y + 0.5 - g.canvas.h / 2.0;
    const double u0 = (dx * g.c + dy * g.s) * g.kx + w / 2, v0 = (-dx * g.s + dy * g.c) * g.ky + h / 2;
    // The row's stretch that can meet the region (with a margin for rounding; the test below decides each pixel),
    // so the corners of the canvas, outside the turned region, cost a clear.
    const auto [from, to] =
        InsideSpan(u0 + g.part.x * g.dux, g.dux, w, InsideSpan(v0 + g.part.x * g.dvx, g.dvx, h, {0, g.part.w}));
    std::fill(row, row + from, 0u);
    std::fill(row + std::max(from, to), row + g.part.w, 0u);
    for (int x = from; x < to; ++x) {
      const double at = g.part.x + x;
      const double u = u0 + at * g.dux, v = v0 + at * g.dvx;
      if (u < 0 || v < 0 || u >= w || v >= h) {
        row[x] = 0;
        continue;
      }
      std::uint32_t p;
      std::memcpy(&p, texels + static_cast<int>(v) * source.pitch + static_cast<int>(u) * 4, sizeof p);
      row[x] = texel(p);
    }
  }
}

// The part `part` (canvas pixels) of the quad's region of `source` turned, scaled and tinted on its canvas
// (`canvas`: its size), written to `out` (part-sized, in the source's format, which has alpha). Each pixel is
// sampled from its own place on the canvas, never from a running sum, so any part holds exactly the pixels of the
// whole canvas, however its rows are shared among threads. Sampled like SDL's triangle filler: the nearest texel.
void TurnPixels(const SDL_Surface& source, const TurnedQuad& q, SDL_Color tint, const SDL_Rect& canvas,
                const SDL_Rect& part, SDL_Surface& out) {
  const TurnedSampling sampling(q, canvas, part);
  // Untinted, a texel is copied as it is (a modulation by 255 changes nothing).
  const bool asIs = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  const TexelTinted tinted(tint, *source.format);
  RowWorkers::Shared().Run(part.h, part.w, [&](int first, int last) {
    if (asIs) {
      TurnRows(source, sampling, TexelAsIs{}, out, first, last);
    } else {
      TurnRows(source, sampling, tinted, out, first, last);
    }
  });
}

bool NoDriverRenderer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_Renderer* renderer = nullptr;
  if (!NoDriverRenderer()) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("[Render] cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  auto backend = std::make_unique<SdlRenderBackend>(renderer, software,
                                                    software ? TextureFormatFor(SDL_GetWindowPixelFormat(window)) : 0);
  backend->releasesPixels = true;
  return backend;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForSurface(SDL_Surface* surface) {
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    Log::Error(std::string("[Render] cannot create a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  auto backend = std::make_unique<SdlRenderBackend>(renderer, true, TextureFormatFor(surface->format->format), true);
  backend->targetSurface = surface;
  return backend;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindowSurface(SDL_Window* window) {
  if (!window) return nullptr;
  // A normal-priority hint: the environment's SDL_FRAMEBUFFER_ACCELERATION still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    Log::Error(std::string("[Render] the window has no surface: ") + SDL_GetError());
    return nullptr;
  }
  auto backend = ForSurface(surface);
  if (backend) {
    backend->surfaceWindow = window;
    backend->releasesPixels = true;
  }
  return backend;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, bool software, std::uint32_t textureFormat,
                                   bool keepsPixels)
    : renderer(renderer),
      software(software),
      textureFormat(textureFormat),
      keepsPixels(keepsPixels),
      scaledCopies(ScaledBudget),
      turnedCopies(TurnedBudget),
      copyScratch(renderer, textureFormat),
      solidScratch(renderer, SDL_PIXELFORMAT_RGB888) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
  copyScratch.Drop();
  solidScratch.Drop();
  for (auto& [id, up] : uploads) SDL_DestroyTexture(up.texture);
  // The caches' textures go before the renderer, which frees whatever textures it still has.
  scaledCopies.DropUnusedSince(std::numeric_limits<std::int64_t>::max());
  turnedCopies.DropUnusedSince(std::numeric_limits<std::int64_t>::max());
  SDL_DestroyRenderer(renderer);
}

int SdlRenderBackend::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return w;
}

int SdlRenderBackend::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return h;
}

std::size_t SdlRenderBackend::UploadBytes() const {
  std::size_t total = 0;
  for (const auto& [id, up] : uploads) total += up.bytes;
  return total;
}

bool SdlRenderBackend::Outgrown() const {
  if (!surfaceWindow) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(surfaceWindow, &w, &h);
  return w != Width() || h != Height();
}

std::string SdlRenderBackend::Description() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::string name = info.name ? info.name : "unknown";
  if (surfaceWindow) return name + " on the window surface";
  if (name.rfind("opengl", 0) != 0) return name;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned GlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(GlRenderer) : nullptr;
  return text ? name + ": " + reinterpret_cast<const char*>(text) : name;
}

void SdlRenderBackend::Begin(const std::vector<PixelRect>& areas) {
  ++frame;
  quadCopies = 0;
  scaledHits = 0;
  frameAreas = areas;
  fromSaved = false;
  SDL_RenderSetClipRect(renderer, nullptr);
}

void SdlRenderBackend::BeginFrame(Color clear, const std::vector<PixelRect>& areas) {
  Begin(areas);
  const SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  if (areas.empty()) {
    SDL_RenderClear(renderer);
    return;
  }
  // Clearing ignores the clip rectangle: each area is overwritten as a fill instead.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  for (const PixelRect& a : areas) {
    const SDL_Rect r{a.x, a.y, a.w, a.h};
    SDL_RenderFillRect(renderer, &r);
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

std::uint64_t SdlRenderBackend::SaveImage(const std::vector<PixelRect>& areas) {
  if (!keepsPixels || !targetSurface) return 0;
  // The drawing queued so far must be on the surface first.
  SDL_RenderFlush(renderer);
  return savedImage.Save(*targetSurface, areas);
}

bool SdlRenderBackend::BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) {
  if (!keepsPixels || !targetSurface) return false;
  SDL_RenderFlush(renderer);
  if (!savedImage.Restore(image, *targetSurface, areas)) return false;
  Begin(areas);
  fromSaved = true;
  return true;
}

void SdlRenderBackend::SetClip(const std::optional<Rect>& pixels) {
  if (!pixels) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  const int x0 = static_cast<int>(std::floor(pixels->x));
  const int y0 = static_cast<int>(std::floor(pixels->y));
  const int x1 = static_cast<int>(std::ceil(pixels->XMax()));
  const int y1 = static_cast<int>(std::ceil(pixels->YMax()));
  const SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  SDL_RenderSetClipRect(renderer, &r);
}

SDL_Texture* SdlRenderBackend::Upload(const Texture& texture) {
  Uploaded& up = uploads[texture.Id()];
  up.lastFrame = frame;
  if (up.texture && up.version == texture.Version()) return up.texture;
  if (up.texture) SDL_DestroyTexture(up.texture);
  SDL_Surface* pixels = texture.Surface();
  up.texture = software ? MakeLockable(pixels) : MakeTexture(pixels);
  up.version = texture.Version();
  up.owner = texture.Lifetime();
  up.bytes = up.texture ? static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * 4 : 0;
  if (up.texture && releasesPixels) texture.ReleasePixels();
  return up.texture;
}

SDL_Texture* SdlRenderBackend::Lockable(int w, int h) {
  SDL_Texture* made = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (made) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  return made;
}

SDL_Texture* SdlRenderBackend::MakeLockable(SDL_Surface* rgba) {
  if (!rgba) return nullptr;
  SDL_Texture* made = Lockable(rgba->w, rgba->h);
  bool filled = false;
  if (made) {
    const LockedPixels to(made);
    filled = to.Surface() != nullptr;
    // Row by row, so a large image's conversion is shared among the drawing threads.
    std::atomic<bool> converted{true};
    if (filled) {
      RowWorkers::Shared().Run(rgba->h, rgba->w, [&](int first, int last) {
        const auto* from = static_cast<const std::uint8_t*>(rgba->pixels) + first * rgba->pitch;
        auto* into = static_cast<std::uint8_t*>(to.Surface()->pixels) + first * to.Surface()->pitch;
        if (SDL_ConvertPixels(rgba->w, last - first, rgba->format->format, from, rgba->pitch, textureFormat, into,
                              to.Surface()->pitch) != 0) {
          converted = false;
        }
      });
    }
    filled = filled && converted;
  }
  if (!filled) {
    if (made) SDL_DestroyTexture(made);
    return nullptr;
  }
  if (Opaque(rgba)) SDL_SetTextureUserData(made, &OpaqueMark);
  return made;
}

SDL_Texture* SdlRenderBackend::MakeTexture(SDL_Surface* rgba) {
  if (!rgba) return nullptr;
  SDL_Surface* converted = nullptr;
  if (textureFormat != 0 && rgba->format->format != textureFormat) {
    converted = SDL_ConvertSurfaceFormat(rgba, textureFormat, 0);
  }
  SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, converted ? converted : rgba);
  SDL_FreeSurface(converted);
  // Blending an opaque image changes nothing but costs a multiply per channel on a software renderer: such
  // textures are marked, and copied without blending unless a tint makes them translucent.
  if (made && software && Opaque(rgba)) SDL_SetTextureUserData(made, &OpaqueMark);
  return made;
}

std::optional<SDL_Color> SdlRenderBackend::Uniform(const Texture& texture, const SDL_Rect& region) {
  const std::string key = RegionKey(texture, region);
  auto found = uniform.find(key);
  if (found == uniform.end()) {
    const LockedPixels pixels(Upload(texture));
    found = uniform.emplace(key, UniformColour(pixels.Surface(), region)).first;
  }
  return found->second;
}

SDL_Texture* SdlRenderBackend::PreparedCopy(const Texture& texture, const SDL_Rect& src, int dw, int dh,
                                            std::uint32_t tint) {
  const std::string key = RegionKey(texture, src) + '>' + std::to_string(dw) + 'x' + std::to_string(dh) + '*' +
                          std::to_string(tint);
  TextureCache::Entry& entry = scaledCopies.Touch(key, frame);
  if (entry.texture) return entry.texture;
  // Made from the upload, in the format it is drawn in, straight into the copy's own pixels.
  SDL_Texture* source = Upload(texture);
  if (!source) return nullptr;
  return MakeCopy(scaledCopies, entry, TextureCache::Steady(entry), copyScratch, textureFormat, dw, dh, &texture,
                  [&](SDL_Surface* to) {
    const LockedPixels from(source);
    if (!from.Surface() || CopyRegion(from.Surface(), src, to) != 0) return false;
    if (tint != NoTint) Tint(to, tint);
    return true;
  });
}

SDL_Texture* SdlRenderBackend::MakeCopy(TextureCache& cache, TextureCache::Entry& entry, bool own,
                                        ScratchTexture& scratch, std::uint32_t format, int w, int h,
                                        const Texture* source, const std::function<bool(SDL_Surface*)>& fill) {
  SDL_Texture* made = own ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h) : scratch.Take(w, h);
  if (!made) return nullptr;
  bool filled = false, opaque = false;
  {
    const SDL_Rect corner{0, 0, w, h};
    const LockedPixels to(made, &corner);
    filled = to.Surface() && fill(to.Surface());
    opaque = filled && to.Surface()->format->Amask != 0 && Opaque(to.Surface());
  }
  if (!filled) {
    if (own) SDL_DestroyTexture(made);
    return nullptr;
  }
  SDL_SetTextureUserData(made, opaque ? &OpaqueMark : nullptr);
  if (!own) return made;
  cache.Store(entry, made, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4,
              source ? source->Lifetime() : std::weak_ptr<const void>{}, source ? source->Id() : 0);
  return entry.texture;
}

bool SdlRenderBackend::TryQuadCopy(const Texture* texture, const Vertex* v) {
  const auto quad = AsAxisQuad(v);
  if (!quad) return false;
  const SDL_Rect dst = Snapped(*quad);
  // Narrower than half a pixel: nothing of it lands on a pixel centre.
  if (dst.w <= 0 || dst.h <= 0) return true;
  const SDL_Color c = ToSdl(quad->color);
  // Blended at no alpha, nothing changes.
  if (c.a == 0) return true;
  if (!texture) {
    Fill(dst, c);
    return true;
  }
  const float tw = static_cast<float>(texture->Width());
  const float th = static_cast<float>(texture->Height());
  const int sx = static_cast<int>(std::lround(quad->u0 * tw));
  const int sy = static_cast<int>(std::lround(quad->v0 * th));
  const int sw = static_cast<int>(std::lround(quad->u1 * tw)) - sx;
  const int sh = static_cast<int>(std::lround(quad->v1 * th)) - sy;
  if (sw <= 0 || sh <= 0) return false;
  const SDL_Rect src{sx, sy, sw, sh};
  // Prepared first: a quad drawn from its prepared copy leaves the full-size upload unused, and it is freed.
  if (software && DrawPrepared(*texture, src, dst, c)) return true;
  SDL_Texture* sdl = Upload(*texture);
  if (!sdl) return false;
  Copy(sdl, src, dst, c);
  return true;
}

bool SdlRenderBackend::DrawPrepared(const Texture& texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c) {
  if (const auto flat = Uniform(texture, src)) {
    Fill(dst, {Times(flat->r, c.r), Times(flat->g, c.g), Times(flat->b, c.b), Times(flat->a, c.a)});
    ++scaledHits;
    return true;
  }
  const std::uint32_t tint = Packed(c);
  if (dst.w == src.w && dst.h == src.h && tint == NoTint) return false;
  if (IsFade(c) && DrawFaded(texture, src, dst, c.a)) {
    ++scaledHits;
    return true;
  }
  SDL_Texture* copy = PreparedCopy(texture, src, dst.w, dst.h, tint);
  if (!copy) return false;
  Copy(copy, {0, 0, dst.w, dst.h}, dst, {255, 255, 255, 255});
  ++scaledHits;
  return true;
}

// A fade's steps (a page or a layer fading in) share one untinted copy at the size shown, faded as it is blended,
// instead of a tinted copy made again at every step: the same pixels, as the blend fades each alpha as the tint does.
bool SdlRenderBackend::DrawFaded(const Texture& texture, const SDL_Rect& src, const SDL_Rect& dst, std::uint8_t alpha) {
  if (!targetSurface) return false;
  const bool sameSize = dst.w == src.w && dst.h == src.h;
  SDL_Texture* plain = sameSize ? Upload(texture) : PreparedCopy(texture, src, dst.w, dst.h, NoTint);
  return plain && PutOntoTarget(plain, sameSize ? src : SDL_Rect{0, 0, dst.w, dst.h}, dst, Put::Blend, alpha);
}

std::optional<TurnedQuad> SdlRenderBackend::Turned(const Texture* texture, const Vertex* quad) const {
  if (!software || !texture) return std::nullopt;
  return AsTurnedQuad(quad, texture->Width(), texture->Height());
}

bool SdlRenderBackend::TryTurnedCopy(const Texture& texture, const TurnedQuad& q) {
  const SDL_Color tint = ToSdl(q.color);
  if (tint.a == 0) return true;
  const SDL_Rect canvas = TurnedCanvas(q);
  const std::string sized = RegionKey(texture, q.src) + '>' + std::to_string(q.width) + 'x' + std::to_string(q.height) +
                            (q.mirrored ? "m*" : "*") + std::to_string(Packed(tint));
  // Copies are kept at a size asked for in more than one frame (a spin); a quad that grows or shrinks meets each
  // size once, and its copy would only crowd out the ones that stay in use.
  const bool steadySize = TextureCache::Steady(turnedCopies.Touch(sized, frame));
  TextureCache::Entry& entry = turnedCopies.Touch(sized + '@' + std::to_string(q.step), frame);
  SDL_Rect part{0, 0, canvas.w, canvas.h};  // of the canvas, in its own pixels
  SDL_Texture* copy = entry.texture;
  if (!copy) {
    // A spin's copies pay only when the budget holds enough of its steps for one to come round again before it
    // goes: a larger copy (a board-wide ray, a few MB each) is turned every frame, as far as it shows.
    const bool keep = steadySize && static_cast<std::size_t>(canvas.w) * static_cast<std::size_t>(canvas.h) * 4 <=
                                        TurnedBudget / TurnedStepsKept;
    // Else turned into the frame's scratch, only as far as it shows.
    if (!keep) {
      const PixelRect shown = PixelRect{canvas.x, canvas.y, canvas.w, canvas.h}.Intersection(ClipArea());
      if (shown.Empty()) return true;
      part = {shown.x - canvas.x, shown.y - canvas.y, shown.w, shown.h};
    }
    copy = MakeCopy(turnedCopies, entry, keep, copyScratch, textureFormat, part.w, part.h, &texture,
                    [&](SDL_Surface* to) {
                      const LockedPixels source(Upload(texture));
                      if (!source.Surface() || to->format->format != source.Surface()->format->format ||
                          to->format->Amask == 0) {
                        return false;
                      }
                      TurnPixels(*source.Surface(), q, tint, canvas, part, *to);
                      return true;
                    });
    if (!copy) return false;
  }
  Copy(copy, {0, 0, part.w, part.h}, {canvas.x + part.x, canvas.y + part.y, part.w, part.h}, {255, 255, 255, 255});
  ++scaledHits;
  return true;
}

void SdlRenderBackend::Fill(const SDL_Rect& dst, SDL_Color c) {
  if (software && c.a != 255 && dst.w * dst.h >= SolidCopyArea) {
    const int band = std::min(dst.h, SolidBand);
    if (SDL_Texture* solid = SolidCopy(dst.w, band, c)) {
      for (int y = 0; y < dst.h; y += band) {
        const int rows = std::min(band, dst.h - y);
        Copy(solid, {0, 0, dst.w, rows}, {dst.x, dst.y + y, dst.w, rows}, {255, 255, 255, c.a});
      }
      return;
    }
  }
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer, &dst);
  ++quadCopies;
}

SDL_Texture* SdlRenderBackend::SolidCopy(int w, int h, SDL_Color c) {
  const std::string key = "solid>" + std::to_string(w) + 'x' + std::to_string(h) + '*' +
                          std::to_string(Packed({c.r, c.g, c.b, 255}));
  TextureCache::Entry& entry = scaledCopies.Touch(key, frame);
  if (entry.texture) return entry.texture;
  // No alpha channel: SDL then blends it with one alpha for the whole copy, in its fast blitter.
  return MakeCopy(scaledCopies, entry, TextureCache::Steady(entry), solidScratch, SDL_PIXELFORMAT_RGB888, w, h, {},
                  [&](SDL_Surface* to) {
    return SDL_FillRect(to, nullptr, SDL_MapRGB(to->format, c.r, c.g, c.b)) == 0;
  });
}

void SdlRenderBackend::Copy(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color mod) {
  SDL_SetTextureColorMod(source, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(source, mod.a);
  const bool opaque = mod.a == 255 && SDL_GetTextureUserData(source) == &OpaqueMark;
  SDL_SetTextureBlendMode(source, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  if (!plain || src.w != dst.w || src.h != dst.h || !PutOntoTarget(source, src, dst, opaque ? Put::Copy : Put::Blend)) {
    SDL_RenderCopy(renderer, source, &src, &dst);
  }
  ++quadCopies;
}

bool SdlRenderBackend::PutOntoTarget(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, Put how,
                                     std::uint8_t fade) {
  Uint32 format = 0;
  int access = 0;
  if (!targetSurface || SDL_QueryTexture(source, &format, &access, nullptr, nullptr) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING) {
    return false;
  }
  // What was queued before lands first.
  SDL_RenderFlush(renderer);
  const LockedPixels pixels(source);
  if (!pixels.Surface()) return false;
  const PixelRect area{src.x, src.y, src.w, src.h};
  if (how == Put::Copy) return CopyPixels(*pixels.Surface(), area, *targetSurface, dst.x, dst.y, ClipArea());
  return BlendPixelAlpha(*pixels.Surface(), area, *targetSurface, dst.x, dst.y, ClipArea(), fade);
}

PixelRect SdlRenderBackend::ClipArea() const {
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect r{};
    SDL_RenderGetClipRect(renderer, &r);
    return {r.x, r.y, r.w, r.h};
  }
  return {0, 0, Width(), Height()};
}

void SdlRenderBackend::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                     const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  if (!IsQuadList(vertices, indices)) {
    DrawGeometry(texture, vertices, indices);
    return;
  }
  // Quads that cannot be copied as rectangles are batched; the batch is drawn before the next copy, so
  // the drawing order stays as given.
  std::vector<Vertex> batch;
  std::vector<int> batchIndices;
  for (size_t q = 0; q < vertices.size() / 4; ++q) {
    const Vertex* quad = vertices.data() + q * 4;
    const bool axis = AsAxisQuad(quad).has_value();
    const auto turned = axis ? std::nullopt : Turned(texture, quad);
    if (axis || turned) {
      DrawGeometry(texture, batch, batchIndices);
      batch.clear();
      batchIndices.clear();
      if (axis ? TryQuadCopy(texture, quad) : TryTurnedCopy(*texture, *turned)) continue;
    }
    const int base = static_cast<int>(batch.size());
    batch.insert(batch.end(), quad, quad + 4);
    for (int k : QuadIndices) batchIndices.push_back(base + k);
  }
  DrawGeometry(texture, batch, batchIndices);
}

void SdlRenderBackend::DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
  if (texture && !tex) return;
  std::vector<SDL_Vertex> sdl;
  sdl.reserve(vertices.size());
  for (const auto& v : vertices) sdl.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
  SDL_RenderGeometry(renderer, tex, sdl.data(), static_cast<int>(sdl.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

void SdlRenderBackend::DropStale() {
  for (auto it = uploads.begin(); it != uploads.end();) {
    const bool copied = it->second.bytes >= LargeUpload && scaledCopies.BytesFrom(it->first) != 0;
    const std::int64_t stale = copied ? CopiedStaleFrames : StaleFrames;
    if (frame - it->second.lastFrame > stale || it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads.erase(it);
    } else {
      ++it;
    }
  }
  if (uniform.size() > UniformMemoLimit) uniform.clear();
  scaledCopies.DropUnusedSince(frame - StaleFrames);
  turnedCopies.DropUnusedSince(frame - StaleFrames);
  DropHidden();
}

void SdlRenderBackend::Showing(const std::vector<const Texture*>& textures) {
  ++showings;
  for (const Texture* texture : textures) {
    if (texture) shown[texture->Id()] = {showings, texture->Lifetime()};
  }
}

void SdlRenderBackend::DropHidden() {
  struct Hidden {
    std::int64_t last;  // when last shown
    std::uint64_t id;
    std::size_t held;
    bool operator<(const Hidden& other) const { return last < other.last; }
  };
  std::vector<Hidden> hidden;
  std::size_t bytes = 0;
  for (auto it = shown.begin(); it != shown.end();) {
    const std::size_t held = it->second.last < showings ? BytesOf(it->first) : 0;
    // Gone, or hidden with nothing made of it: nothing left to free.
    if (it->second.owner.expired() || (it->second.last < showings && held == 0)) {
      it = shown.erase(it);
      continue;
    }
    if (held != 0) hidden.push_back({it->second.last, it->first, held});
    bytes += held;
    ++it;
  }
  if (bytes <= hiddenBudget) return;
  std::sort(hidden.begin(), hidden.end());
  for (const Hidden& h : hidden) {
    bytes -= h.held;
    Forget(h.id);
    shown.erase(h.id);
    if (bytes <= hiddenBudget) return;
  }
}

std::size_t SdlRenderBackend::BytesOf(std::uint64_t id) const {
  const auto up = uploads.find(id);
  return (up == uploads.end() ? 0 : up->second.bytes) + scaledCopies.BytesFrom(id) + turnedCopies.BytesFrom(id);
}

void SdlRenderBackend::Forget(std::uint64_t id) {
  if (const auto up = uploads.find(id); up != uploads.end()) {
    SDL_DestroyTexture(up->second.texture);
    uploads.erase(up);
  }
  scaledCopies.DropMadeFrom(id);
  turnedCopies.DropMadeFrom(id);
}

void SdlRenderBackend::EndFrame() {
  // On a surface this only runs the queued drawing; the window's surface is then shown as far as redrawn.
  SDL_RenderPresent(renderer);
  if (surfaceWindow) {
    std::vector<SDL_Rect> shown;
    for (const PixelRect& a : frameAreas) shown.push_back({a.x, a.y, a.w, a.h});
    const int result = shown.empty() ? SDL_UpdateWindowSurface(surfaceWindow)
                                     : SDL_UpdateWindowSurfaceRects(surfaceWindow, shown.data(), static_cast<int>(shown.size()));
    if (result != 0) Log::Warning(std::string("[Render] cannot show the window surface: ") + SDL_GetError());
  }
  DropStale();
  Tick();
}

void SdlRenderBackend::Idle() { Tick(); }

void SdlRenderBackend::Tick() {
  copyScratch.Tick();
  solidScratch.Tick();
  savedImage.Tick();
}

}  // namespace engine
