#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/render/SdlRenderBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture.h"

namespace engine::testing {
namespace {

constexpr int Size = 128;

// A software target and the backend drawing into it, as a window without a GPU draws.
struct Target {
  Target() : surface(SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_RGB888)) {
    if (surface) backend = SdlRenderBackend::ForSurface(surface);
  }
  ~Target() {
    backend.reset();
    SDL_FreeSurface(surface);
  }
  std::uint32_t Pixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }
  SDL_Surface* surface;
  std::unique_ptr<SdlRenderBackend> backend;
};

// A soft glow with a colour ramp, fading out towards its edges, like the spinning effects it stands for.
std::shared_ptr<Texture> Glow(int side) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double r = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
      const auto alpha = static_cast<std::uint8_t>(255 * std::clamp(1.2 - 1.2 * r, 0.0, 1.0));
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(255 * x / side), static_cast<std::uint8_t>(255 * y / side),
                               200, alpha});
    }
  }
  return Texture::FromPixels(side, side, rgba.data());
}

// The corners of a w x h quad turned by `degrees` about `centre`, texture corners in the engine's order.
std::vector<Vertex> TurnedQuad(Vec2 centre, float w, float h, double degrees, Color tint) {
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const auto at = [&](float x, float y) {
    return Vec2{centre.x + static_cast<float>(x * c - y * s), centre.y + static_cast<float>(x * s + y * c)};
  };
  return {{at(-w / 2, h / 2), tint, {0, 1}},
          {at(-w / 2, -h / 2), tint, {0, 0}},
          {at(w / 2, -h / 2), tint, {1, 0}},
          {at(w / 2, h / 2), tint, {1, 1}}};
}

const std::vector<int> QuadIndices = {0, 1, 2, 2, 3, 0};

// The triangle filler's picture of the same quad: what the turned copies stand in for.
void DrawReference(SDL_Surface* target, const Texture& texture, const std::vector<Vertex>& quad) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
  SDL_RenderClear(renderer);
  SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer, texture.Surface());
  SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> vertices;
  for (const auto& v : quad) {
    const auto ch = [](float f) { return static_cast<Uint8>(std::lround(f * 255)); };
    vertices.push_back({{v.position.x, v.position.y}, {ch(v.color.r), ch(v.color.g), ch(v.color.b), ch(v.color.a)},
                        {v.uv.x, v.uv.y}});
  }
  SDL_RenderGeometry(renderer, sdl, vertices.data(), 4, QuadIndices.data(), 6);
  SDL_RenderPresent(renderer);
  SDL_DestroyTexture(sdl);
  SDL_DestroyRenderer(renderer);
}

struct Difference {
  int worst = 0;     // largest channel difference of any pixel
  double mean = 0;   // mean channel difference
};

Difference Compare(const Target& a, const Target& b) {
  Difference d;
  long sum = 0;
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((a.Pixel(x, y) >> shift) & 0xFF) -
                                  static_cast<int>((b.Pixel(x, y) >> shift) & 0xFF));
        d.worst = std::max(d.worst, diff);
        sum += diff;
      }
    }
  }
  d.mean = static_cast<double>(sum) / (Size * Size * 3);
  return d;
}

TEST(TurnedDrawTest, TurnedQuadsLookLikeTheTriangleFillerInEveryFrame) {
  struct Case {
    double degrees;
    Vec2 centre;  // off the pixel grid, so placement rounding shows
    Color tint;
  };
  const Case cases[] = {
      {10, {64.3f, 63.7f}, {1, 1, 1, 1}},
      {37.4, {60.5f, 66.2f}, {1, 0.85f, 0.35f, 0.75f}},  // between two angle steps
      {135, {64, 64}, {0.55f, 0.85f, 1, 0.5f}},
      {251, {67.8f, 61.1f}, {1, 1, 1, 0.3f}},
  };
  const auto glow = Glow(96);
  for (const Case& c : cases) {
    const auto quad = TurnedQuad(c.centre, 80, 64, c.degrees, c.tint);
    Target reference;
    DrawReference(reference.surface, *glow, quad);
    Target drawn;
    ASSERT_TRUE(drawn.backend);
    for (int frame = 1; frame <= 2; ++frame) {
      drawn.backend->BeginFrame({0.5f, 0.5f, 0.5f, 1});
      drawn.backend->DrawTriangles(glow.get(), quad, QuadIndices);
      drawn.backend->EndFrame();
      EXPECT_EQ(drawn.backend->QuadCopies(), 1) << c.degrees << " deg: drawn as a copy, not triangles";
      const Difference d = Compare(drawn, reference);
      EXPECT_LE(d.worst, 24) << c.degrees << " deg, frame " << frame;
      EXPECT_LE(d.mean, 1.0) << c.degrees << " deg, frame " << frame;
    }
  }
}

