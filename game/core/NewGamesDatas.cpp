#include "game/core/NewGamesDatas.h"

void NewGamesDatas::Reset() {
  SkinIndex = 0;
  SkinIndexs.clear();
  Level = 0;
  Exp = 0;
  MaxGameScore = 0;
  GameToken = 0;
  MaxNumber = 0;
}

bool NewGamesDatas::AtStartValues() {
  return SkinIndex == 0 && SkinIndexs.empty() && Level == 0 && Exp == 0 && MaxGameScore == 0 && GameToken == 0 &&
         MaxNumber == 0;
}
