/*
 * Starts the game from a fresh, a prepared or a kept document and checks what the start makes of
 * it: the seeded values, the opening gift, the music of each state and the choice between resuming
 * a round and beginning one. A restart with a document replaces the stored one, while a restart
 * without one reads what earlier steps saved.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/ui/GameAudio.h"
#include "tests/game/GameFixture.h"

namespace {

using Prefs = NewGamesPlayersPrefsManagers;

class GameStartTest : public GameFixture {
 protected:
  // An empty name means that no clip is set.
  static std::string Music() {
    const auto& clip = GameAudio::Existing()->Music()->Clip();
    return clip ? clip->Name() : "";
  }
};

TEST_F(GameStartTest, ABrandNewPlayerIsSeededAndLandsOnTheStartPage) {
  const Json stored = StoredDocument();
  EXPECT_EQ(stored["FirstLogin"], 0);
  EXPECT_EQ(stored["PlayerLevel"], 1);
  EXPECT_EQ(stored["PlayerMaxNumber"], 5);
  EXPECT_EQ(stored["PlayerToken"], 200);
  EXPECT_EQ(stored["GiveToken"], 1);
  EXPECT_FALSE(stored["PlayerCode"].get<std::string>().empty());
  EXPECT_EQ(NewGamesDatas::GameToken, 200);
  EXPECT_EQ(State()["state"], "Start");
  EXPECT_EQ(Pages(), (std::vector<std::string>{"NewvsUIsGamesStarts"}));
}

TEST_F(GameStartTest, TheStartingGiftIsGivenOncePerDocumentAndNeverOverAKeptBalance) {
  Reboot(Json{{"FirstLogin", 0}, {"GiveToken", 0}});
  EXPECT_EQ(NewGamesDatas::GameToken, 200);
  EXPECT_EQ(StoredDocument()["GiveToken"], 1);
  Prefs().SaveData(Prefs::PlayerToken, 40);
  // The gift above set GiveToken to 1, so the 40 stay as they are and no second 200 is added.
  Reboot();
  EXPECT_EQ(NewGamesDatas::GameToken, 40);

  // A balance in the document is the wallet's: no gift over it, even without "GiveToken".
  Reboot(Json{{"FirstLogin", 0}, {"GiveToken", 0}, {"PlayerToken", 5}});
  EXPECT_EQ(NewGamesDatas::GameToken, 5);
  EXPECT_EQ(StoredDocument()["GiveToken"], 0);
}

TEST_F(GameStartTest, TheMusicFollowsTheStates) {
  EXPECT_EQ(Music(), "BGM_1");
  Play();
  EXPECT_EQ(Music(), "Game_BGM");
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Start);
  EXPECT_EQ(Music(), "BGM_1");
}

TEST_F(GameStartTest, AnUnregisteredStateIsIgnored) {
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Pause);
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::None);
  EXPECT_EQ(State()["state"], "Start");
}

TEST_F(GameStartTest, EnteringRunWithASavedGameResumesItsCountersAndTheTutorialNeverDoes) {
  // No two neighbouring cells are equal, so nothing merges on resuming and the score stays at 350.
  Reboot(Json{{"FirstLogin", 0}, {"GameCourse", 1}, {"HaveGame", 1}, {"PlayerRevive", 1}, {"PlayerFill", 1},
              {"GameScore", 350}, {"GameMaxNumber", 12}, {"RewardDiamond", 3},
              {"MergeNumberList", {{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {5, 6, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 12}}},
              {"CardNumberList", {1}}});
  Play();
  EXPECT_EQ(Game().ReviveCount, 1);
  EXPECT_EQ(Game().curScore, 350);
  EXPECT_EQ(Game().curMaxNumber, 12);
  EXPECT_EQ(Game().rewardDiamond, 3);

  Prefs().SaveData(Prefs::GameCourse, 0);  // a tutorial that was never finished starts again
  Reboot();
  Play();
  EXPECT_TRUE(Game().isCourse);
  EXPECT_EQ(Game().curScore, 0);
  // A fresh round has 2 revives and score 0, where the resumed one had 1 and 350.
  EXPECT_EQ(Game().ReviveCount, 2);
}

}  // namespace
