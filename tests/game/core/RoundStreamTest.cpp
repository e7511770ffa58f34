#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "game/core/NewvMergesBoardsRules.h"
#include "game/core/RoundRandom.h"
#include "tests/game/GameFixture.h"

namespace {

using Rules = NewvMergesBoardsRules;

// The round's draws come from its own stream: the round is a function of its seed, and the stream goes on
// through a save and a restart.
class RoundStreamTest : public GameFixture {
 protected:
  static RoundRandom StoredStream() {
    const Json stored = StoredDocument()["RoundStream"];
    EXPECT_TRUE(stored.is_string()) << stored.dump();
    const auto stream = RoundRandom::Parse(stored.is_string() ? stored.get<std::string>() : "");
    EXPECT_TRUE(stream);
    return stream.value_or(RoundRandom());
  }
  // A player past the tutorial plays a new round.
  void PlayNewRound() {
    Reboot(Json{{"FirstLogin", 0}, {"GameCourse", 1}, {"PlayerToken", 200}});
    Play();
  }
};

TEST_F(RoundStreamTest, ADealtRoundIsTheRulesDrawsFromItsSeedAlone) {
  PlayNewRound();
  const RoundRandom& live = Game().roundRandom;
  RoundRandom stream(live.Seed());
  // The game's order: the diamond countdown, the board, then the hand from the front card.
  EXPECT_EQ(Game().diamondNeedStep, Rules::DrawDiamondNeedStep(stream));
  EXPECT_EQ(Board(), Rules::Deal(stream));
  std::vector<int> hand;
  for (int i = 0; i < 5; ++i) hand.push_back(Rules::DrawCardNumber(stream));
  EXPECT_EQ(Hand(), hand);
  EXPECT_EQ(live, stream);
  EXPECT_EQ(StoredStream(), stream);  // stored with the dealt round
}

TEST_F(RoundStreamTest, DrawsOutsideTheRoundLeaveItsStreamAlone) {
  PlayNewRound();
  const RoundRandom before = Game().roundRandom;
  for (int i = 0; i < 1000; ++i) engine::Random::Range(0, 100);
  Frames(120);  // the page's own effects draw from the engine's generator meanwhile
  EXPECT_EQ(Game().roundRandom, before);
}

TEST_F(RoundStreamTest, AResumedRoundGoesOnWithTheStreamStoredAtItsLastRest) {
  PlayNewRound();
  ASSERT_TRUE(Drop(0, 4));
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(Drop(2, 4));
  ASSERT_TRUE(Idle());
  RoundRandom expected = StoredStream();
  EXPECT_EQ(expected, Game().roundRandom);
  EXPECT_GT(expected.Draws(), 0u);
  const int step = Game().mergeStep;
  const int need = Game().diamondNeedStep;
  Reboot();
  Play();
  // The round goes on as if it had never been left: the same stream and the same diamond countdown.
  EXPECT_EQ(Game().roundRandom, expected);
  EXPECT_EQ(Game().mergeStep, step);
  EXPECT_EQ(Game().diamondNeedStep, need);
}

TEST_F(RoundStreamTest, ASaveWithoutAStreamOrWithAnUnreadableOneLoadsUnchangedWithAFreshSeed) {
  const std::vector<std::vector<int>> board{{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {5, 1, 5, 1, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
  struct Case {
    const char* name;
    Json stream;  // null: no member
    engine::LogLevel level;
  };
  for (const Case& c : {Case{"older save", nullptr, engine::LogLevel::Info},
                        Case{"damaged text", "v1 00 zz", engine::LogLevel::Warning},
                        Case{"stream without countdown", RoundRandom(4).State(), engine::LogLevel::Warning},
                        Case{"not a text", 12, engine::LogLevel::Warning}}) {
    SCOPED_TRACE(c.name);
    Json extra = Json::object();
    if (!c.stream.is_null()) extra["RoundStream"] = c.stream;
    engine::LogCapture log;
    Reboot(SavedGame(board, {1, -1, 2}, extra));
    Play();
    EXPECT_EQ(Board(), board);
    EXPECT_EQ(Hand(), (std::vector<int>{1, -1, 2}));
    EXPECT_TRUE(log.Contains(c.level, "goes on with a fresh seed"));
    EXPECT_EQ(Game().roundRandom.Draws(), 1u);  // the fresh stream has drawn the countdown only
  }
}

}  // namespace
