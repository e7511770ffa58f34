#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/PixelBlend.h"

namespace engine::testing {
namespace {

std::uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// The colour of every pixel (padding left out), row by row.
std::vector<std::uint32_t> Colours(SDL_Surface* s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) out.push_back(Row(s, y)[x] & 0xFFFFFFu);
  }
  return out;
}

// SDL's blit of `source` onto `target` at (x, y) within `clip`, as the software renderer draws a plain copy.
void SdlBlend(SDL_Surface* source, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetClipRect(target, &clip);
  SDL_Rect to{x, y, source->w, source->h};
  ASSERT_EQ(SDL_BlitSurface(source, nullptr, target, &to), 0);
  SDL_SetClipRect(target, nullptr);
}

// Every source value at every alpha over every target value, in each channel: the same colours SDL's blitter gives.
TEST(PixelBlendTest, BlendsEveryValueAtEveryAlphaAsSdlDoes) {
  constexpr int Width = 256 * 256 + 3;  // past a multiple of four, so the last pixels of a row take the short way
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && ours && sdl);
  for (int x = 0; x < Width; ++x) {
    const std::uint32_t alpha = x & 0xFF, value = (x >> 8) & 0xFF;
    Row(source, 0)[x] = alpha << 24 | value << 16 | ((value * 7 + 3) & 0xFF) << 8 | ((255 - value) & 0xFF);
  }
  int differing = 0;
  for (std::uint32_t under = 0; under < 256; ++under) {
    for (int x = 0; x < Width; ++x) {
      Row(ours, 0)[x] = Row(sdl, 0)[x] = under << 16 | ((under * 13 + 5) & 0xFF) << 8 | ((under + 128) & 0xFF);
    }
    ASSERT_TRUE(BlendPixelAlpha(*source, {0, 0, Width, 1}, *ours, 0, 0, {0, 0, Width, 1}));
    SdlBlend(source, sdl, 0, 0, {0, 0, Width, 1});
    if (Colours(ours) != Colours(sdl)) ++differing;
  }
  EXPECT_EQ(differing, 0) << "target values whose blends differ";
  for (SDL_Surface* s : {source, ours, sdl}) SDL_FreeSurface(s);
}

// Groups of four wholly clear or wholly opaque pixels take a short way; mixed groups, and groups straddling the
// row's offset, must not.
TEST(PixelBlendTest, RunsOfClearAndOpaquePixelsBlendAsSdlDoes) {
  const std::uint32_t groups[][4] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 0},
                                     {0, 0, 0, 1}, {128, 128, 128, 128}, {255, 0, 0, 0}, {254, 255, 255, 255}};
  constexpr int Width = 4 * 8 * 2 + 3;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && ours && sdl);
  for (int x = 0; x < Width; ++x) {
    const std::uint32_t alpha = groups[(x / 4) % 8][x % 4];
    Row(source, 0)[x] = alpha << 24 | static_cast<std::uint32_t>(x * 2654435761u) >> 8;
  }
  // From the row's start and from one pixel in, so the groups fall on other pixels of the source.
  for (const int offset : {0, 1}) {
    SCOPED_TRACE(offset);
    for (int x = 0; x < Width; ++x) Row(ours, 0)[x] = Row(sdl, 0)[x] = static_cast<std::uint32_t>(x * 40503u) & 0xFFFFFFu;
    const SDL_Rect clip{offset, 0, Width - offset, 1};
    ASSERT_TRUE(BlendPixelAlpha(*source, {offset, 0, Width - offset, 1}, *ours, offset, 0, {offset, 0, Width - offset, 1}));
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(Row(source, 0) + offset, Width - offset, 1, 32, source->pitch,
                                                           SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(part, nullptr);
    SdlBlend(part, sdl, offset, 0, clip);
    SDL_FreeSurface(part);
    EXPECT_EQ(Colours(ours), Colours(sdl));
  }
  for (SDL_Surface* s : {source, ours, sdl}) SDL_FreeSurface(s);
}

// A blend large enough to be shared among the drawing threads gives SDL's pixels in every row, faded or not.
TEST(PixelBlendTest, ATallBlendSharedAmongThreadsIsSdls) {
  constexpr int W = 400, H = 300;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* faded = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(source && faded);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const auto v = static_cast<std::uint32_t>((x * 7919 + y * 104729) * 2654435761u);
      // Runs of clear and opaque pixels among translucent ones.
      const std::uint32_t alpha = (x / 16) % 3 == 0 ? 0 : (x / 16) % 3 == 1 ? 255 : v >> 24;
      Row(source, y)[x] = alpha << 24 | (v & 0xFFFFFFu);
      Row(faded, y)[x] = (alpha * 77 / 255) << 24 | (v & 0xFFFFFFu);
    }
  }
  for (const std::uint8_t fade : {255, 77}) {
    SCOPED_TRACE(static_cast<int>(fade));
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(ours && sdl);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) Row(ours, y)[x] = Row(sdl, y)[x] = static_cast<std::uint32_t>(x * 40503u + y) & 0xFFFFFFu;
    }
    ASSERT_TRUE(BlendPixelAlpha(*source, {0, 0, W, H}, *ours, 0, 0, {0, 0, W, H}, fade));
    SdlBlend(fade == 255 ? source : faded, sdl, 0, 0, {0, 0, W, H});
    EXPECT_EQ(Colours(ours), Colours(sdl));
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdl);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(faded);
}

