// The lab is the game: the same seeds played both ways, the real game headless driven by a bot through real
// pointer input and the simulation room with the same bot, end on the same board, score, balance and diamonds.
// CTest plays a few seeds of each bot and fill; the soak (NUMBLE_SOAK=1) plays 100 seeds each.
#include <cstdlib>

#include "engine/core/Random.h"
#include "game/core/NewGamesBalancesTallies.h"
#include "game/core/NewGamesSimulationsRooms.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "tests/game/GameFixture.h"
#include "tests/support/HeadlessBotRound.h"

namespace {

using Rooms = NewGamesSimulationsRooms;
using Kind = NewGamesBots::Kind;

constexpr long FrameLimit = 3'000'000;

int Seeds() { return std::getenv("NUMBLE_SOAK") ? 100 : 4; }

class NewGamesSimulationsFaithfulnessTest : public GameFixture {
 protected:
  // A returning player past the tutorial with the lab's start balance.
  void NewPlayer(const Rooms::Settings& settings) {
    Reboot(Json{{"FirstLogin", 0},   {"GameCourse", 1}, {"GiveToken", 1},
                {"PlayerLevel", 1},  {"PlayerExp", 0},  {"PlayerToken", settings.startTokens}});
  }

  void BothWays(const Rooms::Settings& settings) {
    const Rooms room(settings);
    for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(Seeds()); ++seed) {
      NewPlayer(settings);
      // The engine's seed picks the round's seed; the lab plays from the round's seed.
      engine::Random::Seed(seed);
      const testsupport::HeadlessRound game = testsupport::HeadlessBotRound::Play(settings, FrameLimit);
      const Rooms::Round lab = room.Play(game.seed);
      // The lab's player, new at level 1 as the game's, through this one round.
      NewGamesBalancesTallies career(NewGamesStaticsDatasManagers::NewLevelsDatasDic);
      const std::string where = std::string(NewGamesBots::Name(settings.bot)) + " seed " + std::to_string(seed);
      ASSERT_TRUE(game.finished) << where << ": the game did not end in " << FrameLimit << " frames";
      EXPECT_EQ(game.board, lab.board) << where;
      EXPECT_EQ(game.score, lab.score) << where;
      EXPECT_EQ(game.tokens, lab.tokens) << where;
      EXPECT_EQ(game.diamondsEarned, lab.diamondsEarned) << where;
      EXPECT_EQ(game.highestNumber, lab.highestNumber) << where;
      EXPECT_EQ(game.moves, lab.moves) << where;
      EXPECT_EQ(game.revivesUsed, lab.revivesUsed) << where;
      EXPECT_EQ(game.level, career.Add(lab).levelAfter) << where;
      EXPECT_EQ(game.capped, lab.end == Rooms::End::Capped) << where;
    }
  }
};

TEST_F(NewGamesSimulationsFaithfulnessTest, TheGreedyBotsRoundsEndAlikeInTheGameAndTheLab) {
  BothWays({Kind::Greedy, false});
}

TEST_F(NewGamesSimulationsFaithfulnessTest, TheRandomAndCautiousBotsRoundsEndAlike) {
  BothWays({Kind::Random, false});
  BothWays({Kind::Cautious, false});
}

TEST_F(NewGamesSimulationsFaithfulnessTest, WithTheFillButtonARoundEndsAlikeAtTheMoveCap) {
  BothWays({Kind::Greedy, true, 150});
}

}  // namespace
