/*
 * Runs the start page headless and checks what a player sees and can press: when Play opens, what
 * its label says, the best score, best number and balance, and which pages the other buttons lead
 * to. A test reaches the page either by Enter, which goes through the state manager, or by Show,
 * which asks the page manager directly. It then changes the save data, the host's ready flag or
 * the running counter and reads the page's own widgets back. Data changed behind a page already on
 * screen is followed by a WalletChanged call, the signal on which the page reads it again.
 */
#include "game/screens/NewvsUIsGamesStarts.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesGiftCodes.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using Bridge = Brambly::Sdk::VeltoSdkBridge;
constexpr const char* Play = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";

class StartPageTest : public ScreensFixture {
 protected:
  // The start page as the Start state shows it.
  NewvsUIsGamesStarts& Enter() {
    // Init must come first: it takes the game to the Start state and brings up the page, which is
    // dereferenced below without a null check.
    NewGamesStatesManagers::Instance().Init();
    Frames(1);
    return *Pages().GetPage<NewvsUIsGamesStarts>();
  }
  static std::string Text(engine::Text* text) { return text ? text->GetText() : "<none>"; }
};

// Tests run as on a device (not in the editor): the host decides when Play opens.
TEST_F(StartPageTest, OnADevicePlayWaitsForTheHostThenOpensAndBreathes) {
  NewvsUIsGamesStarts& page = Enter();
  engine::Button* play = page.playBtn.Get();
  ASSERT_NE(play, nullptr);
  // The breath is measured against the page's own resting scale, so the checks hold whatever size
  // the button has in the layout.
  const engine::Vec3 base = page.playButtonBaseScale;
  Frames(60);
  EXPECT_FALSE(play->Interactable());
  EXPECT_EQ(play->transform().LocalScale().x, base.x) << "a closed Play does not breathe";
  // The reply is not compared here; what counts is that the state is still Start after the press.
  Click(Play);
  EXPECT_EQ(NewGamesStatesManagers::Instance().CurrentState(), NewGamesStatesEnums::Start);

  Bridge::SetReady(true);
  Frames(1);
  EXPECT_TRUE(play->Interactable()) << "open on the first frame after ready";
  // The one frame above plus these 65 make 66 frames, 1.1 seconds at 60 frames a second. Half a
  // period ends there, with x and y at 1.06 times the base and z untouched.
  Frames(65);  // 66 frames of breath: mid-period, the peak
  const engine::Vec3 scale = play->transform().LocalScale();
  EXPECT_NEAR(scale.x, base.x * 1.06f, 1e-3f);
  EXPECT_NEAR(scale.y, base.y * 1.06f, 1e-3f);
  EXPECT_EQ(scale.z, base.z);
  // 66 + 66 = 132 frames, a full period of 2.2 seconds.
  Frames(66);  // one whole period: back at rest
  EXPECT_NEAR(play->transform().LocalScale().x, base.x, 1e-3f);

  // Click runs one more frame after the press, so by the checks below the page has reacted. The
  // last of them compares the scale exactly, without the tolerance used above: hiding must restore
  // the base scale and not just leave it near.
  EXPECT_EQ(Click(Play), "");
  EXPECT_EQ(NewGamesStatesManagers::Instance().CurrentState(), NewGamesStatesEnums::Run);
  EXPECT_EQ(Game().NewGamesTypes, NewGamesTypes::Normal);
  EXPECT_EQ(play->transform().LocalScale().x, base.x) << "hiding the page resets the breath";
}

class StartPageInEditorTest : public StartPageTest {
 protected:
  // Options() copies this into the engine options while SetUp boots, so the choice has to be made
  // by an override; a test body would come too late.
  bool InEditor() const override { return true; }
};

