#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "game/core/NewLevelsDatas.h"

// Level records by ID, kept in the order of the file so that a search by level number finds the first.
class NewLevelsDatasTable {
 public:
  // False (nothing added) when the ID is taken.
  bool Add(const NewLevelsDatas& record);
  const NewLevelsDatas* ById(int id) const;
  // The first record, in file order, that describes level `index`.
  const NewLevelsDatas* ByIndex(int index) const;
  // A level-up when `exp` meets the requirement of `level` and the table has a next level: `level` + 1 and `exp`
  // 0 (experience beyond the requirement is dropped). Past the last level experience keeps adding up.
  bool LevelUp(int& level, int& exp) const;
  std::size_t Count() const { return records.size(); }
  const std::vector<NewLevelsDatas>& Records() const { return records; }

 private:
  std::vector<NewLevelsDatas> records;
  std::unordered_map<int, std::size_t> byId;     // ID -> position in records
  std::unordered_map<int, std::size_t> byIndex;  // level -> position of its first record
};
