// The accessibility choices: how they are stored and read, the page that sets them, and what each one changes.
#include "game/screens/NewvsUIsGamesAccessibility.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "game/screens/NewvsUIsGamesStatistics.h"
#include "game/core/NewvAccessibilitysPrefs.h"
#include "game/ui/NewvsUIsSelfsRotates.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using Choices = NewvAccessibilitysPrefs;
using Sprites = NewDsUIsManagers;

// Widgets are named here by the same "Page:child/path" strings that Click takes, so a check and
// the tap before it address the same object.
class AccessibilityTest : public GameFixture {
 protected:
  // An unresolved path gives "missing: " and the resolver's error, so a failed comparison prints
  // the reason. Only the lookup is checked: the path must lead to an object that has a Text
  // component.
  static std::string Text(const std::string& path) {
    std::string error;
    engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
    return object ? object->GetComponent<engine::Text>()->GetText() : "missing: " + error;
  }
  // False for a hidden object and also for a path that does not resolve, so a name expected to be
  // hidden should be expected as shown somewhere too, as the page test does with
  // Button_ColorAidOpen.
  static bool Shown(const std::string& path) {
    std::string error;
    engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
    return object && object->ActiveInHierarchy();
  }
  // Returns void because the fatal gtest assertions need it. A failed one leaves this helper only;
  // the calling test runs on.
  static void OpenAccessibility() {
    // Runs no frame when the start page is already up. Running out of the 300 frames is not
    // reported here; the click that follows fails instead.
    for (int frame = 0; frame < 300 && !PageShown("NewvsUIsGamesStarts"); ++frame) Frames(1);
    ASSERT_TRUE(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"));
    Frames(30);
    ASSERT_TRUE(Click("NewvsUIsGamesSettings:BG/Button_Accessibility"));
    Frames(30);
    ASSERT_TRUE(PageShown("NewvsUIsGamesAccessibility"));
  }
};

TEST_F(AccessibilityTest, StoredChoicesReadAsTheirValueAndAnythingElseAsTheDefault) {
  struct Case {
    const char* stored;  // members of the save document
    bool aid, reduced;
    int speed;
  };
  // The third row leaves ReducedMotionOpen out, so one missing member takes its default while its
  // neighbours are read. The last two rows hold values outside the accepted ones (2, 300) and
  // wrong types ("1", true, [1], 1.5): each reads as off, or as 100 for the speed.
  const Case cases[] = {
      {R"({})", false, false, 100},  // a document from before the choices
      {R"({"ColorAidOpen": 1, "ReducedMotionOpen": 1, "AnimationSpeed": 150})", true, true, 150},
      {R"({"ColorAidOpen": 0, "AnimationSpeed": 200})", false, false, 200},
      {R"({"ColorAidOpen": 2, "ReducedMotionOpen": "1", "AnimationSpeed": 300})", false, false, 100},
      {R"({"ColorAidOpen": true, "ReducedMotionOpen": [1], "AnimationSpeed": 1.5})", false, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Json stored = SavedGame(GameBoards::Quiet(), {1}, Json::parse(c.stored));
    Reboot(stored);
    EXPECT_EQ(Choices::ColorAid(), c.aid);
    EXPECT_EQ(Choices::ReducedMotion(), c.reduced);
    EXPECT_EQ(Choices::SpeedPercent(), c.speed);
    // The whole document is compared, so a default must not be written back in place of a bad
    // value: the 300 that reads as 100 is still stored as 300.
    EXPECT_EQ(StoredDocument(), stored) << "reading changes nothing stored";
  }
}

TEST_F(AccessibilityTest, ThePageFromTheSettingsSetsEachChoiceAndShowsItAgainAfterARestart) {
  OpenAccessibility();
  EXPECT_TRUE(Shown("NewvsUIsGamesAccessibility:Button_ColorAidClose"));
  EXPECT_FALSE(Shown("NewvsUIsGamesAccessibility:Button_ColorAidOpen"));
  EXPECT_EQ(Text("NewvsUIsGamesAccessibility:Button_Speed/Text_Speed"), "1\u00d7");

  // The button named Close is the one on show while its choice is off. Tapping it switches the
  // choice on, stores 1 and brings up the Open button in its place.
  ASSERT_TRUE(Click("NewvsUIsGamesAccessibility:Button_ColorAidClose"));
  ASSERT_TRUE(Click("NewvsUIsGamesAccessibility:Button_ReducedMotionClose"));
  // Four taps go once round the cycle from 1× and one step further. That covers the wrap from 2×
  // to 1× and ends on 150, which the restart below can tell from the default of 100.
  for (const char* shown : {"1.5\u00d7", "2\u00d7", "1\u00d7", "1.5\u00d7"}) {
    ASSERT_TRUE(Click("NewvsUIsGamesAccessibility:Button_Speed"));
    EXPECT_EQ(Text("NewvsUIsGamesAccessibility:Button_Speed/Text_Speed"), shown);
  }
  EXPECT_TRUE(Shown("NewvsUIsGamesAccessibility:Button_ColorAidOpen"));
  const Json stored = StoredDocument();
  EXPECT_EQ(stored["ColorAidOpen"], 1);
  EXPECT_EQ(stored["ReducedMotionOpen"], 1);
  EXPECT_EQ(stored["AnimationSpeed"], 150);

  // Called without a document, so the game starts again on what the taps above stored.
  Reboot();
  OpenAccessibility();
  EXPECT_TRUE(Shown("NewvsUIsGamesAccessibility:Button_ColorAidOpen"));
  EXPECT_TRUE(Shown("NewvsUIsGamesAccessibility:Button_ReducedMotionOpen"));
  EXPECT_EQ(Text("NewvsUIsGamesAccessibility:Button_Speed/Text_Speed"), "1.5\u00d7");
  ASSERT_TRUE(Click("NewvsUIsGamesAccessibility:Button_ColorAidOpen"));
  EXPECT_EQ(StoredDocument()["ColorAidOpen"], 0) << "and off again";
}

TEST_F(AccessibilityTest, TheAidSwapsTheNumberTilesOnly) {
  Sprites& sprites = Sprites::Instance();
  // Both sprites are fetched while the aid is off; the checks below compare against these very
  // objects.
  const auto standard = sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "Num_07");
  const auto highlight = sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "NumHighlight_07");
  ASSERT_TRUE(standard && highlight);
  Choices::SetColorAid(true);
  const auto aid = sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "Num_07");
  ASSERT_NE(aid, nullptr);
  EXPECT_NE(aid, standard);
  // The same name is looked up in the aid's own dictionary: the switch changes which set answers,
  // not the name that callers ask for.
  EXPECT_EQ(aid, sprites.BaseTypeGetSpriteDic(Sprites::NumberAidIcon)->at("Num_07"));
  EXPECT_EQ(sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "NumHighlight_07"), highlight);
  // A card's name shares the "Num_" prefix with the tiles but must still find a sprite while the
  // aid is on.
  EXPECT_NE(sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "Num_+1"), nullptr) << "cards stay";
  Choices::SetColorAid(false);
  EXPECT_EQ(sprites.BaseNameAndTypeGetSprite(Sprites::NumberIcon, "Num_07"), standard);
}