TEST_F(StartPageInEditorTest, PlayIsOpenWithoutTheHost) {
  NewvsUIsGamesStarts& page = Enter();
  ASSERT_NE(page.playBtn.Get(), nullptr);
  EXPECT_TRUE(page.playBtn->Interactable());
  // The test never calls SetReady, and Halt resets the bridge after each test, so Play is open
  // here although the host is not ready.
  EXPECT_FALSE(Bridge::IsReady());
  EXPECT_EQ(Click(Play), "");
  EXPECT_EQ(NewGamesStatesManagers::Instance().CurrentState(), NewGamesStatesEnums::Run);
}

TEST_F(StartPageTest, ShowsTheRecordsAndKeepsTheLeaderboardHidden) {
  NewGamesDatas::MaxGameScore = 4321;
  NewGamesDatas::GameToken = 275;
  // The sprite name pads the number to two digits: 7 gives Num_07 and 21 gives Num_21. The page is
  // not closed between the two passes, so the second also checks that showing an open page again
  // refreshes it.
  for (const auto& [number, sprite] : std::vector<std::pair<int, std::string>>{{7, "Num_07"}, {21, "Num_21"}}) {
    NewGamesDatas::MaxNumber = number;
    NewvsUIsGamesStarts& page = Show<NewvsUIsGamesStarts>();
    ASSERT_TRUE(page.maxNumber && page.maxNumber->GetSprite());
    EXPECT_EQ(page.maxNumber->GetSprite()->Name(), sprite);
    EXPECT_EQ(Text(page.maxScoreText.Get()), "4321");
    EXPECT_EQ(Text(page.tokenText.Get()), "275");
    EXPECT_FALSE(Shown<NewvsUIsGamesStarts>("Anchors_UpLeft/Button_Rank"));
  }
}

TEST_F(StartPageTest, BalanceFollowsTheWalletAndTheRunningCounter) {
  NewGamesDatas::GameToken = 100;
  NewvsUIsGamesStarts& page = Show<NewvsUIsGamesStarts>();
  NewGamesDatas::GameToken = 400;
  NewGamesDatas::MaxGameScore = 90;
  // The event is handled synchronously: both texts are compared with no frame run in between.
  Brambly::Sdk::VeltoSdkWallet::WalletChanged.Invoke();
  EXPECT_EQ(Text(page.tokenText.Get()), "400") << "at once, before any frame";
  EXPECT_EQ(Text(page.maxScoreText.Get()), "90");

  // With 400 in the save data and the counter set back to 100, one frame must land strictly
  // between the two. The loop below then runs until the counter reports it has finished, for at
  // most 600 frames, ten seconds.
  Game().SetCurToken(100);  // the counter runs from the old balance
  Frames(1);
  const int shown = std::stoi(Text(page.tokenText.Get()));
  EXPECT_GT(shown, 100);
  EXPECT_LT(shown, 400);
  for (int frame = 0; frame < 600 && Game().isUpdateToken; ++frame) Frames(1);
  EXPECT_EQ(Text(page.tokenText.Get()), "400");
}

// One saved state, as stored under HaveGame and GameCourse, and the label Play must show for it.
struct PlayLabelCase {
  int haveGame;
  int gameCourse;
  const char* label;
};

class PlayLabelTest : public StartPageTest, public ::testing::WithParamInterface<PlayLabelCase> {};

