#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

#include "game/core/NewvMergesBoardsRules.h"

// Where a bot drops the front card on a resting board: the one choice of a drop that the game's own bot,
// the console's tests and the balance lab share. A bot sees the board's numbers and the card's value only.
//   greedy   the drop that merges for the highest score, else the one that builds the largest group of equal
//            numbers, the smaller number first, the first in column order on ties;
//   random   a cell drawn uniformly among the accepted ones, from the bot's own generator;
//   cautious a merge first, the lowest number first (so the board's highest number, and with it the range of
//            new cells, stays down); otherwise a drop that neither removes a cell nor raises the board's
//            highest number, making the most pairs of equal neighbours for the cards to come.
class NewGamesBots {
 public:
  using Board = NewvMergesBoardsRules::Columns;
  using Place = NewvMergesBoardsRules::Place;
  using Accepts = std::function<bool(Place)>;

  enum class Kind { Greedy, Random, Cautious };

  // "greedy", "random", "cautious"; nullopt for anything else.
  static std::optional<Kind> Parse(std::string_view name);
  static const char* Name(Kind kind);

  // `seed` feeds the random bot's generator, which nothing else draws from.
  explicit NewGamesBots(Kind kind, std::uint64_t seed = 0);

  Kind Which() const { return kind; }
  // The cell for a card of value `card` among those `accepts` lets through; nullopt when none is.
  std::optional<Place> ChooseDrop(const Board& board, int card, const Accepts& accepts);

 private:
  std::optional<Place> ChooseRandom(const Board& board, const Accepts& accepts);

  Kind kind;
  std::mt19937_64 generator;
};
