/*
 * Loads sheets and single images through the sprite loader and checks the names, rects and
 * textures that come back, then that one bad index entry leaves a sheet with no sprites and an
 * error in the log.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/render/Sprites.h"
#include "tests/engine/ui/TemplateFixture.h"

namespace engine::testing {
namespace {

class SpritesTest : public TemplateFixture {};

TEST_F(SpritesTest, SheetGivesEverySpriteOfItsIndexInOrder) {
  const auto sheet = Sprites::LoadAll("Sprites/Sheet");
  ASSERT_EQ(sheet.size(), 3u);  // a repeated name is kept: the caller decides which one counts
  EXPECT_EQ(sheet[0]->Name(), "Red");
  EXPECT_EQ(sheet[1]->Name(), "Blue");
  EXPECT_EQ(sheet[1]->PixelRect(), (Rect{4, 0, 4, 4}));
  EXPECT_FLOAT_EQ(sheet[1]->PixelsPerUnit(), 100);
  EXPECT_EQ(sheet[1]->Pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(sheet[0]->GetTexture(), sheet[1]->GetTexture());
  // Pixel (5, 1) lies inside Blue's rect, which covers x 4 to 7, so opaque blue here ties the rect
  // to the image's pixels.
  EXPECT_EQ(sheet[1]->GetTexture()->PixelArgb(5, 1), 0xFF0000FFu);
}

TEST_F(SpritesTest, OneSpriteByImagePathOrBySheetAndName) {
  // The case differs from the sheet's path and sprite name on purpose: lookup ignores it.
  EXPECT_EQ(Sprites::Load("sprites/sheet/BLUE")->PixelRect(), (Rect{4, 0, 4, 4}));
  const auto frame = Sprites::Load("Sprites/Frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Border(), (SpriteBorder{4, 4, 4, 4}));
  EXPECT_EQ(Sprites::Load("Sprites/Sheet/Green"), nullptr);
  EXPECT_EQ(Sprites::Load("Sprites/Nothing"), nullptr);
}

TEST_F(SpritesTest, AnIndexWithABadEntryRefusesTheWholeSheet) {
  LogCapture log;
  EXPECT_TRUE(Sprites::LoadAll("Sprites/BadSheet").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Outside: rect outside the image"));
}

}  // namespace
}  // namespace engine::testing
