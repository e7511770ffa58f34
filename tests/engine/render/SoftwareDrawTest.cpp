#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"

namespace engine::testing {
namespace {

// The software backend prepares steady quads (scaled, tinted, flat) once and then copies them; what lands on
// the target must not depend on whether a quad was drawn directly (its first frame) or prepared (later).
class SoftwareDrawTest : public ::testing::Test {
 protected:
  static constexpr int Size = 64;
  void SetUp() override {
    target = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target, nullptr);
    backend = SdlRenderBackend::ForSurface(target);
    ASSERT_TRUE(backend);
  }
  void TearDown() override {
    backend.reset();
    SDL_FreeSurface(target);
  }
  // Draws `texture` over the whole target on a mid-grey background, tinted; returns the centre pixel (0xRRGGBB).
  std::uint32_t DrawFrame(const Texture& texture, Color tint) {
    backend->BeginFrame({0.5f, 0.5f, 0.5f, 1});
    const std::vector<Vertex> quad = {{{0, 0}, tint, {0, 0}},
                                      {{Size, 0}, tint, {1, 0}},
                                      {{Size, Size}, tint, {1, 1}},
                                      {{0, Size}, tint, {0, 1}}};
    backend->DrawTriangles(&texture, quad, {0, 1, 2, 2, 3, 0});
    backend->EndFrame();
    const auto* row = static_cast<const std::uint8_t*>(target->pixels) + (Size / 2) * target->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[Size / 2] & 0xFFFFFFu;
  }
  static bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
    }
    return true;
  }

  SDL_Surface* target = nullptr;
  std::unique_ptr<SdlRenderBackend> backend;
};

std::shared_ptr<Texture> Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return Texture::FromPixels(w, h, rgba.data());
}

TEST_F(SoftwareDrawTest, SteadyQuadsLookTheSameFromTheirFirstFrameOn) {
  struct Case {
    const char* what;
    std::shared_ptr<Texture> texture;
    Color tint;
    std::uint32_t expected;  // 0xRRGGBB at the centre
  };
  const Case cases[] = {
      // A blank sprite stretched into a dimming panel: a flat fill of white x tint over grey.
      {"flat tinted panel", Filled(8, 8, 255, 255, 255, 255), {0.0f, 0.0f, 1.0f, 0.5f}, 0x4040C0},
      // An opaque image is copied without blending, until a translucent tint needs blending back.
      {"opaque image, opaque", Filled(16, 16, 200, 100, 0, 255), {1, 1, 1, 1}, 0xC86400},
      {"opaque image, faded", Filled(16, 16, 200, 100, 0, 255), {1, 1, 1, 0.5f}, 0xA37240},
      // A translucent image with a colour tint: scaled and tinted once, then copied.
      {"translucent, tinted", Filled(100, 100, 255, 255, 255, 128), {1.0f, 0.0f, 0.0f, 1}, 0xC04040},
  };
  for (const Case& c : cases) {
    for (int frame = 1; frame <= 3; ++frame) {
      EXPECT_TRUE(Near(DrawFrame(*c.texture, c.tint), c.expected))
          << c.what << ", frame " << frame << ": " << std::hex << DrawFrame(*c.texture, c.tint);
    }
  }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(SoftwareBackendTest, ItsCopiesAreFreedBeforeItsRenderer) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(target, nullptr);
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i), 100, 0, 128});
  const auto texture = Texture::FromPixels(16, 16, rgba.data());  // not one colour: no flat fill
  {
    auto backend = SdlRenderBackend::ForSurface(target);
    const Color tint{1, 0.5f, 0.5f, 1};
    const std::vector<Vertex> quad = {{{0, 0}, tint, {0, 0}}, {{40, 0}, tint, {1, 0}}, {{40, 40}, tint, {1, 1}},
                                      {{0, 40}, tint, {0, 1}}};
    for (int frame = 0; frame < 2; ++frame) {  // kept from the second frame on
      backend->BeginFrame({0, 0, 0, 1});
      backend->DrawTriangles(texture.get(), quad, {0, 1, 2, 2, 3, 0});
      backend->EndFrame();
    }
    ASSERT_GT(backend->ScaledCopyBytes(), 0u);
    SDL_ClearError();
  }
  // A cached copy destroyed after its renderer is a texture SDL no longer knows: it says so, after reading
  // freed memory (which crashed the window app now and then as it quit).
  EXPECT_STREQ(SDL_GetError(), "");
  SDL_FreeSurface(target);
}

