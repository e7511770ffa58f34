#pragma once

// One board diamond of the saved game: the cell it sits on (column from the left, line from the bottom).
struct NewDiamondsMergeDatas {
  int ColumnIndex = 0;
  int LineIndex = 0;

  friend bool operator==(const NewDiamondsMergeDatas&, const NewDiamondsMergeDatas&) = default;
};
