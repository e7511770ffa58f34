#pragma once
#include <memory>

#include "game/core/NewLevelsDatas.h"
#include "game/core/NewLevelsDatasTable.h"

// The loaded level table; static, loaded once at start-up.
class NewGamesStaticsDatasManagers {
 public:
  // Null until LoadData, and when the table could not be loaded.
  static inline std::shared_ptr<const NewLevelsDatasTable> NewLevelsDatasDic;

  static void LoadData();
  static const NewLevelsDatas* GetNewLevelsDatasById(int id);
  // The first record of level `index`; null when there is none or no table.
  static const NewLevelsDatas* GetNewLevelsDatasByIndex(int index);
};
