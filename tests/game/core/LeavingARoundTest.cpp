#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/core/NewGamesDatas.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;
using Prefs = NewGamesPlayersPrefsManagers;

// Leaving the game page while a move is still resolving: the move is finished at once, behind the start
// page and without any page of its own, and the round is saved where the move leads to.
class LeavingARoundTest : public GameFixture {
 protected:
  static void Home() {
    Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
    Click("NewvUIsGamesPauses:Button_Home");
  }
  // Nothing of the round shows over the start page.
  static void ExpectOnlyTheStartPage() {
    EXPECT_EQ(State()["state"], "Start");
    EXPECT_EQ(Pages(), (std::vector<std::string>{"NewvsUIsGamesStarts"}));
  }
  // Over the start page nothing opened after the round was left: only pop-ups it showed before (a level
  // up runs its time) are there besides the start page.
  static void ExpectNothingOpenedSince(const std::vector<std::string>& before) {
    EXPECT_EQ(State()["state"], "Start");
    for (const std::string& page : Pages()) {
      const bool shownBefore = std::find(before.begin(), before.end(), page) != before.end();
      EXPECT_TRUE(page == "NewvsUIsGamesStarts" || (shownBefore && page != "NewvsUIsGamesRuns")) << page;
    }
  }
  // What the player sees of a round: board, hand, score, diamond, balance.
  static Json Shown() {
    const Json state = State();
    return Json{{"board", state["board"]}, {"hand", state["hand"]},       {"score", state["score"]},
                {"diamond", state["diamond"]}, {"tokens", state["tokens"]}};
  }
  // The same of the stored round.
  static Json Stored() {
    const Json document = StoredDocument();
    Json diamond = nullptr;
    if (document.contains("DiamondList")) {
      diamond = Json::array({document["DiamondList"][0]["DiamondColumnIndex"], document["DiamondList"][0]["DiamondLineIndex"]});
    }
    return Json{{"board", document["MergeNumberList"]},
                {"hand", document.value("CardNumberList", Json::array())},
                {"score", document["GameScore"]},
                {"diamond", diamond},
                {"tokens", document["PlayerToken"]}};
  }
};

TEST_F(LeavingARoundTest, HomeWhileTheLastDropResolvesKeepsTheRoundAndItsLossComesOnResume) {
  Reboot(SavedGame(Quiet(), {1}, {{"PlayerRevive", 2}, {"PlayerToken", 500}}));
  Play();
  ASSERT_TRUE(Drop(0, 0));  // a pair, no merge: the board will rest with an empty hand
  Frames(3);
  Home();
  ASSERT_TRUE(Idle());
  ExpectOnlyTheStartPage();
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 1);
  EXPECT_EQ(NewGamesDatas::GameToken, 500);
  EXPECT_EQ(StoredDocument()["MergeNumberList"], Json(With(Quiet(), 0, 0, 2)));
  EXPECT_FALSE(StoredDocument().contains("CardNumberList"));

  Play();
  EXPECT_EQ(Board(), With(Quiet(), 0, 0, 2));
  EXPECT_TRUE(Hand().empty());
  EXPECT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  EXPECT_EQ(State()["state"], "Run");
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 0);
}

