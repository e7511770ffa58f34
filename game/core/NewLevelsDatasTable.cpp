/*
 * Keeps the records in one vector and indexes them by position, because positions stay valid when
 * the vector grows and pointers into it may not.
 */
#include "game/core/NewLevelsDatasTable.h"

bool NewLevelsDatasTable::Add(const NewLevelsDatas& record) {
  if (byId.contains(record.ID)) return false;
  byId.emplace(record.ID, records.size());
  // try_emplace leaves an existing entry alone, so the first record of a level wins.
  byIndex.try_emplace(record.Index, records.size());
  records.push_back(record);
  return true;
}

const NewLevelsDatas* NewLevelsDatasTable::ById(int id) const {
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : &records[found->second];
}

const NewLevelsDatas* NewLevelsDatasTable::ByIndex(int index) const {
  const auto found = byIndex.find(index);
  return found == byIndex.end() ? nullptr : &records[found->second];
}

bool NewLevelsDatasTable::LevelUp(int& level, int& exp) const {
  const NewLevelsDatas* record = ByIndex(level);
  if (!record || !ByIndex(level + 1) || exp < record->Exp) return false;
  level += 1;
  exp = 0;
  return true;
}
