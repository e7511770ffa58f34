#include "engine/render/SdlRenderBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr std::int64_t StaleFrames = 300;         // uploads unused this long are freed
constexpr std::size_t ScaledBudget = 48u << 20;   // bytes of scaled copies kept
constexpr int QuadIndices[6] = {0, 1, 2, 2, 3, 0};

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

bool SameColor(const Color& a, const Color& b) { return a == b; }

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
  return std::make_unique<SdlRenderBackend>(renderer, (info.flags & SDL_RENDERER_SOFTWARE) != 0);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForSurface(SDL_Surface* surface) {
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    Log::Error(std::string("[Render] cannot create a software renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlRenderBackend>(renderer, true);
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, bool software) : renderer(renderer), software(software) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
  for (auto& [id, up] : uploads) SDL_DestroyTexture(up.texture);
  for (auto& s : scaled) SDL_DestroyTexture(s.texture);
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

void SdlRenderBackend::BeginFrame(Color clear) {
  ++frame;
  quadCopies = 0;
  scaledHits = 0;
  SDL_RenderSetClipRect(renderer, nullptr);
  const SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer);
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
  up.texture = SDL_CreateTextureFromSurface(renderer, texture.Surface());
  up.version = texture.Version();
  if (up.texture) SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
  return up.texture;
}

SDL_Texture* SdlRenderBackend::ScaledCopy(const Texture& texture, int sx, int sy, int sw, int sh, int dw, int dh) {
  std::string key = std::to_string(texture.Id()) + ':' + std::to_string(texture.Version()) + ':' +
                    std::to_string(sx) + ',' + std::to_string(sy) + ',' + std::to_string(sw) + ',' +
                    std::to_string(sh) + '>' + std::to_string(dw) + 'x' + std::to_string(dh);
  auto found = scaledIndex.find(key);
  if (found == scaledIndex.end()) {
    scaled.push_front({key, nullptr, frame, 1, 0});
    scaledIndex[key] = scaled.begin();
    return nullptr;
  }
  auto it = found->second;
  scaled.splice(scaled.begin(), scaled, it);
  if (it->lastFrame != frame) {
    it->lastFrame = frame;
    ++it->uses;
  }
  if (it->texture) return it->texture;
  // Asked for in two frames: the size is steady (not an animation step), so scaling once pays.
  if (it->uses < 2) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  const SDL_Rect src{sx, sy, sw, sh};
  SDL_Rect dst{0, 0, dw, dh};
  if (SDL_SoftStretchLinear(texture.Surface(), &src, out, &dst) == 0) {
    it->texture = SDL_CreateTextureFromSurface(renderer, out);
    if (it->texture) SDL_SetTextureBlendMode(it->texture, SDL_BLENDMODE_BLEND);
    it->bytes = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4;
    scaledBytes += it->bytes;
  }
  SDL_FreeSurface(out);
  while (scaledBytes > ScaledBudget && scaled.size() > 1) {
    scaledBytes -= scaled.back().bytes;
    SDL_DestroyTexture(scaled.back().texture);
    scaledIndex.erase(scaled.back().key);
    scaled.pop_back();
  }
  return it->texture;
}

bool SdlRenderBackend::TryQuadCopy(const Texture* texture, const Vertex* v) {
  const auto quad = AsAxisQuad(v);
  if (!quad) return false;
  const SDL_Rect dst = Snapped(*quad);
  // Narrower than half a pixel: nothing of it lands on a pixel centre.
  if (dst.w <= 0 || dst.h <= 0) return true;
  const SDL_Color c = ToSdl(quad->color);
  if (!texture) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &dst);
    return true;
  }
  SDL_Texture* sdl = Upload(*texture);
  if (!sdl) return false;
  const float tw = static_cast<float>(texture->Width());
  const float th = static_cast<float>(texture->Height());
  const int sx = static_cast<int>(std::lround(quad->u0 * tw));
  const int sy = static_cast<int>(std::lround(quad->v0 * th));
  const int sw = static_cast<int>(std::lround(quad->u1 * tw)) - sx;
  const int sh = static_cast<int>(std::lround(quad->v1 * th)) - sy;
  if (sw <= 0 || sh <= 0) return false;
  SDL_Texture* source = sdl;
  SDL_Rect src{sx, sy, sw, sh};
  if ((dst.w != sw || dst.h != sh) && software) {
    if (SDL_Texture* copy = ScaledCopy(*texture, sx, sy, sw, sh, dst.w, dst.h)) {
      source = copy;
      src = {0, 0, dst.w, dst.h};
      ++scaledHits;
    }
  }
  SDL_SetTextureColorMod(source, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(source, c.a);
  SDL_RenderCopy(renderer, source, &src, &dst);
  ++quadCopies;
  return true;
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
    if (AsAxisQuad(quad)) {
      DrawGeometry(texture, batch, batchIndices);
      batch.clear();
      batchIndices.clear();
      if (TryQuadCopy(texture, quad)) continue;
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
    if (frame - it->second.lastFrame > StaleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads.erase(it);
    } else {
      ++it;
    }
  }
  while (!scaled.empty() && frame - scaled.back().lastFrame > StaleFrames) {
    scaledBytes -= scaled.back().bytes;
    SDL_DestroyTexture(scaled.back().texture);
    scaledIndex.erase(scaled.back().key);
    scaled.pop_back();
  }
}

void SdlRenderBackend::EndFrame() {
  SDL_RenderPresent(renderer);
  DropStale();
}

}  // namespace engine
