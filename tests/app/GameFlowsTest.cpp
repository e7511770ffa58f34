// Whole flows of the product as a player meets them: the real numble in device mode over the local SDK,
// headless on the fixed clock with a fixed seed and a fresh data folder, driven through the automation
// console (clicks, drops and key presses are real pointer and key events). Each flow ends with a look at
// the stored save document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "tests/app/AppSessionFixture.h"

namespace numble::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";
constexpr const char* Revive = "NewvsUIsGamesResurrections";

bool HasToast(const ConsoleSession::Json& state, const std::string& text) {
  for (const auto& toast : state["toasts"]) {
    if (toast.get<std::string>().find(text) != std::string::npos) return true;
  }
  return false;
}

class GameFlowsTest : public AppSessionFixture {
 protected:
  std::string Account() { return Send("sdk state").value("account", std::string()); }
  // After an account change: the game rebuilt for `account` shows its start page.
  Json WaitForAccount(const std::string& account) {
    return WaitFor([&](const Json& s) {
      return HasPage(s, StartPage) && s["level"] >= 1 && SaveDocument().value("SdkAccountId", "") == account;
    });
  }

  // From the start page through the tutorial's two guided drops and its closing tip, as a new player.
  void PlayTutorial() {
    Send(std::string("click ") + PlayButton);
    PlayUntil("NewvUIsGamesCourses", 600);
    EXPECT_EQ(Send("drop 1 2").value("dropped", false), true);
    Send("autoplay moves 0");  // the board rests and the overlay guides the second drop
    EXPECT_TRUE(HasPage(State(), "NewvUIsGamesCourses"));
    EXPECT_EQ(Send("drop 2 2").value("dropped", false), true);
    PlayUntil("NewvsUIsGamesTipss", 3000);
    Send("click NewvsUIsGamesTipss:Static_Image");
  }
  void PlayTwoAccounts(bool restartAfterSwitch);
  // Play on the start page; the game's state once its board rests.
  Json PlayFromStart() {
    Send(std::string("click ") + PlayButton);
    Send("autoplay moves 0");
    return State();
  }
  // Leaves a game in play for the start page with the pause page's Home; the game stays saved.
  void PauseAndGoHome() {
    WaitForRestingGame();
    Send("key Escape");
    Send("frames 30");
    ASSERT_TRUE(HasPage(State(), "NewvUIsGamesPauses"));
    Send("click NewvUIsGamesPauses:Button_Home");
    PlayUntil(StartPage, 600);
  }
};

TEST_F(GameFlowsTest, FirstLaunchTutorialGameRevivesLossResultsAndPlayAgain) {
  Launch();
  Json state = State();
  EXPECT_EQ(state["tokens"], 200);
  EXPECT_EQ(state["level"], 1);

  PlayTutorial();
  EXPECT_EQ(SaveDocument()["GameCourse"], 1);

  // The first loss offers the 150 revive; paying it refills the hand on the same board.
  PlayUntil(Revive);
  Send("frames 20");
  const Json lost = State();
  EXPECT_EQ(lost["isFinish"], true);
  EXPECT_TRUE(lost["hand"].empty());
  const int tokens = lost["tokens"];
  ASSERT_GE(tokens, 150);
  Send("click NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes");
  Send("frames 60");
  state = State();
  EXPECT_EQ(state["tokens"], tokens - 150);
  EXPECT_EQ(state["hand"].size(), 5u);
  EXPECT_EQ(state["board"], lost["board"]);
  EXPECT_EQ(state["isFinish"], false);
  EXPECT_EQ(SaveDocument()["PlayerRevive"], 1);

  // The second loss offers only the 250 revive; declining it ends the game with a record.
  PlayUntil(Revive);
  Send("frames 150");  // the decline button shows after two seconds
  EXPECT_FALSE(Shows("Button_FirstBuyRes"));
  EXPECT_TRUE(Shows("Button_SecondBuyRes"));
  Send("click NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close");
  PlayUntil("NewvUIsGamesNewsRecords", 600);
  PlayUntil("NewvsUIsGamesResults", 1200);
  const Json over = State();
  EXPECT_EQ(over["state"], "Over");
  EXPECT_GT(over["score"].get<int>(), 0);
  EXPECT_EQ(over["best"], over["score"]);

  // Play again: a fresh normal game, not the tutorial.
  Send("click NewvsUIsGamesResults:Static_Image_Bg/Button_Continue");
  Send("autoplay moves 0");
  state = State();
  EXPECT_EQ(state["state"], "Run");
  EXPECT_EQ(state["score"], 0);
  EXPECT_EQ(state["hand"].size(), 5u);
  EXPECT_FALSE(HasPage(state, "NewvUIsGamesCourses"));

  const Json save = SaveDocument();
  EXPECT_EQ(save["PlayerScore"], over["best"]);
  EXPECT_EQ(save["PlayerToken"], state["tokens"]);
  EXPECT_EQ(save["PlayerRevive"], 2);
  EXPECT_EQ(save["GameScore"], 0);
  EXPECT_EQ(save["MergeNumberList"], state["board"]);
  EXPECT_EQ(save["CardNumberList"], state["hand"]);
  EXPECT_EQ(save["SdkAccountId"], Account());
  Close();
}

