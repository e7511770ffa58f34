#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ImageGeometry.h"

namespace engine::testing {
namespace {

TEST(ImageGeometryTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // A 40 x 40 sprite with a 16-pixel border drawn at 2 sprite pixels per unit: corners are 8 units.
  const auto quads = ImageGeometry::Sliced({-50, -20, 100, 40}, {40, 40}, {16, 16, 16, 16}, 2, true);
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[0].local, (Rect{-50, -20, 8, 8}));     // bottom-left corner
  EXPECT_EQ(quads[4].local, (Rect{-42, -12, 84, 24}));   // centre
  EXPECT_EQ(quads[8].local, (Rect{42, 12, 8, 8}));       // top-right corner
  EXPECT_FLOAT_EQ(quads[0].spriteMax.x, 0.4f);           // corners show the 16 border pixels only
  EXPECT_FLOAT_EQ(quads[8].spriteMin.y, 0.6f);
  EXPECT_EQ(quads[4].spriteMin, (Vec2{0.4f, 0.4f}));
}

TEST(ImageGeometryTest, NineSliceShrinksBordersThatDoNotFitAndCanLeaveTheCentreOut) {
  // 10 units of border each side in a 10-unit-high rect: halved on that axis only.
  const auto quads = ImageGeometry::Sliced({0, 0, 100, 10}, {40, 40}, {10, 10, 10, 10}, 1, false);
  ASSERT_EQ(quads.size(), 6u);  // the middle row has no height; no centre cell
  EXPECT_EQ(quads[0].local, (Rect{0, 0, 10, 5}));
  EXPECT_EQ(quads.back().local, (Rect{90, 5, 10, 5}));
}

TEST(ImageGeometryTest, FilledShowsTheAmountFromItsOrigin) {
  const Rect rect{0, 0, 200, 50};
  const auto left = ImageGeometry::Filled(rect, FillMethod::Horizontal, 0, 0.25f);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].local, (Rect{0, 0, 50, 50}));
  EXPECT_EQ(left[0].spriteMax, (Vec2{0.25f, 1}));
  const auto right = ImageGeometry::Filled(rect, FillMethod::Horizontal, 1, 0.25f);
  EXPECT_EQ(right[0].local, (Rect{150, 0, 50, 50}));
  EXPECT_EQ(right[0].spriteMin, (Vec2{0.75f, 0}));
  EXPECT_TRUE(ImageGeometry::Filled(rect, FillMethod::Horizontal, 0, 0).empty());
  EXPECT_EQ(ImageGeometry::Filled(rect, FillMethod::Horizontal, 0, 7)[0].local, rect);
}

TEST(ImageGeometryTest, PreserveAspectFitsAroundThePivot) {
  // A square sprite in a 200 x 100 rect pivoted at its left edge keeps the left edge.
  const auto quads = ImageGeometry::Simple({0, -50, 200, 100}, {64, 64}, true);
  EXPECT_EQ(quads[0].local, (Rect{0, -50, 100, 100}));
  const auto centred = ImageGeometry::Simple({-100, -50, 200, 100}, {64, 64}, true);
  EXPECT_EQ(centred[0].local, (Rect{-50, -50, 100, 100}));
}

struct CropCase {
  const char* name;
  Rect rect;
  Vec2 sprite;
  Vec2 min;
  Vec2 max;
};

class CroppedTest : public ::testing::TestWithParam<CropCase> {};

// The whole rect is covered, by the sprite's centred part of the rect's shape: a window of any shape shows
// the sprite undistorted (the shown part keeps the sprite's pixels square).
TEST_P(CroppedTest, ShowsTheSpritesCentredPartOfTheRectsShape) {
  const CropCase& c = GetParam();
  const auto quads = ImageGeometry::Cropped(c.rect, c.sprite);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].local, c.rect);
  EXPECT_NEAR(quads[0].spriteMin.x, c.min.x, 1e-5f);
  EXPECT_NEAR(quads[0].spriteMin.y, c.min.y, 1e-5f);
  EXPECT_NEAR(quads[0].spriteMax.x, c.max.x, 1e-5f);
  EXPECT_NEAR(quads[0].spriteMax.y, c.max.y, 1e-5f);
  const Vec2 shown{(quads[0].spriteMax.x - quads[0].spriteMin.x) * c.sprite.x,
                   (quads[0].spriteMax.y - quads[0].spriteMin.y) * c.sprite.y};
  EXPECT_NEAR(shown.x / shown.y, c.rect.width / c.rect.height, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CroppedTest,
    ::testing::Values(CropCase{"Same", {-650, -1104, 1300, 2208}, {650, 1104}, {0, 0}, {1, 1}},
                      CropCase{"Landscape", {-100, -50, 200, 100}, {100, 100}, {0, 0.25f}, {1, 0.75f}},
                      CropCase{"Tall", {0, 0, 100, 400}, {100, 100}, {0.375f, 0}, {0.625f, 1}},
                      CropCase{"WideOfAPortraitSprite", {0, 0, 2400, 500}, {650, 1104}, {0, 0.5f - 0.06133f},
                               {1, 0.5f + 0.06133f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
