/*
 * Checks how numbers map to sprite names, what the number sheet holds, which textures are decoded
 * after loading and what a lookup gives for unknown or doubled names. Lookups go by group and name
 * for one sprite, or by group alone for the group's whole dictionary. The tests share one manager
 * instance through Sprites(), and TearDown drops it, so a path or sheet changed by one test does
 * not reach the next.
 */
#include "game/core/NewDsUIsManagers.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextureDecoder.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

class NewDsUIsManagersTest : public GameCoreFixture {
 protected:
  void TearDown() override {
    NewDsUIsManagers::ResetInstance();
    GameCoreFixture::TearDown();
  }
  static NewDsUIsManagers& Sprites() { return NewDsUIsManagers::Instance(); }
};

TEST_F(NewDsUIsManagersTest, NumberSpritesUseAtLeastTwoDigits) {
  struct Case {
    int number;
    const char* name;
    const char* highlight;
  };
  // A single digit is padded with a zero, so 7 gives Num_07, while 12 and 51 keep their digits.
  for (const Case c : {Case{7, "Num_07", "NumHighlight_07"}, Case{12, "Num_12", "NumHighlight_12"},
                       Case{51, "Num_51", "NumHighlight_51"}}) {
    EXPECT_EQ(NewDsUIsManagers::NumberSpriteName(c.number), c.name);
    EXPECT_EQ(NewDsUIsManagers::NumberHighlightSpriteName(c.number), c.highlight);
    const auto sprite = Sprites().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon, c.name);
    // Stops the test here, since the next check reads the name through the pointer.
    ASSERT_TRUE(sprite) << c.name;
    EXPECT_EQ(sprite->Name(), c.name);
  }
}

TEST_F(NewDsUIsManagersTest, TheNumberSheetHasTheCardsAndEveryCellNumber) {
  Sprites().LoadSprite();
  const auto* sheet = Sprites().BaseTypeGetSpriteDic(NewDsUIsManagers::NumberIcon);
  ASSERT_NE(sheet, nullptr);
  for (const char* card : {"Num_+1", "Num_+2", "Num_-1", "Num_-2"}) EXPECT_TRUE(sheet->contains(card)) << card;
  for (int n = 1; n <= 99; ++n) {
    EXPECT_TRUE(sheet->contains(NewDsUIsManagers::NumberSpriteName(n))) << n;
    EXPECT_TRUE(sheet->contains(NewDsUIsManagers::NumberHighlightSpriteName(n))) << n;
  }
}

TEST_F(NewDsUIsManagersTest, LoadingDecodesTheGamePageArtAndOnlyTheFirstTenAhead) {
  // Emptied first, so that a texture decoded by an earlier test cannot satisfy the checks below.
  engine::Sprites::ClearCache();
  Sprites().LoadSprite();
  // The decoder has to finish its outstanding work before either result means anything: a texture
  // still in the queue would fail the checks for the ready ones, and could pass as undecoded for
  // Num_35.
  engine::TextureDecoder::WaitIdle();
  for (const char* art : {"Sprites/UI/Background_Game", "Sprites/UI/Board"}) {
    EXPECT_TRUE(engine::Sprites::Load(art)->GetTexture()->IsDecoded()) << art;
  }
  const auto& sheet = *Sprites().BaseTypeGetSpriteDic(NewDsUIsManagers::NumberIcon);
  for (const char* ready : {"Num_01", "NumHighlight_10", "Num_+1"}) {
    EXPECT_TRUE(sheet.at(ready)->GetTexture()->IsDecoded()) << ready;
  }
  EXPECT_FALSE(sheet.at("Num_35")->GetTexture()->IsDecoded());
}

TEST_F(NewDsUIsManagersTest, UnknownGroupsAndNamesGiveNoSprite) {
  EXPECT_EQ(Sprites().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon, "Num_100"), nullptr);
  EXPECT_EQ(Sprites().BaseNameAndTypeGetSprite("Other", "Num_01"), nullptr);
  EXPECT_EQ(Sprites().BaseTypeGetSpriteDic("Other"), nullptr);
}

TEST_F(NewDsUIsManagersTest, ASecondSpriteOfTheSameNameIsLoggedAndTheFirstKept) {
  // The engine's test sheet holds "Red" twice: 4 x 4 pixels first, then 2 x 2.
  engine::Resources::SetRoot(std::filesystem::path(NUMBLE_TEST_DATA) / "ui" / "Resources");
  // The lookup below loads the group by itself, without LoadSprite, so the path must be changed
  // before it.
  Sprites().pathDictionary[NewDsUIsManagers::NumberIcon] = "Sprites/Sheet";
  engine::LogCapture log;
  const auto red = Sprites().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon, "Red");
  ASSERT_TRUE(red);
  // The width tells the two apart: 4 is the first "Red", 2 would be the second.
  EXPECT_EQ(red->PixelRect().width, 4);
  int lines = 0;
  for (const auto& [level, text] : log.Lines()) lines += text.find("Red") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "dySpriteDic中已经存在：Red这个Key了"));
}

}  // namespace