// Marks every finished order of the local SDK's database as delivered but not finished, as a store that
// sends an order again would; the number of orders changed.
int ReopenFinishedOrders(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  const int done = sqlite3_exec(db, "UPDATE orders SET state = 'verified' WHERE state = 'finished'", nullptr,
                                nullptr, nullptr) == SQLITE_OK
                       ? sqlite3_changes(db)
                       : -1;
  sqlite3_close(db);
  return done;
}

TEST_F(GameFlowsTest, APurchaseIsGrantedOnceAndTheSameOrderDeliveredAgainAfterARestartGrantsNothing) {
  Launch();
  Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Shop");
  Send("frames 60");
  Send("click NewvsUIsGameShops:Static_Image_Bg/Scroll View/Grid/ShopRow_00/Button_Buy");
  Json state = WaitFor([](const Json& s) { return s["tokens"] == 500; });
  EXPECT_TRUE(HasToast(state, "+300")) << state["toasts"].dump();
  Send("frames 600");  // the balance counters run up and the toasts fade
  const Json objects = Send("tree")["objects"];
  for (const char* counter : {"UIRoot/NormalRoot/NewvsUIsGameShops/Anchors_UpRight/Diamond/Text_Num",
                              "UIRoot/NormalRoot/NewvsUIsGamesStarts/Anchors_UpRight/Diamond/Text_Num"}) {
    const auto shown = std::find_if(objects.begin(), objects.end(), [&](const Json& o) { return o["path"] == counter; });
    ASSERT_NE(shown, objects.end()) << counter;
    EXPECT_EQ((*shown)["text"], "500") << counter;
  }
  const Json save = SaveDocument();
  EXPECT_EQ(save["PlayerToken"], 500);
  ASSERT_EQ(save["SdkProcessedTx"].size(), 1u) << save.dump();
  EXPECT_EQ(Send("sdk state")["openOrders"], 0);
  Close();

  ASSERT_EQ(ReopenFinishedOrders(work / "data" / "sdk" / "sdk.db"), 1);
  Launch();
  // The order comes again after the account is ready; the host finishes it without a second grant.
  WaitFor([&](const Json&) { return Send("sdk state")["openOrders"] == 0; });
  Send("frames 30");
  state = State();
  EXPECT_EQ(state["tokens"], 500);
  EXPECT_FALSE(HasToast(state, "+300")) << state["toasts"].dump();
  const Json after = SaveDocument();
  EXPECT_EQ(after["PlayerToken"], 500);
  EXPECT_EQ(after["SdkProcessedTx"], save["SdkProcessedTx"]);
  Close();
}

TEST_F(GameFlowsTest, AGiftCodeIsRedeemedOnceAndRefusedTheSecondTime) {
  Launch();
  Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Gift");
  Send("frames 40");
  EXPECT_EQ(Send("type NUMBLE100")["text"], "NUMBLE100");
  Send("click NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn");
  Json state = WaitFor([](const Json& s) { return s["tokens"] == 300; });
  EXPECT_TRUE(HasToast(state, "+100")) << state["toasts"].dump();

  // A success empties the input and leaves nothing selected: the player taps the field to type again.
  Send("click NewvsUIsGamesGiftCodes:OpenAnim/RedeemCodePanel");
  EXPECT_EQ(Send("type numble100")["text"], "numble100");  // codes compare without regard to case
  Send("click NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn");
  state = WaitFor([](const Json& s) { return HasToast(s, "already used"); });
  Send("sleep 500");
  EXPECT_EQ(State()["tokens"], 300);

  const Json save = SaveDocument();
  EXPECT_EQ(save["PlayerToken"], 300);
  ASSERT_EQ(save["SdkRedeemReceipts"].size(), 1u) << save.dump();
  EXPECT_EQ(save["SdkProcessedTx"].size(), 1u) << save.dump();
  Close();
}

