/*
 * Renders the ShotScene template without a window and checks the result by sampling pixels. Each
 * test instantiates the template first, then captures it to a texture or writes it to a file.
 * Solid areas are compared at single points, while text, whose exact pixels are not fixed, is
 * checked by counting pixels near its colour.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>

#include "engine/ui/Template.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/TemplateFixture.h"

namespace engine::testing {
namespace {

struct Rgb {
  int r, g, b;
};

// Unpacks the colour from 0xAARRGGBB; alpha is dropped, so no check here sees it.
Rgb At(const Texture& shot, int x, int y) {
  const std::uint32_t argb = shot.PixelArgb(x, y);
  return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

// Each channel may be off by 3, which leaves room for rounding in blends.
void ExpectColor(const Texture& shot, int x, int y, Rgb expected, const char* what) {
  SCOPED_TRACE(what);
  const Rgb got = At(shot, x, y);
  EXPECT_NEAR(got.r, expected.r, 3);
  EXPECT_NEAR(got.g, expected.g, 3);
  EXPECT_NEAR(got.b, expected.b, 3);
}

// Counts pixels in x0 to x1 and y0 to y1, ends excluded, whose channels each differ from the
// colour by less than 20.
int CountNear(const Texture& shot, int x0, int y0, int x1, int y1, Rgb color) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb p = At(shot, x, y);
      if (std::abs(p.r - color.r) < 20 && std::abs(p.g - color.g) < 20 && std::abs(p.b - color.b) < 20) ++count;
    }
  }
  return count;
}

class ScreenshotTest : public TemplateFixture {};

// Canvas units are half pixels (1300 x 2208 on 650 x 1104); a canvas point (x, y) lands on the output pixel
// (325 + x / 2, 552 - y / 2).
TEST_F(ScreenshotTest, HeadlessShotShowsTheTemplatesImagesAndTextInPlace) {
  ASSERT_NE(Template::Instantiate("Templates/ShotScene"), nullptr);
  const auto shot = UiRenderer::Capture();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 650);
  ASSERT_EQ(shot->Height(), 1104);
  const Rgb background{51, 51, 51};

  ExpectColor(*shot, 5, 5, background, "background");
  ExpectColor(*shot, 175, 252, {255, 0, 0}, "red sprite centre");
  // This point is 47 px left of and above the centre; the next, 55 px to the left, is already
  // background, which pins down the edge.
  ExpectColor(*shot, 128, 205, {255, 0, 0}, "red sprite corner");
  ExpectColor(*shot, 120, 252, background, "left of the red sprite");
  // Half of 255 plus half of 51 is 153 for blue; red and green keep half of 51, about 25.
  ExpectColor(*shot, 475, 252, {25, 25, 153}, "blue sprite at half alpha over the background");
  ExpectColor(*shot, 230, 552, {0, 255, 0}, "frame border, 20 px wide");
  ExpectColor(*shot, 250, 552, {255, 255, 255}, "frame centre");
  ExpectColor(*shot, 200, 752, {255, 255, 0}, "filled half of the bar");
  ExpectColor(*shot, 450, 752, background, "empty half of the bar");

  const Rgb magenta{255, 0, 255};
  EXPECT_GT(CountNear(*shot, 25, 852, 625, 952, magenta), 500);  // the label's glyphs, in its rect
  // Above and below the label there must be no magenta at all, so stray or misplaced glyphs fail.
  EXPECT_EQ(CountNear(*shot, 0, 0, 650, 850, magenta), 0);
  EXPECT_EQ(CountNear(*shot, 0, 960, 650, 1104, magenta), 0);
}

TEST_F(ScreenshotTest, ShotAtAnotherSizeLaysTheUiOutForIt) {
  ASSERT_NE(Template::Instantiate("Templates/ShotScene"), nullptr);
  const auto shot = UiRenderer::Capture(1300, 2208);
  ASSERT_TRUE(shot);
  // One canvas unit is now one pixel: canvas point (-300, 600), at (175, 252) in the default shot,
  // lands on (650 - 300, 1104 - 600).
  ExpectColor(*shot, 350, 504, {255, 0, 0}, "red sprite centre at scale 1");
  ExpectColor(*shot, 455, 1104, {0, 255, 0}, "frame border at scale 1");
}

TEST_F(ScreenshotTest, WritesAPng) {
  ASSERT_NE(Template::Instantiate("Templates/ShotScene"), nullptr);
  const auto file = data.Path() / "shot.png";
  ASSERT_TRUE(UiRenderer::Screenshot(file));
  // Reading the file back shows that it decodes as an image of the default size.
  SDL_Surface* read = IMG_Load(file.string().c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->w, 650);
  EXPECT_EQ(read->h, 1104);
  SDL_FreeSurface(read);
}

}  // namespace
}  // namespace engine::testing