// Play says CONTINUE exactly when it resumes a saved round: a tutorial that was not finished starts afresh.
TEST_P(PlayLabelTest, PlaySaysContinueOnlyWhenItResumesASavedRound) {
  using Keys = NewGamesPlayersPrefsManagers;
  const PlayLabelCase& c = GetParam();
  // Both keys are written before the page is shown, because the label is checked straight after
  // the show with no event to refresh it.
  Prefs().SaveData(Keys::HaveGame, c.haveGame);
  Prefs().SaveData(Keys::GameCourse, c.gameCourse);
  NewvsUIsGamesStarts& page = Show<NewvsUIsGamesStarts>();
  engine::Text* label = page.playText.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), c.label);
  EXPECT_LE(label->PreferredWidth(), label->rectTransform()->GetRect().width) << "the label fits the button";

  // A cloud save applied while the page is shown brings a round in play or ends it.
  Prefs().SaveData(Keys::HaveGame, 1 - c.haveGame);
  Brambly::Sdk::VeltoSdkWallet::WalletChanged.Invoke();
  // HaveGame was just flipped, so a round is now in play only if the case began with 0, and it is
  // resumed only if the tutorial is done. {0, 1} turns from PLAY to CONTINUE, {1, 1} from CONTINUE
  // to PLAY, and {1, 0} stays at PLAY.
  const bool resumes = c.haveGame == 0 && c.gameCourse == 1;
  EXPECT_EQ(label->GetText(), resumes ? "CONTINUE" : "PLAY");
  EXPECT_LE(label->PreferredWidth(), label->rectTransform()->GetRect().width);
}

// The fourth combination, no round and no finished tutorial, is reached by the flip inside the
// test when it starts from {1, 0}.
INSTANTIATE_TEST_SUITE_P(SavedRounds, PlayLabelTest,
                         ::testing::Values(PlayLabelCase{1, 1, "CONTINUE"}, PlayLabelCase{0, 1, "PLAY"},
                                           PlayLabelCase{1, 0, "PLAY"}));

// A round left for the start page is saved: the start page offers to continue it, and does.
TEST_F(StartPageInEditorTest, ARoundLeftForTheStartPageIsOfferedToContinue) {
  Prefs().SaveData(NewGamesPlayersPrefsManagers::GameCourse, 1);  // past the tutorial
  NewvsUIsGamesStarts& page = Enter();
  EXPECT_EQ(Text(page.playText.Get()), "PLAY");
  EXPECT_EQ(Click(Play), "");
  // isDrag turns true once the board rests; the round is left only after that.
  ASSERT_TRUE(RunUntil([] { return Game().isDrag; }));
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Start);
  Frames(30);
  EXPECT_EQ(Text(page.playText.Get()), "CONTINUE");
}

TEST_F(StartPageTest, ButtonsOpenTheirPages) {
  Show<NewvsUIsGamesStarts>();
  EXPECT_EQ(Click("NewvsUIsGamesStarts:Anchors_Down/Button_Shop"), "");
  EXPECT_TRUE(Pages().GetPage<NewvsUIsGameShops>()->isActive());
  Pages().ClosePage<NewvsUIsGameShops>();
  // Clicks go through real pointer events, so the closed page gets half a second to leave the
  // screen before the button under it is pressed.
  Frames(30);
  EXPECT_EQ(Click("NewvsUIsGamesStarts:Anchors_UpRight/Diamond/Button_Buy"), "");
  EXPECT_TRUE(Pages().GetPage<NewvsUIsGameShops>()->isActive());
  Pages().ClosePage<NewvsUIsGameShops>();
  Frames(30);
  EXPECT_EQ(Click("NewvsUIsGamesStarts:Anchors_Down/Button_Gift"), "");
  EXPECT_TRUE(Pages().GetPage<NewvsUIsGamesGiftCodes>()->isActive());
  Pages().ClosePage<NewvsUIsGamesGiftCodes>();
  Frames(30);
  EXPECT_EQ(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"), "");
  EXPECT_EQ(Pages().GetTopPage(), Pages().GetPage<NewvsUIsGamesSettings>());
}

TEST_F(StartPageTest, ReleaseStopsListeningToTheWallet) {
  NewvsUIsGamesStarts& page = Show<NewvsUIsGamesStarts>();
  // Other listeners may be attached too, so the test compares against the count before the release
  // and expects exactly one fewer.
  const std::size_t before = Brambly::Sdk::VeltoSdkWallet::WalletChanged.Count();
  page.OnRelease();
  EXPECT_EQ(Brambly::Sdk::VeltoSdkWallet::WalletChanged.Count(), before - 1);
}

}  // namespace