// Account A plays, B signs in and plays, A signs in again and finds its game where it left it. The account
// changes while the app runs, or the app is restarted after it (the SDK signs its last account in at start).
void GameFlowsTest::PlayTwoAccounts(bool restartAfterSwitch) {
  const auto switchTo = [&](const std::string& account) {
    Send("sdk account " + account);
    if (restartAfterSwitch) {
      // The switch runs on the library's thread; a quit before it ran would keep the old account signed in.
      WaitForAccount(account);
      Close();
      Launch();
    }
    return WaitForAccount(account);
  };
  Launch();
  const std::string first = Account();
  PlayTutorial();
  Send("autoplay moves 3");
  PauseAndGoHome();
  const Json save = SaveDocument();
  ASSERT_EQ(save["HaveGame"], 1);

  const Json fresh = switchTo("second_player");
  EXPECT_EQ(fresh["tokens"], 200);
  EXPECT_EQ(fresh["level"], 1);
  EXPECT_EQ(fresh["best"], 0);
  PlayTutorial();  // a new player's first game
  Send("autoplay moves 2");
  PauseAndGoHome();

  EXPECT_EQ(switchTo(first)["tokens"], save["PlayerToken"]);
  const Json state = PlayFromStart();
  EXPECT_EQ(state["board"], save["MergeNumberList"]);
  EXPECT_EQ(state["hand"], save["CardNumberList"]);
  EXPECT_EQ(state["score"], save["GameScore"]);

  const Json back = SaveDocument();
  EXPECT_EQ(back["SdkAccountId"], first);
  EXPECT_EQ(back["GameCourse"], 1);
  EXPECT_EQ(back["PlayerExp"], save["PlayerExp"]);
  Close();
}

TEST_F(GameFlowsTest, AccountsSwitchingWhileTheAppRunsEachFindTheirOwnGame) { PlayTwoAccounts(false); }

TEST_F(GameFlowsTest, AccountsSwitchingAcrossRestartsEachFindTheirOwnGame) { PlayTwoAccounts(true); }

TEST_F(GameFlowsTest, ALogoutWhoseRestartIsRefusedRebuildsTheGameInPlace) {
  Launch();
  const std::string before = Account();
  PlayTutorial();
  Send("autoplay moves 2");
  PauseAndGoHome();

  Send("sdk restart off");
  Send("click NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings");
  Send("frames 40");
  Send("click NewvsUIsGamesSettings:Button_Logout");
  // The same process signs a new guest in and shows a fresh start page.
  const Json state =
      WaitFor([&](const Json& s) { return HasPage(s, StartPage) && s["level"] >= 1 && Account() != before; });
  EXPECT_EQ(state["tokens"], 200);
  EXPECT_EQ(state["best"], 0);
  Send(std::string("click ") + PlayButton);
  PlayUntil("NewvUIsGamesCourses", 600);  // the new player starts with the tutorial

  const Json save = SaveDocument();
  EXPECT_EQ(save["SdkAccountId"], Account());
  EXPECT_EQ(save["PlayerToken"], 200);
  EXPECT_NE(save.value("GameCourse", 0), 1);
  Close();
}

TEST_F(GameFlowsTest, AGameInProgressSurvivesTheAppBeingKilledAndResumesExactly) {
  Launch();
  PlayTutorial();
  Send("autoplay moves 4");
  const Json before = State();
  ASSERT_EQ(before["isDrag"], true);
  // No quit: the process dies as a phone kills an app, with nothing saved on the way out.
  session->Signal(SIGKILL);
  session.reset();

  Launch();
  const Json after = PlayFromStart();
  EXPECT_EQ(after["board"], before["board"]);
  EXPECT_EQ(after["hand"], before["hand"]);
  EXPECT_EQ(after["score"], before["score"]);
  EXPECT_EQ(after["curMaxNumber"], before["curMaxNumber"]);
  EXPECT_EQ(after["tokens"], before["tokens"]);
  EXPECT_FALSE(HasPage(after, "NewvUIsGamesCourses"));

  const Json save = SaveDocument();
  EXPECT_EQ(save["HaveGame"], 1);
  EXPECT_EQ(save["MergeNumberList"], before["board"]);
  EXPECT_EQ(save["GameScore"], before["score"]);
  Close();
}

}  // namespace
}  // namespace numble::testing