// The choice is made between loading the save and continuing the round, so the tiles of a board
// saved earlier must follow it.
TEST_F(AccessibilityTest, ARoundContinuedAfterTheAidWasSwitchedOnShowsItsTiles) {
  Reboot(SavedGame(GameBoards::Quiet(), {1, 1}));
  OpenAccessibility();
  ASSERT_TRUE(Click("NewvsUIsGamesAccessibility:Button_ColorAidClose"));
  // The pages are left in the reverse of the order they were opened: accessibility first, then the
  // settings beneath it. Each gets 30 frames to close before the next tap.
  for (int back = 0; back < 2; ++back) {
    ASSERT_TRUE(Click(back == 0 ? "NewvsUIsGamesAccessibility:BG/Button_Black" : "NewvsUIsGamesSettings:BG/Button_Black"));
    Frames(30);
  }
  Play();
  const auto& cell = Game().NewvMergesItemControllerss.at(1).at(1);
  const auto* image = cell->CtrlObject()->GetComponent<engine::Image>();
  EXPECT_EQ(image->GetSprite(), Sprites::Instance().BaseTypeGetSpriteDic(Sprites::NumberAidIcon)->at("Num_04"));
}

TEST_F(AccessibilityTest, ReducedMotionHoldsTheRaysStillAndShortensEntrances) {
  // Each pass reboots before setting the choice, so the reduced run does not start with the pages
  // of the full one.
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full motion");
    Reboot();
    Choices::SetReducedMotion(reduced);
    engine::GameObject* rays = engine::GameObject::Create("Rays");
    // With 24 on the z axis, the 5 + 55 frames below make one second at 60 frames a second, so
    // full motion ends near 24 degrees.
    rays->AddComponent<NewvsUIsSelfsRotates>()->angle = {0, 0, 24};
    ASSERT_TRUE(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"));
    // The settings page fades in over 0.22 s: reduced motion leaves a quarter of that.
    Frames(5);
    // Five frames are about 0.083 s. The full fade of 0.22 s is still running then, while its
    // quarter, 0.055 s, is over and alpha has reached 1.
    const float alpha = Page<NewvsUIsGamesSettings>()->pageObject.Get()->GetComponent<engine::CanvasGroup>()->Alpha();
    Frames(55);
    const float turned = rays->transform().LocalEulerAngles().z;
    if (reduced) {
      EXPECT_FLOAT_EQ(alpha, 1);
      EXPECT_FLOAT_EQ(turned, 0);
    } else {
      EXPECT_LT(alpha, 0.9f);
      EXPECT_NEAR(turned, 24, 1);
    }
    // The test created this object itself, outside the pages, so it also removes it before the
    // next pass.
    engine::GameObject::Destroy(rays);
  }
}

