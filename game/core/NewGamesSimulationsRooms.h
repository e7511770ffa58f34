#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/NewGamesBots.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesBoardsRules.h"

// One round of the game played on numbers alone, by a bot: the deal, the drops, the removals and merges
// with their chains, compaction and refill, the card supply, the board diamond's countdown and the revives,
// in the order the game page runs them and drawing from the round's own stream as the game does, but without
// frames, timers, tweens or pages. A round is a pure function of its seed and its settings, so any number of
// them may run at once on different threads.
class NewGamesSimulationsRooms {
 public:
  using Board = NewvMergesBoardsRules::Columns;
  using Place = NewvMergesBoardsRules::Place;

  static constexpr int LargestGroup = NewGamesStaticsDatas::MergeColumn * NewGamesStaticsDatas::MergeLine;

  struct Settings {
    NewGamesBots::Kind bot = NewGamesBots::Kind::Greedy;
    bool fill = false;   // press the free fill button at every rest the hand is short
    int moveCap = 5000;  // drops after which a round that has not ended is stopped
    int startTokens = NewGamesStaticsDatas::InitialDiamonds;  // the player's balance when the round starts
  };

  enum class End { Lost, Capped, Stuck };  // stuck: no cell accepts the card (every one is 50 or more)

  struct Round {
    std::uint64_t seed = 0;
    End end = End::Lost;
    std::int64_t score = 0;
    int moves = 0;                  // cards dropped
    int highestNumber = 0;          // the round's largest number
    int revivesUsed = 0;
    int diamondsEarned = 0;         // board diamonds collected
    int tokens = 0;                 // the balance at the end: start + earned - revives paid
    std::array<int, LargestGroup + 1> mergesBySize{};  // index: cells in the group
    std::vector<int> chainLengths;  // index: merges set off by one drop; value: drops
    std::array<int, 4> cardsDrawn{};  // by value, in the order of CardValues
    std::vector<int> mergeScores;   // every merge's score in order: the experience the round gives
    Board board;                    // the numbers at the end
    std::optional<Place> diamond;   // where the board diamond is at the end

    int Merges() const;
    int LongestChain() const;
  };

  // Card values in the order the tables weigh them: +1, -1, +2, -2.
  static constexpr std::array<int, 4> CardValues{NewGamesStaticsDatas::CardNumber01, NewGamesStaticsDatas::CardNumber02,
                                                 NewGamesStaticsDatas::CardNumber03, NewGamesStaticsDatas::CardNumber04};
  static int CardIndex(int value);
  static const char* EndName(End end);

  explicit NewGamesSimulationsRooms(const Settings& settings) : settings(settings) {}

  // The round dealt from `seed`, played to its end (or to the move cap).
  Round Play(std::uint64_t seed) const;
  // The seed of the bot's own generator for the round of `seed` (the random bot draws from it, never from
  // the round's stream).
  static std::uint64_t BotSeed(std::uint64_t seed);

 private:
  Settings settings;
};
