/*
 * Checks the hint switch on the settings page, a pair of buttons of which the one matching the
 * stored setting is visible. A tap flips the value under HintOpen in the save document, which
 * Enabled() then reflects; with no value stored, the switch shows on.
 */
#include "game/screens/NewvsUIsHintsSwitchs.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/NewvMergesBoardsHints.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using P = NewvsUIsGamesSettings;
using Hints = NewvMergesBoardsHints;

class NewvsUIsHintsSwitchsTest : public ScreensFixture {
 protected:
  static std::string Path(const char* button) { return std::string("NewvsUIsGamesSettings:") + button; }
  static bool OnShown() { return Shown<P>(NewvsUIsHintsSwitchs::OpenPath); }
  static bool OffShown() { return Shown<P>(NewvsUIsHintsSwitchs::ClosePath); }
};

TEST_F(NewvsUIsHintsSwitchsTest, OnForADocumentWithoutTheKeyAndEachTapFlipsWhatIsStored) {
  Show<P>();
  EXPECT_TRUE(OnShown());
  EXPECT_FALSE(OffShown());
  EXPECT_TRUE(Prefs().GetData(Hints::HintOpen).is_null());  // showing the page writes nothing
  EXPECT_EQ(Click(Path(NewvsUIsHintsSwitchs::OpenPath)), "");
  EXPECT_FALSE(OnShown());
  EXPECT_TRUE(OffShown());
  EXPECT_EQ(Prefs().GetIntData(Hints::HintOpen), 0);
  EXPECT_FALSE(Hints::Enabled());

  // The restart drops every singleton but keeps the data folder, so the switch can show off only
  // if the 0 was really saved.
  Restart();
  Show<P>();
  EXPECT_TRUE(OffShown());
  EXPECT_EQ(Click(Path(NewvsUIsHintsSwitchs::ClosePath)), "");
  EXPECT_TRUE(OnShown());
  EXPECT_EQ(Prefs().GetIntData(Hints::HintOpen), 1);
  EXPECT_TRUE(Hints::Enabled());
}

TEST_F(NewvsUIsHintsSwitchsTest, TheRowIsAddedOnceHoweverOftenThePageShows) {
  // With the show after the loop the page appears four times. If each show added its own listener,
  // one tap would flip the value four times and end at 1, so the check for 0 at the end would
  // fail.
  for (int shown = 0; shown < 3; ++shown) {
    Show<P>();
    Pages().ClosePage();
    Frames(30);
  }
  Show<P>();
  engine::GameObject* root = Pages().GetPage<P>()->pageObject.Get();
  int rows = 0;
  for (engine::GameObject* child : root->Children()) rows += child->Name() == "Row_Hints" ? 1 : 0;
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(Click(Path(NewvsUIsHintsSwitchs::OpenPath)), "");
  EXPECT_EQ(Prefs().GetIntData(Hints::HintOpen), 0);  // one binding: a single flip
}

}  // namespace