TEST_F(AccessibilityTest, TheStatisticsPageShowsTheDocumentsFiguresFromTheStartPageAndTheSettings) {
  // The figures are picked for their rounding. Scores 100 and 201 average 150.5 and show as 151;
  // 3725 seconds are 1 h 2 min 5 s and show without the seconds.
  Reboot(SavedGame(GameBoards::Quiet(), {1},
                   {{"Statistics", {{"RoundsPlayed", 4}, {"Merges", 31}, {"LongestChain", 3}, {"SecondsPlayed", 3725},
                                    {"RecentScores", {100, 201}}, {"DiamondsSpent", 250}}}}));
  ASSERT_TRUE(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Statistics"));
  Frames(30);
  ASSERT_TRUE(PageShown("NewvsUIsGamesStatistics"));
  // A row's name occurs twice in its path, once for the row and once for the value text inside it.
  const auto value = [](const std::string& name) {
    return Text("NewvsUIsGamesStatistics:Card/Static_Row_" + name + "/Text_" + name);
  };
  EXPECT_EQ(value("RoundsPlayed"), "4");
  EXPECT_EQ(value("Merges"), "31");
  EXPECT_EQ(value("LongestChain"), "3");
  EXPECT_EQ(value("RecentAverage"), "151");
  EXPECT_EQ(value("TimePlayed"), "1 h 02 min");
  EXPECT_EQ(value("DiamondsSpent"), "250");
  EXPECT_EQ(value("BestScore"), "0");
  ASSERT_TRUE(Click("NewvsUIsGamesStatistics:BG/Button_Black"));
  Frames(30);
  EXPECT_TRUE(PageShown("NewvsUIsGamesStarts"));

  // The second way in starts from the start page again, which is why the page was closed and
  // checked above.
  ASSERT_TRUE(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"));
  Frames(30);
  ASSERT_TRUE(Click("NewvsUIsGamesSettings:BG/Button_Statistics"));
  Frames(30);
  EXPECT_TRUE(PageShown("NewvsUIsGamesStatistics"));
  // The two shorter forms: under a minute only seconds, under an hour minutes with seconds padded
  // to two digits (725 = 12 × 60 + 5).
  EXPECT_EQ(NewvsUIsGamesStatistics::TimeText(45), "45 s");
  EXPECT_EQ(NewvsUIsGamesStatistics::TimeText(725), "12 min 05 s");
}

}  // namespace
