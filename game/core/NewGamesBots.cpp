/*
 * Picks the cell for a card by trying it on accepted cells and ranking the results. ChooseDrop
 * supplies a rank for the greedy and cautious kinds, Best walks the board and keeps the highest,
 * and Try works out what a single drop would do. Ranks are tuples compared from left to right, so
 * the order of their parts is the bot's strategy. The random kind skips ranking and draws from the
 * open cells.
 */
#include "game/core/NewGamesBots.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "game/core/NewGamesStaticsDatas.h"

namespace {

using Rules = NewvMergesBoardsRules;
using Place = NewGamesBots::Place;
using Board = NewGamesBots::Board;
using Statics = NewGamesStaticsDatas;

// Parse and Name both read this table, so a new kind needs its entry here to work in both
// directions.
constexpr std::array<std::pair<NewGamesBots::Kind, const char*>, 3> Names{
    {{NewGamesBots::Kind::Greedy, "greedy"}, {NewGamesBots::Kind::Random, "random"}, {NewGamesBots::Kind::Cautious, "cautious"}}};

// What a drop of the card on one cell would do, seen on the numbers alone.
struct Outcome {
  int number = 0;      // the cell's number after the card
  int size = 0;        // cells of equal numbers connected to it (0 once it is removed)
  // Whether size reaches MinMergeCount.
  bool merges = false;
  int score = 0;       // the merge's score, 0 without one
};

// Writes the new number into the board itself, so that trying a cell needs no copy, and puts the
// old one back before returning. A 2 hit by -2 becomes 0: no group is searched, and size and score
// stay 0.
Outcome Try(Board& board, Place place, int card) {
  int& cell = board[static_cast<std::size_t>(place.column)][static_cast<std::size_t>(place.line)];
  Outcome outcome;
  outcome.number = cell + card;
  const int before = cell;
  cell = outcome.number;
  if (outcome.number > 0) {
    const auto group = Rules::FindGroup(board, place.column, place.line);
    outcome.size = static_cast<int>(group.cells.size());
    outcome.merges = outcome.size >= Statics::MinMergeCount;
    // The score depends on the number of steps in the group, not on its count of cells.
    if (outcome.merges) outcome.score = Rules::MergeScore(outcome.number, static_cast<int>(group.steps.size()));
  }
  cell = before;
  return outcome;
}

// Pairs of orthogonal neighbours with equal numbers on the whole board.
int EqualPairs(const Board& board) {
  // Looking only at the next line and the next column counts each pair once: three equal numbers
  // in a row make 2 pairs, a square of four makes 4. At gives null beyond the edge.
  int pairs = 0;
  for (int c = 0; c < static_cast<int>(board.size()); ++c) {
    for (int l = 0; l < static_cast<int>(board[c].size()); ++l) {
      const int n = board[c][l];
      if (const int* above = Rules::At(board, c, l + 1); above && *above == n) ++pairs;
      if (const int* right = Rules::At(board, c + 1, l); right && *right == n) ++pairs;
    }
  }
  return pairs;
}

int Highest(const Board& board) {
  int highest = 0;
  for (const auto& column : board) {
    for (const int n : column) highest = std::max(highest, n);
  }
  return highest;
}

// The accepted cell of the highest rank, the first in column order on ties.
template <typename Rank>
std::optional<Place> Best(const Board& board, const NewGamesBots::Accepts& accepts, Rank rank) {
  // An empty best lets the first accepted cell in whatever its rank, since the blank bestRank
  // could otherwise beat ranks with negative parts.
  std::optional<Place> best;
  decltype(rank(Place{})) bestRank{};
  for (int column = 0; column < static_cast<int>(board.size()); ++column) {
    for (int line = 0; line < static_cast<int>(board[column].size()); ++line) {
      const Place place{column, line};
      if (!accepts(place)) continue;
      const auto r = rank(place);
      // Strictly greater, so a later cell with an equal rank does not replace the earlier one.
      if (!best || r > bestRank) {
        best = place;
        bestRank = r;
      }
    }
  }
  return best;
}

}  // namespace

std::optional<NewGamesBots::Kind> NewGamesBots::Parse(std::string_view name) {
  // The match is exact, including case.
  for (const auto& [kind, text] : Names) {
    if (name == text) return kind;
  }
  return std::nullopt;
}

const char* NewGamesBots::Name(Kind kind) {
  for (const auto& [k, text] : Names) {
    if (k == kind) return text;
  }
  return "?";
}

NewGamesBots::NewGamesBots(Kind kind, std::uint64_t seed) : kind(kind), generator(seed) {}

std::optional<Place> NewGamesBots::ChooseDrop(const Board& board, int card, const Accepts& accepts) {
  // A scratch board for the trials, as the caller's is const; each trial must leave it as it found
  // it or the next ranks would be wrong.
  Board after = board;
  switch (kind) {
    case Kind::Greedy:
      // Higher is better: merges first by their score, then the group the drop builds, then the smaller number.
      return Best(board, accepts, [&](Place place) {
        // Without a merge, {false, 0, 2, -5} beats {false, 0, 1, -1}: the larger group wins before
        // the smaller number is looked at.
        const Outcome o = Try(after, place, card);
        return std::tuple{o.merges, o.score, o.size, -o.number};
      });
    case Kind::Cautious: {
      // Taken before the drop, so that each candidate is measured against the same limit.
      const int highest = Highest(board);
      return Best(board, accepts, [&](Place place) {
        const Outcome o = Try(after, place, card);
        // The leading true puts a merge above all other drops. The two further trues are fillers
        // that give both returns the same tuple type, so merges differ by number alone: merging 3s
        // (-3) beats merging 5s (-5).
        if (o.merges) return std::tuple{true, true, true, -o.number};
        int& cell = after[static_cast<std::size_t>(place.column)][static_cast<std::size_t>(place.line)];
        const int before = cell;
        // Try has already restored the cell, so the number is set once more while the pairs are
        // counted.
        cell = o.number;
        const int pairs = EqualPairs(after);
        cell = before;
        // With a highest number of 6, a drop making 4 with one pair beats one making 7 with five
        // pairs, since the limit is compared before the pairs.
        return std::tuple{false, o.number > 0, o.number <= highest, pairs};
      });
    }
    case Kind::Random:
      return ChooseRandom(board, accepts);
  }
  return std::nullopt;
}

std::optional<Place> NewGamesBots::ChooseRandom(const Board& board, const Accepts& accepts) {
  std::vector<Place> open;
  for (int column = 0; column < static_cast<int>(board.size()); ++column) {
    for (int line = 0; line < static_cast<int>(board[column].size()); ++line) {
      if (accepts({column, line})) open.push_back({column, line});
    }
  }
  // Returns before drawing, so a full refusal does not advance the generator, and size() - 1 below
  // cannot wrap.
  if (open.empty()) return std::nullopt;
  // Both bounds are included: 5 open cells draw from 0 to 4.
  std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
  return open[pick(generator)];
}
