// The referee's invariants on observations made by hand: each broken one is named, and what a player may
// rightly see is let through. (The campaigns in MonkeyTest drive the real app.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/MonkeyReferee.h"

namespace numble::testing {
namespace {

using Json = MonkeyReferee::Json;
using Observation = MonkeyReferee::Observation;
using ::testing::HasSubstr;

// Each row is the one above shifted by one cell, so no two equal numbers touch side by side or one
// above the other. The save holds this board and Playing shows it too, so they agree until a case
// changes one.
const Json Board = Json::parse("[[1,2,3,4,5],[2,3,4,5,1],[3,4,5,1,2],[4,5,1,2,3],[5,1,2,3,4]]");
constexpr const char* Revive = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes";

// Account "a" on the start page with a stored game at rest, 500 diamonds and both revives left.
Observation Resting() {
  // Shown and stored values come in pairs here: 500 in tokens and PlayerToken, 40 in score and
  // GameScore. Change them together, or a case may report a mismatch it did not make.
  Observation seen;
  seen.idle = true;
  seen.state = {{"state", "Start"}, {"pages", {"NewvsUIsGamesStarts"}}, {"board", nullptr}, {"hand", Json::array()},
                {"score", 40}, {"tokens", 500}, {"isDrag", false}, {"isFinish", false}, {"diamond", nullptr}};
  seen.save = {{"SdkAccountId", "a"}, {"PlayerToken", 500}, {"PlayerRevive", 2}, {"PlayerLevel", 3},
               {"PlayerExp", 10},     {"PlayerScore", 900}, {"HaveGame", 1},    {"MergeNumberList", Board},
               {"CardNumberList", {1, 2, 1, 1, 3}}, {"GameScore", 40}};
  return seen;
}

// The same game in play at rest on the game page.
Observation Playing() {
  // Only the shown side differs from Resting: the board and hand now repeat MergeNumberList and
  // CardNumberList, so the game on screen matches the stored one.
  Observation seen = Resting();
  seen.state["state"] = "Run";
  seen.state["pages"] = {"NewvsUIsGamesRuns"};
  seen.state["board"] = Board;
  seen.state["hand"] = {1, 2, 1, 1, 3};
  seen.state["isDrag"] = true;
  return seen;
}

// Moves the stored and the shown balance together, so that a case tests whether the change itself
// is explained. The case of a wrong display sets tokens alone, to 499 against 500.
void SetBalance(Observation& seen, int diamonds) {
  seen.save["PlayerToken"] = diamonds;
  seen.state["tokens"] = diamonds;
}

// Steps do not build on each other: each change gets a fresh Playing observation, so a later step
// must set again whatever it wants to keep. That is how the kept-aside file vanishes in a second
// step whose change is empty.
struct Step {
  std::string action;
  std::function<void(Observation&)> change;  // applied to the resting game on the game page
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  const char* broken;  // what the last step's violation says; nullptr: none
};

// Feeds one referee the steps in order and stops at the first violation. The referee starts from
// Playing, so it knows account a with 500 diamonds, two revives and no grant given.
std::optional<std::string> RunSteps(const std::vector<Step>& steps) {
  MonkeyReferee referee(Playing());
  std::optional<std::string> violation;
  for (const Step& step : steps) {
    Observation seen = Playing();
    step.change(seen);
    violation = referee.Check(step.action, seen);
    if (violation) break;
  }
  return violation;
}

// Playing has an empty ledger, so this entry is a new grant when a step adds it. It explains one
// rise of 100: 500 to 600 passes, 600 to 700 with the same tx1 does not.
const SdkLedger::Grant Gift{"tx1", "a", 100};

// The verdict hangs on the action as much as on the change. A fall of 100 after "frames 10" is
// broken, while a net fall of 99 after "tap 1 1" passes. Account a may come back with 350 instead
// of 500 if b took over during the click on the revive, but not if it did so during "sdk account
// b". Progress is ordered by level first: level 4 with experience 0 is a gain on level 3 with 10,
// and level 2 with 900 is a loss.
const std::vector<Case> Cases = {
    {"a revive charged twice for two taps",
     {{std::string("twice ") + Revive + " 3", [](Observation& s) { SetBalance(s, 200); s.save["PlayerRevive"] = 0; }}},
     "the balance went from 500 to 200"},
    {"a revive paid once",
     {{std::string("click ") + Revive, [](Observation& s) { SetBalance(s, 350); s.save["PlayerRevive"] = 1; }}},
     nullptr},
    {"a revive charged but not counted",
     {{std::string("click ") + Revive, [](Observation& s) { SetBalance(s, 350); }}},
     "\"PlayerRevive\" fell from 2 to 2 with 1"},
    {"a revive at the second price first",
     {{"click NewvsUIsGamesResurrections:Static_Image_Bg/Button_SecondBuyRes",
       [](Observation& s) { SetBalance(s, 250); s.save["PlayerRevive"] = 1; }}},
     "a revive with 2 left cost 250"},
    {"the revive offer over the start page",
     {{"key Escape", [](Observation& s) { s.state["state"] = "Start"; s.state["pages"] = {"NewvsUIsGamesStarts", "NewvsUIsGamesResurrections"}; }}},
     "the revive offer shows in state Start"},
    {"the results over the start page in the over state",
     {{"key Escape", [](Observation& s) { s.state["state"] = "Over"; s.state["pages"] = {"NewvsUIsGamesStarts", "NewvsUIsGamesResults"}; }}},
     "NewvsUIsGamesResults shows over the start page"},
    {"a closing revive offer still fading out",
     {{"key Escape", [](Observation& s) { s.idle = false; s.state["state"] = "Over"; s.state["pages"] = {"NewvsUIsGamesRuns", "NewvsUIsGamesResurrections"}; }}},
     nullptr},
    {"the shown balance differs from the stored one at rest",
     {{"frames 10", [](Observation& s) { s.state["tokens"] = 499; }}},
     "the balance shows 499 but \"PlayerToken\" is 500"},
    {"a hammer paid with a tap and a board diamond collected",
     {{"tap 1 1", [](Observation& s) { SetBalance(s, 401); }}},
     nullptr},
    {"a spend without an action that spends",
     {{"frames 10", [](Observation& s) { SetBalance(s, 400); }}},
     "the balance went from 500 to 400"},
    {"the stored diamond names another cell",
     {{"frames 10", [](Observation& s) {
        // Playing has no diamond on either side, so both are set here to make them disagree about
        // the cell and not about whether there is a diamond.
        s.state["diamond"] = {2, 1};
        s.save["DiamondList"] = Json::array({{{"DiamondColumnIndex", 2}, {"DiamondLineIndex", 2}}});
      }}},
     "the stored game differs from the shown one"},
    {"the stored board one drop behind",
     {{"frames 10", [](Observation& s) { s.save["MergeNumberList"][0][0] = 2; }}},
     "the stored game differs from the shown one"},
    {"an owed grant arrives",
     {{"frames 10", [](Observation& s) { SetBalance(s, 600); s.ledger = {Gift}; }}},
     nullptr},
    {"an owed grant arrives twice",
     {{"frames 10", [](Observation& s) { SetBalance(s, 600); s.ledger = {Gift}; }},
      {"frames 10", [](Observation& s) { SetBalance(s, 700); s.ledger = {Gift}; }}},
     "the balance went from 600 to 700"},
    {"another account's grant",
     {{"frames 10", [](Observation& s) { SetBalance(s, 600); s.ledger = {{"tx1", "b", 100}}; }}},
     "the balance went from 500 to 600"},
    {"a returning account's balance lower than it left it",
     {{"sdk account b", [](Observation& s) { s.save["SdkAccountId"] = "b"; SetBalance(s, 200); }},
      {"sdk account a", [](Observation& s) { SetBalance(s, 200); }}},
     "the balance went from 500 to 200"},
    {"a revive bought as another account takes over, seen when the first comes back",
     {{std::string("click ") + Revive, [](Observation& s) { s.save["SdkAccountId"] = "b"; SetBalance(s, 200); }},
      {"sdk account a", [](Observation& s) { SetBalance(s, 350); s.save["PlayerRevive"] = 1; }}},
     nullptr},
    {"a spend unseen across a switch that no action of the first account explains",
     {{"sdk account b", [](Observation& s) { s.save["SdkAccountId"] = "b"; SetBalance(s, 200); }},
      {"sdk account a", [](Observation& s) { SetBalance(s, 350); s.save["PlayerRevive"] = 1; }}},
     "the balance went from 500 to 350"},
    {"progress lost",
     {{"frames 10", [](Observation& s) { s.save["PlayerLevel"] = 2; s.save["PlayerExp"] = 900; }}},
     "progress (level, experience, best) fell from [3,10,900] to [2,900,900]"},
    {"a level up",
     {{"frames 10", [](Observation& s) { s.save["PlayerLevel"] = 4; s.save["PlayerExp"] = 0; }}},
     nullptr},
    {"a kept-aside file deleted",
     {{"frames 10", [](Observation& s) { s.keptAside = {{"sdk/sdk.db.damaged-1", 4096}}; }},
      {"restart", [](Observation&) {}}},
     "a kept-aside file was deleted: sdk/sdk.db.damaged-1"},
    {"the stored game changed by a restart",
     {{"kill", [](Observation& s) { s.save["GameScore"] = 0; s.state["score"] = 0; }}},
     "the restart changed the stored game"},
    {"a cloud restore landing across a restart made before the account's game had started",
     {{"sdk account a", [](Observation& s) { s.state["state"] = "None"; s.save.erase("HaveGame"); }},
      {"restart", [](Observation& s) { s.state["state"] = "Start"; }}},
     nullptr},
    {"a game resumed otherwise than stored",
     {{"restart", [](Observation& s) { s.state["state"] = "Start"; }},
      {"click NewvsUIsGamesStarts:Anchors_Down/Button_Start", [](Observation& s) {
        // Turns the corner from 4 to 1 on the shown and the stored board alike. The two still
        // agree with each other, so only the round remembered from the restart gives the change
        // away.
        s.state["board"][4][4] = 1;
        s.save["MergeNumberList"][4][4] = 1;
      }}},
     "after the restart the game resumed as"},
    {"a new round from the pause card after a restart",
     {{"restart", [](Observation& s) { s.state["state"] = "Start"; }},
      {"click NewvUIsGamesPauses:Button_Reset", [](Observation& s) {
        // The same change as in the row before, accepted here because the click is on Button_Reset
        // and not on Button_Start.
        s.state["board"][4][4] = 1;
        s.save["MergeNumberList"][4][4] = 1;
      }}},
     nullptr},
    {"an error logged",
     {{"frames 10", [](Observation& s) { s.errors = "2026-12-25 09:00:00.000 ERROR [Game] something\n"; }}},
     "an error was logged: 2026-12-25 09:00:00.000 ERROR [Game] something"},
};

TEST(MonkeyRefereeTest, NamesEachBrokenInvariantAndLetsRightfulChangesThrough) {
  for (const Case& c : Cases) {
    const auto violation = RunSteps(c.steps);
    if (c.broken) {
      // value_or turns a missing violation into plain text, so the row fails under its name
      // instead of reading an empty optional.
      EXPECT_THAT(violation.value_or("(none)"), HasSubstr(c.broken)) << c.name;
    } else {
      EXPECT_EQ(violation, std::nullopt) << c.name;
    }
  }
}

TEST(MonkeyRefereeTest, AGrantNotYetInItsAccountsBalanceIsOwedUntilThatAccountSignsIn) {
  Observation seen = Playing();
  MonkeyReferee referee(seen);
  seen.ledger = {{"tx2", "b", 300}};
  // Check has to come before the questions below: it takes in the observation, while AccountsOwed
  // and CheckAllGranted are const and only read what the referee holds.
  ASSERT_EQ(referee.Check("frames 10", seen), std::nullopt);
  EXPECT_EQ(referee.AccountsOwed(seen), std::vector<std::string>{"b"});
  EXPECT_EQ(referee.CheckAllGranted(seen), std::nullopt);  // a is owed nothing

  seen.save["SdkAccountId"] = "b";
  // The first balance seen for b, 200, is not taken to include the grant, so the 300 of tx2 stay
  // owed.
  SetBalance(seen, 200);
  ASSERT_EQ(referee.Check("sdk account b", seen), std::nullopt);
  EXPECT_THAT(referee.CheckAllGranted(seen).value_or("(none)"), HasSubstr("300 diamonds of tx2 for b"));
  // 200 plus the 300 of tx2 makes 500, which settles the grant.
  SetBalance(seen, 500);
  ASSERT_EQ(referee.Check("sleep 100", seen), std::nullopt);
  EXPECT_EQ(referee.CheckAllGranted(seen), std::nullopt);
  EXPECT_TRUE(referee.AccountsOwed(seen).empty());
}

}  // namespace
}  // namespace numble::testing
