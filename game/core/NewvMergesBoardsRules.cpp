/*
 * Deals boards, makes the round's random draws and finds groups of equal numbers, working on plain
 * columns of integers. The methods keep nothing between calls except a constant pool of card
 * values, so a result depends on the arguments and on how far the stream passed in has advanced.
 * Deal and FindGroup both read cells through At, which answers nullptr off the board, so neither
 * needs edge checks of its own.
 */
#include "game/core/NewvMergesBoardsRules.h"

#include <algorithm>
#include <array>

#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/RoundRandom.h"

namespace {

using Place = NewvMergesBoardsRules::Place;
using Group = NewvMergesBoardsRules::Group;

// Search order of the neighbours: right, below, left, above.
constexpr std::array<Place, 4> Neighbours{Place{1, 0}, Place{0, -1}, Place{-1, 0}, Place{0, 1}};

bool Listed(const Group& group, Place place) {
  return std::find(group.cells.begin(), group.cells.end(), place) != group.cells.end();
}

// Expects `from` to be in the group already. Each match is listed before the recursion goes on
// from it, which stops the search from circling. The depth follows the path taken, not the
// distance: in a 2x2 block of equal numbers searched from (0,0), the order is (1,0) at step 1,
// (1,1) at step 2, (0,1) at step 3, although (0,1) touches the start.
void SearchFrom(const NewvMergesBoardsRules::Columns& board, int number, Place from, int step, Group& group) {
  for (const Place offset : Neighbours) {
    const Place next{from.column + offset.column, from.line + offset.line};
    const int* value = NewvMergesBoardsRules::At(board, next.column, next.line);
    if (!value || *value != number || Listed(group, next)) continue;
    group.stepCount = std::max(group.stepCount, step);
    group.cells.push_back(next);
    group.steps.push_back({from, next, step});
    SearchFrom(board, number, next, step + 1, group);
  }
}

}  // namespace

const int* NewvMergesBoardsRules::At(const Columns& board, int column, int line) {
  // Negative indices must be turned away before the casts to size_t, which would make them huge.
  if (column < 0 || line < 0 || column >= static_cast<int>(board.size())) return nullptr;
  const auto& cells = board[static_cast<std::size_t>(column)];
  return line < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(line)] : nullptr;
}

bool NewvMergesBoardsRules::HasEqualNeighbour(const Columns& board, int number, int column, int line) {
  const int* below = At(board, column, line - 1);
  const int* left = At(board, column - 1, line);
  return (below && *below == number) || (left && *left == number);
}

NewvMergesBoardsRules::Columns NewvMergesBoardsRules::Deal(RoundRandom& stream) {
  using Statics = NewGamesStaticsDatas;
  std::vector<int> start;
  for (int n = Statics::InitNumberMin; n <= Statics::InitNumberMax; ++n) start.push_back(n);
  Columns board(Statics::MergeColumn);
  for (int c = 0; c < Statics::MergeColumn; ++c) {
    for (int l = 0; l < Statics::MergeLine; ++l) {
      std::vector<int> candidates = start;
      int number = 0;
      // Draws without replacement: a rejected number leaves the candidates, so the loop ends. With
      // 2 below and 4 to the left, drawing 2 leaves 1, 3, 4, 5; drawing 4 next leaves 1, 3, 5,
      // which all fit. A cell therefore uses one to three draws of the stream.
      do {
        const auto pick = static_cast<std::size_t>(stream.Range(0, static_cast<int>(candidates.size())));
        number = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
      } while (HasEqualNeighbour(board, number, c, l) && !candidates.empty());
      board[static_cast<std::size_t>(c)].push_back(number);
    }
  }
  return board;
}

int NewvMergesBoardsRules::DrawCardNumber(RoundRandom& stream) {
  using Statics = NewGamesStaticsDatas;
  // One entry a weight point: a uniform index into it draws each value with its weight.
  static const std::vector<int> pool = [] {
    std::vector<int> values;
    values.insert(values.end(), Statics::Proportion01, Statics::CardNumber01);
    values.insert(values.end(), Statics::Proportion02, Statics::CardNumber02);
    values.insert(values.end(), Statics::Proportion03, Statics::CardNumber03);
    values.insert(values.end(), Statics::Proportion04, Statics::CardNumber04);
    return values;
  }();
  return pool[static_cast<std::size_t>(stream.Range(0, static_cast<int>(pool.size())))];
}

int NewvMergesBoardsRules::DrawCellNumber(RoundRandom& stream, int curMaxNumber) {
  // Range excludes its upper bound, hence the + 1. A largest number of 10 gives Range(1, 8), so 1
  // to 7; up to 8 the result stays within 1 to 5.
  return stream.Range(1, std::max(5, curMaxNumber - 3) + 1);
}

int NewvMergesBoardsRules::DrawDiamondNeedStep(RoundRandom& stream) {
  return stream.Range(NewGamesStaticsDatas::DiamondMinStep, NewGamesStaticsDatas::DiamondMaxStep);
}

int NewvMergesBoardsRules::DrawDiamondCell(RoundRandom& stream, int count) { return stream.Range(0, count); }

NewvMergesBoardsRules::Group NewvMergesBoardsRules::FindGroup(const Columns& board, int column, int line) {
  Group group;
  const int* start = At(board, column, line);
  // A missing start gives an empty group, while a lone cell gives one cell and no steps.
  if (!start) return group;
  group.cells.push_back({column, line});
  SearchFrom(board, *start, {column, line}, 1, group);
  return group;
}
