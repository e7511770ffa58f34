#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

constexpr int Width = 650;
constexpr int Height = 1104;

// A translucent panel sprite (48 x 48, 16 px borders) in the middle of an atlas whose other pixels are
// opaque red, so a slice that samples past its edge shows up as well as one that leaves a gap or overlaps.
std::shared_ptr<Sprite> PanelInAtlas() {
  std::vector<std::uint8_t> rgba(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &rgba[static_cast<size_t>(y * 64 + x) * 4];
      const bool inside = x >= 8 && x < 56 && y >= 8 && y < 56;
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(inside ? 120 : 255),
                                     static_cast<std::uint8_t>(inside ? 200 : 0),
                                     static_cast<std::uint8_t>(inside ? 240 : 0),
                                     static_cast<std::uint8_t>(inside ? 160 : 255)};
      std::copy(pixel, pixel + 4, p);
    }
  }
  return Sprite::Create(Texture::FromPixels(64, 64, rgba.data()), {8, 8, 48, 48}, {0.5f, 0.5f}, 100,
                        {16, 16, 16, 16});
}

struct Rgba {
  int r, g, b, a;
};

Rgba At(const SDL_Surface* surface, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Near(const Rgba& a, const Rgba& b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && std::abs(a.a - b.a) <= 2;
}

std::string Describe(const Rgba& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Panels of canvas units (half pixels) whose edges and slice boundaries fall on various fractions of a pixel.
struct Placement {
  Vec2 position;
  Vec2 size;
};
constexpr Placement Placements[] = {
    {{0, 0}, {301, 203}},
    {{0.6f, 0.3f}, {333, 147}},
    {{-41.3f, 77.9f}, {517.7f, 211.1f}},
    {{13.7f, -5.1f}, {27.3f, 24.9f}},  // narrower than both borders: corners shrunk, no centre
};

class NineSliceSeamTest : public UiFixture {
 protected:
  // A canvas holding the panel; the caller destroys it.
  static GameObject* Place(const Placement& placement) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Panel", canvas, placement.position, placement.size, {1, 1, 1, 0.75f});
    image->SetSprite(PanelInAtlas());
    image->SetType(ImageType::Sliced);
    return canvas;
  }

  // Every pixel of the panel's inside (one pixel in from its outer edges, which are partly covered) has
  // the colour of the panel's centre: nothing at a slice boundary is left out, blended twice or bled into.
  static void ExpectUniform(const SDL_Surface* surface, const Placement& placement) {
    // Output y grows downwards.
    const Vec2 min = ScreenOf(Vec2{placement.position.x, -placement.position.y} - placement.size * 0.5f);
    const Vec2 max = ScreenOf(Vec2{placement.position.x, -placement.position.y} + placement.size * 0.5f);
    const int x0 = static_cast<int>(std::ceil(min.x)) + 1, x1 = static_cast<int>(std::floor(max.x)) - 1;
    const int y0 = static_cast<int>(std::ceil(min.y)) + 1, y1 = static_cast<int>(std::floor(max.y)) - 1;
    const Rgba centre = At(surface, (x0 + x1) / 2, (y0 + y1) / 2);
    // 160 * 0.75 alpha of (120, 200, 240) over black.
    ASSERT_TRUE(Near(centre, {56, 94, 113, 255})) << Describe(centre);
    int wrong = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgba got = At(surface, x, y);
        if (Near(got, centre)) continue;
        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << Describe(got);
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels off the panel's colour";
  }
};

TEST_F(NineSliceSeamTest, HeadlessShotOfATranslucentPanelHasNoSeams) {
  for (const auto& placement : Placements) {
    SCOPED_TRACE(::testing::Message() << "panel " << placement.size.x << " x " << placement.size.y);
    GameObject* canvas = Place(placement);
    const auto shot = UiRenderer::Capture(Width, Height);
    ASSERT_TRUE(shot);
    ExpectUniform(shot->Surface(), placement);
    GameObject::DestroyImmediate(canvas);
  }
}

// The window renderer draws frame after frame, and on a software renderer it scales steady quads once and
// copies them 1:1 afterwards; those copies must join as seamlessly as the first frame's.
TEST_F(NineSliceSeamTest, SteadyFramesFromScaledCopiesHaveNoSeams) {
  for (const auto& placement : Placements) {
    SCOPED_TRACE(::testing::Message() << "panel " << placement.size.x << " x " << placement.size.y);
    GameObject* canvas = Place(placement);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    {
      auto backend = SdlRenderBackend::ForSurface(surface);
      ASSERT_TRUE(backend);
      for (int frame = 0; frame < 3; ++frame) UiRenderer::Draw(*backend);
      EXPECT_GT(backend->ScaledCacheHits(), 0);
    }
    ExpectUniform(surface, placement);
    SDL_FreeSurface(surface);
    GameObject::DestroyImmediate(canvas);
  }
}

}  // namespace
}  // namespace engine::testing
