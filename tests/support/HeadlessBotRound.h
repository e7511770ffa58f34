#pragma once
// The real game, headless, played by a bot the way the game's own bot plays it: the drop chosen on the resting
// board, then a real drag of the front card through the event system; the free fill button pressed when the
// lab's settings say so; a revive paid when the balance covers it, else declined. What the round ends with is
// read off the game when it stops: the board, the score, the balance and the diamonds it collected.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesBots.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesSimulationsRooms.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesStatesManagers.h"

namespace testsupport {

struct HeadlessRound {
  std::uint64_t seed = 0;  // the round's stream's
  NewvMergesBoardsRules::Columns board;
  int score = 0;
  int tokens = 0;
  int diamondsEarned = 0;
  int highestNumber = 0;
  int level = 0;  // the player's, at the end
  int moves = 0;
  int revivesUsed = 0;
  bool capped = false;
  bool finished = false;  // false: the frame limit came first
  long frames = 0;
};

class HeadlessBotRound {
 public:
  static constexpr const char* PlayButton = "NewvsUIsGamesStarts:Anchors_Down/Button_Start";
  static constexpr const char* Continue = "NewvsUIsGamesResults:Static_Image_Bg/Button_Continue";
  static constexpr const char* FillButton = "NewvsUIsGamesRuns:Anchors_Right/Button_FillUp";
  static constexpr const char* FirstRevive = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_FirstBuyRes";
  static constexpr const char* SecondRevive = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_SecondBuyRes";
  static constexpr const char* Decline = "NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close";

  // From the start page or the results: deals a round and plays it to its end (or to the settings' move cap)
  // with the settings' bot, whose own generator is seeded from the round's seed as the lab seeds it.
  static HeadlessRound Play(const NewGamesSimulationsRooms::Settings& settings, long frameLimit) {
    HeadlessRound round;
    bool lossSeen = false;
    const auto frame = [&round] {
      engine::Engine::RunFrames(1);
      ++round.frames;
    };
    // Play from the start page, or Continue from the results of an earlier round, which deals the next one.
    while (NewGamesStatesManagers::Instance().CurrentState() != NewGamesStatesEnums::Run && round.frames < frameLimit) {
      if (!engine::UiConsoleCommands::Click(PlayButton).value("ok", false)) engine::UiConsoleCommands::Click(Continue);
      frame();
    }
    round.seed = NewGamesManagers::Instance().roundRandom.Seed();
    NewGamesBots bot(settings.bot, NewGamesSimulationsRooms::BotSeed(round.seed));
    while (round.frames < frameLimit) {
      const NewGamesManagers& game = NewGamesManagers::Instance();
      // The board as the loss left it, before the results clear it (a round out of revives goes straight on).
      if (game.isFinish && !lossSeen) Record(round);
      lossSeen = game.isFinish;
      if (NewGamesStatesManagers::Instance().CurrentState() == NewGamesStatesEnums::Over) {
        round.finished = true;
        break;
      }
      if (!NewGamesAutomations::IsIdle() || !OnlyTheBoardShows()) {
        frame();
        continue;
      }
      if (game.isFinish) {
        AnswerTheReviveOffer();
        frame();
        continue;
      }
      if (round.moves >= settings.moveCap) {
        Record(round);
        round.capped = round.finished = true;
        break;
      }
      if (settings.fill && static_cast<int>(game.NewCardControllers.size()) < NewGamesStaticsDatas::CardCount && game.isDrag) {
        engine::UiConsoleCommands::Click(FillButton);
        frame();
        continue;
      }
      const auto place = NewGamesAutomations::BestDrop(bot);
      if (place && NewGamesAutomations::Drop(place->column, place->line).value("dropped", false)) ++round.moves;
      frame();
    }
    return round;
  }

 private:
  static bool OnlyTheBoardShows() {
    const auto pages = NewGamesAutomations::ActivePages();
    for (const auto& page : pages) {
      const std::string name = page.get<std::string>();
      if (name != "NewvsUIsGamesRuns" && name != "NewvsUIsGamesResurrections") return false;
      if (!NewGamesAutomations::PageOpened(name)) return false;
    }
    return true;
  }

  static void Record(HeadlessRound& round) {
    const NewGamesManagers& game = NewGamesManagers::Instance();
    round.board.clear();
    const auto state = NewGamesAutomations::State();
    for (const auto& column : state["board"]) round.board.push_back(column.get<std::vector<int>>());
    round.score = game.curScore;
    round.tokens = NewGamesDatas::GameToken;
    round.diamondsEarned = game.rewardDiamond;
    round.highestNumber = game.curMaxNumber;
    round.level = NewGamesDatas::Level;
    round.revivesUsed = NewGamesStaticsDatas::ReviveCount - game.ReviveCount;
  }

  // The bot's answer, as the game's own bot gives it: pay when the balance covers the price, else decline
  // once the close button shows.
  static void AnswerTheReviveOffer() {
    const NewGamesManagers& game = NewGamesManagers::Instance();
    const bool first = game.ReviveCount == NewGamesStaticsDatas::ReviveCount;
    const int price = first ? NewGamesStaticsDatas::FirstRevivePrice : NewGamesStaticsDatas::SecondRevivePrice;
    if (game.ReviveCount > 0 && NewGamesDatas::GameToken >= price) {
      engine::UiConsoleCommands::Click(first ? FirstRevive : SecondRevive);
      return;
    }
    engine::UiConsoleCommands::Click(Decline);
  }
};

}  // namespace testsupport