TEST(TurnedDrawTest, MirroredAndSkewedQuadsKeepTheirShape) {
  const auto glow = Glow(64);
  // Mirrored: the texture's y runs against the turn. Skewed: no right angle, so no turned copy can draw it.
  auto mirrored = TurnedQuad({64, 64}, 70, 50, 30, {1, 1, 1, 1});
  std::swap(mirrored[0].uv, mirrored[1].uv);
  std::swap(mirrored[2].uv, mirrored[3].uv);
  auto skewed = TurnedQuad({64, 64}, 70, 50, 30, {1, 1, 1, 1});
  skewed[1].position.x += 12;
  skewed[2].position.x += 12;
  for (const auto* quad : {&mirrored, &skewed}) {
    Target reference;
    DrawReference(reference.surface, *glow, *quad);
    Target drawn;
    drawn.backend->BeginFrame({0.5f, 0.5f, 0.5f, 1});
    drawn.backend->DrawTriangles(glow.get(), *quad, QuadIndices);
    drawn.backend->EndFrame();
    const Difference d = Compare(drawn, reference);
    EXPECT_LE(d.worst, 24) << (quad == &mirrored ? "mirrored" : "skewed");
    EXPECT_LE(d.mean, 1.0) << (quad == &mirrored ? "mirrored" : "skewed");
  }
}