TEST(SoftwareBackendTest, AnUploadAndItsCopiesGoAtTheEndOfTheFrameAfterTheirTextureIsGone) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(target, nullptr);
  {
    auto backend = SdlRenderBackend::ForSurface(target);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 32; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i), 10, 20, 255});
    auto texture = Texture::FromPixels(32, 32, rgba.data());  // a text's rendering, say: new with every change
    const Color white = Color::White();
    const std::vector<Vertex> quad = {{{0, 0}, white, {0, 0}}, {{32, 0}, white, {1, 0}}, {{32, 32}, white, {1, 1}},
                                      {{0, 32}, white, {0, 1}}};
    const Color tint{1, 0.5f, 0.5f, 0.5f};
    std::vector<Vertex> tinted = quad;
    for (Vertex& v : tinted) v.color = tint;
    for (int frame = 0; frame < 2; ++frame) {  // the tinted copy is kept from its second frame
      backend->BeginFrame({0, 0, 0, 1});
      backend->DrawTriangles(texture.get(), quad, {0, 1, 2, 2, 3, 0});
      backend->DrawTriangles(texture.get(), tinted, {0, 1, 2, 2, 3, 0});
      backend->EndFrame();
    }
    EXPECT_EQ(backend->UploadBytes(), 32u * 32 * 4);
    EXPECT_EQ(backend->ScaledCopyBytes(), 32u * 32 * 4);
    backend->BeginFrame({0, 0, 0, 1});
    backend->EndFrame();
    EXPECT_EQ(backend->UploadBytes(), 32u * 32 * 4);  // unused for a frame: kept
    EXPECT_EQ(backend->ScaledCopyBytes(), 32u * 32 * 4);
    texture.reset();
    backend->BeginFrame({0, 0, 0, 1});
    backend->EndFrame();
    EXPECT_EQ(backend->UploadBytes(), 0u);
    EXPECT_EQ(backend->ScaledCopyBytes(), 0u);
  }
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A target of its own and the backend drawing into it.
struct Canvas {
  static constexpr int Side = 160;
  Canvas() : surface(SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_RGB888)) {
    backend = SdlRenderBackend::ForSurface(surface);
  }
  ~Canvas() {
    backend.reset();
    SDL_FreeSurface(surface);
  }
  struct Quad {
    const Texture* texture;  // null: a flat fill
    SDL_Rect to;
    Color tint;
  };
  // `beforeEnd` runs with the quads drawn but not yet shown.
  void Frame(const std::vector<Quad>& quads, const std::function<void()>& beforeEnd = [] {}) {
    backend->BeginFrame({0.3f, 0.2f, 0.1f, 1});
    for (const Quad& q : quads) {
      const auto x0 = static_cast<float>(q.to.x), y0 = static_cast<float>(q.to.y);
      const auto x1 = static_cast<float>(q.to.x + q.to.w), y1 = static_cast<float>(q.to.y + q.to.h);
      backend->DrawTriangles(q.texture, {{{x0, y0}, q.tint, {0, 0}}, {{x1, y0}, q.tint, {1, 0}},
                                         {{x1, y1}, q.tint, {1, 1}}, {{x0, y1}, q.tint, {0, 1}}},
                             {0, 1, 2, 2, 3, 0});
    }
    beforeEnd();
    backend->EndFrame();
  }
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < Side; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                               y * surface->pitch);
      for (int x = 0; x < Side; ++x) out.push_back(row[x] & 0xFFFFFFu);
    }
    return out;
  }
  SDL_Surface* surface;
  std::unique_ptr<SdlRenderBackend> backend;
};

// A translucent ramp (or an opaque one), so that scaling, tinting and blending all show in the pixels.
std::shared_ptr<Texture> Ramp(int w, int h, std::uint8_t blue, bool opaque = false) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h), blue,
                               static_cast<std::uint8_t>(opaque ? 255 : 64 + (x + y) * 191 / (w + h))});
    }
  }
  return Texture::FromPixels(w, h, rgba.data());
}

