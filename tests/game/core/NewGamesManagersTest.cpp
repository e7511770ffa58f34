/*
 * Checks the random draws of cards, cell numbers and diamond steps, the score and diamond
 * counters, the experience rules and the copying of stored player values into NewGamesDatas. Most
 * tests set fields of Game() or static values of NewGamesDatas, make a call and read the result
 * there or in Prefs. A counter is started by its Set call and then updated once a frame until its
 * flag falls. The level tests put a small table in place first.
 */
#include "game/core/NewGamesManagers.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/NewLevelsDatasProvider.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

using Prefs = NewGamesPlayersPrefsManagers;

class NewGamesManagersTest : public GameCoreFixture {
 protected:
  // Frames the score counter takes to show the game's score, and the value it ends on.
  static std::pair<int, int> RunScoreCounter() {
    int frames = 0;
    int shown = 0;
    // The limit of 1000 frames ends the test if the flag never falls. With nothing to count the
    // result is {0, 0}.
    while (Game().isUpdateScore && frames < 1000) {
      shown = Game().UpdateScoreCounter();
      ++frames;
    }
    return {frames, shown};
  }
  // Replaces the shared level table, so the numbers in a test do not depend on the game's own
  // data. An entry's Exp is what it takes to leave that level: 100 on level 1 means that reaching
  // 100 leads to level 2.
  static void UseLevels(const char* json) {
    NewGamesStaticsDatasManagers::NewLevelsDatasDic = NewLevelsDatasProvider::Parse(json);
  }
};

TEST_F(NewGamesManagersTest, CardValuesFollowTheirWeights) {
  std::map<int, int> counts;
  const int draws = 20000;
  // A value gets its entry when it is first drawn, so a size of four shows that all four values
  // came up and no other did.
  for (int i = 0; i < draws; ++i) counts[Game().GetCardNumber()] += 1;
  ASSERT_EQ(counts.size(), 4u);
  // With 20000 draws the standard deviation of a share of 0.80 is about 0.003. Each tolerance here
  // is more than six deviations wide, so chance alone practically never fails the test.
  EXPECT_NEAR(counts[1] / double(draws), 0.80, 0.02);
  EXPECT_NEAR(counts[-1] / double(draws), 0.10, 0.015);
  EXPECT_NEAR(counts[2] / double(draws), 0.05, 0.01);
  EXPECT_NEAR(counts[-2] / double(draws), 0.05, 0.01);
}

TEST_F(NewGamesManagersTest, NewCellNumbersStayOneToFiveUntilTheGameReachesNine) {
  struct Case {
    int curMaxNumber;
    int highest;
  };
  // Up to 8 the highest new number is 5; from 9 on it is three below the game's largest number, so
  // 9 gives 6, 12 gives 9 and 51 gives 48.
  for (const Case c : {Case{5, 5}, Case{8, 5}, Case{9, 6}, Case{12, 9}, Case{51, 48}}) {
    Game().curMaxNumber = c.curMaxNumber;
    int low = 100, high = 0;
    // Both ends are compared exactly, so there must be enough draws for each to come up, even
    // among 48 values.
    for (int i = 0; i < 2000; ++i) {
      const int n = Game().GetMergeNumber();
      low = std::min(low, n);
      high = std::max(high, n);
    }
    EXPECT_EQ(low, 1) << c.curMaxNumber;
    EXPECT_EQ(high, c.highest) << c.curMaxNumber;
  }
}