// Draws a quad turning by 7 degrees a frame, `first` pixels wide at first and growing by `growth` each frame, whole and in
// two clipped areas, each frame against the triangle filler.
void TurnedEveryFrame(float first, float growth) {
  const auto glow = Glow(256);
  const std::vector<PixelRect> areas = {{3, 5, 61, 40}, {64, 60, 64, 68}};
  Target whole, parts;
  for (int frame = 0; frame < 6; ++frame) {
    const float side = first + growth * static_cast<float>(frame);  // growing: up to 1,450 pixels
    const auto quad = TurnedQuad({70.3f, 58.6f}, side, side * 0.8f, 20 + 7 * frame, {1, 0.9f, 0.6f, 0.8f});
    Target reference;
    DrawReference(reference.surface, *glow, quad);
    whole.backend->BeginFrame({0.5f, 0.5f, 0.5f, 1});
    whole.backend->DrawTriangles(glow.get(), quad, QuadIndices);
    whole.backend->EndFrame();
    EXPECT_EQ(whole.backend->QuadCopies(), 1) << "frame " << frame << ": drawn as a copy, not triangles";
    const Difference d = Compare(whole, reference);
    EXPECT_LE(d.worst, 24) << "frame " << frame;
    EXPECT_LE(d.mean, 1.0) << "frame " << frame;

    parts.backend->BeginFrame({0.5f, 0.5f, 0.5f, 1}, areas);
    for (const PixelRect& a : areas) {
      parts.backend->SetClip(Rect{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.w),
                                  static_cast<float>(a.h)});
      parts.backend->DrawTriangles(glow.get(), quad, QuadIndices);
    }
    parts.backend->SetClip(std::nullopt);
    parts.backend->EndFrame();
    int differing = 0;
    for (const PixelRect& a : areas) {
      for (int y = a.y; y < a.y + a.h; ++y) {
        for (int x = a.x; x < a.x + a.w; ++x) differing += parts.Pixel(x, y) != whole.Pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << frame;
  }
  EXPECT_EQ(whole.backend->TurnedCopyBytes(), 0u);
  EXPECT_LE(parts.backend->ScratchBytes(), 2u * 64 * 68 * 4) << "made larger than the areas it shows in";
}

// An effect that grows as it turns (a burst of light) meets every size once and may outgrow what a kept copy may
// hold, and a large spin at one size (a board-wide ray) would keep copies too big for the budget to hold enough
// of its steps to come round again: either is still turned as a copy, not left to the triangle filler, made only
// where it shows, and kept nowhere. Drawn in parts (the areas a partial redraw clips to) it gives the pixels it
// gives drawn whole.
TEST(TurnedDrawTest, AGrowingOrLargeSpinIsTurnedEveryFrameOnlyWhereItShowsAndKeepsNoCopy) {
  struct Case {
    const char* name;
    float first, growth;  // side in the first frame, pixels, and what each frame adds
  };
  for (const Case& c : {Case{"growing", 700, 150}, Case{"large spin", 560, 0}}) {
    SCOPED_TRACE(c.name);
    TurnedEveryFrame(c.first, c.growth);
  }
}

TEST(TurnedDrawTest, TurnedCopiesStayWithinTheirBudgetThroughWholeTurns) {
  Target target;
  const auto glow = Glow(256);
  // 720 angles of a copy of about 340 KB each: far more than the budget holds.
  for (int step = 0; step < 720; ++step) {
    target.backend->BeginFrame({0, 0, 0, 1});
    target.backend->DrawTriangles(glow.get(), TurnedQuad({64, 64}, 200, 200, step * 0.5, {1, 1, 1, 1}), QuadIndices);
    target.backend->EndFrame();
    ASSERT_LE(target.backend->TurnedCopyBytes(), SdlRenderBackend::TurnedBudget) << "step " << step;
  }
  EXPECT_GT(target.backend->TurnedCopyBytes(), SdlRenderBackend::TurnedBudget / 2);
}

TEST(TurnedDrawTest, CacheDropsTheLeastRecentlyUsedOverBudget) {
  Target target;
  SDL_Renderer* renderer = target.backend->Renderer();
  const auto texture = [&] {
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
  };
  constexpr std::size_t Bytes = 16 * 16 * 4;
  TextureCache cache(3 * Bytes);
  for (int i = 0; i < 3; ++i) cache.Store(cache.Touch("k" + std::to_string(i), i), texture(), Bytes);
  cache.Touch("k0", 3);  // used again: now the most recent
  cache.Store(cache.Touch("k3", 4), texture(), Bytes);
  EXPECT_TRUE(cache.Contains("k0"));
  EXPECT_FALSE(cache.Contains("k1"));
  EXPECT_TRUE(cache.Contains("k2"));
  EXPECT_EQ(cache.Bytes(), 3 * Bytes);
  // One copy bigger than the whole budget is kept while it is the one being drawn, alone.
  cache.Store(cache.Touch("big", 5), texture(), 4 * Bytes);
  EXPECT_TRUE(cache.Contains("big"));
  EXPECT_FALSE(cache.Contains("k0"));
  EXPECT_EQ(cache.Bytes(), 4 * Bytes);
  cache.DropUnusedSince(6);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(TurnedDrawTest, LargeTranslucentFillsKeepTheirColourOnceCached) {
  Target target;
  const Color blue{0, 0, 1, 0.5f};
  const std::vector<Vertex> panel = {
      {{0, 0}, blue, {0, 0}}, {{Size, 0}, blue, {1, 0}}, {{Size, Size}, blue, {1, 1}}, {{0, Size}, blue, {0, 1}}};
  for (int frame = 1; frame <= 3; ++frame) {
    target.backend->BeginFrame({0.5f, 0.5f, 0.5f, 1});
    target.backend->DrawTriangles(nullptr, panel, QuadIndices);
    target.backend->EndFrame();
    for (const auto& [x, y] : {std::pair{0, 0}, {Size / 2, Size / 2}, {Size - 1, Size - 1}}) {
      const std::uint32_t p = target.Pixel(x, y);
      EXPECT_NEAR(static_cast<int>(p >> 16), 0x40, 2) << "frame " << frame;
      EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x40, 2) << "frame " << frame;
      EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 2) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace engine::testing