TEST_F(LeavingARoundTest, HomeAtAnyMomentOfAMergeChainSavesTheRoundTheMoveLeadsToOnce) {
  // The +1 on (1, 0) merges three 2s; the 3 it makes merges again once the columns refilled. The same move
  // played out is the reference.
  const GameBoards::Board board{{2, 3, 1, 2, 1}, {1, 4, 3, 4, 3}, {2, 3, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
  const Json saved = SavedGame(board, {1, 1, 1});
  Reboot(saved);
  Play();
  ASSERT_TRUE(Drop(1, 0));
  ASSERT_TRUE(Idle());
  const Json playedOut = Shown();
  ASSERT_GE(playedOut["score"].get<int>(), 60 + 240);

  for (int frames = 0; frames <= 120; frames += 8) {
    Reboot(saved);
    Play();
    ASSERT_TRUE(Drop(1, 0));
    Frames(frames);
    const auto before = Pages();
    Home();
    EXPECT_EQ(Stored(), playedOut) << frames;  // at once: a Play right away resumes the move's end
    EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 1) << frames;
    Frames(20);  // the pause card's fade
    ExpectNothingOpenedSince(before);
    Play();
    EXPECT_EQ(Shown(), playedOut) << frames;
    EXPECT_TRUE(Game().isDrag) << frames;
  }
}

TEST_F(LeavingARoundTest, AToolPaidForIsUsedUpWhenTheRoundIsLeftAtAnyMomentOfItsMove) {
  // The hammer takes the 5 at (2, 0); the rainbow every 5, the diamond's cell (2, 2) among them.
  const Json saved = SavedGame(Quiet(), {1, 1}, {{"PlayerToken", 300},
      {"DiamondList", Json::array({{{"DiamondColumnIndex", 2}, {"DiamondLineIndex", 2}}})}});
  for (const char* tool : {"Button_Hammer", "Button_Rainbow"}) {
    const std::string button = std::string("NewvsUIsGamesRuns:Anchors_Right/") + tool;
    const auto use = [&button] {
      Play();
      Click(button);
      Tap(2, 0);  // paid now; the cells go a second later
    };
    Reboot(saved);
    use();
    ASSERT_TRUE(Idle());
    const Json playedOut = Shown();

    for (int frames = 12; frames <= 96; frames += 12) {  // from when the mask's fade uncovers the pause button
      Reboot(saved);
      use();
      Frames(frames);
      Home();
      EXPECT_EQ(Stored(), playedOut) << tool << " " << frames;
      Frames(40);  // the pause card's fade, a diamond's flight
      ExpectOnlyTheStartPage();
      Play();
      EXPECT_EQ(Shown(), playedOut) << tool << " " << frames;
    }
  }
}

TEST_F(LeavingARoundTest, ARebuildWhileTheLastDropResolvesKeepsTheRoundOfTheLastRest) {
  const Json saved = SavedGame(Quiet(), {1}, {{"PlayerRevive", 2}});
  Reboot(saved);
  Play();
  ASSERT_TRUE(Drop(0, 0));
  Frames(3);
  // What a logout does before the scene is built again: the game stops, then its pages are released.
  Brambly::Sdk::VeltoSdkBootstrap::SuspendGameForLogout();
  NewvsUIsManagers::ReleaseForLogout();
  Frames(60);
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 1);
  EXPECT_EQ(StoredDocument()["MergeNumberList"], saved["MergeNumberList"]);
  EXPECT_EQ(StoredDocument()["CardNumberList"], saved["CardNumberList"]);
  Reboot();
  Play();
  EXPECT_EQ(Board(), Quiet());
  EXPECT_EQ(Hand(), (std::vector<int>{1}));
  EXPECT_EQ(State()["state"], "Run");
  EXPECT_FALSE(PageShown("NewvsUIsGamesResurrections"));
}

TEST_F(LeavingARoundTest, NoLossOrRecordOfAnotherRoundActsOutsideTheRound) {
  Reboot(SavedGame(Quiet(), {1}, {{"PlayerRevive", 0}, {"GameScore", 900}, {"PlayerScore", 500}}));
  Play();
  Home();
  ASSERT_TRUE(Idle());
  Page<NewvsUIsGamesRuns>()->OpenRevive();  // a late end of the round left
  Frames(5);
  ExpectOnlyTheStartPage();
  EXPECT_EQ(Prefs().GetIntData(Prefs::HaveGame), 1);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerScore), 500);
  EXPECT_EQ(NewGamesDatas::MaxGameScore, 500);
}

TEST_F(LeavingARoundTest, ARevivePaysAndRevivesOnceForOneLoss) {
  Reboot(SavedGame(Quiet(), {1}, {{"PlayerRevive", 2}, {"PlayerToken", 850}}));
  Play();
  ASSERT_TRUE(Drop(0, 0));
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(PageShown("NewvsUIsGamesResurrections"));
  auto* offer = Page<NewvsUIsGamesResurrections>();
  offer->ReviveCallback();
  offer->ReviveCallback();  // a second finish of the same revive, as a late second tap would run it
  EXPECT_EQ(Game().ReviveCount, 1);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerRevive), 1);
  EXPECT_EQ(Hand().size(), 5u);
}

TEST_F(LeavingARoundTest, ARestartDuringAChainStartsTheNewRoundCleanOfTheOldMove) {
  // The +1 on (1, 0) merges three 2s (60 points); the 3 it makes merges again once the columns refilled.
  const GameBoards::Board board{{2, 3, 1, 2, 1}, {1, 4, 3, 4, 3}, {2, 3, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
  Reboot(SavedGame(board, {1, 1, 1}, {{"PlayerScore", 1000}}));
  Play();
  ASSERT_TRUE(Drop(1, 0));
  for (int frame = 0; frame < 200 && Game().curScore == 0; ++frame) Frames(1);
  ASSERT_EQ(Game().curScore, 60);  // the second merge is still to come
  Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause");
  Click("NewvUIsGamesPauses:Button_Reset");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Game().curScore, 0);
  EXPECT_EQ(Prefs().GetIntData(Prefs::GameScore), 0);
  EXPECT_EQ(Hand().size(), 5u);
  int cells = 0;
  for (engine::GameObject* child : Page<NewvsUIsGamesRuns>()->MergeFrame()->gameObject().Children()) {
    cells += child->ActiveSelf();
  }
  EXPECT_EQ(cells, 25);  // no cell of the old move is left on the new board
  EXPECT_EQ(StoredDocument()["MergeNumberList"], Json(Board()));
}

}  // namespace
