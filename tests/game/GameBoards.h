#pragma once
#include <vector>

// Boards for the game tests, written as columns from line 0 (the bottom) up. `Quiet` has no two equal
// orthogonal neighbours, so it rests as it is; the others change a few of its cells.
namespace GameBoards {

using Board = std::vector<std::vector<int>>;

inline Board Quiet() {
  return {{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {5, 6, 5, 6, 5}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
}

// The board with cell (column, line) set to `number`.
inline Board With(Board board, int column, int line, int number) {
  board[static_cast<std::size_t>(column)][static_cast<std::size_t>(line)] = number;
  return board;
}

}  // namespace GameBoards
