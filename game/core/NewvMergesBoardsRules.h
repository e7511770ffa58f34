#pragma once
#include <vector>

class RoundRandom;

// The board's rules on numbers alone, so that the deal, the group search and the scores are the same
// whether they run on live cells or on a saved board. A board is a list of columns, column 0 on the left,
// each listing its numbers from line 0 (the bottom) up; a column may be shorter while it is being dealt.
class NewvMergesBoardsRules {
 public:
  using Columns = std::vector<std::vector<int>>;

  struct Place {
    int column = 0;
    int line = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  // One cell of a group reached in the search: it moves onto `target` (its parent in the search) and goes.
  struct Step {
    Place target;
    Place merge;
    int StepNumber = 0;  // depth of `merge` in the search tree, 1 for a neighbour of the start cell
  };

  struct Group {
    std::vector<Place> cells;  // the start cell first, then in order of discovery
    std::vector<Step> steps;   // one per cell but the start cell, in order of discovery
    int stepCount = 0;         // the deepest StepNumber
  };

  // The deal's test: whether the cell below (column, line) or the one to its left holds `number`. Those are
  // the only neighbours that exist while a board is dealt column by column and bottom up.
  static bool HasEqualNeighbour(const Columns& board, int number, int column, int line);

  // Numbers of a new board, dealt column by column from the left and each column bottom up: each cell takes
  // a number from 1 to 5 drawn uniformly among those that differ from the cell below and the cell to the
  // left, so no two orthogonal neighbours are equal. At most two values are excluded, so one always remains.
  static Columns Deal(RoundRandom& stream);

  // The round's other draws, each from the round's stream (see RoundRandom for the order the game makes them).
  // A new card: +1, -1, +2 or -2 with the weights 80, 10, 5, 5 out of 100; one draw.
  static int DrawCardNumber(RoundRandom& stream);
  // A new cell of a refill: uniform from 1 to max(5, curMaxNumber - 3); one draw.
  static int DrawCellNumber(RoundRandom& stream, int curMaxNumber);
  // Placements before the next board diamond, uniform from 25 to 34; one draw.
  static int DrawDiamondNeedStep(RoundRandom& stream);
  // Which of the `count` cells a refill created carries the board diamond, in creation order; one draw.
  static int DrawDiamondCell(RoundRandom& stream, int count);

  // Every cell connected to (column, line) through equal numbers, found depth first trying the neighbours
  // right, below, left, above. A missing cell is never part of a group.
  static Group FindGroup(const Columns& board, int column, int line);

  // Score of each popup of a merge of `number` whose group has `steps` cells besides the start cell, and
  // the merge's total (one popup per cell of the group).
  static int PopupScore(int number, int steps) { return number * (steps - 1) * 10; }
  static int MergeScore(int number, int steps) { return PopupScore(number, steps) * (steps + 1); }

  // The number at (column, line), or nullptr when that cell does not exist.
  static const int* At(const Columns& board, int column, int line);
};