TEST_F(NewGamesManagersTest, DiamondStepsAreDrawnFromTwentyFiveToThirtyFour) {
  // Both start outside the expected range, so the first draw replaces them.
  int low = 100, high = 0;
  for (int i = 0; i < 2000; ++i) {
    const int n = Game().DrawDiamondNeedStep();
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_EQ(low, 25);
  EXPECT_EQ(high, 34);
}

TEST_F(NewGamesManagersTest, ScoreCounterSpreadsARiseOverAboutASecondAndEndsOnTheScore) {
  struct Case {
    int rise;
    int frames;
  };
  // At 60 frames per second a step is a sixtieth of the rise, but never less than one point.
  for (const Case c : {Case{30, 30}, Case{600, 60}, Case{1, 1}}) {
    // A rise of 600 moves ten points a frame and takes 60 frames. A sixtieth of 30 is only half a
    // point, so the minimum of one point applies and it takes 30 frames. The reset makes each case
    // start from a score of 0.
    NewGamesManagers::ResetInstance();
    Game().SetCurScore(c.rise);
    EXPECT_EQ(Prefs().GetIntData(Prefs::GameScore), 0);  // stored with the round at its rest, not by the counter
    EXPECT_EQ(RunScoreCounter(), std::make_pair(c.frames, c.rise)) << c.rise;
  }
}

TEST_F(NewGamesManagersTest, ResumedScoreCountsUpFromTheSavedScore) {
  Game().curScore = 500;  // as read from "GameScore"
  Game().SetCurScore(530);
  // The rise is 30 points, not 530, so the first step is the one-point minimum and 501 is shown. A
  // count from zero would show a far lower number here.
  EXPECT_EQ(Game().UpdateScoreCounter(), 501);
  EXPECT_EQ(RunScoreCounter().second, 530);
}

TEST_F(NewGamesManagersTest, DiamondCounterRunsFromTheOldBalanceToTheNewOne) {
  NewGamesDatas::GameToken = 150;
  // The argument is the old balance, where the counter starts; the new one, where it ends, is
  // already in GameToken. Here it runs down from 250 to 150.
  Game().SetCurToken(250);
  ASSERT_TRUE(Game().isUpdateToken);
  std::vector<int> shown;
  while (Game().isUpdateToken && shown.size() < 500) shown.push_back(Game().UpdateTokenCounter());
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.front(), 250);
  EXPECT_GT(shown.front(), 150);
  // Sorted when read backwards means that the shown value never rises on its way down.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
  EXPECT_EQ(shown.back(), 150);
  EXPECT_EQ(Game().curToken, 150.0f);

  Game().SetCurToken(150);  // no change: nothing to run
  EXPECT_FALSE(Game().isUpdateToken);
}

TEST_F(NewGamesManagersTest, LevelUpDropsTheExperienceBeyondTheRequirement) {
  UseLevels(R"([{"ID": 1, "Index": 1, "Exp": 100}, {"ID": 2, "Index": 2, "Exp": 300}])");
  NewGamesDatas::Level = 1;
  NewGamesDatas::Exp = 90;
  // 90 + 30 = 120 passes the 100 needed. The 20 beyond are dropped, so level 2 starts at 0, while
  // the reported progress is the full bar of the level just finished.
  const NewGamesManagers::ExpGain gain = Game().AddExp(30);
  EXPECT_TRUE(gain.levelUp);
  EXPECT_EQ(gain.progress, 1.0f);
  EXPECT_EQ(NewGamesDatas::Level, 2);
  EXPECT_EQ(NewGamesDatas::Exp, 0);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerLevel), 2);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerExp), 0);

  // 60 of the 300 of level 2 is a progress of 0.2.
  const NewGamesManagers::ExpGain partial = Game().AddExp(60);
  EXPECT_FALSE(partial.levelUp);
  EXPECT_FLOAT_EQ(partial.progress, 0.2f);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerExp), 60);
}

TEST_F(NewGamesManagersTest, ExperienceReachingTheRequirementExactlyLevelsUp) {
  UseLevels(R"([{"ID": 1, "Index": 1, "Exp": 100}, {"ID": 2, "Index": 2, "Exp": 300}])");
  struct Case {
    int before;
    bool levelUp;
  };
  // Adding 30 gives 99, 100 and 101 against a requirement of 100, one case on each side of the
  // limit and one exactly on it.
  for (const Case c : {Case{69, false}, Case{70, true}, Case{71, true}}) {
    NewGamesDatas::Level = 1;
    NewGamesDatas::Exp = c.before;
    EXPECT_EQ(Game().AddExp(30).levelUp, c.levelUp) << c.before;
    EXPECT_EQ(NewGamesDatas::Level, c.levelUp ? 2 : 1) << c.before;
  }
}