// A plain copy gives SDL's pixels for one without blending, the padding byte too, within the clip, also when
// shared among the drawing threads.
TEST(PixelBlendTest, ACopyIsSdlsPlainCopyPaddingAndAll) {
  constexpr int W = 400, H = 300;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, W + 20, H + 10, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, W + 20, H + 10, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && ours && sdl);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) Row(source, y)[x] = static_cast<std::uint32_t>((x * 7919 + y * 104729) * 2654435761u);
  }
  const auto raw = [](SDL_Surface* s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s->h; ++y) out.insert(out.end(), Row(s, y), Row(s, y) + s->w);
    return out;
  };
  const SDL_Rect clips[] = {{0, 0, W + 20, H + 10}, {13, 7, 250, 280}};
  for (const SDL_Rect& clip : clips) {
    for (int y = 0; y < H + 10; ++y) {
      for (int x = 0; x < W + 20; ++x) Row(ours, y)[x] = Row(sdl, y)[x] = 0xAB000000u | static_cast<std::uint32_t>(x * 40503u + y);
    }
    ASSERT_TRUE(CopyPixels(*source, {0, 0, W, H}, *ours, 9, 4, {clip.x, clip.y, clip.w, clip.h}));
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetClipRect(sdl, &clip);
    SDL_Rect to{9, 4, W, H};
    ASSERT_EQ(SDL_BlitSurface(source, nullptr, sdl, &to), 0);
    SDL_SetClipRect(sdl, nullptr);
    EXPECT_EQ(raw(ours), raw(sdl)) << "clip " << clip.x << "," << clip.y;
  }
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_FALSE(CopyPixels(*other, {0, 0, 8, 8}, *ours, 0, 0, {0, 0, 64, 48})) << "another format";
  for (SDL_Surface* s : {source, ours, sdl, other}) SDL_FreeSurface(s);
}

// A fade blends as a copy of the source faded by SDL's modulation would: every value at every alpha, each fade.
TEST(PixelBlendTest, AFadeBlendsAsACopyFadedBySdl) {
  constexpr int Width = 256 * 256 + 3;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* faded = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* copied = SDL_CreateRGBSurfaceWithFormat(0, Width, 1, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && faded && ours && copied);
  for (int x = 0; x < Width; ++x) {
    const std::uint32_t alpha = x & 0xFF, value = (x >> 8) & 0xFF;
    Row(source, 0)[x] = alpha << 24 | value << 16 | ((value * 7 + 3) & 0xFF) << 8 | ((255 - value) & 0xFF);
  }
  for (const std::uint8_t fade : {0, 1, 77, 128, 254}) {
    SDL_SetSurfaceAlphaMod(source, fade);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_BlitSurface(source, nullptr, faded, nullptr), 0);
    for (int x = 0; x < Width; ++x) Row(ours, 0)[x] = Row(copied, 0)[x] = static_cast<std::uint32_t>(x * 2654435761u);
    ASSERT_TRUE(BlendPixelAlpha(*source, {0, 0, Width, 1}, *ours, 0, 0, {0, 0, Width, 1}, fade));
    ASSERT_TRUE(BlendPixelAlpha(*faded, {0, 0, Width, 1}, *copied, 0, 0, {0, 0, Width, 1}));
    EXPECT_EQ(Colours(ours), Colours(copied)) << "fade " << int{fade};
  }
  for (SDL_Surface* s : {source, faded, ours, copied}) SDL_FreeSurface(s);
}

// Placed partly outside the target and cut by a clip, it touches the pixels SDL's clipped blit touches.
TEST(PixelBlendTest, KeepsToTheClipAndTheTarget) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(source && ours && sdl);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 50; ++x) Row(source, y)[x] = static_cast<std::uint32_t>((x * 5 + y) & 0xFF) << 24 | 0x30A0F0u;
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) Row(ours, y)[x] = Row(sdl, y)[x] = static_cast<std::uint32_t>(x * 4 << 8 | y * 5);
  }
  const struct {
    int x, y;
    SDL_Rect clip;
  } cases[] = {{-7, -5, {0, 0, 64, 48}}, {30, 20, {0, 0, 64, 48}}, {5, 3, {10, 8, 21, 17}}, {5, 3, {60, 0, 2, 2}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BlendPixelAlpha(*source, {0, 0, 50, 40}, *ours, c.x, c.y, {c.clip.x, c.clip.y, c.clip.w, c.clip.h}));
    SdlBlend(source, sdl, c.x, c.y, c.clip);
    EXPECT_EQ(Colours(ours), Colours(sdl)) << "at " << c.x << "," << c.y;
  }
  // A part of the source: its own pixels land where asked.
  ASSERT_TRUE(BlendPixelAlpha(*source, {10, 6, 20, 30}, *ours, 40, 2, {0, 0, 64, 48}));
  SDL_Rect part{10, 6, 20, 30}, to{40, 2, 20, 30};
  SDL_BlitSurface(source, &part, sdl, &to);
  EXPECT_EQ(Colours(ours), Colours(sdl));
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_FALSE(BlendPixelAlpha(*other, {0, 0, 8, 8}, *ours, 0, 0, {0, 0, 64, 48})) << "another format";
  for (SDL_Surface* s : {source, ours, sdl, other}) SDL_FreeSurface(s);
}

}  // namespace
}  // namespace engine::testing
