#include <string>

#include "game/core/NewGamesDatas.h"
#include "tests/game/GameBoards.h"
#include "tests/game/GameFixture.h"

namespace {

using GameBoards::Quiet;
using GameBoards::With;

constexpr const char* Pause = "NewvsUIsGamesRuns:Anchors_Up/Button_Pause";
constexpr const char* Box = "NewvUIsGamesMaxsBoxs";
constexpr const char* LevelUp = "NewvUIsGamesLeveslUps";
constexpr int Stay = 3 * 60;  // frames of a pop-up's stay, without its animations

// The self-closing pop-ups take turns and wait for the pause card.
class PopUpTurnsTest : public GameFixture {
 protected:
  // A +1 on the 8 between two 9s makes three 9s, then a 10: a new best number (the max box) and, from 249
  // experience, a level up half a second later.
  void PlayTheDoubleMilestone() {
    const auto board = With(With(With(Quiet(), 2, 2, 8), 1, 2, 9), 3, 2, 9);
    Reboot(SavedGame(board, {1, 1}, {{"GameMaxNumber", 9}, {"PlayerExp", 249}}));
    Play();
    ASSERT_TRUE(Drop(2, 2));
  }
  // Frames the two pop-ups were shown over the next `frames` frames; fails when they ever show together or
  // over the pause card.
  struct Seen {
    int box = 0;
    int levelUp = 0;
  };
  static Seen Watch(int frames) {
    Seen seen;
    for (int frame = 0; frame < frames; ++frame) {
      Frames(1);
      const bool box = PageShown(Box);
      const bool levelUp = PageShown(LevelUp);
      EXPECT_FALSE(box && levelUp) << "drawn over each other";
      EXPECT_FALSE((box || levelUp) && PageShown("NewvUIsGamesPauses")) << "drawn over the pause card";
      seen.box += box;
      seen.levelUp += levelUp;
    }
    return seen;
  }
};

TEST_F(PopUpTurnsTest, ANewNumberAndALevelUpFromOneDropShowOneAfterTheOther) {
  PlayTheDoubleMilestone();
  const Seen seen = Watch(10 * 60);
  EXPECT_EQ(NewGamesDatas::Level, 2);
  EXPECT_GT(seen.box, Stay);
  EXPECT_GT(seen.levelUp, Stay);
}

// One pop-up is on screen when the card opens (it goes, and comes back for its full time after Continue);
// the other falls due while the card is open.
TEST_F(PopUpTurnsTest, PopUpsWaitWhileThePauseCardIsOpenAndEachShowsItsFullTimeAfter) {
  PlayTheDoubleMilestone();
  for (int frame = 0; frame < 120 && !PageShown(Box); ++frame) Frames(1);
  ASSERT_TRUE(PageShown(Box));
  Frames(60);
  Click(Pause);
  const Seen paused = Watch(5 * 60);
  EXPECT_EQ(paused.box + paused.levelUp, 0);
  Click("NewvUIsGamesPauses:Button_Continue");
  const Seen after = Watch(10 * 60);
  EXPECT_GT(after.box, Stay);
  EXPECT_GT(after.levelUp, Stay);
}

TEST_F(PopUpTurnsTest, PopUpsDueWhileThePauseCardIsOpenNeverShowAfterHome) {
  PlayTheDoubleMilestone();
  Click(Pause);
  const Seen paused = Watch(5 * 60);
  EXPECT_EQ(paused.box + paused.levelUp, 0);
  EXPECT_EQ(NewGamesDatas::Level, 2);
  Click("NewvUIsGamesPauses:Button_Home");
  const Seen home = Watch(6 * 60);
  EXPECT_EQ(home.box + home.levelUp, 0);
  EXPECT_EQ(State()["state"], "Start");
}

}  // namespace
