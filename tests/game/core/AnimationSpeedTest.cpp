// The animation speed: a round played by the bot at 2x ends as at 1x, in fewer frames.
#include "game/screens/NewvAnimationsSpeeds.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewvAccessibilitysPrefs.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

class AnimationSpeedTest : public GameFixture {
 protected:
  struct Outcome {
    std::vector<std::vector<int>> board;
    int score = 0;
    Json save;
    int frames = 0;
  };

  // Six drops of the bot from the same seed and save, each left to come to rest.
  Outcome PlayAt(int percent) {
    engine::Random::Seed(77);
    Reboot(SavedGame(GameBoards::Quiet(), {1, 1, 2, -1, 1}));
    NewvAccessibilitysPrefs::SetSpeedPercent(percent);
    Play();
    Outcome out;
    for (int drop = 0; drop < 6; ++drop) {
      const auto place = NewGamesAutomations::BestDrop();
      if (!place) break;
      EXPECT_TRUE(Drop(place->column, place->line));
      for (int frame = 0; frame < 3000 && !NewGamesAutomations::IsIdle(); ++frame, ++out.frames) Frames(1);
      EXPECT_TRUE(NewGamesAutomations::IsIdle());
    }
    out.board = Board();
    out.score = Game().curScore;
    out.save = StoredDocument();
    out.save.erase(NewvAccessibilitysPrefs::AnimationSpeed);  // the choice itself
    out.save["Statistics"].erase("SecondsPlayed");            // real time, which the speed shortens
    return out;
  }
};

TEST_F(AnimationSpeedTest, TwiceTheSpeedEndsTheSameRoundInFewerFrames) {
  const Outcome normal = PlayAt(100);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
  const Outcome fast = PlayAt(200);
  EXPECT_FLOAT_EQ(NewvAnimationsSpeeds::ScaleNow(), 2);
  EXPECT_GT(normal.score, 0) << "the round had merges to animate";
  EXPECT_EQ(fast.board, normal.board);
  EXPECT_EQ(fast.score, normal.score);
  EXPECT_EQ(fast.save, normal.save);
  EXPECT_LT(fast.frames, normal.frames * 0.6);
}

TEST_F(AnimationSpeedTest, TheSpeedAppliesOnlyWhileARoundIsInPlayOnScreen) {
  NewvAccessibilitysPrefs::SetSpeedPercent(200);
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "the start page keeps its own timings";
  Reboot(SavedGame(GameBoards::Quiet(), {1, 1}, {{"AnimationSpeed", 200}}));
  Play();
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2);
  ASSERT_TRUE(Click("NewvsUIsGamesRuns:Anchors_Up/Button_Pause"));
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "the pause page";
}

}  // namespace