// The steps of an animation (a quad at a size or tint asked for in one frame only) are made in a scratch texture
// lent for the frame, shared by every such step: each must land exactly as the same quad drawn from a copy of its
// own, whatever the order of the steps, their sizes, and their textures going or changing meanwhile.
TEST(SoftwareBackendTest, AnAnimationsStepsLookExactlyAsKeptCopiesOfThem) {
  const auto ramp = Ramp(48, 40, 90), other = Ramp(30, 60, 200), solid = Ramp(20, 20, 30, true);
  const Color fade{1, 0.8f, 0.6f, 0.7f}, white = Color::White();
  // Per frame a growing opaque quad (copied without blending), then a growing translucent one made where it was,
  // a tinted one that changes its tint, and a large flat fade growing too.
  const auto frame = [&](int step, const Texture* second) {
    return std::vector<Canvas::Quad>{
        {solid.get(), {100, 4, 30 + step, 24 + step}, white},
        {ramp.get(), {4, 6, 60 + step * 7, 50 + step * 5}, white},
        {second, {40, 30, 30, 60}, {1, 1, 1, 0.3f + 0.1f * static_cast<float>(step)}},
        {nullptr, {2, 10, 130 + step, 130 + step * 3}, {0.1f, 0.2f, 0.9f, 0.4f}},
        {ramp.get(), {90, 80, 50 - step * 3, 44 + step}, fade},
    };
  };
  Canvas animated;
  for (int step = 0; step < 4; ++step) {
    // The second quad's texture is a fresh copy of `other` each frame, dropped while its step is still to be drawn.
    std::vector<std::uint8_t> pixels(30u * 60 * 4);
    std::memcpy(pixels.data(), other->Surface()->pixels, pixels.size());
    auto passing = Texture::FromPixels(30, 60, pixels.data());
    animated.Frame(frame(step, passing.get()), [&] { passing.reset(); });
    ASSERT_EQ(animated.backend->ScaledCopyBytes(), 0u) << "step " << step << ": nothing is kept of a step";
    ASSERT_GT(animated.backend->ScratchBytes(), 0u);
    Canvas kept;  // the same frame, each quad drawn from a copy of its own from the second frame on
    for (int i = 0; i < 2; ++i) kept.Frame(frame(step, other.get()));
    ASSERT_GT(kept.backend->ScaledCopyBytes(), 0u);
    EXPECT_EQ(animated.Pixels(), kept.Pixels()) << "step " << step;
  }
  // A texture whose pixels change between steps is made again from its new pixels.
  std::memset(ramp->Surface()->pixels, 0x80, static_cast<std::size_t>(ramp->Surface()->pitch) * 40);
  ramp->MarkChanged();
  animated.Frame(frame(5, other.get()));
  Canvas kept;
  for (int i = 0; i < 2; ++i) kept.Frame(frame(5, other.get()));
  EXPECT_EQ(animated.Pixels(), kept.Pixels()) << "after a change of pixels";
  // Unused, the scratch goes, also while nothing is drawn.
  for (std::int64_t i = 0; i <= ScratchTexture::IdleTicks; ++i) animated.backend->Idle();
  EXPECT_EQ(animated.backend->ScratchBytes(), 0u);
}


// A scaled quad fading in (a page's entrance) keeps one untinted copy at its size and fades it as it blends: each
// step looks as the same quad drawn by a backend that never saw the others.
TEST(SoftwareBackendTest, AFadesStepsShareOneCopyAndEachLooksAsItDoesDrawnAlone) {
  const auto ramp = Ramp(48, 40, 90), photo = Ramp(50, 30, 10, true);
  Canvas fading;
  for (int step = 0; step < 6; ++step) {
    const Color fade{1, 1, 1, 0.1f + 0.15f * static_cast<float>(step)};
    const std::vector<Canvas::Quad> quads = {{photo.get(), {0, 0, 150, 90}, fade}, {ramp.get(), {10, 100, 70, 40}, fade}};
    fading.Frame(quads);
    Canvas alone;
    alone.Frame(quads);
    EXPECT_EQ(fading.Pixels(), alone.Pixels()) << "step " << step;
  }
  EXPECT_EQ(fading.backend->ScaledCopyBytes(), (150u * 90 + 70u * 40) * 4) << "one copy of each, kept for every step";
}

// A large translucent flat fill (a dimming panel) is copied band by band from a small solid image: it must land as
// SDL's one constant-alpha copy of a solid image of the panel's whole size does.
TEST(SoftwareBackendTest, ALargeTranslucentFillLandsAsOneCopyOfASolidImage) {
  const auto ramp = Ramp(Canvas::Side, Canvas::Side, 40);
  std::vector<std::uint8_t> opaque(static_cast<std::size_t>(Canvas::Side) * Canvas::Side * 4);
  std::memcpy(opaque.data(), ramp->Surface()->pixels, opaque.size());
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const auto back = Texture::FromPixels(Canvas::Side, Canvas::Side, opaque.data());
  const Canvas::Quad under{back.get(), {0, 0, Canvas::Side, Canvas::Side}, Color::White()};
  const SDL_Rect panel{3, 5, 150, 141};
  const Color dim{0.2f, 0.6f, 0.9f, 0.45f};
  Canvas drawn, reference;
  reference.Frame({under});
  SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, panel.w, panel.h, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(solid, nullptr);
  SDL_FillRect(solid, nullptr, SDL_MapRGB(solid->format, 51, 153, 230));
  SDL_SetSurfaceBlendMode(solid, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(solid, 115);
  SDL_Rect to = panel;
  ASSERT_EQ(SDL_BlitSurface(solid, nullptr, reference.surface, &to), 0);
  SDL_FreeSurface(solid);
  for (int frame = 0; frame < 3; ++frame) {  // its first frame (made in the scratch) and kept
    drawn.Frame({under, {nullptr, panel, dim}});
    EXPECT_EQ(drawn.Pixels(), reference.Pixels()) << "frame " << frame;
  }
}
}  // namespace
}  // namespace engine::testing
