/*
 * Loads the level table into a shared static pointer and answers lookups by ID or level through
 * it; both lookups give null while that pointer is null.
 */
#include "game/core/NewGamesStaticsDatasManagers.h"

#include "game/core/NewLevelsDatasProvider.h"

void NewGamesStaticsDatasManagers::LoadData() { NewLevelsDatasDic = NewLevelsDatasProvider::LoadAll(); }

const NewLevelsDatas* NewGamesStaticsDatasManagers::GetNewLevelsDatasById(int id) {
  return NewLevelsDatasDic ? NewLevelsDatasDic->ById(id) : nullptr;
}

const NewLevelsDatas* NewGamesStaticsDatasManagers::GetNewLevelsDatasByIndex(int index) {
  return NewLevelsDatasDic ? NewLevelsDatasDic->ByIndex(index) : nullptr;
}
