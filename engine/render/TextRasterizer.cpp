/*
 * Turns laid-out lines of text into one white texture whose alpha holds the glyph coverage. Render
 * builds a string key from the whole request and answers from a process-wide cache when it can;
 * otherwise it measures the lines, allocates a block as wide as the widest and merges the font
 * runs of each line into it. Measuring and drawing split a line into the same runs, so the two
 * agree on widths. The cache has no lock, so calls must not overlap between threads.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <list>
#include <unordered_map>

#include "engine/render/FontFallback.h"
#include "engine/render/Fonts.h"

namespace engine {
namespace {

struct Entry {
  std::string key;
  std::shared_ptr<Texture> texture;
  std::size_t bytes = 0;
};

// The list keeps renderings in order of use and the index finds them by key. List iterators
// survive a splice and the erasure of other nodes, so a hit can move to the front without touching
// the index.
struct Cache {
  std::list<Entry> order;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
  // Texts on show hold their own renderings; the cache only spares rendering again those that come back. A
  // window also keeps an upload of each, so its budget counts twice in a window's memory.
  std::size_t maxEntries = TextRasterizer::DefaultEntries;
  std::size_t maxBytes = TextRasterizer::DefaultBytes;
  std::size_t bytes = 0;
  long long renders = 0;

  // Evicts from the least recently used end until both limits hold. A block larger than maxBytes
  // evicts everything, itself included: with the default 8388608 bytes, one of 2048 x 1025 pixels
  // takes 8396800 and leaves the cache empty. Render still returns it, through its own pointer.
  void Trim() {
    while (!order.empty() && (order.size() > maxEntries || bytes > maxBytes)) {
      bytes -= order.back().bytes;
      index.erase(order.back().key);
      order.pop_back();
    }
  }
};

Cache& TheCache() {
  static auto* cache = new Cache();  // never freed: textures may outlive static destruction order
  return *cache;
}

std::string KeyOf(const TextRenderRequest& r) {
  // The fallback fonts change how the same request looks.
  std::string key = FontFallback::Signature() + '\x1f' + r.fontFile;
  key += '\x1f' + std::to_string(r.pixelSize) + '\x1f' + std::to_string(static_cast<int>(r.align)) + '\x1f' +
         std::to_string(r.lineAdvance);
  // The separator before each line keeps different splits apart: "ab", "c" and "a", "bc" give
  // different keys.
  for (const auto& line : r.lines) {
    key += '\x1e';
    key += line;
  }
  return key;
}

// Merges a white line into the block by keeping the larger coverage, so overlapping lines stay clean.
void MergeLine(SDL_Surface* block, SDL_Surface* line, int x0, int y0) {
  for (int y = 0; y < line->h; ++y) {
    const int by = y0 + y;
    // Rows outside the block are cut off. With a primary ascent of 12 and a fallback ascent of 15,
    // a run on the first line starts at y0 = -3 and loses its top three rows.
    if (by < 0 || by >= block->h) continue;
    const auto* src = static_cast<const std::uint8_t*>(line->pixels) + y * line->pitch;
    auto* dst = static_cast<std::uint8_t*>(block->pixels) + by * block->pitch;
    for (int x = 0; x < line->w; ++x) {
      const int bx = x0 + x;
      if (bx < 0 || bx >= block->w) continue;
      std::uint8_t* d = dst + bx * 4;
      const std::uint8_t a = src[x * 4 + 3];
      if (a > d[3]) d[3] = a;
    }
  }
}

int RunWidth(const std::string& piece, TTF_Font* font) {
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(font, piece.c_str(), &w, &h);
  return w;
}

std::string PieceOf(const std::string& line, const FontRun& run) {
  return line.substr(static_cast<size_t>(run.startByte), static_cast<size_t>(run.endByte - run.startByte));
}

// Runs are measured one after the other: no kerning across a font change.
int LineWidth(TTF_Font* primary, int pixelSize, const std::string& line) {
  int width = 0;
  for (const FontRun& run : FontFallback::Runs(primary, pixelSize, line)) width += RunWidth(PieceOf(line, run), run.font);
  return width;
}

// Draws each run of `line` from `x`, every run's baseline on the primary font's baseline at `top` + ascent.
void DrawLine(SDL_Surface* block, TTF_Font* primary, int pixelSize, const std::string& line, int x, int top) {
  const int baseline = top + TTF_FontAscent(primary);
  for (const FontRun& run : FontFallback::Runs(primary, pixelSize, line)) {
    const std::string piece = PieceOf(line, run);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.font, piece.c_str(), SDL_Color{255, 255, 255, 255});
    // MergeLine reads alpha as the fourth byte of a pixel, hence RGBA32.
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (rgba) MergeLine(block, rgba, x, baseline - TTF_FontAscent(run.font));
    SDL_FreeSurface(rgba);
    // The position moves on even if the run could not be rendered, so later runs keep their
    // measured places.
    x += RunWidth(piece, run.font);
  }
}

std::shared_ptr<Texture> Rasterize(const TextRenderRequest& r) {
  TTF_Font* font = Fonts::Open(r.fontFile, r.pixelSize);
  if (!font) return nullptr;
  const int skip = TTF_FontLineSkip(font);
  const int advance = r.lineAdvance > 0 ? r.lineAdvance : skip;
  std::vector<int> widths;
  int width = 0;
  for (const auto& line : r.lines) {
    widths.push_back(LineWidth(font, r.pixelSize, line));
    width = std::max(width, widths.back());
  }
  // The last line takes a full skip, those before it one advance each: three lines with advance 24
  // and skip 20 give 2 * 24 + 20 = 68.
  const int height = (static_cast<int>(r.lines.size()) - 1) * advance + skip;
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) return nullptr;
  // White everywhere, transparent: only coverage (alpha) comes from the glyphs.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  for (size_t i = 0; i < r.lines.size(); ++i) {
    const int slack = width - widths[i];
    // With a slack of 39 pixels a centred line starts at 19 and a right-aligned one at 39.
    const int x = r.align == LineAlign::Left ? 0 : r.align == LineAlign::Center ? slack / 2 : slack;
    DrawLine(block, font, r.pixelSize, r.lines[i], x, static_cast<int>(i) * advance);
  }
  return Texture::FromSurface(block);
}

}  // namespace

std::shared_ptr<Texture> TextRasterizer::Render(const TextRenderRequest& request) {
  Cache& cache = TheCache();
  const std::string key = KeyOf(request);
  auto found = cache.index.find(key);
  if (found != cache.index.end()) {
    cache.order.splice(cache.order.begin(), cache.order, found->second);
    return found->second->texture;
  }
  const bool visible = std::any_of(request.lines.begin(), request.lines.end(), [](const auto& l) { return !l.empty(); });
  if (!visible) return nullptr;
  auto texture = Rasterize(request);
  // Counted before the result is checked, so failed attempts count too. They are not cached, and
  // the same request is tried again next time.
  ++cache.renders;
  if (!texture) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4;
  cache.order.push_front({key, texture, bytes});
  cache.index[key] = cache.order.begin();
  cache.bytes += bytes;
  cache.Trim();
  return texture;
}

int TextRasterizer::MeasureLine(const std::string& fontFile, int pixelSize, const std::string& line) {
  TTF_Font* font = Fonts::Open(fontFile, pixelSize);
  return font ? LineWidth(font, pixelSize, line) : 0;
}

int TextRasterizer::LineSkip(const std::string& fontFile, int pixelSize) {
  TTF_Font* font = Fonts::Open(fontFile, pixelSize);
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

void TextRasterizer::SetCapacity(std::size_t entries, std::size_t bytes) {
  Cache& cache = TheCache();
  // At least one entry is allowed, but the byte limit has no floor: with 0 bytes each new
  // rendering is evicted at once.
  cache.maxEntries = std::max<std::size_t>(entries, 1);
  cache.maxBytes = bytes;
  cache.Trim();
}

std::size_t TextRasterizer::CachedCount() { return TheCache().order.size(); }
std::size_t TextRasterizer::CachedBytes() { return TheCache().bytes; }
long long TextRasterizer::RenderCount() { return TheCache().renders; }

// Keeps the limits and the render count. Textures that callers still hold stay alive through their
// own pointers.
void TextRasterizer::Clear() {
  Cache& cache = TheCache();
  cache.order.clear();
  cache.index.clear();
  cache.bytes = 0;
}

}  // namespace engine