TEST_F(NewGamesManagersTest, AtTheLastLevelExperienceKeepsGrowingAndTheBarStaysFull) {
  UseLevels(R"([{"ID": 1, "Index": 1, "Exp": 100}, {"ID": 2, "Index": 2, "Exp": 300}])");
  NewGamesDatas::Level = 2;
  NewGamesDatas::Exp = 290;
  // 290 + 3 x 50 = 440. The first gain already passes 300, but there is no level 3 to move to, so
  // nothing is dropped.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Game().AddExp(50).levelUp);
  EXPECT_EQ(NewGamesDatas::Level, 2);
  EXPECT_EQ(NewGamesDatas::Exp, 440);
  EXPECT_EQ(NewGamesManagers::LevelProgress(), 1.0f);
}

TEST_F(NewGamesManagersTest, ALevelMissingFromTheTableShowsAFullBarAndNeverLevelsUp) {
  UseLevels(R"([{"ID": 1, "Index": 1, "Exp": 100}])");
  NewGamesDatas::Level = 7;  // a document from a larger table
  // Level 7 has no entry, so there is no requirement to measure against: the bar reads full and
  // the 500 points are still added.
  const NewGamesManagers::ExpGain gain = Game().AddExp(500);
  EXPECT_FALSE(gain.levelUp);
  EXPECT_EQ(gain.progress, 1.0f);
  EXPECT_EQ(NewGamesDatas::Exp, 500);
}

TEST_F(NewGamesManagersTest, PlayerValuesAreMirroredAndTheDiamondToastEnabled) {
  Prefs().SaveData(Prefs::PlayerScore, 1200);
  Prefs().SaveData(Prefs::PlayerMaxNumber, 14);
  Prefs().SaveData(Prefs::PlayerToken, 330);
  Prefs().SaveData(Prefs::PlayerLevel, 3);
  Prefs().SaveData(Prefs::PlayerExp, 75);
  EXPECT_FALSE(Prefs().TokenNotificationsReady());
  // One call copies the five stored values into the static fields, PlayerScore as MaxGameScore and
  // PlayerToken as GameToken, and switches on the notifications, which were off while the values
  // were being stored.
  Game().GetNewGamesDatas();
  EXPECT_EQ(NewGamesDatas::MaxGameScore, 1200);
  EXPECT_EQ(NewGamesDatas::MaxNumber, 14);
  EXPECT_EQ(NewGamesDatas::GameToken, 330);
  EXPECT_EQ(NewGamesDatas::Level, 3);
  EXPECT_EQ(NewGamesDatas::Exp, 75);
  EXPECT_TRUE(Prefs().TokenNotificationsReady());
}

TEST_F(NewGamesManagersTest, ANegativeStoredBalanceReadsAsZeroWithAWarningAndIsLeftStored) {
  Prefs().SaveData(Prefs::PlayerToken, -5);
  // The whole document is kept for comparison, to show that the correction to zero happens in
  // memory alone.
  const std::string stored = Prefs().GetRawJsonData();
  std::vector<std::string> warnings;
  const auto token = engine::Log::Messages.Subscribe([&warnings](engine::LogLevel level, const std::string& text) {
    if (level == engine::LogLevel::Warning) warnings.push_back(text);
  });
  Game().GetNewGamesDatas();
  // The handler refers to the local `warnings`, so it must not stay subscribed after this test
  // returns.
  engine::Log::Messages.Unsubscribe(token);
  EXPECT_EQ(NewGamesDatas::GameToken, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("-5"), std::string::npos) << warnings[0];
  EXPECT_EQ(Prefs().GetRawJsonData(), stored);
  EXPECT_EQ(Prefs().GetIntData(Prefs::PlayerToken), -5);
}

}  // namespace
