#pragma once
#include <memory>
#include <string_view>

#include "game/core/NewLevelsDatasTable.h"

// Reads the level table, the text resource "Data/LevelData": a JSON array of {"ID", "Index", "Exp"} objects
// whose values are whole numbers or numeric texts (other members are ignored). A table with a bad record is
// refused whole, with the reason logged, so the game never runs on half a table.
class NewLevelsDatasProvider {
 public:
  static constexpr const char* ResourcePath = "Data/LevelData";

  // Null when the resource is missing, unreadable, empty or holds a bad record.
  static std::shared_ptr<const NewLevelsDatasTable> LoadAll();
  static std::shared_ptr<const NewLevelsDatasTable> Parse(std::string_view text);
};
