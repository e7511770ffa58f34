#pragma once
#include "game/core/NewBaseParentData.h"

// One record of the level table.
class NewLevelsDatas : public NewBaseParentData {
 public:
  NewLevelsDatas() = default;
  NewLevelsDatas(int id, int index, int exp) : ID(id), Index(index), Exp(exp) {}

  int ID = 0;     // key of the record
  int Index = 0;  // the level it describes
  int Exp = 0;    // experience that completes that level
};
